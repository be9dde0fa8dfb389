// Web requests of the timed sequences inside a running game: every request crosses a real
// socket to the loopback server through the real client, polled by the game's own frames.
#include "net/requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/components.h"
#include "net/connectivity.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "platform/curl_transport.h"
#include "platform/log.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_server.h"

namespace zorano::testing {
namespace {

using ::testing::HasSubstr;

// Fetches `address` when it starts and keeps the body under "kept" when the request succeeds
// (no error for a plain fetch, no network or HTTP error for a buffered one); a failure leaves
// its error text under "failure".
class BodyKeeper : public Component {
public:
    static void describe(Describe<BodyKeeper>& d) {
        d.setting("address", &BodyKeeper::address);
        d.setting("plain", &BodyKeeper::plain);
    }
    void start() override { startSequence(keep(address, plain)); }

    std::string address;
    bool plain = false;

private:
    Task keep(std::string url, bool plainFetch) {
        WebRequest request =
            plainFetch ? startPlainFetch(engine(), url) : startBuffered(engine(), url);
        co_await request;
        const bool ok = plainFetch ? !request.failed() : noNetworkOrHttpError(request.exchange());
        if (ok) {
            engine().prefs().setString("kept", request.body());
        } else {
            engine().prefs().setString("failure", request.exchange().error);
        }
    }
};

const ComponentRegistry& keeperRegistry() {
    static const ComponentRegistry* registry = [] {
        auto* r = new ComponentRegistry();  // lives as long as the test program
        registerGameComponents(*r);
        r->add<BodyKeeper>("BodyKeeper");
        return r;
    }();
    return *registry;
}

std::string keeperScene(const std::string& address, bool plain = false) {
    return R"({"objects": [{"name": "keeper", "components": [{"type": "BodyKeeper", "address": ")" +
           address + R"(", "plain": )" + (plain ? "true" : "false") + "}]}]}";
}

constexpr const char* kElsewhere = R"({"objects": [{"name": "elsewhere"}]})";

Game::HttpFactory trusting(const TestServer& server) {
    return [path = server.caBundlePath()] {
        return std::make_unique<CurlTransport>(CurlTransportOptions{.caBundlePath = path});
    };
}

// Game frames until `done` holds, with a short pause for the loopback sockets between frames;
// at most maxFrames frames.
bool framesUntil(Game& game, const std::function<bool()>& done, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        game.frames(1);
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        serviceSettings().AccountApiHost = server.httpsBase();
    }
    bool finish(const WebRequest& request) {
        return framesUntil(game, [&] { return request.done(); });
    }

    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{{}, trusting(server), keeperRegistry()};
};

// What each kind of request reports, and what each success test makes of it; the address and
// the answer or the error go to the developer log.
TEST_F(RequestsTest, EachKindReportsAnswersErrorStatusesAndFailures) {
    server.answer("/ok", {.body = "salam"});
    server.answer("/broken", {.status = 500, .body = "database is down"});
    RefusingPort refusing;
    using Kind = WebRequest::Kind;
    struct Case {
        const char* what;
        Kind kind;
        std::string url;
        bool failed;  // the plain fetch's "no error" test fails
        bool networkError, httpError;
        std::string body, error;
        bool passesNoNetworkError, passesNoNetworkOrHttpError;
    };
    const std::vector<Case> cases = {
        {"fetch 200", Kind::plainFetch, server.httpUrl("/ok"), false, false, false, "salam", "",
         true, true},
        {"fetch 500", Kind::plainFetch, server.httpUrl("/broken"), true, false, true,
         "database is down", "HTTP 500", true, false},
        {"fetch refused", Kind::plainFetch, refusing.url("/ok"), true, true, false, "", "(curl 7)",
         false, false},
        {"buffered 200", Kind::buffered, server.httpUrl("/ok"), false, false, false, "salam", "",
         true, true},
        {"buffered 500 keeps its body", Kind::buffered, server.httpUrl("/broken"), true, false,
         true, "database is down", "HTTP 500", true, false},
        {"buffered refused", Kind::buffered, refusing.url("/ok"), true, true, false, "", "(curl 7)",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const WebRequest request = c.kind == Kind::plainFetch
                                       ? startPlainFetch(game.engine(), c.url)
                                       : startBuffered(game.engine(), c.url);
        EXPECT_FALSE(request.done());
        ASSERT_TRUE(finish(request));
        EXPECT_EQ(request.failed(), c.failed);
        EXPECT_THAT(request.error(), HasSubstr(c.error));
        EXPECT_EQ(request.error().empty(), !c.failed);
        EXPECT_EQ(request.networkError(), c.networkError);
        EXPECT_EQ(request.httpError(), c.httpError);
        EXPECT_EQ(request.body(), c.body);
        EXPECT_EQ(noNetworkError(request.exchange()), c.passesNoNetworkError);
        EXPECT_EQ(noNetworkOrHttpError(request.exchange()), c.passesNoNetworkOrHttpError);
        EXPECT_EQ(handedBody(request.exchange()), c.body);
        EXPECT_TRUE(log.has("GET", c.url));
    }
}

TEST_F(RequestsTest, AwaitingLogsTheOutcome) {
    server.answer("/ok", {.body = "salam"});
    LogCapture log;
    game.load(keeperScene(server.httpUrl("/ok")));
    ASSERT_TRUE(framesUntil(game, [&] { return !game.prefs().getString("kept").empty(); }));
    EXPECT_EQ(game.prefs().getString("kept"), "salam");
    EXPECT_TRUE(log.has(server.httpUrl("/ok") + " answered 200", "salam"));

    RefusingPort refusing;
    game.load(keeperScene(refusing.url("/ok")));
    ASSERT_TRUE(framesUntil(game, [&] { return !game.prefs().getString("failure").empty(); }));
    EXPECT_TRUE(log.has(refusing.url("/ok") + " failed", "(curl 7)"));
}

// The sequence ends with its scene; the answer that comes later is not handled.
TEST_F(RequestsTest, AnAnswerAfterTheSceneIsGoneIsNotHandled) {
    server.answer("/slow", {.body = "late", .delay = std::chrono::milliseconds(300)});
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain fetch" : "buffered");
        const std::size_t before = server.requestCount();
        game.load(keeperScene(server.httpUrl("/slow"), plain));
        ASSERT_TRUE(framesUntil(game, [&] { return server.requestCount() > before; }));
        game.load(kElsewhere, "elsewhere");
        game.frames(1);
        EXPECT_EQ(game.engine().http()->inFlight(), 0) << "the transfer was not abandoned";

        // A second slow request ends after the first one's answer was sent.
        const WebRequest after = startBuffered(game.engine(), server.httpUrl("/slow"));
        ASSERT_TRUE(finish(after));
        EXPECT_EQ(after.body(), "late");
        game.frames(2);
        EXPECT_FALSE(game.prefs().hasKey("kept"));
        EXPECT_FALSE(game.prefs().hasKey("failure"));
    }
}

// A certificate that does not validate fails like a network error and nothing is stored; the
// same server trusted through the test CA succeeds.
TEST_F(RequestsTest, CertificatesAreValidated) {
    server.answer("/secure", {.body = "over tls"});
    struct Case {
        const char* what;
        Game::HttpFactory transport;
        std::string url;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"trusted through the test CA", trusting(server), server.httpsUrl("/secure"), true},
        {"the system's store does not know the test CA",
         [] { return std::make_unique<CurlTransport>(); }, server.httpsUrl("/secure"), false},
        {"a certificate for another host name", trusting(server),
         server.httpsBase("localhost") + "/secure", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game secure({}, c.transport, keeperRegistry());
        secure.load(keeperScene(c.url));
        ASSERT_TRUE(framesUntil(secure, [&] {
            return secure.prefs().hasKey("kept") || secure.prefs().hasKey("failure");
        }));
        EXPECT_EQ(secure.prefs().getString("kept"), c.kept ? "over tls" : "");
        EXPECT_EQ(secure.prefs().hasKey("failure"), !c.kept);
        if (!c.kept) {
            EXPECT_THAT(secure.prefs().getString("failure"), HasSubstr("(curl 60)"));
        }
    }
}

// Without a transport, and towards the built-in addresses that name no host, a request is
// over at once as a network error; a sequence that awaits it goes on in the same frame.
TEST_F(RequestsTest, WithoutTransportOrHostARequestFailsAtOnce) {
    Game offline({}, keeperRegistry());
    const WebRequest request = startBuffered(offline.engine(), server.httpUrl("/ok"));
    EXPECT_TRUE(request.done());
    EXPECT_TRUE(request.networkError());
    EXPECT_FALSE(request.error().empty());
    offline.load(keeperScene(server.httpUrl("/ok"), true));
    offline.frames(1);
    EXPECT_THAT(offline.prefs().getString("failure"), HasSubstr("no network"));

    // No frame runs in between: were one of these let through, its transfer would be dropped
    // before it ever started, and the count below would show it.
    const ServiceSettings defaults;
    for (const std::string& url : {defaults.ConnectivityProbeUrl, defaults.LegacyServiceHost,
                                   std::string("http://user@Legacy.ZORANO.invalid.:80/x"),
                                   // without a scheme the transport would take it for http
                                   std::string("legacy.zorano.INVALID/service/Gift.php"),
                                   std::string("probe.zorano.invalid?next=http://127.0.0.1/")}) {
        const WebRequest none = startPlainFetch(game.engine(), url);
        EXPECT_TRUE(none.done()) << url;
        EXPECT_TRUE(none.failed()) << url;
        EXPECT_THAT(none.error(), HasSubstr(".invalid")) << url;
    }
    EXPECT_EQ(game.engine().http()->inFlight(), 0);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Towards AccountApiHost a buffered request switches chunked transfer off (it goes as
// HTTP/1.0); everything else may receive chunked answers.
TEST_F(RequestsTest, ChunkedTransferIsOffTowardsTheAccountApiOnly) {
    server.answer("/service/account/init", {.body = "{\"data\": []}", .chunked = true});
    server.answer("/service/Gift.php", {.body = "gift", .chunked = true});
    struct Case {
        WebRequest request;
        std::string version, body;
    };
    const std::string api = serviceSettings().AccountApiHost;
    const std::string legacy = serviceSettings().LegacyServiceHost;
    std::vector<Case> cases;
    cases.push_back({startBuffered(game.engine(), api + "/service/account/init?client_id=SN1"),
                     "HTTP/1.0", "{\"data\": []}"});
    cases.push_back(
        {startBuffered(game.engine(), legacy + "service/Gift.php"), "HTTP/1.1", "gift"});
    cases.push_back({startPlainFetch(game.engine(), api + "/service/account/init"), "HTTP/1.1",
                     "{\"data\": []}"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(finish(cases[i].request)) << i;
        EXPECT_EQ(cases[i].request.body(), cases[i].body) << i;
    }
    const std::vector<ReceivedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), cases.size());
    for (const Case& c : cases) {
        bool found = false;
        for (const ReceivedRequest& r : seen) {
            const std::string address = (r.https ? server.httpsBase() : server.httpBase()) +
                                        r.path + (r.rawQuery.empty() ? "" : "?" + r.rawQuery);
            if (address == c.request.url()) {
                found = true;
                EXPECT_EQ(r.version, c.version) << address;
            }
        }
        EXPECT_TRUE(found) << c.request.url();
    }
}

// The probe's two readings: connected when it carries no error; the marker test also wants a
// 2xx status below 299 and the marker within the first 80 characters.
TEST_F(RequestsTest, TheConnectivityProbe) {
    const std::string persian70 = [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += "\xD8\xB2";  // 70 two-byte letters: 140 bytes
        return s;
    }();
    RefusingPort refusing;
    struct Case {
        const char* what;
        Answer answer;
        bool connected, marker;
    };
    const std::vector<Case> cases = {
        {"the page", {.body = "<!doctype html><html lang=\"fa\">"}, true, true},
        {"marker ends at character 80", {.body = std::string(75, ' ') + "<html"}, true, true},
        {"marker ends at character 81", {.body = std::string(76, ' ') + "<html"}, true, false},
        {"characters, not bytes", {.body = persian70 + "<html"}, true, true},
        {"a page without the marker", {.body = "welcome to the hotel wifi"}, true, false},
        {"status 298", {.status = 298, .body = "<html>"}, true, true},
        {"status 299", {.status = 299, .body = "<html>"}, true, false},
        {"status 500", {.status = 500, .body = "<html>"}, false, false},
    };
    for (std::size_t i = 0; i < cases.size() + 1; ++i) {
        const bool refused = i == cases.size();
        SCOPED_TRACE(refused ? "refused" : cases[i].what);
        const std::string path = "/probe" + std::to_string(i);
        if (!refused) server.answer(path, cases[i].answer);
        serviceSettings().ConnectivityProbeUrl = refused ? refusing.url("/") : server.httpUrl(path);
        const WebRequest probe = startConnectivityProbe(game.engine());
        EXPECT_FALSE(probeConnected(probe)) << "judged before it is done";
        ASSERT_TRUE(finish(probe));
        EXPECT_EQ(probeConnected(probe), !refused && cases[i].connected);
        EXPECT_EQ(probeFoundMarker(probe), !refused && cases[i].marker);
    }
}

}  // namespace
}  // namespace zorano::testing
