#pragma once

#include <vector>

#include <SDL_mixer.h>

#include "platform/services/Audio.h"

// The game's audio source on SDL_mixer. Its clips are short tones made in memory, one per slot of
// the scene's sound list, each a different pitch. Without a sound device (Mix_OpenAudio fails)
// it logs one line and plays nothing, keeping the mute state all the same.
class SdlAudio : public AudioPlayer {
public:
    static constexpr int kClipCount = 9;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(int clip) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return muted_; }

    // True when a sound device opened and the clips loaded.
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
    bool muted_ = false;
    std::vector<Mix_Chunk*> clips_;
};
