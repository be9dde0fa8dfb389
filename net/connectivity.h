#pragma once
// The connectivity probe: one plain fetch of ConnectivityProbeUrl, awaited by the sequence that
// asks, and two ways to read its outcome.
//
//   WebRequest probe = startConnectivityProbe(engine());
//   co_await probe;
//   CheckInternet->setActive(!probeConnected(probe));
#include "net/requests.h"

namespace zorano {

class Engine;

WebRequest startConnectivityProbe(Engine& engine);

// Connected exactly when the probe carries no error: an answer came and its status is not an
// HTTP error (the connectivity panel, the leaderboard button).
bool probeConnected(const WebRequest& probe);

// The stricter reading of the rate prompt: the status is 200 to 298 and the first at most 80
// characters of the body hold ConnectivityProbeMarker. A captive portal that answers every
// address with its own page passes probeConnected() but not this.
bool probeFoundMarker(const WebRequest& probe);

}  // namespace zorano
