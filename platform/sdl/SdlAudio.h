#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/Background.h"
#include "platform/engine/MainThread.h"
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
    // How long nothing must have played before the device closes: longer than the gaps between
    // the sounds of a hand, which then keep one device, and long enough for the device's own buffer
    // to have played out the end of the last sound.
    static constexpr float kSilenceBeforeClosing = 0.5f;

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

    // From now on the sound device is closed once nothing has played for kSilenceBeforeClosing, and
    // opened again by the next clip before it starts. Paused, SDL's audio thread would still wake
    // for every buffer (23 ms) to mix silence; closed, there is no thread. The mixer notices the
    // silence on its own thread and posts to `mainThread`, which has `closer` close the device: SDL
    // waits out the device's draining as it closes (some 50 ms), which a threaded worker spares the
    // frames. Both must be an engine's that this outlives, as the window's are. Without this call
    // the device stays open. In a page it stays open too: closing it would close the browser's audio
    // context, and a new one may start only at a tap, which the next clip need not come with. The
    // context is suspended instead, by the mixer itself, which runs on the page's one thread and
    // needs neither `mainThread` nor `closer`; the next clip resumes it.
    void CloseWhileSilent(std::shared_ptr<MainThreadQueue> mainThread, BackgroundWorker& closer);

private:
    // Opens the sound device; on failure logs `failure`, then why, and the game runs silent.
    bool OpenDevice(const char* failure);
    // Has the closer close the device, unless a clip plays by then.
    void CloseLater();
    void GoSilent();
    // Called by SDL_mixer on the audio thread after it mixed `bytes` of output.
    static void SDLCALL AfterMix(void* audio, Uint8* stream, int bytes);

    const MixerLibrary* mixer_ = nullptr; // set once a sound device opened
    bool muted_ = false;
    std::vector<Mix_Chunk*> clips_;
    std::shared_ptr<MainThreadQueue> mainThread_;
    BackgroundWorker* closer_ = nullptr;
    // Held around every call into SDL_mixer but the audio thread's own, for the closer's.
    std::mutex mixing_;
    // The audio thread's: output frames mixed since anything last played, and whether the main
    // thread was asked to close the device since.
    long silentFrames_ = 0;
    bool closeAsked_ = false;
};
