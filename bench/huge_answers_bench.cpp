// The largest answers the service can send, end to end: a 15 MB gift text (under the transport's
// 16 MB body limit) and a board of 100,000 entries (about 7 MB) with a name of 100,000 line
// breaks, each served by a real HTTP server on 127.0.0.1 and fetched through the real client
// while the engine runs its frames, the box's text shaped for drawing. Reported per run:
//   longest_frame_ms  the slowest engine frame from the request to the text on screen
//   peak_mb           the most heap the game held meanwhile above what it held before it
//                     asked (the body as received included), counted by the allocator below
//   body_mb           the answer's size
// Targets: one 16 ms frame and 20 MB, whatever the answer.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/components.h"
#include "bench/board_scene.h"
#include "net/service_settings.h"
#include "online/rtl_label.h"
#include "platform/curl_transport.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

// Every allocation of the program through operator new, held and at its highest. Only this
// file replaces the global allocation functions; the other benchmarks pay one atomic add.
namespace {
std::atomic<long long> gHeld{0};
std::atomic<long long> gPeak{0};
void noteAllocated(void* p) {
    const long long now = gHeld += static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}
void* allocate(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    noteAllocated(p);
    return p;
}
void release(void* p) noexcept {
    if (p == nullptr) return;
    gHeld -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace zorano {
namespace {

using Clock = std::chrono::steady_clock;

// One path answered with one body, on 127.0.0.1.
class LoopbackServer {
public:
    LoopbackServer(const std::string& path, std::string body) : body_(std::move(body)) {
        // Served from the one copy in 64 KB pieces, so that the server (in this process) adds
        // nothing to the heap counted for the game.
        server_.Get(path, [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                body_.size(), "text/plain; charset=utf-8",
                [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    sink.write(body_.data() + offset, std::min<std::size_t>(length, 1 << 16));
                    return true;
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct Figures {
    double longestFrameMs = 0;
    double peakMb = 0;
};

// Runs frames until `done` holds (or a minute has passed), timing each and counting the heap.
template <class Done>
Figures playUntil(Engine& engine, Done done) {
    Figures f;
    const long long before = gHeld.load();
    gPeak = before;
    const auto giveUp = Clock::now() + std::chrono::minutes(1);
    for (int after = 0; after < 3 && Clock::now() < giveUp;) {
        const auto start = Clock::now();
        engine.frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        f.longestFrameMs = std::max(f.longestFrameMs, ms);
        if (done()) ++after;  // and two frames more
    }
    f.peakMb = static_cast<double>(gPeak.load() - before) / (1024.0 * 1024.0);
    return f;
}

std::unique_ptr<Engine> onlineEngine() {
    Platform p;
    p.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    p.http = std::make_unique<CurlTransport>();
    auto engine = std::make_unique<Engine>(gameRegistry(), std::move(p), EngineOptions{});
    engine->trace().setKeepLines(false);
    return engine;
}

void report(benchmark::State& state, const Figures& f, std::size_t bodyBytes) {
    state.counters["longest_frame_ms"] = f.longestFrameMs;
    state.counters["peak_mb"] = f.peakMb;
    state.counters["body_mb"] = static_cast<double>(bodyBytes) / (1024.0 * 1024.0);
}

constexpr const char* kGiftScene = R"({"objects": [
  {"name": "gifts", "components": [{"type": "GiftController", "GiftText": "offer"}]},
  {"name": "offer", "components": [{"type": "Text", "text": "scene offer"}, {"type": "RtlText"}]}
]})";

void BM_HugeGiftText(benchmark::State& state) {
    std::string offer;
    while (offer.size() < 15 * 1024 * 1024) offer += "یک کتاب برای تو\n";
    const std::size_t bytes = offer.size();
    LoopbackServer server("/service/GiftText.php", std::move(offer));
    ScopedServiceSettings keep;
    serviceSettings().LegacyServiceHost = server.base() + "/";
    devlog::setSink([](LogLevel, std::string_view) {});
    Figures worst;
    for (auto _ : state) {
        auto engine = onlineEngine();
        engine->loadFromText("gifts", kGiftScene, "gifts.json");
        Text* text = engine->find("offer")->get<Text>();
        const Figures f = playUntil(*engine, [&] { return text->text() != "scene offer"; });
        worst.longestFrameMs = std::max(worst.longestFrameMs, f.longestFrameMs);
        worst.peakMb = std::max(worst.peakMb, f.peakMb);
    }
    devlog::setSink({});
    report(state, worst, bytes);
}
BENCHMARK(BM_HugeGiftText)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HugeBoard(benchmark::State& state) {
    using nlohmann::json;
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "\n";
    json data = json::array();
    data.push_back(
        {{"num", 1}, {"name", manyLines}, {"age", "6"}, {"city", "شیراز"}, {"score", "9"}});
    for (int i = 1; i < 100000; ++i)
        data.push_back({{"num", 2},
                        {"name", "مینا"},
                        {"age", "6"},
                        {"city", "شیراز"},
                        {"score", std::to_string(i)}});
    const json answer = {
        {"interData",
         {{{"status", "200"}, {"mySelf", "7"}, {"date", "1403-10"}, {"message", "آفرین"}}}},
        {"user", {{{"name", "سارا"}, {"age", "5"}, {"city", "تهران"}, {"score", "90"}}}},
        {"data", std::move(data)}};
    std::string body = answer.dump();
    const std::size_t bytes = body.size();
    LoopbackServer server("/api/scores", std::move(body));
    ScopedServiceSettings keep;
    serviceSettings().AccountApiHost = server.base();
    devlog::setSink([](LogLevel, std::string_view) {});
    Figures worst;
    for (auto _ : state) {
        auto engine = onlineEngine();
        engine->prefs().setString("city", "تهران");  // a complete profile: the board is asked for
        engine->loadFromText("board", benchmarks::boardScene(), "board.json");
        auto* own = engine->find("slot8")->get<online::RtlText>();
        const Figures f = playUntil(*engine, [&] { return !own->text().empty(); });
        worst.longestFrameMs = std::max(worst.longestFrameMs, f.longestFrameMs);
        worst.peakMb = std::max(worst.peakMb, f.peakMb);
    }
    devlog::setSink({});
    report(state, worst, bytes);
}
BENCHMARK(BM_HugeBoard)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorano
