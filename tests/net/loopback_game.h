#pragma once
// A game whose web requests cross real sockets to the loopback test server, and a way to let
// the answers in at a fixed game time: settle() runs frames that last no game time until every
// transfer is over and its sequence has handled it. Game time then moves on only through
// advance(), so the timelines of the tests do not depend on how fast the loopback answers.
#include <chrono>
#include <memory>
#include <thread>

#include "platform/curl_transport.h"
#include "tests/support/harness.h"
#include "tests/support/test_server.h"

namespace zorano::testing {

inline Game::HttpFactory trustingTransport(const TestServer& server) {
    return [path = server.caBundlePath()] {
        return std::make_unique<CurlTransport>(CurlTransportOptions{.caBundlePath = path});
    };
}

// True when every transfer was over within `limit` of wall-clock time.
inline bool settle(Game& game, std::chrono::seconds limit = std::chrono::seconds(20)) {
    VirtualClock& clock = game.clock();
    const double frame = clock.frameSeconds();
    clock.setFrameSeconds(0);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    HttpTransport* http = game.engine().http();
    game.frames(1);  // transfers asked for in this frame start
    while (http && http->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        game.frames(1);
        std::this_thread::yield();
    }
    game.frames(2);  // the sequences that waited for them resume and handle the answers
    clock.setFrameSeconds(frame);
    return !http || http->inFlight() == 0;
}

}  // namespace zorano::testing
