/*
 * Connects a scene component to the engine's ad network. awake decides which object is the run's
 * instance, and start sets the network up for that one alone, so awake has to come first. From
 * then on requests arrive through the operations registered in describe, and the network's events
 * come back through the two listeners and end as developer log lines. Both full-screen ads go
 * through one loaded check before they are shown.
 */
#include "ads/ad_service_config.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace zorano::ads {

void AdServiceConfig::describe(Describe<AdServiceConfig>& d) {
    d.setting("APP_ID", &AdServiceConfig::APP_ID);
    d.setting("InterstitialAd", &AdServiceConfig::InterstitialAd);
    d.setting("RewardedVideoAd", &AdServiceConfig::RewardedVideoAd);
    d.setting("BannerIDAd", &AdServiceConfig::BannerIDAd);
    // The text "OnBannerAdShow" is also what start passes to invoke, so a rename has to change
    // both places.
    d.op("showInterstitialAd", &AdServiceConfig::showInterstitialAd);
    d.op("showRewardedAd", &AdServiceConfig::showRewardedAd);
    d.op("showRewardedAllTime", &AdServiceConfig::showRewardedAllTime);
    d.op("OnBannerAdShow", &AdServiceConfig::OnBannerAdShow);
    d.op("hideBanner", &AdServiceConfig::hideBanner);
}

AdServiceConfig* AdServiceConfig::instance(Engine& engine) {
    return engine.sharedInstance<AdServiceConfig>();
}

void AdServiceConfig::awake() {
    // The first copy finds no shared instance and goes on to claim the place. A later copy finds
    // it taken and leaves with instance_ still false, which is what makes its start do nothing.
    if (instance(engine())) {
        engine().destroy(object());
        return;
    }
    instance_ = true;
    engine().setSharedInstance(this);
    engine().keepAcrossLoads(object());
}

void AdServiceConfig::start() {
    if (!instance_) return;  // a copy on its way out
    AdNetwork& network = engine().ads();
    network.configure(APP_ID);
    network.preparePlacement(InterstitialAd);
    // The handlers are filled in before setListener, so the listener is complete when it is handed
    // over. They capture this, so they are valid only as long as the component lives.
    listener.onError = [this](const std::string& e) { OnError(e); };
    listener.onInterstitialLoaded = [this](const std::string& p) { OnInterstitialAdLoaded(p); };
    network.setListener(InterstitialAd, listener);
    network.preparePlacement(RewardedVideoAd);
    listenerVideo.onError = [this](const std::string& e) { OnError(e); };
    listenerVideo.onRewardedLoaded = [this](const std::string& p) { OnRewardedLoaded(p); };
    listenerVideo.onRewardedClosed = [this](const AdReward& r) { OnRewardedClosed(r); };
    network.setListener(RewardedVideoAd, listenerVideo);
    network.createBanner(BannerIDAd, kBannerSize, kBannerPosition);
    network.loadBanner();
    invoke("OnBannerAdShow", kBannerDelay);
}

void AdServiceConfig::OnError(const std::string& error) {
    devlog::info("ad network: " + error + "; the game goes on without the ad");
}

void AdServiceConfig::OnInterstitialAdLoaded(const std::string& placement) {
    devlog::debug("interstitial ad loaded: " + placement);
}

void AdServiceConfig::OnRewardedLoaded(const std::string& placement) {
    devlog::debug("rewarded video loaded: " + placement);
}

void AdServiceConfig::OnRewardedClosed(const AdReward& reward) {
    // Closing a rewarded video grants nothing.
    devlog::debug("rewarded video closed: " + reward.type + " " + std::to_string(reward.amount));
}

void AdServiceConfig::showIfLoaded(const std::string& placement, const char* kind) {
    // Asked anew at each request rather than remembered from the loaded events, which are only
    // logged.
    if (!engine().ads().isLoaded(placement)) {
        devlog::debug(std::string(kind) + " ad: none loaded, the game goes on without one");
        return;
    }
    engine().ads().show(placement);
}

void AdServiceConfig::showInterstitialAd() {
    showIfLoaded(InterstitialAd, "interstitial");
}

void AdServiceConfig::showRewardedAd() {
    showIfLoaded(RewardedVideoAd, "rewarded video");
}

void AdServiceConfig::showRewardedAllTime() {
    showRewardedAd();
}

void AdServiceConfig::OnBannerAdShow() {
    engine().ads().showBanner();
}

void AdServiceConfig::hideBanner() {
    engine().ads().hideBanner();
}

}  // namespace zorano::ads
