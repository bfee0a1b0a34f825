#pragma once

// The game's one audio source. Clips are the scene's sound list, played by their index in it.
// Main thread only.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Starts the clip once, over whatever is already playing; an index with no clip plays
    // nothing. A clip started while muted stays silent, it is not held back for later.
    virtual void PlayOneShot(int clip) = 0;
    // Silences (or restores) everything the source plays, including clips already sounding.
    virtual void SetMuted(bool muted) = 0;
    // The last state given to SetMuted; false until then.
    virtual bool IsMuted() const = 0;
};

// The scene's sound list: what each slot is for. A backend plays a slot by its number.
enum class Sound : int {
    Fireworks = 0, // a human win
    Deal = 1,      // a card leaves the deck
    DealtOne = 2,  // the hole cards are laid out: played with DealtTwo
    Fold = 3,
    Follow = 4,
    OneChip = 5, // a bet of one chip
    Button = 6,  // every button, before its handler
    DealtTwo = 7,
    Chips = 8, // a bet of several chips
};
inline constexpr int kSoundCount = 9;

// Plays `sound` once on the game's one audio source, Platform().audio; nothing without one. Every
// sound of the game goes through here, so muting the source silences all.
void PlayOneShot(Sound sound);
