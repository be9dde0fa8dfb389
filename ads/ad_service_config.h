#pragma once
// The ad component: one instance per run owns the ad network. The first one created becomes
// the instance and is kept across scene loads; a copy in a later scene removes itself at once,
// so the network is configured and the banner created once per run. When the instance starts
// it configures the network with `APP_ID`, prepares the interstitial and rewarded placements
// and registers a listener for each, creates and loads the banner, and shows the banner 10 s
// later.
//
// Full-screen ads are shown only when the network reports their placement loaded; a request
// while nothing is loaded is dropped. The network's events (errors, loads, a closed rewarded
// video) call for nothing: closing a rewarded video grants no reward.
#include <string>

#include "platform/component.h"
#include "platform/services.h"

namespace zorano::ads {

class AdServiceConfig : public Component {
public:
    static constexpr double kBannerDelay = 10;
    static constexpr int kBannerSize = 0;      // the network's first size
    static constexpr int kBannerPosition = 0;  // and first position

    static void describe(Describe<AdServiceConfig>& d);
    static AdServiceConfig* instance(Engine& engine);  // the live one, or null

    void awake() override;
    void start() override;

    void showInterstitialAd();
    void showRewardedAd();
    void showRewardedAllTime();  // a button's rewarded video, the same as showRewardedAd
    void OnBannerAdShow();
    void hideBanner();

    // The handlers of the network's events, through the two listeners: each only notes the
    // event for the developer.
    void OnError(const std::string& error);
    void OnInterstitialAdLoaded(const std::string& placement);
    void OnRewardedLoaded(const std::string& placement);
    void OnRewardedClosed(const AdReward& reward);

    // Issued by the ad network; scene settings without defaults.
    std::string APP_ID;
    std::string InterstitialAd;
    std::string RewardedVideoAd;
    std::string BannerIDAd;

    AdListener listener;       // the interstitial placement's events
    AdListener listenerVideo;  // the rewarded placement's events

private:
    void showIfLoaded(const std::string& placement, const char* kind);
    bool instance_ = false;  // this is the run's instance (a copy is being removed)
};

}  // namespace zorano::ads
