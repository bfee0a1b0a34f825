#include "platform/desktop/DesktopServices.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/util/FlagRefusal.h"
#include "platform/util/Log.h"

namespace {
constexpr std::string_view kMarketPrefix = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";

// A plain decimal number: no blanks, no '+', no hexadecimal. Read with strtof, as the browser
// build's libc++ has no floating-point from_chars. On refusal, `why` says why.
std::optional<float> ParseFloat(const char* text, std::string& why) {
    const std::string_view view(text);
    // strtof alone would also take leading blanks, a '+', "0x10", "inf" and "nan", so the
    // characters are checked first.
    if (view.empty() || view.find_first_not_of("0123456789.-eE") != std::string_view::npos) {
        why = "not a plain decimal number";
        return std::nullopt;
    }
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success; an old ERANGE would
    // refuse a good number.
    errno = 0;
    const float value = std::strtof(text, &end);
    // Catches what the character check lets through: for "1.5.2" strtof stops after "1.5", and for
    // "-" it reads nothing.
    if (end != text + view.size()) {
        why = "not a plain decimal number";
        return std::nullopt;
    }
    if (errno == ERANGE || !std::isfinite(value)) {
        // ERANGE is raised at both ends of the range, and the size of the result tells them apart:
        // "1e60" gives infinity, "1e-60" gives 0.
        why = std::abs(value) < 1 ? "too close to 0 for a float" : "too large for a float";
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseSeconds(const char* text, std::string& why) {
    auto value = ParseFloat(text, why);
    if (value && *value < 0) {
        why = "a number of seconds cannot be negative";
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseShare(const char* text, std::string& why) {
    auto value = ParseFloat(text, why);
    if (value && !(*value >= 0 && *value <= 1)) {
        why = "a share lies from 0 to 1";
        return std::nullopt;
    }
    return value;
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

// Settings change only after a value has parsed, so a refused flag leaves them as they were.
int ParseDesktopServicesFlag(std::span<const char* const> args, std::size_t i, DesktopServicesSettings& settings,
                             std::string& refusal) {
    const std::string_view flag = args[i];
    if (flag == "--ad-simulator") {
        settings.adSimulator = true;
        return 1;
    }
    AdSimulatorSettings& ads = settings.ads;
    // At most one of `share` and `seconds` is set; it points at the field to fill, so flags of the
    // same kind share one parsing branch below.
    float* const share = flag == "--ad-fill-rate"      ? &ads.fillRate
                         : flag == "--ad-failure-rate" ? &ads.failureRate
                                                       : nullptr;
    float* const seconds = flag == "--ad-load-delay"      ? &ads.loadDelaySeconds
                           : flag == "--ad-video-seconds" ? &ads.videoSeconds
                                                          : nullptr;
    const bool known = share || seconds || flag == "--ad-auto-close" || flag == "--ad-seed" || flag == "--sign-in";
    if (!known) return 0;
    // The next argument is taken as the value even if it looks like a flag: "--ad-seed --sign-in"
    // is refused as a bad seed.
    if (i + 1 >= args.size()) {
        refusal = std::string(flag) + " needs a value";
        return -1;
    }
    const char* const value = args[i + 1];
    std::string why;
    if (share) {
        if (auto parsed = ParseShare(value, why)) *share = *parsed;
    } else if (seconds) {
        if (auto parsed = ParseSeconds(value, why)) *seconds = *parsed;
    } else if (flag == "--ad-auto-close") {
        if (auto parsed = ParseSeconds(value, why)) ads.autoCloseSeconds = *parsed;
    } else if (flag == "--ad-seed") {
        const std::string_view text(value);
        std::uint64_t seed = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        // Both tests are needed: the error covers an empty, signed or overflowing number, and the
        // end pointer covers trailing characters such as "12x".
        if (error == std::errc{} && end == text.data() + text.size())
            ads.seed = seed;
        else
            why = "not a whole number from 0 to 18446744073709551615";
    } else if (const std::string_view answer(value); answer == "accept" || answer == "refuse") {
        settings.games.dialogAnswer = answer == "accept";
    } else {
        why = "not one of accept, refuse";
    }
    // An empty `why` is the sign of success: each branch that refuses its value fills it.
    if (why.empty()) return 2;
    refusal = FlagRefusal(flag, value, why);
    return -1;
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
        // A file that did not open is dropped here so that the log takes its place; after the
        // constructor exactly one of the two analytics clients exists.
        if (!analyticsFile_->IsOpen()) analyticsFile_.reset();
    }
    if (!analyticsFile_) analyticsLog_ = std::make_unique<LoggedAnalytics>();
    if (!settings.ranking.server.empty()) {
        RankingSettings ranking = settings.ranking;
        ranking.dataDir = settings.dataDir;
        ranking.scoreText = settings.games.scoreText;
        // The ranking client refers to games_, so games_ must stay declared before ranking_:
        // members are destroyed in reverse order.
        ranking_ = std::make_unique<RankingGamesServices>(std::move(ranking), games_);
    }
}

DesktopServices::~DesktopServices() { Uninstall(); }

void DesktopServices::Install() {
    // `replaced_` doubles as the installed flag. A second pass would save this object's own
    // pointers as the ones to restore.
    if (replaced_) return;
    PlatformServices& platform = Platform();
    replaced_ = platform;
    // The wrapper keeps a reference to the earlier device, which therefore has to outlive the
    // installation.
    if (platform.device)
        device_ = std::make_unique<StoreLinkDevice>(*platform.device);
    else
        device_ = std::make_unique<HeadlessDevice>(settings_.headlessReachability);
    platform.device = device_.get();
    platform.ads = ads_.get();
    if (!ads_) Log("DesktopServices: no ad network; the ad simulator runs with --ad-simulator");
    platform.games = ranking_ ? static_cast<GamesServices*>(ranking_.get()) : &games_;
    platform.social = &games_;
    platform.analytics = analyticsFile_ ? static_cast<AnalyticsClient*>(analyticsFile_.get()) : analyticsLog_.get();
}

void DesktopServices::Uninstall() {
    if (!replaced_) return;
    PlatformServices& platform = Platform();
    // Restored one by one, so anything else set in Platform() since Install stays.
    platform.device = replaced_->device;
    platform.ads = replaced_->ads;
    platform.games = replaced_->games;
    platform.social = replaced_->social;
    platform.analytics = replaced_->analytics;
    replaced_.reset();
    // The device goes last, once Platform() no longer points at it. The other services stay alive,
    // and a later Install makes a new device.
    device_.reset();
}
