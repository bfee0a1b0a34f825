#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/desktop/AdSimulator.h"
#include "platform/desktop/AnalyticsFile.h"
#include "platform/desktop/LocalGamesServices.h"
#include "platform/desktop/RankingGamesServices.h"
#include "platform/services/Device.h"
#include "platform/services/Platform.h"

// The phone's services on a desktop, as `poker` and `poker-sim` install them:
//
//     DesktopServicesSettings services{.dataDir = dataDir};
//     ... ParseDesktopServicesFlag(args, i, services, refusal) for each flag ...
//     DesktopServices desktop(services);
//     desktop.Install(); // after the device, before the scene loads
//
// Flags: --ad-simulator, with --ad-load-delay SECONDS, --ad-fill-rate 0..1, --ad-failure-rate 0..1,
// --ad-video-seconds SECONDS, --ad-auto-close SECONDS, --ad-seed N tuning it; --sign-in accept|refuse.
struct DesktopServicesSettings {
    // Where games.db and analytics.jsonl live; without one, scores last the run and hits are only logged.
    std::optional<std::filesystem::path> dataDir = std::nullopt;
    // No ad network is configured on a desktop or in a browser, so players see no ads; the simulator
    // stands in for one only when a run asks for it (the tests, poker-sim).
    bool adSimulator = false;
    AdSimulatorSettings ads = {};
    LocalGamesSettings games = {};
    // With a server set, the leaderboard is the ranking service's (its data directory and score
    // text are this one's); without, it stays on this computer and nothing goes to the network.
    RankingSettings ranking = {};
    // The network the headless device reports when no device was installed (poker-sim).
    NetworkReachability headlessReachability = NetworkReachability::ViaLocalArea;
};

// Reads the services flag at args[i] (and its value): the number of arguments it took, 0 when
// args[i] is not one of these flags, -1 when its value is missing or out of range, with `refusal`
// saying which and why in one line (FlagRefusal).
int ParseDesktopServicesFlag(std::span<const char* const> args, std::size_t i, DesktopServicesSettings& settings,
                             std::string& refusal);

// Turns a store link into what a desktop can open: "market://details?id=" + id becomes the store's
// web page; anything else is returned as it is.
std::string DesktopAddressFor(const std::string& url);

// A device that opens store links as web pages (DesktopAddressFor, logged) and hands everything
// else to the device it wraps.
class StoreLinkDevice : public Device {
public:
    explicit StoreLinkDevice(Device& inner) : inner_(inner) {}

    ScreenSize Screen() const override { return inner_.Screen(); }
    void SetTargetFrameRate(int framesPerSecond) override { inner_.SetTargetFrameRate(framesPerSecond); }
    void SetMultiTouchEnabled(bool enabled) override { inner_.SetMultiTouchEnabled(enabled); }
    bool TouchScreen() const override { return inner_.TouchScreen(); }
    float CameraHalfHeight() const override { return inner_.CameraHalfHeight(); }
    void SetCameraHalfHeight(float halfHeight) override { inner_.SetCameraHalfHeight(halfHeight); }
    NetworkReachability Reachability() const override { return inner_.Reachability(); }
    void Quit() override { inner_.Quit(); }
    bool CanQuit() const override { return inner_.CanQuit(); }
    void KeepScreenOn(bool on) override { inner_.KeepScreenOn(on); }
    void OpenUrl(const std::string& url) override;

private:
    Device& inner_;
};

// The device of a run without a window: a 1920 × 1080 screen, the given network, and addresses
// logged rather than opened (nobody is there to look at them).
class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(NetworkReachability reachability) : reachability_(reachability) {}

    ScreenSize Screen() const override { return {1920, 1080}; }
    void SetTargetFrameRate(int) override {}
    void SetMultiTouchEnabled(bool) override {}
    bool TouchScreen() const override { return false; }
    float CameraHalfHeight() const override { return cameraHalfHeight_; }
    void SetCameraHalfHeight(float halfHeight) override { cameraHalfHeight_ = halfHeight; }
    NetworkReachability Reachability() const override { return reachability_; }
    void Quit() override { quitRequested_ = true; }
    bool CanQuit() const override { return true; }
    void KeepScreenOn(bool) override {}
    void OpenUrl(const std::string& url) override;

    bool QuitRequested() const { return quitRequested_; }

private:
    NetworkReachability reachability_;
    float cameraHalfHeight_ = 5;
    bool quitRequested_ = false;
};

// Owns the desktop services and puts them into Platform() while it lives.
class DesktopServices {
public:
    explicit DesktopServices(const DesktopServicesSettings& settings);
    // Takes them out of Platform() again (Uninstall).
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Installs the ad simulator when asked for (no ad network otherwise), the games services (the
    // ranking service's when one is set, the local ones otherwise; the local ones are the social
    // layer), the analytics file, and the device: the one already installed wrapped in a
    // StoreLinkDevice, or a HeadlessDevice when there is none. The rest of Platform() is left as it is.
    void Install();
    // Puts back what Install replaced.
    void Uninstall();

    // The ad simulator; nullptr unless the settings ask for it.
    AdSimulator* ads() { return ads_.get(); }
    LocalGamesServices& games() { return games_; }

private:
    DesktopServicesSettings settings_;
    std::unique_ptr<AdSimulator> ads_;
    LocalGamesServices games_;
    std::unique_ptr<RankingGamesServices> ranking_;
    std::unique_ptr<AnalyticsFile> analyticsFile_;
    std::unique_ptr<AnalyticsClient> analyticsLog_;
    std::unique_ptr<Device> device_;
    std::optional<PlatformServices> replaced_;
};
