#include "platform/curl_transport.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace zorano {

namespace {
CURLM* asMulti(void* multi) {
    return static_cast<CURLM*>(multi);
}
}  // namespace

struct CurlTransport::Transfer {
    CURL* easy = nullptr;
    bool started = false;  // handed to the multi handle
    std::shared_ptr<HttpExchange> exchange;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // libcurl's write callback: appends to the exchange's body, refuses past the size cap.
    static std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        std::string& body = transfer.exchange->body;
        if (body.size() + bytes > transfer.maxBodyBytes) {
            transfer.bodyTooLarge = true;
            return 0;  // anything but `bytes` makes libcurl end the transfer with a write error
        }
        if (body.empty()) {
            // A body of announced length is held once, not grown by doubling (which holds the
            // old and the new buffer at once: 24 MB for a 15 MB body).
            curl_off_t length = -1;
            if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                    CURLE_OK &&
                length > 0) {
                body.reserve(std::min(static_cast<std::size_t>(length), transfer.maxBodyBytes));
            }
        }
        body.append(data, bytes);
        return bytes;
    }
};

struct CurlTransport::Callbacks {
    // libcurl tells which socket to watch for what; epoll keeps the list.
    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void* known) {
        auto& self = *static_cast<CurlTransport*>(user);
        if (what == CURL_POLL_REMOVE) {
            epoll_ctl(self.epoll_, EPOLL_CTL_DEL, socket, nullptr);  // fails once closed: fine
            return 0;
        }
        epoll_event event{};
        event.data.fd = socket;
        if (what & CURL_POLL_IN) event.events |= EPOLLIN;
        if (what & CURL_POLL_OUT) event.events |= EPOLLOUT;
        if (known) {
            epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &event);
        } else {
            const bool added = epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &event) == 0;
            if (!added && errno == EEXIST) epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &event);
            // Marks the socket as watched, so that later changes take one system call.
            if (added || errno == EEXIST) curl_multi_assign(asMulti(self.multi_), socket, &self);
        }
        return 0;
    }

    // libcurl wants to be called back after timeoutMs (-1: never, 0: as soon as possible).
    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto& self = *static_cast<CurlTransport*>(user);
        self.timerSet_ = timeoutMs >= 0;
        if (self.timerSet_) {
            self.timerDue_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }
};

namespace {

// libcurl wants curl_global_init before any other call, once per process.
bool curlReady() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    return code == CURLE_OK;
}

long millisecondsOf(double seconds) {
    return std::max(1L, static_cast<long>(std::lround(seconds * 1000.0)));
}

// Also for a transfer cut off halfway: a network error keeps no status and no part of a body.
void failAtOnce(HttpExchange& exchange, std::string why) {
    exchange.done = true;
    exchange.networkError = true;
    exchange.status = 0;
    exchange.body.clear();
    exchange.error = std::move(why);
    devlog::debug("http: GET " + exchange.url + " -> " + exchange.error);
}

// Collects the first failing setopt, so that a transfer set up wrongly never starts.
class Setup {
public:
    explicit Setup(CURL* easy) : easy_(easy) {}

    template <typename Value>
    void set(CURLoption option, Value value) {
        if (code_ != CURLE_OK) return;
        code_ = curl_easy_setopt(easy_, option, value);
    }
    CURLcode code() const { return code_; }

private:
    CURL* easy_;
    CURLcode code_ = CURLE_OK;
};

}  // namespace

CurlTransport::CurlTransport(CurlTransportOptions options) : options_(std::move(options)) {
    options_.maxStartsPerPoll = std::max(1, options_.maxStartsPerPoll);
    options_.maxSocketEventsPerPoll = std::max(1, options_.maxSocketEventsPerPoll);
    if (!curlReady()) {
        devlog::error("http: libcurl could not be initialised; every request will fail");
        return;
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    multi_ = epoll_ >= 0 ? curl_multi_init() : nullptr;
    if (!multi_) {
        devlog::error("http: no multi handle or epoll; every request will fail");
        return;
    }
    curl_multi_setopt(asMulti(multi_), CURLMOPT_SOCKETFUNCTION, &Callbacks::onSocket);
    curl_multi_setopt(asMulti(multi_), CURLMOPT_SOCKETDATA, static_cast<void*>(this));
    curl_multi_setopt(asMulti(multi_), CURLMOPT_TIMERFUNCTION, &Callbacks::onTimer);
    curl_multi_setopt(asMulti(multi_), CURLMOPT_TIMERDATA, static_cast<void*>(this));
    if (!asyncResolver()) {
        devlog::warning(
            "http: this libcurl resolves host names synchronously; a slow name "
            "server will stall frames");
    }
}

CurlTransport::~CurlTransport() {
    for (auto& transfer : transfers_) {
        if (transfer->exchange.use_count() > 1) {
            failAtOnce(*transfer->exchange, "abandoned: the HTTP transport was shut down");
        }
        release(*transfer);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
    if (epoll_ >= 0) close(epoll_);
}

bool CurlTransport::asyncResolver() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

std::shared_ptr<const HttpExchange> CurlTransport::get(std::string url, HttpOptions options) {
    auto exchange = std::make_shared<HttpExchange>();
    exchange->url = std::move(url);

    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        failAtOnce(*exchange, "the HTTP transport is not available");
        return exchange;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = easy;
    transfer->exchange = exchange;
    transfer->maxBodyBytes = options_.maxBodyBytes;

    Setup setup(easy);
    setup.set(CURLOPT_URL, exchange->url.c_str());
    setup.set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
    setup.set(CURLOPT_ERRORBUFFER, transfer->errorText);
    setup.set(CURLOPT_WRITEFUNCTION, &Transfer::collectBody);
    setup.set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    setup.set(CURLOPT_HTTPGET, 1L);
    setup.set(CURLOPT_NOSIGNAL, 1L);
    setup.set(CURLOPT_QUICK_EXIT, 1L);  // dropping a transfer never joins the resolver thread
    setup.set(CURLOPT_PROTOCOLS_STR, "http,https");
    setup.set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setup.set(CURLOPT_FOLLOWLOCATION, 1L);
    setup.set(CURLOPT_MAXREDIRS, options_.maxRedirects);
    setup.set(CURLOPT_PROXY, "");
    setup.set(CURLOPT_SSL_VERIFYPEER, 1L);
    setup.set(CURLOPT_SSL_VERIFYHOST, 2L);
    // One CA bundle file and no CA folder: libcurl then keeps the parsed store in the multi
    // handle, instead of parsing some hundred certificates again for every TLS connection.
    setup.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    if (!options_.caBundlePath.empty()) setup.set(CURLOPT_CAINFO, options_.caBundlePath.c_str());
    if (!options.allowChunked) setup.set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_0});
    if (options.connectTimeout > 0) {
        setup.set(CURLOPT_CONNECTTIMEOUT_MS, millisecondsOf(options.connectTimeout));
    }
    if (options.totalTimeout > 0) {
        setup.set(CURLOPT_TIMEOUT_MS, millisecondsOf(options.totalTimeout));
    }
    if (setup.code() != CURLE_OK) {
        curl_easy_cleanup(easy);
        failAtOnce(*exchange,
                   std::string("request setup failed: ") + curl_easy_strerror(setup.code()));
        return exchange;
    }
    transfers_.push_back(std::move(transfer));
    return exchange;
}

void CurlTransport::poll() {
    if (!multi_ || transfers_.empty()) return;

    // A transfer nobody waits for any more is dropped before it costs more work.
    std::erase_if(transfers_, [this](const std::unique_ptr<Transfer>& transfer) {
        if (transfer->exchange.use_count() > 1) return false;
        release(*transfer);
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    startQueued();
    runDueTimer();
    serveReadySockets(start);
    collectFinished();
}

int CurlTransport::inFlight() const {
    return static_cast<int>(transfers_.size());
}

void CurlTransport::startQueued() {
    int budget = options_.maxStartsPerPoll;
    for (auto& transfer : transfers_) {
        if (budget == 0) return;
        if (transfer->started) continue;
        transfer->started = true;
        --budget;
        // Adding only arms libcurl's timer; the transfer starts when the timer runs below.
        if (CURLMcode added = curl_multi_add_handle(asMulti(multi_), transfer->easy);
            added != CURLM_OK) {
            curl_easy_cleanup(transfer->easy);
            transfer->easy = nullptr;
            failAtOnce(*transfer->exchange,
                       std::string("request could not start: ") + curl_multi_strerror(added));
        }
    }
}

void CurlTransport::serveReadySockets(std::chrono::steady_clock::time_point pollStart) {
    constexpr int maxBatch = 64;
    epoll_event events[maxBatch];
    const int wanted = std::min(maxBatch, options_.maxSocketEventsPerPoll);
    // Level-triggered: a socket left over this time is reported again by the next poll().
    const int ready = epoll_wait(epoll_, events, wanted, 0);
    int running = 0;
    for (int i = 0; i < ready; ++i) {
        if (i > 0 && std::chrono::steady_clock::now() - pollStart > options_.pollTimeBudget) return;
        int flags = 0;
        if (events[i].events & (EPOLLIN | EPOLLHUP)) flags |= CURL_CSELECT_IN;
        if (events[i].events & EPOLLOUT) flags |= CURL_CSELECT_OUT;
        if (events[i].events & EPOLLERR) flags |= CURL_CSELECT_ERR;
        curl_multi_socket_action(asMulti(multi_), events[i].data.fd, flags, &running);
    }
}

void CurlTransport::runDueTimer() {
    if (!timerSet_ || std::chrono::steady_clock::now() < timerDue_) return;
    timerSet_ = false;  // libcurl sets the next one from inside the call
    int running = 0;
    curl_multi_socket_action(asMulti(multi_), CURL_SOCKET_TIMEOUT, 0, &running);
}

void CurlTransport::collectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with its handle: take what is needed first.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                  [easy](const auto& transfer) { return transfer->easy == easy; });
        if (found == transfers_.end()) continue;
        finish(**found, result);
        release(**found);
        transfers_.erase(found);
    }
    // Transfers that could not even start are over too.
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& transfer) {
        return transfer->started && transfer->easy == nullptr;
    });
}

void CurlTransport::finish(Transfer& transfer, int code) {
    HttpExchange& exchange = *transfer.exchange;
    exchange.done = true;
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);

    if (code == CURLE_OK && status > 0) {
        exchange.status = status;
        if (status >= 400) exchange.error = "HTTP " + std::to_string(status);
        devlog::debug("http: GET " + exchange.url + " -> " + std::to_string(status) + ", " +
                      std::to_string(exchange.body.size()) + " bytes");
        return;
    }

    exchange.networkError = true;
    exchange.status = 0;
    exchange.body.clear();
    const auto curlCode = static_cast<CURLcode>(code);
    if (transfer.bodyTooLarge) {
        exchange.error =
            "response body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else if (curlCode == CURLE_OK) {
        exchange.error = "no HTTP status in the answer";
    } else if (transfer.errorText[0] != '\0') {
        exchange.error = transfer.errorText;
    } else {
        exchange.error = curl_easy_strerror(curlCode);
    }
    exchange.error += " (curl " + std::to_string(code) + ")";
    devlog::debug("http: GET " + exchange.url + " -> " + exchange.error);
}

void CurlTransport::release(Transfer& transfer) {
    if (!transfer.easy) return;
    if (transfer.started) curl_multi_remove_handle(asMulti(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
}

}  // namespace zorano
