// The poem and quiz scenes play through the zorano runner with their run scripts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

struct RunnerResult {
    int status = -1;
    std::string trace;
};

RunnerResult runScene(const std::string& scene, const std::filesystem::path& data) {
    std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
    std::string command = std::string("'") + ZORANO_BINARY + "' --scenes '" + scenes +
                          "' --first '" + scene + "' --script '" + scenes + "/" + scene +
                          ".run' --data '" + data.string() + "' 2>&1";
    RunnerResult run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::array<char, 4096> chunk{};
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), out)) > 0)
        run.trace.append(chunk.data(), n);
    int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PoemQuizScripts, EachScenePlaysToItsEndThroughTheRunner) {
    struct Case {
        const char* scene;
        const char* ending;  // a line the finished run must have shown
    };
    for (Case c :
         {Case{"poem-exercise", "loaded - poem"}, Case{"poem", "state Canvas/home home poem2"},
          Case{"quiz", "text results/score \"۴ از ۵\""}}) {
        SCOPED_TRACE(c.scene);
        TempFolder data;
        RunnerResult run = runScene(c.scene, data.path());
        EXPECT_EQ(run.status, 0) << run.trace;
        EXPECT_NE(run.trace.find(std::string("loaded - ") + c.scene), std::string::npos);
        EXPECT_NE(run.trace.find(c.ending), std::string::npos) << run.trace;
        EXPECT_EQ(run.trace.find("load-failed"), std::string::npos);
        EXPECT_EQ(run.trace.find(" log warning"), std::string::npos) << run.trace;
        EXPECT_EQ(run.trace.find(" log error"), std::string::npos) << run.trace;
        EXPECT_NE(run.trace.find("quit -"), std::string::npos);
    }
}

}  // namespace
}  // namespace zorano::testing
