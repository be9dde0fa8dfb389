/*
 * Performs HTTP requests through the browser's fetch and reports them in shared HttpExchange
 * objects. get() starts a fetch in the page and remembers its id beside the exchange; the page
 * records the outcome under that id, and nothing reaches the exchange until poll() collects it.
 * poll() must therefore be called regularly for requests to complete. The page hands over body and
 * error text in malloc'ed buffers, which poll() frees.
 */
#include "platform/web/fetch_transport.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log.h"

// The page side: fetches by id in Module.zoranoFetches, each {done, status, body, error}.
// clang-format off
EM_JS(int, zorano_fetch_start, (const char* url, int timeoutMs, int maxBytes), {
    const fetches = Module.zoranoFetches = Module.zoranoFetches || {next: 1, open: {}};
    const id = fetches.next++;
    const entry = {done: false, status: 0, body: null, error: ""};
    fetches.open[id] = entry;
    if (typeof fetch !== "function") {
        // Already done with status 0, so the next poll() reports it like any other network error.
        entry.done = true;
        entry.error = "no fetch in this environment";
        return id;
    }
    const controller = typeof AbortController === "function" ? new AbortController() : null;
    entry.controller = controller;
    const timer = timeoutMs > 0 && controller ? setTimeout(() => controller.abort(), timeoutMs) : 0;
    fetch(UTF8ToString(url), {signal: controller ? controller.signal : undefined, cache: "no-store"})
        .then(async response => {
            const bytes = new Uint8Array(await response.arrayBuffer());
            if (bytes.length > maxBytes) throw new Error("the body is over " + maxBytes + " bytes");
            entry.status = response.status;
            entry.body = bytes;
        })
        .catch(e => { entry.status = 0; entry.body = null; entry.error = String(e && e.message || e); })
        .finally(() => { if (timer) clearTimeout(timer); entry.done = true; });
    return id;
});

// -1 while running; else the status (0: a network error). The body and the error text are
// copied into malloc'ed buffers that the caller frees.
EM_JS(int, zorano_fetch_take, (int id, char** body, int* bodyLength, char** error), {
    const fetches = Module.zoranoFetches;
    const entry = fetches && fetches.open[id];
    if (!entry) return 0;
    if (!entry.done) return -1;
    delete fetches.open[id];
    const bytes = entry.body || new Uint8Array(0);
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAPU8[copy + bytes.length] = 0;
    HEAP32[body >> 2] = copy;
    HEAP32[bodyLength >> 2] = bytes.length;
    const text = entry.error || "";
    const textBytes = lengthBytesUTF8(text) + 1;
    const textCopy = _malloc(textBytes);
    stringToUTF8(text, textCopy, textBytes);
    HEAP32[error >> 2] = textCopy;
    return entry.status;
});

// The entry is removed first, so callbacks that still run after the abort write to an object that
// no later call can find. An id that is already gone is ignored.
EM_JS(void, zorano_fetch_abort, (int id), {
    const fetches = Module.zoranoFetches;
    const entry = fetches && fetches.open[id];
    if (!entry) return;
    delete fetches.open[id];
    if (entry.controller) entry.controller.abort();
});
// clang-format on

namespace zorano::web {

FetchTransport::FetchTransport(std::size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

FetchTransport::~FetchTransport() {
    for (Transfer& t : transfers_) {
        // Whoever still holds an exchange would otherwise wait forever, since no poll() will
        // follow. Each one is completed as a network error instead.
        zorano_fetch_abort(t.id);
        t.exchange->networkError = true;
        t.exchange->error = "the transport was closed";
        t.exchange->done = true;
    }
}

std::shared_ptr<const HttpExchange> FetchTransport::get(std::string url, HttpOptions options) {
    auto exchange = std::make_shared<HttpExchange>();
    exchange->url = std::move(url);
    // 2.5 s becomes 2500 ms. A result of 0 sets no timer in the page, which also holds for a
    // positive timeout below one millisecond.
    const int timeoutMs =
        options.totalTimeout > 0 ? static_cast<int>(options.totalTimeout * 1000) : 0;
    // Uses the exchange's copy, as `url` has been moved from. The page decodes the string during
    // this call, so the pointer need not last longer.
    const int id =
        zorano_fetch_start(exchange->url.c_str(), timeoutMs, static_cast<int>(maxBodyBytes_));
    transfers_.push_back({id, exchange});
    return exchange;
}

void FetchTransport::poll() {
    std::erase_if(transfers_, [](Transfer& t) {
        // A count of 1 means that only this list holds the exchange. A caller must keep the
        // returned pointer until done is set, or the next poll() aborts its request.
        if (t.exchange.use_count() > 1) return false;
        zorano_fetch_abort(t.id);  // nobody waits for it any more
        return true;
    });
    std::erase_if(transfers_, [](Transfer& t) {
        char* body = nullptr;
        char* error = nullptr;
        int length = 0;
        const int status = zorano_fetch_take(t.id, &body, &length, &error);
        // Still running: the page has written none of the three outputs, so there is nothing to
        // free.
        if (status < 0) return false;
        HttpExchange& e = *t.exchange;
        e.status = status;
        e.networkError = status == 0;
        // Copied by length, because a body may contain zero bytes.
        if (status > 0) e.body.assign(body, static_cast<std::size_t>(length));
        // An HTTP error is not a network error: a 404 keeps its body and status, and gets the text
        // "HTTP 404". The null check covers an id unknown to the page, for which no buffers are
        // set.
        if (e.networkError)
            e.error = std::string("fetch failed: ") + (error && *error ? error : "no answer");
        else if (status >= 400)
            e.error = "HTTP " + std::to_string(status);
        std::free(body);
        std::free(error);
        // Set last, once the other fields are filled, because waiting sequences test this flag.
        e.done = true;
        return true;
    });
}

// Also counts fetches that the page has finished but poll() has not yet collected.
int FetchTransport::inFlight() const {
    return static_cast<int>(transfers_.size());
}

}  // namespace zorano::web
