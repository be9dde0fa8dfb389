// The result report: what reaches the loopback service when the reporter starts and when its
// buttons send again, and the result scene run by the zorano executable.
#include "online/result_reporting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/service_settings.h"
#include "platform/curl_transport.h"
#include "platform/log.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_server.h"

namespace zorano::testing {
namespace {

using online::addResultToServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kReportPath = "/service/addresult.php";

constexpr const char* kReporterScene = R"({"objects": [
  {"name": "addresult",
   "components": [{"type": "addResultToServer", "Nationality": "from the scene"}]}
]})";

class ResultReporting : public ::testing::Test {
protected:
    void SetUp() override {
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        server.answer(kReportPath, {.body = "ok"});
    }

    // Frames, with a short pause for the loopback sockets, until the service has received
    // `count` reports and no transfer is left; at most maxFrames frames.
    bool reportsDone(std::size_t count, int maxFrames = 20000) {
        auto done = [&] {
            return server.requestCount() >= count && game.engine().http()->inFlight() == 0;
        };
        for (int i = 0; i < maxFrames && !done(); ++i) {
            game.frames(1);
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    ReceivedRequest lastReport() {
        const std::vector<ReceivedRequest> seen = server.requests();
        if (seen.empty()) return {};
        return seen.back();
    }

    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{{}, [] { return std::make_unique<CurlTransport>(); }};
};

TEST_F(ResultReporting, StartSendsOneReportWithTheKeysInOrder) {
    game.device().uniqueId = "abc123";
    game.prefs().setInt("coins", 120);
    game.prefs().setInt("adscount", 3);
    game.prefs().setString("myphone", "+98 912 & 345=6");
    game.parentAgreed();  // the phone goes with the report only then
    game.load(kReporterScene);
    ASSERT_TRUE(reportsDone(1));
    game.frames(10);
    ASSERT_EQ(server.requestCount(), 1u);

    const ReceivedRequest report = lastReport();
    EXPECT_FALSE(report.https);
    EXPECT_EQ(report.path, kReportPath);
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.params) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("clientid", "result", "phone", "nation", "Adscount"));
    EXPECT_EQ(report.param("clientid"), "SNabc123");
    EXPECT_EQ(report.param("result"), "120");
    EXPECT_EQ(report.param("phone"), "+98 912 & 345=6");  // one value, as typed
    EXPECT_THAT(report.rawQuery, HasSubstr("phone=%2B98%20912%20%26%20345%3D6&"));
    EXPECT_EQ(report.param("nation"), "from the scene");
    EXPECT_EQ(report.param("Adscount"), "3");

    const auto& reporter = game.get<addResultToServer>("addresult");
    EXPECT_EQ(reporter.url, server.httpBase() + kReportPath);
    EXPECT_EQ(reporter.clientID, "SNabc123");
    EXPECT_EQ(reporter.FinalResult, "120");
    EXPECT_EQ(reporter.phoneNum, "+98 912 & 345=6");
    EXPECT_EQ(reporter.Adscount, "3");
}

TEST_F(ResultReporting, FieldsComeFromTheStoreAndTheDevice) {
    const std::string guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    struct Case {
        const char* what;
        int nationality;  // stored under "Nationality"; 0 leaves the key absent
        std::string deviceId, orderId;
        int coins, adscount;  // 0: set to 0 explicitly
        std::string nation, clientid, result, ads;
    };
    const std::vector<Case> cases = {
        {"nationality 1", 1, "abc", "", 120, 3, "Iran", "SNabc", "120", "3"},
        {"nationality 2, no device id", 2, "", guid, 0, 0, "Other", "OR" + guid, "0", "0"},
        {"nationality 0", 0, "abc", guid, 7, 1, "from the scene", "SNabc", "7", "1"},
        {"another nationality", 3, "", guid, -5, 0, "from the scene", "OR" + guid, "-5", "0"},
        {"nothing stored", 0, "", "", 0, 0, "from the scene", "OR", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().deleteAll();
        if (c.nationality != 0) game.prefs().setInt("Nationality", c.nationality);
        if (!c.orderId.empty()) game.prefs().setString("orderId", c.orderId);
        if (c.coins != 0 || c.adscount != 0) {
            game.prefs().setInt("coins", c.coins);
            game.prefs().setInt("adscount", c.adscount);
        }
        game.device().uniqueId = c.deviceId;
        const std::size_t before = server.requestCount();
        game.load(kReporterScene);
        ASSERT_TRUE(reportsDone(before + 1));
        const ReceivedRequest report = lastReport();
        EXPECT_EQ(report.param("nation"), c.nation);
        EXPECT_EQ(report.param("clientid"), c.clientid);
        EXPECT_EQ(report.param("result"), c.result);
        EXPECT_EQ(report.param("Adscount"), c.ads);
        EXPECT_EQ(game.get<addResultToServer>("addresult").Nationality, c.nation);
    }
}

// The shipped scene's button, and SendPhoneNumber, send with the fields as filled at start,
// even while the first report is still in flight.
TEST_F(ResultReporting, ButtonsSendAgainWithTheFieldsAsFilledAtStart) {
    server.answer(kReportPath, {.body = "ok", .delay = std::chrono::milliseconds(100)});
    game.device().uniqueId = "abc";
    game.prefs().setInt("coins", 40);
    game.prefs().setString("myphone", "+989121234567");
    game.parentAgreed();  // the phone goes with the report only then
    LogCapture log;
    game.loadScene("result");
    game.frames(1);
    ASSERT_EQ(game.engine().http()->inFlight(), 1);

    game.prefs().setInt("coins", 999);
    game.prefs().setString("myphone", "0");
    game.device().uniqueId = "changed";
    game.click("Canvas/sendAgain");
    game.get<addResultToServer>("addresult").SendPhoneNumber("SNgiven");
    EXPECT_EQ(game.engine().http()->inFlight(), 3) << "each report runs on its own";
    ASSERT_TRUE(reportsDone(3));

    const std::vector<ReceivedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    std::vector<std::string> clients;
    for (const ReceivedRequest& report : seen) {
        clients.push_back(report.param("clientid"));
        EXPECT_EQ(report.param("result"), "40");
        EXPECT_EQ(report.param("phone"), "+989121234567");
        EXPECT_EQ(report.param("nation"), "Iran");
        EXPECT_EQ(report.param("Adscount"), "0");
    }
    EXPECT_THAT(clients, ::testing::UnorderedElementsAre("SNabc", "SNabc", "SNgiven"));
    EXPECT_EQ(log.count("addResultToServer: the service answered: ok"), 3);
    EXPECT_EQ(game.get<addResultToServer>("addresult").clientID, "SNabc");
}

// The answer is only logged, an HTTP error status included; a network error logs its text.
// Nothing is stored and nothing shown.
TEST_F(ResultReporting, AnswersAndFailuresAreOnlyLogged) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string host;
        Answer answer;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"saved", server.httpBase() + "/", {.body = "saved"}, "the service answered: saved"},
        {"error status",
         server.httpBase() + "/",
         {.status = 500, .body = "db down"},
         "the service answered: db down"},
        {"no service", refusing.url("/"), {}, "not sent: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kReportPath, c.answer);
        serviceSettings().LegacyServiceHost = c.host;
        game.prefs().setInt("coins", 12);
        LogCapture log;
        game.load(kReporterScene);
        const std::size_t lines = game.trace().lines().size();
        // The phone line at start, then the outcome.
        for (int i = 0; i < 20000 && log.count("addResultToServer: ") < 2; ++i) {
            game.frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(game.trace().lines().size(), lines) << game.traceText();
        EXPECT_EQ(game.prefs().getInt("coins"), 12);
    }
}

struct Outcome {
    int status;
    std::string out;
};

Outcome runZorano(const std::string& args) {
    const std::string command = std::string(ZORANO_BINARY) + " " + args + " 2>&1";
    Outcome outcome{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

int occurrences(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// The result scene with its run script: offline every report fails as a network error and is
// logged; --service points the reports at a local service.
TEST(ResultScene, RunsOfflineAndAgainstALocalService) {
    TempFolder data;
    const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
    const std::string run = "--scenes " + scenes + " --first result --script " + scenes +
                            "/result.run --data " + data.path().string();

    for (const std::string& offline : {std::string(" --no-network"), std::string()}) {
        SCOPED_TRACE(offline.empty() ? "built-in service addresses" : "no network");
        const Outcome r = runZorano(run + offline);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(occurrences(r.out, "log info addResultToServer: not sent: "), 2) << r.out;
        EXPECT_THAT(r.out, HasSubstr("1.000 click Canvas/sendAgain"));
    }

    TestServer server;
    server.answer(kReportPath, {.body = "ok"});
    const Outcome local =
        runZorano(run + " --device-id abc --service LegacyServiceHost=" + server.httpBase() +
                  "/ --ca-bundle " + server.caBundlePath());
    EXPECT_EQ(local.status, 0) << local.out;
    EXPECT_EQ(occurrences(local.out, "web request: GET " + server.httpBase() + kReportPath +
                                         "?clientid=SNabc&result=0&phone=&nation=Iran&Adscount=0"),
              2)
        << local.out;
}

TEST(ResultScene, RefusedServiceOptionsSayWhy) {
    struct Case {
        std::string args, says;
    };
    for (const Case& c : {
             Case{"--service LegacyServiceHost", "takes NAME=VALUE"},
             Case{"--service Legacy=http://127.0.0.1/", "no service setting is called Legacy"},
             Case{"--service LegacyServiceHost=http://127.0.0.1", "must end in \"/\""},
             Case{"--service AccountApiHost=ftp://127.0.0.1", "http:// or https://"},
             Case{"--ca-bundle /nonexistent.pem", "cannot read the CA bundle"},
         }) {
        const Outcome r = runZorano(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.says)) << c.args;
    }
    EXPECT_THAT(runZorano("--help").out, HasSubstr("--service NAME=VALUE"));
}

}  // namespace
}  // namespace zorano::testing
