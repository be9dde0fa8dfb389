#include "shell/transition_ad.h"

#include <string>

#include "platform/log.h"

namespace zorano::shell {

void askForTransitionAd(Engine& /*engine*/, bool interstitial) {
    devlog::debug(std::string("transition ad, ") +
                  (interstitial ? "interstitial" : "rewarded video") +
                  ": no ad component in this run");
}

}  // namespace zorano::shell
