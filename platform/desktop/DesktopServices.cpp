#include "platform/desktop/DesktopServices.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/util/Log.h"

namespace {
constexpr std::string_view kMarketPrefix = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";

// A plain decimal number: no blanks, no '+', no hexadecimal. Read with strtof, as the browser
// build's libc++ has no floating-point from_chars.
std::optional<float> ParseFloat(const char* text) {
    const std::string_view view(text);
    if (view.empty() || view.find_first_not_of("0123456789.-eE") != std::string_view::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text, &end);
    if (end != text + view.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ParseSeconds(const char* text) {
    auto value = ParseFloat(text);
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<float> ParseShare(const char* text) {
    auto value = ParseFloat(text);
    return value && *value >= 0 && *value <= 1 ? value : std::nullopt;
}

// Without a data directory the hits still show, in the log.
class LoggedAnalytics : public AnalyticsClient {
public:
    void LogEvent(const AnalyticsEvent& event) override {
        Log("Analytics: " + event.category + " / " + event.action +
            (event.value ? " / " + std::to_string(*event.value) : std::string()));
    }
};
} // namespace

int ParseDesktopServicesFlag(std::span<const char* const> args, std::size_t i, DesktopServicesSettings& settings) {
    const std::string_view flag = args[i];
    const char* value = i + 1 < args.size() ? args[i + 1] : nullptr;
    auto take = [&](std::optional<float> parsed, auto apply) {
        if (!parsed) return -1;
        apply(*parsed);
        return 2;
    };
    if (flag == "--ad-simulator") {
        settings.adSimulator = true;
        return 1;
    }
    if (flag == "--ad-load-delay")
        return value ? take(ParseSeconds(value), [&](float v) { settings.ads.loadDelaySeconds = v; }) : -1;
    if (flag == "--ad-fill-rate")
        return value ? take(ParseShare(value), [&](float v) { settings.ads.fillRate = v; }) : -1;
    if (flag == "--ad-failure-rate")
        return value ? take(ParseShare(value), [&](float v) { settings.ads.failureRate = v; }) : -1;
    if (flag == "--ad-video-seconds")
        return value ? take(ParseSeconds(value), [&](float v) { settings.ads.videoSeconds = v; }) : -1;
    if (flag == "--ad-auto-close")
        return value ? take(ParseSeconds(value), [&](float v) { settings.ads.autoCloseSeconds = v; }) : -1;
    if (flag == "--ad-seed") {
        if (!value) return -1;
        std::uint64_t seed = 0;
        const std::string_view text(value);
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (error != std::errc{} || end != text.data() + text.size()) return -1;
        settings.ads.seed = seed;
        return 2;
    }
    if (flag == "--sign-in") {
        if (!value) return -1;
        const std::string_view answer(value);
        if (answer != "accept" && answer != "refuse") return -1;
        settings.games.dialogAnswer = answer == "accept";
        return 2;
    }
    return 0;
}

std::string DesktopAddressFor(const std::string& url) {
    if (url.starts_with(kMarketPrefix)) return std::string(kStoreWebPage) + url.substr(kMarketPrefix.size());
    return url;
}

void StoreLinkDevice::OpenUrl(const std::string& url) {
    const std::string address = DesktopAddressFor(url);
    if (address != url) Log("Device: " + url + " has no handler on a desktop; opening " + address);
    inner_.OpenUrl(address);
}

void HeadlessDevice::OpenUrl(const std::string& url) { Log("Device: would open " + DesktopAddressFor(url)); }

DesktopServices::DesktopServices(const DesktopServicesSettings& settings)
    : settings_(settings), ads_(settings.adSimulator ? std::make_unique<AdSimulator>(settings.ads) : nullptr),
      games_(settings.dataDir, settings.games) {
    if (settings.dataDir) {
        analyticsFile_ = std::make_unique<AnalyticsFile>(*settings.dataDir / "analytics.jsonl");
        if (!analyticsFile_->IsOpen()) analyticsFile_.reset();
    }
    if (!analyticsFile_) analyticsLog_ = std::make_unique<LoggedAnalytics>();
}

DesktopServices::~DesktopServices() { Uninstall(); }

void DesktopServices::Install() {
    if (replaced_) return;
    PlatformServices& platform = Platform();
    replaced_ = platform;
    if (platform.device)
        device_ = std::make_unique<StoreLinkDevice>(*platform.device);
    else
        device_ = std::make_unique<HeadlessDevice>(settings_.headlessReachability);
    platform.device = device_.get();
    platform.ads = ads_.get();
    if (!ads_) Log("DesktopServices: no ad network; the ad simulator runs with --ad-simulator");
    platform.games = &games_;
    platform.social = &games_;
    platform.analytics = analyticsFile_ ? static_cast<AnalyticsClient*>(analyticsFile_.get()) : analyticsLog_.get();
}

void DesktopServices::Uninstall() {
    if (!replaced_) return;
    PlatformServices& platform = Platform();
    platform.device = replaced_->device;
    platform.ads = replaced_->ads;
    platform.games = replaced_->games;
    platform.social = replaced_->social;
    platform.analytics = replaced_->analytics;
    replaced_.reset();
    device_.reset();
}
