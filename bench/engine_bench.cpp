// The engine's speed: a frame of a typical scene, a fixed step with many colliders, and
// loading a scene file.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/components.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace zorano {
namespace {

// A lesson-sized scene: `objects` objects, of which `withComponents` carry a rig, an audio
// source and a collider (three components each, counted as one "component" per object).
std::string sceneText(int objects, int withComponents, int colliders, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.5f, 4.5f);
    std::string s =
        R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5}]})";
    for (int i = 0; i < objects; ++i) {
        s += ",{\"name\": \"o" + std::to_string(i) + "\", \"position\": [" +
             std::to_string(x(rng)) + "," + std::to_string(y(rng)) + "], \"components\": [";
        std::string comps;
        auto add = [&](const std::string& c) { comps += (comps.empty() ? "" : ",") + c; };
        if (i < withComponents) {
            add(R"({"type": "Rig", "animation": "idle", "loop": true})");
            add(R"({"type": "AudioSource", "clip": "c", "length": 3, "loop": true, "playOnAwake": true})");
        }
        if (i < colliders)
            add(std::string(R"({"type": "BoxCollider2D", "size": [0.4, 0.4], "body": )") +
                (i % 4 == 0 ? "true" : "false") + "}");
        s += comps + "]}";
    }
    return s + "]}";
}

std::unique_ptr<Engine> makeEngine(double frameSeconds) {
    Platform p;
    p.clock = std::make_unique<VirtualClock>(frameSeconds);
    return std::make_unique<Engine>(gameRegistry(), std::move(p), EngineOptions{});
}

// n small colliders spread over an area that grows with their number, so that each overlaps
// about as many neighbours whatever n is; one in four has a physics body.
std::string colliderScene(int n) {
    std::string s = R"({"objects": [)";
    std::mt19937 rng(3);
    float side = 2.0f * std::sqrt(static_cast<float>(n));
    std::uniform_real_distribution<float> d(-side, side);
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += "{\"name\": \"c" + std::to_string(i) + "\", \"position\": [" + std::to_string(d(rng)) +
             "," + std::to_string(d(rng)) +
             R"(], "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5], "body": )" +
             (i % 4 == 0 ? "true" : "false") + "}]}";
    }
    return s + "]}";
}

void BM_Frame200Objects50Components(benchmark::State& state) {
    auto engine = makeEngine(1.0 / 60);
    engine->trace().setKeepLines(false);
    engine->loadFromText("bench", sceneText(200, 50, 50), "bench.json");
    for (int i = 0; i < 10; ++i) engine->frame();
    for (auto _ : state) engine->frame();
}
BENCHMARK(BM_Frame200Objects50Components)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FixedStepWithColliders(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    // Frames of exactly one fixed step, in a scene that holds colliders only.
    auto engine = makeEngine(Engine::kFixedStep);
    engine->trace().setKeepLines(false);
    engine->loadFromText("bench", colliderScene(n), "bench.json");
    engine->frame();
    for (auto _ : state) engine->frame();
    state.SetComplexityN(n);
}
BENCHMARK(BM_FixedStepWithColliders)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

void BM_LoadScene200Objects(benchmark::State& state) {
    auto engine = makeEngine(1.0 / 60);
    engine->trace().setKeepLines(false);
    std::string text = sceneText(200, 50, 50);
    for (auto _ : state) {
        if (!engine->loadFromText("bench", text, "bench.json")) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadScene200Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorano

namespace zorano {
namespace {
// The broad and narrow phase alone, without the engine's callbacks around them.
void BM_FindOverlaps(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    auto engine = makeEngine(Engine::kFixedStep);
    engine->trace().setKeepLines(false);
    engine->loadFromText("bench", colliderScene(n), "bench.json");
    std::vector<Collider2D*> all;
    for (auto* o : engine->objects()) all.push_back(o->get<Collider2D>());
    for (auto _ : state) benchmark::DoNotOptimize(findOverlaps(all));
    state.SetComplexityN(n);
}
BENCHMARK(BM_FindOverlaps)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);
}  // namespace
}  // namespace zorano
