#include "tests/support/FakeAds.h"

namespace {
// The game's handle on a banner kept in FakeAds; dropping it destroys the ad.
class FakeBanner : public BannerAd {
public:
    explicit FakeBanner(FakeAd& ad) : ad_(ad) {}
    ~FakeBanner() override {
        ad_.destroyed = true;
        ad_.visible = false;
    }
    void SetListener(AdListener listener) override { ad_.listener = std::move(listener); }
    void Load() override { ++ad_.loads; }
    void Show() override {
        ++ad_.shows;
        ad_.visible = true;
    }
    void Hide() override { ad_.visible = false; }

private:
    FakeAd& ad_;
};

// The game's handle on an interstitial kept in FakeAds; dropping it destroys the ad.
class FakeInterstitial : public InterstitialAd {
public:
    explicit FakeInterstitial(FakeAd& ad) : ad_(ad) {}
    ~FakeInterstitial() override { ad_.destroyed = true; }
    void SetListener(AdListener listener) override { ad_.listener = std::move(listener); }
    void Load() override { ++ad_.loads; }
    bool IsLoaded() const override { return ad_.loaded; }
    void Show() override { ++ad_.shows; }

private:
    FakeAd& ad_;
};
} // namespace

std::unique_ptr<BannerAd> FakeAds::CreateBanner(const std::string& adUnitId) {
    banners.push_back(std::make_unique<FakeAd>());
    banners.back()->adUnitId = adUnitId;
    return std::make_unique<FakeBanner>(*banners.back());
}

std::unique_ptr<InterstitialAd> FakeAds::CreateInterstitial(const std::string& adUnitId) {
    interstitials.push_back(std::make_unique<FakeAd>());
    interstitials.back()->adUnitId = adUnitId;
    return std::make_unique<FakeInterstitial>(*interstitials.back());
}
