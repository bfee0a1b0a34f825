#include "platform/sdl/SdlAudio.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/util/Log.h"

namespace {

constexpr int kRate = 22050;
constexpr float kSeconds = 0.12f;

// What the mixer runs at. Held exactly (SDL converts for a device that differs), so the clips, made
// in this format once, stay right for every later opening of the device.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = kDeviceChannels * 2; // 16-bit samples
constexpr int kDeviceBufferFrames = 1024;

bool IsDeviceOpen(const MixerLibrary& mixer) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return mixer.querySpec(&rate, &format, &channels) != 0;
}

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A mono 16-bit WAV of a sine blip that fades out, so SDL_mixer converts it to the device's format.
std::vector<std::uint8_t> Blip(float frequency) {
    const int samples = static_cast<int>(kRate * kSeconds);
    std::vector<std::uint8_t> wav;
    const auto append = [&wav](const char* tag) { wav.insert(wav.end(), tag, tag + 4); };
    append("RIFF");
    Put32(wav, 36 + samples * 2);
    append("WAVE");
    append("fmt ");
    Put32(wav, 16);
    Put16(wav, 1); // PCM
    Put16(wav, 1); // mono
    Put32(wav, kRate);
    Put32(wav, kRate * 2);
    Put16(wav, 2);
    Put16(wav, 16);
    append("data");
    Put32(wav, samples * 2);
    for (int i = 0; i < samples; ++i) {
        const float fade = 1.0f - static_cast<float>(i) / samples;
        const double wave = std::sin(2 * std::numbers::pi * frequency * i / kRate);
        Put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(wave * fade * 9000)));
    }
    return wav;
}

bool IsSocket(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_socket(path, error);
}

} // namespace

bool HasSoundOutput(const std::function<const char*(const char*)>& getenv, const std::filesystem::path& cards) {
    // A card's entry starts with its number; with none the file reads " --- no soundcards ---".
    std::ifstream listed(cards);
    for (std::string line; std::getline(listed, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') return true;
    }
    const auto set = [&getenv](const char* name) {
        const char* value = getenv(name);
        return value && *value;
    };
    if (set("PULSE_SERVER") || set("PIPEWIRE_REMOTE")) return true;
    if (!set("XDG_RUNTIME_DIR")) return false;
    const std::filesystem::path runtime = getenv("XDG_RUNTIME_DIR");
    return IsSocket(runtime / "pulse" / "native") || IsSocket(runtime / "pipewire-0");
}

SdlAudio::SdlAudio(MixerLoader load) {
    // With nothing to play on, SDL would still try each driver in turn: ALSA's library prints a
    // screenful of errors on the terminal, and its hot-plug thread holds start-up back by up to a
    // tenth of a second. A driver named in the environment (the tests' dummy) is always tried.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if ((!driver || !*driver) && !HasSoundOutput(std::getenv)) {
        LogWarning("Audio: no sound device (no sound card or sound server found); the game runs silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    const MixerLoad& loaded = load();
    if (!loaded.table) {
        LogWarning("Audio: " + loaded.failure + "; the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mixer_ = loaded.table;
    if (!OpenDevice("no sound device")) return;
    const MixerLibrary& mixer = *mixer_;
    for (int clip = 0; clip < kClipCount; ++clip) {
        // A whole-tone step between slots: each sound is told apart by its pitch.
        const std::vector<std::uint8_t> wav = Blip(440.0f * std::pow(2.0f, clip / 6.0f));
        Mix_Chunk* chunk = mixer.loadWavRw(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) LogWarning("Audio: clip " + std::to_string(clip) + " was not made: " + Mix_GetError());
        clips_.push_back(chunk);
    }
}

SdlAudio::~SdlAudio() {
    std::lock_guard lock(mixing_);
    if (mixer_) GoSilent();
}

bool SdlAudio::OpenDevice(const char* failure) {
    silentFrames_ = 0;
    closeAsked_ = false;
    // Set before the device's thread starts; SDL_mixer keeps the hook through a close.
    mixer_->setPostMix(mainThread_ ? AfterMix : nullptr, this);
    if (mixer_->openAudioDevice(kDeviceRate, MIX_DEFAULT_FORMAT, kDeviceChannels, kDeviceBufferFrames, nullptr, 0) !=
        0) {
        LogWarning(std::string("Audio: ") + failure + " (" + Mix_GetError() + "); the game runs silent");
        GoSilent();
        return false;
    }
    return true;
}

void SdlAudio::GoSilent() {
    if (IsDeviceOpen(*mixer_)) {
        mixer_->haltChannel(-1);
        mixer_->closeAudio();
    }
    mixer_->setPostMix(nullptr, nullptr);
    for (Mix_Chunk* chunk : clips_)
        if (chunk) mixer_->freeChunk(chunk);
    clips_.clear();
    mixer_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::CloseWhileSilent(std::shared_ptr<MainThreadQueue> mainThread, BackgroundWorker& closer) {
    std::lock_guard lock(mixing_);
    if (!mixer_) return;
    mainThread_ = std::move(mainThread);
    closer_ = &closer;
    mixer_->setPostMix(AfterMix, this);
}

void SdlAudio::CloseLater() {
    closer_->Run([this] {
        std::lock_guard lock(mixing_);
        if (mixer_ && IsDeviceOpen(*mixer_) && mixer_->playing(-1) == 0) mixer_->closeAudio();
    });
}

void SDLCALL SdlAudio::AfterMix(void* audio, Uint8*, int bytes) {
    SdlAudio& self = *static_cast<SdlAudio*>(audio);
    if (self.mixer_->playing(-1) > 0) {
        self.silentFrames_ = 0;
        self.closeAsked_ = false;
        return;
    }
    self.silentFrames_ += bytes / kDeviceFrameBytes;
    if (self.closeAsked_ || self.silentFrames_ < static_cast<long>(kSilenceBeforeClosing * kDeviceRate)) return;
#ifdef __EMSCRIPTEN__
    // The browser's audio context calls the mixer on the page's own thread, on while the page is
    // hidden and draws no frames, so it is suspended right here rather than from a frame. The page
    // resumes it at a tap as well (platform/web/site/page.js): the silence is counted again.
    // clang-format off
    EM_ASM({ Module.SDL2.audioContext.suspend(); });
    // clang-format on
    self.silentFrames_ = 0;
#else
    self.closeAsked_ = true;
    // Closing waits for this very thread to end, so it is asked of the main thread.
    self.mainThread_->Post([&self] { self.CloseLater(); });
#endif
}

void SdlAudio::PlayOneShot(int clip) {
    std::lock_guard lock(mixing_);
    if (!mixer_ || muted_ || clip < 0 || clip >= static_cast<int>(clips_.size()) || !clips_[clip]) return;
    if (!IsDeviceOpen(*mixer_) && !OpenDevice("the sound device did not open again")) return;
#ifdef __EMSCRIPTEN__
    // A suspended context has stopped mixing, so the clip is mixed from its first sample once it
    // runs again. Resumed whatever its state reads: one being suspended still reads "running", and
    // the clip would wait for the next tap.
    // clang-format off
    EM_ASM({ Module.SDL2.audioContext.resume().catch(() => {}); });
    // clang-format on
#endif
    // With every channel busy the clip is dropped, as a phone's source drops a voice.
    mixer_->playChannelTimed(-1, clips_[clip], 0, -1);
}

void SdlAudio::SetMuted(bool muted) {
    std::lock_guard lock(mixing_);
    muted_ = muted;
    // A closed device has nothing sounding, and opens only for a clip played unmuted, at full volume.
    if (mixer_ && IsDeviceOpen(*mixer_)) mixer_->volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}
