/*
 * Looks up the run's ad component anew at each request, so without one a menu transition only
 * leaves a log line and goes on.
 */
#include "shell/transition_ad.h"

#include "ads/ad_service_config.h"
#include "platform/log.h"

namespace zorano::shell {

void askForTransitionAd(Engine& engine, bool interstitial) {
    ads::AdServiceConfig* ads = ads::AdServiceConfig::instance(engine);
    if (!ads) {
        devlog::debug("transition ad: no ad component has started in this run");
        return;
    }
    if (interstitial)
        ads->showInterstitialAd();
    else
        ads->showRewardedAd();
}

}  // namespace zorano::shell
