// The poem and quiz scenes play through the zorano runner with their run scripts, and say
// what they show.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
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
                          ".run' --time-limit 120 --data '" + data.string() + "' 2>&1";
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

// What each clip of content/sounds.tsv says, by clip name (the Persian voice's rows).
std::map<std::string, std::string> spokenTexts() {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/content/sounds.tsv");
    std::map<std::string, std::string> said;
    for (std::string row; std::getline(in, row);) {
        size_t name = row.find('\t'), kind = row.find('\t', name + 1);
        if (row.empty() || row[0] == '#' || kind == std::string::npos) continue;
        if (row.substr(name + 1, kind - name - 1) == "say")
            said[row.substr(0, name)] = row.substr(kind + 1);
    }
    return said;
}

// A child who cannot read hears the words on the screen: each poem line, each quiz question.
TEST(PoemQuizScripts, TheVoicesSayTheTextsOnTheScreen) {
    struct Case {
        const char* scene;
        std::string text;   // the object with the text shown
        std::string voice;  // the object with the voice that says it
    };
    std::vector<Case> cases;
    for (int k = 1; k <= 4; ++k)
        cases.push_back({"poem", "Canvas/text/line" + std::to_string(k),
                         "recitation/line" + std::to_string(k)});
    for (int n = 1; n <= 5; ++n) {
        std::string question = "Q2/questions/" + std::to_string(n) + "/prompt";
        cases.push_back({"quiz", question, question});
    }
    const auto said = spokenTexts();
    Game game;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.text);
        game.loadScene(c.scene);
        const std::string clip = game.get<AudioSource>(c.voice).clip();
        ASSERT_TRUE(said.count(clip)) << clip << " is no spoken row of content/sounds.tsv";
        // Stored in logical order, as it is said, and shaped when drawn.
        EXPECT_EQ(said.at(clip), game.get<Text>(c.text).text()) << clip;
        EXPECT_TRUE(game.get<Text>(c.text).rightToLeft()) << clip;
    }
}

}  // namespace
}  // namespace zorano::testing
