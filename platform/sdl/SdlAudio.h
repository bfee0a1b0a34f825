#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/sdl/MixerLibrary.h"
#include "platform/services/Audio.h"

// Whether the machine has anywhere to play sound: a card the kernel lists in `cards`
// (/proc/asound/cards), or a PulseAudio or PipeWire server for this user ($PULSE_SERVER,
// $PIPEWIRE_REMOTE, or their sockets in $XDG_RUNTIME_DIR). `getenv` reads the environment.
bool HasSoundOutput(const std::function<const char*(const char*)>& getenv,
                    const std::filesystem::path& cards = "/proc/asound/cards");

// The game's audio source on SDL_mixer. Its clips are short tones made in memory, one per slot of
// the scene's sound list, each a different pitch. Without a sound device it logs one line and
// plays nothing, keeping the mute state all the same. Unless $SDL_AUDIODRIVER names a driver,
// SDL audio is not even started on a machine where HasSoundOutput finds nothing, and SDL_mixer is
// loaded only once SDL audio has started; without SDL_mixer the game runs silent the same way.
class SdlAudio : public AudioPlayer {
public:
    static constexpr int kClipCount = 9;

    // `load` gives SDL_mixer; a test points it at a library that is not there.
    explicit SdlAudio(MixerLoader load = LoadMixer);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(int clip) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_; }

    // True when a sound device opened and the clips loaded.
    bool IsOpen() const { return mixer_ != nullptr; }

private:
    const MixerLibrary* mixer_ = nullptr; // set once a sound device opened
    bool muted_ = false;
    std::vector<Mix_Chunk*> clips_;
};
