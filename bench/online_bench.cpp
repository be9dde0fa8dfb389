// The leaderboard's work on the main thread: handling the board's answer (eleven shaped texts)
// and decoding the picture box's picture, up to the largest one the box accepts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/components.h"
#include "bench/board_scene.h"
#include "online/leaderboard.h"
#include "platform/engine.h"
#include "platform/image_codec.h"
#include "platform/log.h"

namespace zorano {
namespace {

// A picture with some detail, so that it does not compress to nothing.
std::string picturePng(int side) {
    Picture p{side, side, {}};
    p.rgba.reserve(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            p.rgba.insert(p.rgba.end(),
                          {static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x * 3),
                           static_cast<std::uint8_t>(y * 5), 0xFF});
    return encodePng(p).value();
}

void BM_DecodePicture(benchmark::State& state) {
    const std::string bytes = picturePng(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DecodeResult r = decodePng(bytes);
        benchmark::DoNotOptimize(r.picture);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodePicture)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_BoardAnswer(benchmark::State& state) {
    Platform p;
    p.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    Engine engine(gameRegistry(), std::move(p), EngineOptions{});
    engine.trace().setKeepLines(false);
    engine.loadFromText("board", benchmarks::boardScene(), "board.json");
    auto* board = engine.find("board")->get<online::leaderBoardManager>();
    nlohmann::json row = {
        {"num", 1}, {"name", "مینا"}, {"age", "6"}, {"city", "شیراز"}, {"score", "200"}};
    nlohmann::json answer = {
        {"interData",
         {{{"status", "200"}, {"mySelf", "7"}, {"date", "1403-10"}, {"message", "آفرین"}}}},
        {"user", {{{"name", "سارا"}, {"age", "5"}, {"city", "تهران"}, {"score", "90"}}}},
        {"data", {row, row, row}}};
    answer["data"][1]["num"] = 2;
    answer["data"][2]["num"] = 3;
    const std::string body = answer.dump();
    devlog::setSink([](LogLevel, std::string_view) {});  // the handler's log lines
    for (auto _ : state) board->processResponse(body);
    devlog::setSink({});
}
BENCHMARK(BM_BoardAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorano
