// One libFuzzer executable per target: ZORANO_FUZZ_TARGET names which (see fuzz/targets.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/targets.h"

namespace {
// Looks the name up on the first input only; the kept pointer stays valid because targets()
// returns a static const vector.
const zorano::fuzz::Target& chosen() {
    static const zorano::fuzz::Target* target = [] {
        for (const auto& t : zorano::fuzz::targets())
            if (std::strcmp(t.name, ZORANO_FUZZ_TARGET) == 0) return &t;
        // A name that matches no entry aborts on the first input, before anything is run.
        std::fprintf(stderr, "no fuzz target called %s\n", ZORANO_FUZZ_TARGET);
        std::abort();
    }();
    return *target;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return chosen().run(data, size);
}
