#pragma once
// The HTTP transport of the web edition: the browser's fetch. get() starts a fetch in the page
// (with an abort signal for the total time limit); poll(), once per frame, takes over the
// answers that came in and never waits. Redirects, TLS and certificates are the browser's; a
// fetch that fails (no network, refused, blocked, aborted at its time limit) is a network
// error with status 0 and an empty body, an HTTP error status keeps its body and has the error
// text "HTTP <status>", a body over maxBodyBytes is a network error. An exchange that every
// caller let go of is aborted at the next poll(). Where there is no fetch (node without it),
// every request fails as a network error.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace zorano::web {

class FetchTransport final : public HttpTransport {
public:
    explicit FetchTransport(std::size_t maxBodyBytes = 16 * 1024 * 1024);
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    std::shared_ptr<const HttpExchange> get(std::string url, HttpOptions options) override;
    void poll() override;
    int inFlight() const override;

private:
    struct Transfer {
        int id;
        std::shared_ptr<HttpExchange> exchange;
    };
    std::size_t maxBodyBytes_;
    std::vector<Transfer> transfers_;
};

}  // namespace zorano::web
