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

// Plays entry `clip` of the sound list once on the game's one audio source, Platform().audio;
// nothing without one. Every sound of the game goes through here, so muting the source silences all.
void PlayOneShot(int clip);
