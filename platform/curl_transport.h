#pragma once
// The HTTP transport on libcurl's multi interface. get() only queues a transfer; poll(), called
// once per frame, moves the transfers forward and never waits:
// - libcurl is driven socket by socket (curl_multi_socket_action): poll() asks epoll, with a
//   zero timeout, which sockets are ready and hands only those to libcurl, so a transfer that
//   waits for its answer costs nothing per frame. libcurl's own timers (time limits, connect
//   steps) are run when their deadline has passed.
// - Host names are resolved on libcurl's resolver thread (Debian builds libcurl with the
//   threaded resolver; asyncResolver() says whether the linked library has it), and an
//   abandoned transfer does not wait for that thread (CURLOPT_QUICK_EXIT).
// - The work of one poll() is bounded: at most maxStartsPerPoll new transfers are started, and
//   ready sockets are served until maxSocketEventsPerPoll or pollTimeBudget is reached (one at
//   least); the rest waits for the next frame.
//
// Choices that every request shares:
// - Only http and https, also for redirects, which are followed for at most maxRedirects hops.
// - Certificates and host names are verified; the system's trust store is used unless
//   caBundlePath names a PEM bundle (tests trust their own CA that way).
// - Proxy variables of the environment are ignored: the game talks to its services directly.
// - HttpOptions::allowChunked == false sends the request as HTTP/1.0, which has no chunked
//   transfer coding, so the server has to answer with a length or by closing the connection.
//   (Removing "Transfer-Encoding" only matters for uploads, and a "TE:" header cannot forbid
//   chunked, which every HTTP/1.1 client must accept.)
// - connectTimeout and totalTimeout (seconds) become libcurl's connect and total limits; a
//   value <= 0 sets no limit of our own.
// - A network error (resolution, refused or dropped connection, TLS or certificate failure,
//   time limit, too many redirects, body over maxBodyBytes) leaves status 0 and an empty body;
//   the error text says what happened and ends with the curl code, "(curl 28)". An HTTP error
//   status keeps its body and has the error text "HTTP <status>".
// - When every caller has let go of an exchange before it is done, the next poll() removes its
//   transfer; destroying the transport ends the exchanges still held as network errors.
//
// Everything happens on the thread that calls get() and poll(); no locks.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace zorano {

struct CurlTransportOptions {
    std::string caBundlePath{};                      // PEM bundle to trust instead of the system's
    long maxRedirects = 5;                           // hops followed within http and https
    std::size_t maxBodyBytes = 16 * 1024 * 1024;     // a larger body fails as a network error
    int maxStartsPerPoll = 8;                        // new transfers handed to libcurl per poll()
    int maxSocketEventsPerPoll = 32;                 // ready sockets served per poll() at most
    std::chrono::microseconds pollTimeBudget{1000};  // no further socket once this is spent
};

class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(CurlTransportOptions options = {});
    ~CurlTransport() override;

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::shared_ptr<const HttpExchange> get(std::string url, HttpOptions options) override;
    void poll() override;
    int inFlight() const override;  // queued and running transfers

    static bool asyncResolver();  // the linked libcurl resolves names off the calling thread

private:
    struct Transfer;
    struct Callbacks;  // libcurl's socket and timer callbacks

    void startQueued();
    void serveReadySockets(std::chrono::steady_clock::time_point pollStart);
    void runDueTimer();
    void collectFinished();
    void finish(Transfer& transfer, int code);  // fills the exchange from a completed handle
    void release(Transfer& transfer);           // takes the handle out of libcurl

    CurlTransportOptions options_;
    void* multi_ = nullptr;  // CURLM*, kept opaque so that callers need no curl headers
    int epoll_ = -1;
    bool timerSet_ = false;
    std::chrono::steady_clock::time_point timerDue_{};
    std::vector<std::unique_ptr<Transfer>> transfers_;  // in the order get() was called
};

}  // namespace zorano
