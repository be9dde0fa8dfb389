#pragma once
// The HTTP seam. A transfer runs inside the platform; the game polls it once per frame and a
// timed sequence waits for it (see platform/task.h). Nothing here blocks the main thread.
#include <memory>
#include <string>

namespace zorano {

struct HttpOptions {
    bool allowChunked = true;    // false: ask the server not to use chunked transfer
    double connectTimeout = 15;  // seconds until a connection must be established
    double totalTimeout = 60;    // seconds until the whole exchange must be over
};

// The state of one GET exchange. Filled in by the transport during poll(); read-only for callers.
struct HttpExchange {
    std::string url;
    bool done = false;          // the exchange is over, one way or the other
    bool networkError = false;  // no HTTP answer: resolution, connection, TLS, time limit, drop
    long status = 0;            // HTTP status code when an answer came, else 0
    std::string body;           // the response body as received (also for error statuses)
    std::string error;          // a developer-facing text when networkError or status >= 400

    bool httpError() const { return !networkError && status >= 400; }
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Starts a GET. The transport keeps the exchange alive until it is done; when every caller
    // has let go of it before that, the transfer is abandoned and its late answer is dropped.
    virtual std::shared_ptr<const HttpExchange> get(std::string url, HttpOptions options) = 0;

    // Advances every transfer without blocking; called once per frame by the engine.
    virtual void poll() = 0;

    virtual int inFlight() const = 0;  // transfers still running
};

}  // namespace zorano
