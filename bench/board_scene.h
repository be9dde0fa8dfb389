#pragma once
// The leader board's scene for the benchmarks: eleven right-to-left slots and the board in
// display mode, nothing else.
#include <string>

namespace zorano::benchmarks {

inline std::string boardScene() {
    std::string objects, slots;
    for (int i = 0; i < 11; ++i) {
        const std::string name = "slot" + std::to_string(i);
        objects += R"({"name": ")" + name +
                   R"(", "components": [{"type": "Text"}, {"type": "RtlText"}]},)";
        slots += (i ? ", \"" : "\"") + name + "\"";
    }
    return R"({"objects": [)" + objects +
           R"({"name": "board", "components": [{"type": "leaderBoardManager", "users": [)" + slots +
           "]}]}]}";
}

}  // namespace zorano::benchmarks
