#include "tests/support/test_server.h"

// Debian's cpp-httplib library is built with TLS; its declarations must match.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zorano::testing {

namespace {

// --- A CA and a server certificate, made fresh for every server --------------------------

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key makeKey() {
    Key key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* cert, X509V3_CTX& context, int nid, const char* value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "bad extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// issuer == nullptr: a self-signed CA. Otherwise a server certificate for IP 127.0.0.1.
Cert makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     long serial) {
    Cert cert(X509_new());
    require(cert != nullptr, "X509_new failed");
    X509* x = cert.get();
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from an hour ago, so a small difference between clocks does not make it "not yet
    // valid", until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate names itself as issuer, so its subject must be filled in before
    // this line.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells the extension code whose keys to use: the subject's for the first
    // identifier, the issuer's for the second. The CA is its own issuer, so it passes itself
    // twice.
    X509V3_set_ctx(&context, issuer ? issuer : x, x, nullptr, nullptr, 0);
    // Must come before the authority identifier, which is taken from the issuer's subject
    // identifier; for the CA that is the one added here.
    addExtension(x, context, NID_subject_key_identifier, "hash");
    addExtension(x, context, NID_authority_key_identifier, "keyid:always");
    if (issuer == nullptr) {
        addExtension(x, context, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, context, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(x, context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, context, NID_key_usage, "critical,digitalSignature");
        addExtension(x, context, NID_ext_key_usage, "serverAuth");
        // Clients that connect by address look for an IP entry here, not for a DNS name.
        addExtension(x, context, NID_subject_alt_name, "IP:127.0.0.1");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    // Without an issuer key the certificate is signed with its own.
    require(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

// --- Query decoding as the PHP service does it ---------------------------------------------

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "a+b%21" into "a b!". A percent sign without two hex digits after it, as in "%4" or "%zz",
// stays in the text as it is.
std::string formDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Keeps the order and any repeated keys: "a=1&b&&a=x=y" gives (a, 1), (b, empty), (a, x=y). Empty
// pieces are dropped, and just the first equals sign splits a pair. Splitting comes before
// decoding, so an encoded "%26" or "%3D" stays part of its value.
std::vector<std::pair<std::string, std::string>> decodeQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> params;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t equals = pair.find('=');
        if (!pair.empty()) {
            params.emplace_back(formDecode(pair.substr(0, equals)),
                                equals == std::string_view::npos
                                    ? std::string()
                                    : formDecode(pair.substr(equals + 1)));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return params;
}

}  // namespace

std::size_t ReceivedRequest::count(std::string_view key) const {
    std::size_t n = 0;
    for (const auto& [k, v] : params) n += (k == key);
    return n;
}

// Returns the first value of a repeated key. A missing key and an empty value both give an empty
// string; count() tells them apart.
std::string ReceivedRequest::param(std::string_view key) const {
    for (const auto& [k, v] : params) {
        if (k == key) return v;
    }
    return {};
}

struct TestServer::Impl {
    std::filesystem::path folder;
    std::string caPath;
    Key caKey, serverKey;
    Cert caCert, serverCert;

    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::SSLServer> https;
    int httpPort = 0, httpsPort = 0;
    std::thread httpThread, httpsThread;

    mutable std::mutex mutex;
    // Waited on together with `stopping`, so that a handler held in a delay or stall can be
    // released early.
    std::condition_variable stopSignal;
    bool stopping = false;
    std::map<std::string, Answer, std::less<>> answers;
    std::vector<ReceivedRequest> received;

    void handle(const httplib::Request& request, httplib::Response& response, bool secure);
    void configure(httplib::Server& server, int threads, bool secure);
};

void TestServer::Impl::configure(httplib::Server& server, int threads, bool secure) {
    // The server takes ownership of the pool. A delayed or stalled answer occupies its worker, so
    // `threads` bounds how many requests each server handles at the same time.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // An idle kept-alive connection also holds a worker; after one second it is given up.
    server.set_keep_alive_timeout(1);
    server.set_tcp_nodelay(true);  // headers and body go out in separate writes
    // The pattern matches any path, so requests for unknown paths get to handle() as well and are
    // recorded there.
    server.Get(".*", [this, secure](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, secure);
    });
}

void TestServer::Impl::handle(const httplib::Request& request, httplib::Response& response,
                              bool secure) {
    ReceivedRequest record;
    record.https = secure;
    record.version = request.version;
    // The raw target is split here so that tests see the query exactly as sent. The path is not
    // decoded either, so answers are looked up by its encoded form.
    const std::string_view target = request.target;
    const std::size_t question = target.find('?');
    record.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        record.rawQuery = std::string(target.substr(question + 1));
    record.params = decodeQuery(record.rawQuery);

    Answer answer;
    {
        std::unique_lock lock(mutex);
        // Recorded before the lookup and the delay, so a request that gets a 404, or whose client
        // gives up waiting, still counts.
        received.push_back(record);
        const auto found = answers.find(record.path);
        if (found == answers.end()) {
            response.status = 404;
            response.set_content("no such path", "text/plain");
            return;
        }
        // Copied, because the wait below releases the mutex and answer() may then replace the
        // entry.
        answer = found->second;
        if (answer.delay.count() > 0) {
            // Waiting releases the lock, so other requests and the test can go on meanwhile. It
            // ends early once the server is stopping.
            stopSignal.wait_for(lock, answer.delay, [this] { return stopping; });
        }
    }

    response.status = answer.status;
    // A redirect is decided first: its body and the broken or chunked modes are ignored, while the
    // delay above has already applied.
    if (!answer.redirectTo.empty()) {
        response.set_redirect(answer.redirectTo, answer.status);
        return;
    }
    if (answer.dropMidway || answer.stallMidway) {
        const std::string body = answer.body;
        const bool stall = answer.stallMidway;
        // The full length is announced but half is sent. For a body of 10 bytes the client is told
        // 10, gets 5, and then sees the connection close or hang.
        response.set_content_provider(
            body.size(), "text/plain",
            [this, body, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0) return sink.write(body.data(), body.size() / 2);
                if (stall) {
                    std::unique_lock lock(mutex);
                    // Holds the connection open with the body unfinished until the destructor
                    // raises `stopping`.
                    stopSignal.wait(lock, [this] { return stopping; });
                }
                return false;  // the connection breaks
            });
        return;
    }
    // Chunked encoding does not exist in HTTP/1.0, so such a request falls through to the plain
    // answer.
    if (answer.chunked && request.version == "HTTP/1.1") {
        const std::string body = answer.body;
        response.set_chunked_content_provider(
            "text/plain", [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    // Two chunks at least, so that the client really reassembles them.
                    const std::size_t piece = std::max<std::size_t>(1, body.size() / 2);
                    // A body of 5 bytes goes out as 2, 2 and 1. The minimum of one matters for a
                    // body of a single byte, where half would be zero and the offset would never
                    // advance.
                    sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                } else {
                    sink.done();
                }
                return true;
            });
        return;
    }
    response.set_content(answer.body, "text/plain; charset=utf-8");
}

TestServer::TestServer(int threads) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.caKey = makeKey();
    // The CA has to exist first, as its name and key go into the server certificate.
    s.caCert = makeCertificate(s.caKey.get(), "Zorano test CA", nullptr, nullptr, 1);
    s.serverKey = makeKey();
    s.serverCert =
        makeCertificate(s.serverKey.get(), "127.0.0.1", s.caCert.get(), s.caKey.get(), 2);

    std::string folder = (std::filesystem::temp_directory_path() / "zorano-server-XXXXXX").string();
    require(mkdtemp(folder.data()) != nullptr, "no temporary folder");
    s.folder = folder;
    s.caPath = (s.folder / "ca.pem").string();
    FILE* file = std::fopen(s.caPath.c_str(), "w");
    require(file != nullptr, "cannot write the CA file");
    // The result is checked after fclose, so the file is closed even when the check throws.
    const int written = PEM_write_X509(file, s.caCert.get());
    std::fclose(file);
    require(written == 1, "cannot write the CA file");

    s.http = std::make_unique<httplib::Server>();
    s.https = std::make_unique<httplib::SSLServer>(s.serverCert.get(), s.serverKey.get());
    require(s.https->is_valid(), "the HTTPS server did not accept its certificate");
    s.configure(*s.http, threads, false);
    s.configure(*s.https, threads, true);
    // The system picks a free port, so several servers, or test programs run in parallel, do not
    // collide.
    s.httpPort = s.http->bind_to_any_port("127.0.0.1");
    s.httpsPort = s.https->bind_to_any_port("127.0.0.1");
    require(s.httpPort > 0 && s.httpsPort > 0, "cannot bind to 127.0.0.1");
    // Both sockets listen from bind on, so connections wait in the backlog until accepted.
    s.httpThread = std::thread([&s] { s.http->listen_after_bind(); });
    s.httpsThread = std::thread([&s] { s.https->listen_after_bind(); });
    // stop() does nothing to a server whose loop has not begun yet, which would leave the
    // destructor waiting for ever: hand the server over only once both loops run.
    for (int i = 0; i < 2'000'000 && !(s.http->is_running() && s.https->is_running()); ++i)
        std::this_thread::yield();
    require(s.http->is_running() && s.https->is_running(), "the test server did not start");
}

TestServer::~TestServer() {
    Impl& s = *impl_;
    {
        // Set under the mutex, so a handler that has just tested the flag cannot miss the
        // notification.
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    // Handlers must be woken before the joins below, which would otherwise wait for ever on a
    // stalled answer.
    s.stopSignal.notify_all();
    s.http->stop();
    s.https->stop();
    // The threads use Impl, so they have to end before it is destroyed.
    if (s.httpThread.joinable()) s.httpThread.join();
    if (s.httpsThread.joinable()) s.httpsThread.join();
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
}

// Works while the servers run. A second answer for the same path replaces the first, and both
// servers use it.
void TestServer::answer(std::string path, Answer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[std::move(path)] = std::move(answer);
}

std::string TestServer::httpBase() const {
    return "http://127.0.0.1:" + std::to_string(impl_->httpPort);
}

std::string TestServer::httpsBase(std::string_view host) const {
    return "https://" + std::string(host) + ":" + std::to_string(impl_->httpsPort);
}

const std::string& TestServer::caBundlePath() const {
    return impl_->caPath;
}

// Returns a copy made under the lock, since workers may still be adding requests.
std::vector<ReceivedRequest> TestServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t TestServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

// Binds a port but never listens on it, so connections to it are refused. Keeping the socket open
// stops another program from taking the port meanwhile.
RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    require(socket_ >= 0, "no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free one; getsockname below reads back which it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    require(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0, "bind failed");
    require(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
            "getsockname failed");
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) ::close(socket_);
}

std::string RefusingPort::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Polls on the calling thread and gives up after maxPolls rounds: 4000 rounds take at least one
// second. The last check gives a true answer even when maxPolls is 0.
bool pollUntil(HttpTransport& transport, const std::function<bool()>& done, int maxPolls) {
    for (int i = 0; i < maxPolls; ++i) {
        transport.poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return done();
}

}  // namespace zorano::testing
