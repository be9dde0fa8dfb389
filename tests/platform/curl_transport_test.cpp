// The libcurl transport against a real server on 127.0.0.1: answers, HTTP error statuses,
// every kind of network failure, certificate trust, chunked transfer and abandoned transfers.
#include "platform/curl_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace zorano {
namespace {

using testing::Answer;
using ::testing::HasSubstr;
using testing::pollUntil;
using testing::RefusingPort;
using testing::TestServer;

class CurlTransportTest : public ::testing::Test {
protected:
    std::shared_ptr<const HttpExchange> fetch(HttpTransport& client, std::string url,
                                              HttpOptions options = {}) {
        auto exchange = client.get(std::move(url), options);
        EXPECT_TRUE(pollUntil(client, [&] { return exchange->done; })) << exchange->url;
        return exchange;
    }
    std::shared_ptr<const HttpExchange> fetch(std::string url, HttpOptions options = {}) {
        return fetch(transport, std::move(url), options);
    }
    bool serverHasSeen(std::size_t requests) {
        return pollUntil(transport, [&] { return server.requestCount() >= requests; });
    }

    TestServer server;
    CurlTransport transport{CurlTransportOptions{.caBundlePath = server.caBundlePath()}};
};

TEST_F(CurlTransportTest, AnswersArriveWithStatusAndBody) {
    server.answer("/hello", {.body = "salam"});
    server.answer("/broken", {.status = 500, .body = "database is down"});
    server.answer("/secure", {.body = "over tls"});
    server.answer("/old", {.status = 302, .redirectTo = server.httpsUrl("/secure")});
    struct Case {
        const char* what;
        std::string url;
        long status;
        std::string body;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"plain http", server.httpUrl("/hello"), 200, "salam", ""},
        {"error status keeps its body", server.httpUrl("/broken"), 500, "database is down",
         "HTTP 500"},
        {"unknown path", server.httpUrl("/nowhere"), 404, "no such path", "HTTP 404"},
        {"https through the test CA", server.httpsUrl("/secure"), 200, "over tls", ""},
        {"redirect from http to https", server.httpUrl("/old"), 200, "over tls", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto exchange = fetch(c.url);
        EXPECT_TRUE(exchange->done);
        EXPECT_FALSE(exchange->networkError) << exchange->error;
        EXPECT_EQ(exchange->status, c.status);
        EXPECT_EQ(exchange->body, c.body);
        EXPECT_EQ(exchange->error, c.error);
        EXPECT_EQ(exchange->url, c.url);
    }
    EXPECT_EQ(transport.inFlight(), 0);
}

// Every failure ends as a network error with no status and no body; the curl code in the
// error text shows that it failed for the reason the case is about.
TEST_F(CurlTransportTest, FailuresAreNetworkErrors) {
    RefusingPort refusing;
    CurlTransport trustingNothing;  // the system store does not know the test CA
    CurlTransport tinyBodies{
        CurlTransportOptions{.caBundlePath = server.caBundlePath(), .maxBodyBytes = 16}};
    server.answer("/drop", {.body = std::string(4000, 'x'), .dropMidway = true});
    server.answer("/slow", {.body = "late", .delay = std::chrono::seconds(5)});
    server.answer("/loop", {.status = 302, .redirectTo = "/loop"});
    server.answer("/to-file", {.status = 302, .redirectTo = "file:///etc/hostname"});
    server.answer("/big", {.body = std::string(100, 'b')});
    server.answer("/secure", {.body = "over tls"});

    struct Case {
        const char* what;
        HttpTransport& client;
        std::string url;
        HttpOptions options;
        const char* curlCode;
    };
    const std::vector<Case> cases = {
        {"connection refused", transport, refusing.url("/"), {}, "(curl 7)"},
        {"connection dropped mid-answer", transport, server.httpUrl("/drop"), {}, "(curl 18)"},
        {"total time limit",
         transport,
         server.httpUrl("/slow"),
         {.totalTimeout = 0.2},
         "(curl 28)"},
        {"certificate from an unknown CA",
         trustingNothing,
         server.httpsUrl("/secure"),
         {},
         "(curl 60)"},
        {"certificate for another host name",
         transport,
         server.httpsBase("localhost") + "/secure",
         {},
         "(curl 60)"},
        {"scheme other than http and https",
         transport,
         "ftp://127.0.0.1:" + std::to_string(refusing.port()) + "/",
         {},
         "(curl 1)"},
        {"redirect to another scheme", transport, server.httpUrl("/to-file"), {}, "(curl 1)"},
        {"endless redirects", transport, server.httpUrl("/loop"), {}, "(curl 47)"},
        {"body over the size cap", tinyBodies, server.httpUrl("/big"), {}, "(curl 23)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto exchange = fetch(c.client, c.url, c.options);
        EXPECT_TRUE(exchange->done);
        EXPECT_TRUE(exchange->networkError);
        EXPECT_FALSE(exchange->httpError());
        EXPECT_EQ(exchange->status, 0);
        EXPECT_EQ(exchange->body, "");
        EXPECT_THAT(exchange->error, HasSubstr(c.curlCode));
        EXPECT_EQ(c.client.inFlight(), 0);
    }
}

TEST_F(CurlTransportTest, ChunkedOffAsksInHttp10) {
    const std::string body = "first half|second half";
    server.answer("/stream", {.body = body, .chunked = true});

    auto chunked = fetch(server.httpUrl("/stream"), {.allowChunked = true});
    auto unchunked = fetch(server.httpUrl("/stream"), {.allowChunked = false});
    auto unchunkedTls = fetch(server.httpsUrl("/stream"), {.allowChunked = false});

    EXPECT_EQ(chunked->body, body);
    EXPECT_EQ(unchunked->body, body);
    EXPECT_EQ(unchunkedTls->body, body);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].version, "HTTP/1.1");
    EXPECT_EQ(seen[1].version, "HTTP/1.0");
    EXPECT_EQ(seen[2].version, "HTTP/1.0");
    EXPECT_TRUE(seen[2].https);
}

TEST_F(CurlTransportTest, DroppedExchangeIsAbandonedAndTheRestGoesOn) {
    server.answer("/slow", {.body = "late", .delay = std::chrono::seconds(5)});
    server.answer("/hello", {.body = "salam"});

    auto abandoned = transport.get(server.httpUrl("/slow"), {});
    ASSERT_TRUE(serverHasSeen(1));  // the transfer is on the wire, waiting for its answer
    std::weak_ptr<const HttpExchange> watch = abandoned;
    abandoned.reset();
    transport.poll();
    EXPECT_EQ(transport.inFlight(), 0);
    EXPECT_TRUE(watch.expired()) << "the transport still holds an exchange nobody waits for";

    transport.get(server.httpUrl("/slow"), {}).reset();  // let go before it ever started
    transport.poll();
    EXPECT_EQ(transport.inFlight(), 0);

    auto next = fetch(server.httpUrl("/hello"));
    EXPECT_EQ(next->status, 200);
    EXPECT_EQ(next->body, "salam");
    EXPECT_EQ(server.requestCount(), 2u);
}

// Also a transfer that has half its body in: a network error has no status and no body.
TEST_F(CurlTransportTest, ShutdownEndsWaitingExchangesAsErrors) {
    server.answer("/slow", {.body = "late", .delay = std::chrono::seconds(5)});
    server.answer("/stall", {.body = std::string(4000, 'x'), .stallMidway = true});
    std::shared_ptr<const HttpExchange> waiting, halfway;
    {
        CurlTransport shortLived;
        waiting = shortLived.get(server.httpUrl("/slow"), {});
        halfway = shortLived.get(server.httpUrl("/stall"), {});
        ASSERT_TRUE(pollUntil(
            shortLived, [&] { return server.requestCount() == 2 && !halfway->body.empty(); }));
    }
    for (const auto& exchange : {waiting, halfway}) {
        SCOPED_TRACE(exchange->url);
        EXPECT_TRUE(exchange->done);
        EXPECT_TRUE(exchange->networkError);
        EXPECT_EQ(exchange->status, 0);
        EXPECT_EQ(exchange->body, "");
        EXPECT_THAT(exchange->error, HasSubstr("shut down"));
    }
}

// Many transfers finish in whatever order the server answers; each keeps its own answer.
TEST_F(CurlTransportTest, ConcurrentTransfersKeepTheirOwnAnswers) {
    constexpr int count = 12;
    std::vector<std::shared_ptr<const HttpExchange>> exchanges;
    for (int i = 0; i < count; ++i) {
        const std::string path = "/n/" + std::to_string(i);
        // Later paths answer sooner, so completions arrive out of order.
        server.answer(path, {.body = "answer " + std::to_string(i),
                             .delay = std::chrono::milliseconds(5 * (count - i))});
        exchanges.push_back(transport.get(i % 2 ? server.httpsUrl(path) : server.httpUrl(path),
                                          {.allowChunked = i % 3 != 0}));
    }
    EXPECT_EQ(transport.inFlight(), count);
    ASSERT_TRUE(pollUntil(transport, [&] { return transport.inFlight() == 0; }));
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(exchanges[i]->done);
        EXPECT_EQ(exchanges[i]->status, 200) << exchanges[i]->error;
        EXPECT_EQ(exchanges[i]->body, "answer " + std::to_string(i));
    }
}

// Resolving a host name must not stall a frame; Debian's libcurl does it on a thread.
TEST(CurlTransportPlatform, ResolvesNamesOffTheCallingThread) {
    EXPECT_TRUE(CurlTransport::asyncResolver());
}

}  // namespace
}  // namespace zorano
