#pragma once
// The fuzz targets' entry points. The libFuzzer executables (fuzz/fuzz_main.cpp, built by
// `make fuzz` with clang) and the test suite's replay of the checked-in inputs
// (tests/fuzz/replay_test.cpp) call the same functions, so an input that once found a fault
// keeps being tried by every `make test`.
//
// Each entry point takes one input and returns 0. None may crash, hang or leak; where an input
// breaks a promise of the code (a save that does not read back, say) it aborts.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorano::fuzz {

// The bytes as a scene file: loaded, then played for a few frames with a tap and a back key.
int sceneFile(const std::uint8_t* data, std::size_t size);
// The bytes as a run script: parsed, then played for a short run on a small scene.
int runScript(const std::uint8_t* data, std::size_t size);
// The bytes as a response body, through every body reader and JSON mapper.
int responseBody(const std::uint8_t* data, std::size_t size);
// The bytes as a scene file, loaded and drawn for a few frames by the window's drawing on an
// off-screen renderer.
int drawing(const std::uint8_t* data, std::size_t size);
// The bytes as the preference store's file: opened, changed, saved and opened again.
int preferenceFile(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // also the folder of its inputs: fuzz/corpus/NAME, fuzz/found/NAME
    int (*run)(const std::uint8_t* data, std::size_t size);
};
const std::vector<Target>& targets();

}  // namespace zorano::fuzz
