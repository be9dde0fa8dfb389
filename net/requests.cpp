/*
 * Starts GET requests and answers what a finished handle is asked. startPlainFetch() and
 * startBuffered() both go through start(), which logs the address, refuses when there is no
 * transport or the host is reserved, and otherwise passes the address to the engine's transport. A
 * refusal is an exchange already marked done with an error, so a waiting sequence handles it like
 * a real network error. logOutcome() then writes one line about the result.
 */
#include "net/requests.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "net/service_settings.h"
#include "net/web_request.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace zorano {

namespace {

constexpr std::size_t kLoggedBodyBytes = 2000;  // longer answers are cut in the log

// The host of an address, lower-case, without user, port or brackets; empty when none. An
// address without a scheme starts with its host: the transport takes it for http.
std::string hostOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const bool hasScheme = scheme != std::string_view::npos && url.find_first_of("/?#") > scheme;
    std::string_view rest = hasScheme ? url.substr(scheme + 3) : url;
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The path is already cut off, so an "@" found here ends the user part: "user:pw@host:80"
    // becomes "host:80".
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    if (!rest.empty() && rest.front() == '[') {
        // An IPv6 host has colons of its own, so the bracket decides where it ends: "[::1]:8080"
        // gives "::1".
        rest = rest.substr(1, rest.find(']') - 1);
    } else {
        rest = rest.substr(0, rest.find(':'));
    }
    std::string host(rest);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

// Names under ".invalid" never resolve; the built-in service settings use them.
bool inInvalidDomain(std::string_view url) {
    std::string host = hostOf(url);
    // A name may be written with a final root dot; "legacy.zorano.invalid." has to match as well.
    if (!host.empty() && host.back() == '.') host.pop_back();
    return host == "invalid" || host.ends_with(".invalid");
}

bool onAccountApiHost(std::string_view url) {
    const std::string& base = serviceSettings().AccountApiHost;
    // An empty base would be a prefix of every address, hence the separate test.
    if (base.empty() || !url.starts_with(base)) return false;
    const std::string_view after = url.substr(base.size());
    return after.empty() || after.front() == '/' || after.front() == '?' || after.front() == '#';
}

// An exchange that is over before it began: a network error with the reason.
std::shared_ptr<const HttpExchange> failedAtOnce(std::string url, std::string reason) {
    auto exchange = std::make_shared<HttpExchange>();
    exchange->url = std::move(url);
    exchange->done = true;
    exchange->networkError = true;
    exchange->error = std::move(reason);
    return exchange;
}

const char* kindName(WebRequest::Kind kind) {
    return kind == WebRequest::Kind::plainFetch ? "fetch" : "request";
}

WebRequest start(Engine& engine, WebRequest::Kind kind, std::string url, HttpOptions options) {
    devlog::info(std::string("web ") + kindName(kind) + ": GET " + url);
    if (engine.http() == nullptr) {
        return {kind, failedAtOnce(std::move(url), "no network: the game runs without HTTP")};
    }
    if (inInvalidDomain(url)) {
        return {kind, failedAtOnce(std::move(url),
                                   "the host is in the reserved .invalid domain: no service "
                                   "address was set")};
    }
    return {kind, engine.http()->get(std::move(url), options)};
}

}  // namespace

WebRequest::WebRequest() : exchange_(failedAtOnce({}, "no request")) {}

// A null exchange is replaced by a failed one, so exchange_ is not null and the accessors can
// dereference it without a test.
WebRequest::WebRequest(Kind kind, std::shared_ptr<const HttpExchange> exchange)
    : kind_(kind), exchange_(exchange ? std::move(exchange) : failedAtOnce({}, "no request")) {}

bool WebRequest::failed() const {
    // The test for done comes first because plainFetchOk() is also false while the exchange is
    // still running.
    return exchange_->done && !plainFetchOk(*exchange_);
}

const std::string& WebRequest::error() const {
    static const std::string none;
    return failed() ? exchange_->error : none;
}

void WebRequest::logOutcome() const {
    const HttpExchange& e = *exchange_;
    std::string line = std::string("web ") + kindName(kind_) + ": " + e.url;
    if (!e.done) {
        line += " is still running";
    } else if (e.networkError) {
        line += " failed: " + e.error;
    } else {
        line += " answered " + std::to_string(e.status) + ": ";
        // append() copies at most the limit. A body of 2500 bytes is logged as its first 2000,
        // followed by "... (2500 bytes)".
        line.append(e.body, 0, kLoggedBodyBytes);
        if (e.body.size() > kLoggedBodyBytes) {
            line += "... (" + std::to_string(e.body.size()) + " bytes)";
        }
    }
    devlog::info(line);
}

WebRequest startPlainFetch(Engine& engine, std::string url) {
    return start(engine, WebRequest::Kind::plainFetch, std::move(url), HttpOptions{});
}

WebRequest startBuffered(Engine& engine, std::string url) {
    HttpOptions options;
    // Decided here because the next line moves url away.
    options.allowChunked = !onAccountApiHost(url);
    return start(engine, WebRequest::Kind::buffered, std::move(url), options);
}

}  // namespace zorano
