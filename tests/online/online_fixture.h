#pragma once
// A game whose requests cross real sockets to the loopback test server, with the service
// settings pointed at it for the length of a test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/service_settings.h"
#include "platform/curl_transport.h"
#include "tests/support/harness.h"
#include "tests/support/test_server.h"

namespace zorano::testing {

class OnlineScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceSettings& s = serviceSettings();
        s.LegacyServiceHost = server.httpBase() + "/";
        s.LegacyServiceSecureHost = server.httpsBase() + "/";
        s.ConnectivityProbeUrl = server.httpUrl("/probe");
        s.ConnectivityProbeMarker = "<html";
        s.ApplicationId = "com.maker.zorano";
        s.GooglePlayPageUrl = "https://play.example/store/apps/details?id=";
        s.BazaarPageUrl = "https://bazaar.example/app/";
        s.MyketPageUrl = "https://myket.example/app/";
        s.WhatsAppChatUrl = "https://chat.example/send";
        s.PromotedAppPageUrl = "https://bazaar.example/app?id=promoted&ref=share";
    }

    // Lets every running transfer finish without moving game time on, then runs one frame, in
    // which the waiting sequences take their answers.
    bool settle() {
        HttpTransport& http = *game.engine().http();
        const bool over = pollUntil(http, [&] { return http.inFlight() == 0; });
        game.frames(1);
        return over;
    }

    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{{}, [this] {
                  return std::make_unique<CurlTransport>(
                      CurlTransportOptions{.caBundlePath = server.caBundlePath()});
              }};
};

}  // namespace zorano::testing
