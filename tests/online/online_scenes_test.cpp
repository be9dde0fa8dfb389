// The gifts, links, contact and share scenes play through the zorano runner with their run
// scripts: offline every screen opens and keeps its scene state, and with --service the
// requests reach a local service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/test_server.h"

namespace zorano::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct SceneRun {
    int status = -1;
    std::string trace;
};

SceneRun runScene(const std::string& scene, const std::string& extra) {
    TempFolder data;
    const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
    const std::string command = std::string("'") + ZORANO_BINARY + "' --scenes '" + scenes +
                                "' --first " + scene + " --script '" + scenes + "/" + scene +
                                ".run' --data '" + data.path().string() + "' " + extra + " 2>&1";
    SceneRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::array<char, 4096> chunk{};
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), out)) > 0)
        run.trace.append(chunk.data(), n);
    const int status = pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct SceneCase {
    const char* scene;
    std::vector<std::string> offline;  // lines the offline run must show
};

const std::vector<SceneCase> kScenes = {
    {"gifts",
     {"log info erooooooorrrrr", "show sending", "pref coins 10", "1.000 play Canvas/coins coin",
      "click Canvas/gift/button (ignored)", "load - intro2"}},
    {"links",
     {"open - https://www.zorano.invalid/download/1", "open - https://www.zorano.invalid/download",
      "launch - zorano.invalid.numbers (not installed)", "analytics - more_app more_App_btn=1",
      "open - https://www.zorano.invalid/apps"}},
    {"contact",
     {"bool Canvas/menuButton bool1=true", "log info nothing to open for linkinsta",
      "show Canvas/box", "bool Canvas/menuButton bool2=true", "show Canvas/account"}},
    {"share",
     {"pref rating 1", "intent - android.intent.action.SEND", "show Canvas/support/send",
      "open - https://bazaar.zorano.invalid/app?id=zorano.promoted&ref=share"}},
};

TEST(OnlineScenes, EachPlaysOfflineToItsEnd) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.scene);
        for (const char* network : {"--device-id abc --no-network", "--device-id abc"}) {
            const SceneRun run = runScene(c.scene, network);
            EXPECT_EQ(run.status, 0) << run.trace;
            EXPECT_THAT(run.trace, HasSubstr(std::string("loaded - ") + c.scene));
            EXPECT_THAT(run.trace, Not(HasSubstr("load-failed")));
            EXPECT_THAT(run.trace, Not(HasSubstr("log warning")));
            EXPECT_THAT(run.trace, Not(HasSubstr("log error")));
            EXPECT_THAT(run.trace, Not(HasSubstr("pref-delete")));
            for (const std::string& line : c.offline) EXPECT_THAT(run.trace, HasSubstr(line));
            EXPECT_THAT(run.trace, HasSubstr("quit -"));
        }
    }
}

// The home menu's online buttons open each screen, and the back key brings the menu back.
TEST(OnlineScenes, TheHomeMenuReachesEachScreenAndBack) {
    TempFolder data;
    const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
    const std::string command = std::string("'") + ZORANO_BINARY + "' --scenes '" + scenes +
                                "' --first intro2 --script '" + scenes + "/online.run' --data '" +
                                data.path().string() + "' 2>&1";
    SceneRun run;
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::array<char, 4096> chunk{};
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), out)) > 0)
        run.trace.append(chunk.data(), n);
    EXPECT_EQ(pclose(out), 0) << run.trace;
    std::size_t at = 0;
    for (const char* scene : {"gifts", "links", "contact", "share"}) {
        for (const std::string& line :
             {std::string("loaded - ") + scene, std::string("loaded - intro2")}) {
            at = run.trace.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << run.trace;
        }
    }
}

// With --service the screens address a local service, the user data over https. (The run's
// game time goes faster than the sockets, so the trace shows the requests as they start.)
TEST(OnlineScenes, RequestsGoToTheServiceNamedOnTheCommandLine) {
    TestServer server;
    const std::string service = "--device-id abc --ca-bundle " + server.caBundlePath() +
                                " --service LegacyServiceHost=" + server.httpBase() +
                                "/ --service LegacyServiceSecureHost=" + server.httpsBase() + "/";
    std::string traces;
    for (const char* scene : {"gifts", "links"}) {
        const SceneRun run = runScene(scene, service);
        EXPECT_EQ(run.status, 0) << run.trace;
        traces += run.trace;
    }
    const std::string fetch = "web fetch: GET " + server.httpBase();
    for (const char* path : {"/service/Gift.php", "/service/GiftLink.php", "/service/GiftText.php",
                             "/service/GiftBtnText.php", "/service/downloadApps/1/mylinks.php",
                             "/service/downloadApps/8/mylinks.php"}) {
        EXPECT_THAT(traces, HasSubstr(fetch + path + "\n"));
    }
    EXPECT_THAT(traces, HasSubstr("web request: GET " + server.httpsBase() +
                                  "/service/getdata.php?clientid=SNabc\n"));
}

}  // namespace
}  // namespace zorano::testing
