#pragma once
// The two kinds of web request that components start from their timed sequences, and the handle
// a sequence waits on:
//
//   Task addResultToServer::report(std::string address) {
//       WebRequest request = startBuffered(engine(), address);
//       co_await request;  // the frames go on; the sequence resumes when the answer is in
//       if (request.networkError()) ... else ... request.body() ...
//   }
//
// A plain fetch reports an error text (no answer, or an HTTP error status) or the body. A
// buffered request reports separately whether a network error happened, whether the server
// answered with an HTTP error status, and whether it is done; its body is kept whatever the
// status. The success tests of net/web_request.h read request.exchange().
//
// Time limits: every request keeps the transport's HttpOptions defaults, 15 s to establish the
// connection and 60 s for the whole exchange, after which it ends as a network error. The
// services set no limit of their own, but a request that never completes would hold its
// sequence for ever: the report never ends, the panel waiting for the probe never changes.
// 15 s is generous for a slow mobile network to connect; 60 s covers the largest body the
// services send (a few kilobytes of JSON) on a poor connection. Both are wall-clock limits,
// counted by the transport, so a paused game does not keep a transfer open.
//
// Lifetime: the handle owns the exchange. A sequence keeps its request in its coroutine frame;
// when the component is destroyed (its scene unloaded), the frame goes with it, the request is
// let go, the transport abandons the transfer and its late answer is never handled.
//
// No transport (engine.http() is null) and addresses in the reserved ".invalid" domain (the
// built-in defaults of the service settings) fail at once as network errors, without a single
// packet leaving the device.
//
// Logging: starting writes the address to the developer log; co_await writes the outcome (the
// status and the response text, or the error). Nothing of this reaches the child.
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/task.h"

namespace zorano {

class Engine;

class WebRequest {
public:
    enum class Kind { plainFetch, buffered };

    WebRequest();  // no request at all: done, a network error
    WebRequest(Kind kind, std::shared_ptr<const HttpExchange> exchange);
    // Copies share the exchange; there is no move, so that no handle is ever left empty.
    WebRequest(const WebRequest&) = default;
    WebRequest& operator=(const WebRequest&) = default;

    const std::string& url() const { return exchange_->url; }
    bool done() const { return exchange_->done; }

    // Plain fetch, once done: the error text when it failed (no answer or an HTTP error
    // status), else empty; the body as received.
    bool failed() const;
    const std::string& error() const;
    const std::string& text() const { return exchange_->body; }

    // Buffered request, once done.
    bool networkError() const { return exchange_->networkError; }
    bool httpError() const { return exchange_->httpError(); }
    long status() const { return exchange_->status; }
    const std::string& body() const { return exchange_->body; }

    const HttpExchange& exchange() const { return *exchange_; }

    // co_await request: waits until the request is done (not at all when it already is), then
    // writes the outcome to the developer log.
    struct Awaiter {
        const WebRequest& request;
        WaitUntil wait;
        bool await_ready() const { return wait.await_ready(); }
        void await_suspend(Task::Handle h) const { wait.await_suspend(h); }
        void await_resume() const { request.logOutcome(); }
    };
    Awaiter operator co_await() const { return {*this, response(exchange_)}; }

private:
    void logOutcome() const;

    Kind kind_ = Kind::buffered;
    std::shared_ptr<const HttpExchange> exchange_;
};

// A GET of a complete address with no headers and no body.
WebRequest startPlainFetch(Engine& engine, std::string url);

// A GET whose body is collected in memory. Towards AccountApiHost chunked transfer is off.
WebRequest startBuffered(Engine& engine, std::string url);

}  // namespace zorano
