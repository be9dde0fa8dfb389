// The phone keypad checks its number on every frame while the parent types, and the number
// check of the forms does too: one check has to stay far below a frame's 16 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "net/phone_number.h"

namespace {

void BM_MobileNumberCheck(benchmark::State& state) {
    const std::string texts[] = {"09121234567", "09۱۲۳۴۵۶۷۸۹", "0912123456", "+989121234567"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zorano::net::matchesMobileNumber(texts[i++ % 4]));
    }
}
BENCHMARK(BM_MobileNumberCheck);

}  // namespace
