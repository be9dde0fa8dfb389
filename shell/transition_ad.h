#pragma once
// The full-screen ad that a menu transition asks for. The ad component decides by itself
// whether an ad of that kind is ready; a request while none is loaded is simply dropped.
#include "platform/engine.h"

namespace zorano::shell {

// An interstitial when `interstitial`, else a rewarded video, through the run's ad component;
// before any ad component has started the request is only noted in the developer log.
void askForTransitionAd(Engine& engine, bool interstitial);

}  // namespace zorano::shell
