#pragma once
// A game that talks to the loopback test server for the leaderboard and profile tests: the score
// API over HTTPS, the probe and pictures over HTTP. Web answers are awaited in frames of no game
// time, so that the board's timed entrance starts from the same moment whatever the sockets do.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net/service_settings.h"
#include "online/rtl_label.h"
#include "platform/curl_transport.h"
#include "platform/ui.h"
#include "tests/support/harness.h"
#include "tests/support/test_server.h"

namespace zorano::testing {

inline constexpr const char* kScoresPath = "/api/scores";
inline constexpr const char* kProbePath = "/probe";

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceSettings().AccountApiHost = server.httpsBase();
        serviceSettings().ConnectivityProbeUrl = server.httpUrl(kProbePath);
        server.answer(kProbePath, {.body = "<html>online</html>"});
        game.parentAgreed();  // the board as a parent agreed to it, the name shown
    }

    // Frames of no game time until no transfer is left (the wall-clock bound only keeps a
    // broken run from hanging); then the clock goes on as before.
    void settle() {
        const double frame = game.clock().frameSeconds();
        game.clock().setFrameSeconds(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            game.frames(1);
            if (game.engine().http()->inFlight() == 0) break;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        game.frames(1);  // sequences woken by the last completion run
        game.clock().setFrameSeconds(frame);
        ASSERT_EQ(game.engine().http()->inFlight(), 0) << "the loopback server did not answer";
    }

    void storeProfile(const std::string& name, const std::string& age, const std::string& city) {
        game.prefs().setString("childName", name);
        game.prefs().setString("childAge", age);
        game.prefs().setString("city", city);
    }

    // The text a right-to-left slot was given, in logical order.
    std::string given(const std::string& path) { return game.get<online::RtlText>(path).text(); }
    int fontSize(const std::string& path) { return game.get<Text>(path).fontSize(); }

    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{
        {}, [path = server.caBundlePath()] {
            return std::make_unique<CurlTransport>(CurlTransportOptions{.caBundlePath = path});
        }};
};

}  // namespace zorano::testing
