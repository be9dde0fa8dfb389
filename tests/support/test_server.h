#pragma once
// A loopback web server for the tests: HTTP and HTTPS on 127.0.0.1, each on an ephemeral
// port, answering canned bodies per path and recording every request it receives.
//
// The HTTPS side uses a certificate for IP 127.0.0.1 signed by a CA made when the server
// starts; caBundlePath() is that CA as a PEM file, for a client that should trust it.
// Requests for a path with no answer get 404 "no such path".
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace zorano::testing {

struct Answer {
    int status = 200;
    std::string body{};
    std::chrono::milliseconds delay{0};  // held this long first; cut short when the server stops
    bool dropMidway = false;             // headers and half the body, then the connection closes
    bool stallMidway = false;            // headers and half the body, then nothing until stopped
    std::string redirectTo{};            // answers `status` (a 3xx) with this Location
    bool chunked = false;                // chunked transfer coding, to HTTP/1.1 clients only
};

struct ReceivedRequest {
    bool https = false;
    std::string version;   // "HTTP/1.1", "HTTP/1.0"
    std::string path;      // as sent, before "?"
    std::string rawQuery;  // as sent, after "?"
    // The query decoded the way PHP reads it ("+" is a blank, %XX a byte), in order.
    std::vector<std::pair<std::string, std::string>> params;

    std::size_t count(std::string_view key) const;  // how many params carry this key
    std::string param(std::string_view key) const;  // the first value of key, or ""
};

class TestServer {
public:
    explicit TestServer(int threads = 16);  // threads: requests it can hold at the same time
    ~TestServer();

    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    void answer(std::string path, Answer answer);  // sets or replaces the answer for a path

    std::string httpBase() const;  // "http://127.0.0.1:<port>"
    std::string httpsBase(std::string_view host = "127.0.0.1") const;
    std::string httpUrl(std::string_view pathAndQuery) const {
        return httpBase() + std::string(pathAndQuery);
    }
    std::string httpsUrl(std::string_view pathAndQuery) const {
        return httpsBase() + std::string(pathAndQuery);
    }
    const std::string& caBundlePath() const;

    std::vector<ReceivedRequest> requests() const;  // in the order they arrived
    std::size_t requestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that is bound but never listens: connecting to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// Polls the transport until `done` holds, at most maxPolls times with a short pause for the
// sockets between polls. Returns whether `done` held.
bool pollUntil(HttpTransport& transport, const std::function<bool()>& done, int maxPolls = 20000);

}  // namespace zorano::testing
