// The leaderboard over the real client against the loopback score API: what the board sends,
// how the answer fills the shipped "leader board" scene, the child's coins taken from the
// server in both modes, the coin counter, the way in without a profile, and answers that
// cannot be used.
#include "online/leaderboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_script.h"

#include "online/solar_hijri.h"
#include "platform/animator.h"
#include "platform/draw_limits.h"
#include "platform/rtl_text.h"
#include "tests/online/board_fixture.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

using nlohmann::json;
using online::leaderBoardManager;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kYearsOldFrom = " ساله از ";
constexpr const char* kCompleteProfile = "اطلاعات کاربری را تکمیل کنید";
constexpr const char* kOfflineToast = "برای دیدن رتبه خود در نفرات برتر اینترنت خود را روشن کنید";
constexpr const char* kDey = "دی";
constexpr const char* kFarvardin = "فروردین";

const char* kSlots[] = {"Canvas/places/place 1/description",
                        "Canvas/places/place 1/score",
                        "Canvas/places/place 2/description",
                        "Canvas/places/place 2/score",
                        "Canvas/places/place 3/description",
                        "Canvas/places/place 3/score",
                        "Canvas/thisUser/place",
                        "Canvas/thisUser/description",
                        "Canvas/thisUser/score",
                        "Canvas/date",
                        "Canvas/littleBox/message"};
const char* kRows[] = {"Canvas/places/place 1", "Canvas/places/place 2", "Canvas/places/place 3",
                       "Canvas/thisUser"};

json boardEntry(const std::string& mySelf, const std::string& date = "1403-10") {
    return {{"status", "200"}, {"mySelf", mySelf},  {"showBox", true},       {"message", "سلام"},
            {"date", date},    {"messageFont", 26}, {"showImageBox", false}, {"ImageUrl", ""}};
}
json place(int num, const std::string& name, const std::string& score) {
    return {{"id", "x"},  {"num", num},      {"name", name},
            {"age", "6"}, {"city", "شیراز"}, {"score", score}};
}
json ownEntry(const std::string& score) {
    return {{"name", "سارا"}, {"age", "5"}, {"city", "تهران"}, {"score", score}};
}
json fullAnswer(const std::string& mySelf, const std::string& ownScore = "90") {
    return {{"status", "ok"},
            {"interData", json::array({boardEntry(mySelf)})},
            {"name", "n"},
            {"user", json::array({ownEntry(ownScore)})},
            {"id", "i"},
            {"data", json::array({place(1, "علی", "300"), place(2, "مینا", "200"),
                                  place(3, "رضا", "100")})}};
}

// The menu's counter and the coin sync, without the rest of the menu.
constexpr const char* kSyncScene = R"({"objects": [
  {"name": "hint", "active": false},
  {"name": "coins", "components": [{"type": "Text"}]},
  {"name": "sync", "components": [{"type": "leaderBoardManager", "justSetData": true,
                                   "noor": "hint", "scoreUI": "coins"}]}
]})";

class LeaderBoard : public BoardTest {
protected:
    void answer(const json& body, int status = 200) {
        server.answer(kScoresPath, {.status = status, .body = body.dump()});
    }
    void openBoard() {
        game.loadScene("leader board");
        settle();
    }
    leaderBoardManager& board() { return game.get<leaderBoardManager>("leaderboard"); }
    std::string state(const std::string& path) { return game.get<Animator>(path).state(); }
};

TEST_F(LeaderBoard, SendsTheProfileAndTheCoinsOverHttpsInOrder) {
    storeProfile("سارا & co", "5 ½", "a=b");
    game.prefs().setString("phoneNumber", "+98 912");
    game.prefs().setInt("coins", 120);
    answer(fullAnswer("7"));
    openBoard();

    ASSERT_EQ(server.requestCount(), 1u);
    const ReceivedRequest sent = server.requests().front();
    EXPECT_TRUE(sent.https);
    EXPECT_EQ(sent.path, kScoresPath);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent.params) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("mobile", "name", "age", "city", "score", "application_id"));
    EXPECT_EQ(sent.param("mobile"), "+98 912");
    EXPECT_EQ(sent.param("name"), "سارا & co");
    EXPECT_EQ(sent.param("age"), "5 ½");
    EXPECT_EQ(sent.param("city"), "a=b");
    EXPECT_EQ(sent.param("score"), "120");
    EXPECT_EQ(sent.param("application_id"), "1");
    EXPECT_THAT(sent.rawQuery, HasSubstr("city=a%3Db&"));
}

// Place 2: the own row stays hidden and only the second row lights up. Place 7: the own row
// shows and lights up instead. The entrance: highlight at 1.2 s, own row at 2.7 s, rows at 4.2 s.
TEST_F(LeaderBoard, TheChildsPlaceLightsItsRow) {
    struct Case {
        std::string mySelf;
        bool ownRowShown;
        std::vector<std::string> states;  // rows of places 1, 2, 3 and the own row
    };
    const std::vector<Case> cases = {
        {"2", false, {"idle", "GoToGreen2", "idle", "idle"}},
        {"7", true, {"idle", "idle", "idle", "GoToGreen4"}},
    };
    storeProfile("سارا", "5", "تهران");
    for (const Case& c : cases) {
        SCOPED_TRACE("place " + c.mySelf);
        answer(fullAnswer(c.mySelf));
        openBoard();
        const double opened = game.now();
        EXPECT_EQ(given(kSlots[6]), c.mySelf);
        game.advanceTo(opened + 1.1);
        EXPECT_FALSE(game.shown("Canvas/noor"));
        game.advanceTo(opened + 1.25);
        EXPECT_TRUE(game.shown("Canvas/noor"));
        EXPECT_FALSE(game.shown("Canvas/thisUser"));
        game.advanceTo(opened + 2.75);
        EXPECT_EQ(game.shown("Canvas/thisUser"), c.ownRowShown);
        EXPECT_FALSE(game.shown("Canvas/littleBox"));
        for (const char* row : kRows) EXPECT_EQ(state(row), "idle") << row << " lit too early";
        game.advanceTo(opened + 4.25);
        for (int row = 0; row < 4; ++row) EXPECT_EQ(state(kRows[row]), c.states[row]) << row;
        EXPECT_TRUE(game.shown("Canvas/littleBox"));  // the answer asked for the message box
        EXPECT_EQ(given(kSlots[10]), "سلام");
        EXPECT_EQ(fontSize(kSlots[10]), 26);
    }
}

TEST_F(LeaderBoard, FillsThePlacesAndTheChildsRowInLogicalOrderAndShowsThemShaped) {
    storeProfile("سارا", "5", "تهران");
    answer(fullAnswer("7", "90"));
    openBoard();
    const std::string description = std::string("علی 6") + kYearsOldFrom + "شیراز";
    EXPECT_EQ(given(kSlots[0]), description);
    EXPECT_EQ(game.get<Text>(kSlots[0]).text(), displayOrder(description));
    EXPECT_EQ(given(kSlots[1]), "300");
    EXPECT_EQ(given(kSlots[3]), "200");
    EXPECT_EQ(given(kSlots[5]), "100");
    EXPECT_EQ(given(kSlots[7]), std::string("سارا 5") + kYearsOldFrom + "تهران");
    EXPECT_EQ(given(kSlots[8]), "90");
    EXPECT_EQ(given(kSlots[9]), std::string(kDey) + " 1403");

    // A message size of 0 (or none sent) would hide the message: the scene's size stays.
    json noSize = fullAnswer("7");
    noSize["interData"][0].erase("messageFont");
    answer(noSize);
    openBoard();
    EXPECT_EQ(given(kSlots[10]), "سلام");
    EXPECT_EQ(fontSize(kSlots[10]), 24);
}

// An answer far larger than the board shows is cut as it is read: each list keeps its first
// entries and each text what a text box shows, before anything is traced or shaped.
TEST_F(LeaderBoard, AHugeAnswerIsCutAsItIsRead) {
    storeProfile("سارا", "5", "تهران");
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "علی\n";
    json answer = fullAnswer("7");
    answer["interData"][0]["message"] = std::string(300000, 'm');
    json places = json::array({place(1, manyLines, "300")});
    for (int i = 1; i < 100000; ++i) places.push_back(place(2, "مینا", std::to_string(i)));
    places.push_back(place(3, "آخر", "1"));  // entry 100,001: never read
    answer["data"] = std::move(places);
    this->answer(answer);
    openBoard();

    const std::size_t bound = drawlimits::kLongestServiceText;
    EXPECT_EQ(codepointCount(given(kSlots[10])), bound);
    EXPECT_LE(codepointCount(given(kSlots[0])), bound + 20) << "the name, cut, and the rest";
    EXPECT_EQ(given(kSlots[3]), std::to_string(drawlimits::kLongestServiceList - 1))
        << "the last entry kept is the list's " << drawlimits::kLongestServiceList << "th";
    EXPECT_NE(given(kSlots[5]), "1") << "an entry past the kept ones is never applied";
    std::size_t longest = 0;
    for (const std::string& line : game.traced("rtl")) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 4 * bound + 200) << "the trace holds only the cut texts";
}

// The server's score is the child's coins in both modes; the counter follows it, up or down.
TEST_F(LeaderBoard, TheServersScoreReplacesTheCoinsInBothModes) {
    struct Case {
        const char* what;
        bool sync;
        int local;
        std::string server;
    };
    const std::vector<Case> cases = {
        {"display, more", false, 40, "55"},
        {"display, fewer", false, 40, "3"},
        {"sync, more", true, 40, "55"},
        {"sync, fewer", true, 40, "3"},
    };
    storeProfile("سارا", "5", "تهران");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().setInt("coins", c.local);
        answer(fullAnswer("7", c.server));
        if (c.sync) {
            game.load(kSyncScene);
        } else {
            game.loadScene("leader board");
        }
        game.frames(2);  // the counter has begun from the local count
        settle();
        EXPECT_EQ(game.prefs().getInt("coins"), std::stoi(c.server));
        game.advance(2);
        const char* counter = c.sync ? "coins" : "Canvas/coins";
        EXPECT_EQ(game.get<Text>(counter).text(), persianDigits(c.server));  // as a child reads
        if (c.sync) {
            EXPECT_FALSE(game.shown("hint"));  // a profile is stored
            // The menu's counter reads only the child's score: nothing of the board is applied.
            EXPECT_THAT(game.traced("no text slot"), ::testing::IsEmpty());
        }
    }
}

TEST_F(LeaderBoard, TheBoardsDateNamesTheFirstMonthFoundInTableOrder) {
    struct Case {
        std::string date, shown;
    };
    const std::vector<Case> cases = {
        {"1403-10", std::string(kDey) + " 1403"},
        {"1402-10-01", std::string(kFarvardin) + " 1402"},  // "-01" is tested before "-10"
        {"1404", " 1404"},                                  // no month: the name stays empty
    };
    storeProfile("سارا", "5", "تهران");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        json body = fullAnswer("7");
        body["interData"][0]["date"] = c.date;
        answer(body);
        openBoard();
        EXPECT_EQ(given(kSlots[9]), c.shown);
    }
    // A second entry without a month keeps the month of the first.
    json body = fullAnswer("7");
    body["interData"].push_back(boardEntry("7", "1405"));
    answer(body);
    openBoard();
    EXPECT_EQ(given(kSlots[9]), std::string(kDey) + " 1405");
}

TEST(SolarHijriMonths, EveryMarkerHasItsMonthAndTheFirstInTableOrderWins) {
    std::vector<std::string> names;
    for (int m = 1; m <= 12; ++m) {
        const std::string marker = (m < 10 ? "1403-0" : "1403-") + std::to_string(m);
        const auto name = online::solarHijriMonthName(marker);
        ASSERT_TRUE(name) << marker;
        names.emplace_back(*name);
    }
    EXPECT_EQ(names[0], kFarvardin);
    EXPECT_EQ(names[9], kDey);
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
    EXPECT_EQ(online::solarHijriMonthName("1403-12-05"), online::solarHijriMonthName("-05"));
    EXPECT_FALSE(online::solarHijriMonthName("1403/10"));
    EXPECT_EQ(online::solarHijriYear("۱۴۰۳-10"), "۱۴۰۳");  // four characters, eight bytes
    EXPECT_FALSE(online::solarHijriYear("140"));
}

// Description sizes follow the length in characters (Persian letters are two bytes each).
TEST_F(LeaderBoard, DescriptionSizesFollowTheLengthInCharacters) {
    struct Case {
        std::size_t characters;
        int placeSize, ownSize;
    };
    const std::vector<Case> cases = {
        {15, 30, 35}, {16, 22, 30}, {29, 22, 30}, {30, 20, 22},
        {44, 20, 22}, {45, 13, 15}, {46, 13, 15},
    };
    // name + " " + "5" + " ساله از " + city: 11 characters besides the name and the city.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        const std::size_t letters = c.characters - 11;
        std::string name, city;
        for (std::size_t i = 0; i < letters / 2; ++i) name += "م";
        for (std::size_t i = 0; i < letters - letters / 2; ++i) city += "ن";
        storeProfile(name, "5", city);
        json body = fullAnswer("7");
        body["user"][0] = {{"name", name}, {"age", "5"}, {"city", city}, {"score", "9"}};
        body["data"][0] = {
            {"num", 1}, {"name", name}, {"age", "5"}, {"city", city}, {"score", "9"}};
        answer(body);
        openBoard();
        ASSERT_EQ(codepointCount(given(kSlots[0])), c.characters);
        EXPECT_EQ(fontSize(kSlots[0]), c.placeSize);
        game.advance(2.8);  // the own row is sized when the entrance shows it
        EXPECT_EQ(fontSize(kSlots[7]), c.ownSize);
    }
}

TEST_F(LeaderBoard, TheCoinCounterStepsAtMostOncePerFrame) {
    struct Case {
        int coins;
        double step;
    };
    for (const Case& c : std::vector<Case>{
             {99, 0.002}, {100, 0.0001}, {150, 0.0001}, {499, 0.0001}, {500, 0.00005}}) {
        SCOPED_TRACE(c.coins);
        game.prefs().setInt("coins", c.coins);
        game.load(kSyncScene);  // no profile: nothing is sent
        auto& sync = game.get<leaderBoardManager>("sync");
        EXPECT_DOUBLE_EQ(sync.scoreTimer, c.step);
        // The counter shows 0, then takes its first step at once.
        EXPECT_EQ(sync.displayScore, 1);
        game.frames(10);
        EXPECT_EQ(game.get<Text>("coins").text(), "۱۱");
        game.frames(c.coins);
        EXPECT_EQ(sync.displayScore, c.coins);
        EXPECT_EQ(game.get<Text>("coins").text(), persianDigits(std::to_string(c.coins)));
        // At the count the counter stops: a still menu asks for no more frames.
        game.frames(2);
        EXPECT_EQ(game.engine().nextTimedStep(), std::numeric_limits<double>::infinity());
    }
    // Opened again, the counter starts over and still counts one a frame.
    game.prefs().setInt("coins", 150);
    game.load(kSyncScene);
    game.frames(20);
    game.get<leaderBoardManager>("sync").openCoinBox();
    EXPECT_EQ(game.get<Text>("coins").text(), "۱");
    game.frames(10);
    EXPECT_EQ(game.get<Text>("coins").text(), "۱۱");
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LeaderBoard, NoCoinsShowZeroAndStartNoCounter) {
    game.load(kSyncScene);
    game.frames(30);
    EXPECT_EQ(game.get<Text>("coins").text(), "۰");
    EXPECT_TRUE(game.shown("hint"));  // no profile: the hint shows
    EXPECT_EQ(game.engine().sequences().live(), 0u);
}

// Without a profile the board asks for it and sends nothing.
TEST_F(LeaderBoard, OpenedWithoutAProfileTheChildsRowAsksForIt) {
    game.prefs().setInt("coins", 30);
    openBoard();
    game.advance(2.8);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(game.shown("Canvas/thisUser"));
    EXPECT_EQ(given(kSlots[6]), "0");
    EXPECT_EQ(given(kSlots[7]), kCompleteProfile);
    EXPECT_EQ(given(kSlots[8]), "0");
    EXPECT_TRUE(game.get<Button>("Canvas/thisUser").interactable());
    EXPECT_EQ(game.prefs().getInt("comeFromLeaderBoard"), 1);
    EXPECT_EQ(game.prefs().getInt("coins"), 30);

    // The board's own form stores the profile and sends it at once.
    answer(fullAnswer("7", "31"));
    game.click("Canvas/thisUser");
    game.type("Canvas/profile form/name", "سارا");
    game.type("Canvas/profile form/age", "5");
    game.type("Canvas/profile form/city", "تهران");
    game.click("Canvas/profile form/send");
    game.passParentsGate();
    settle();
    EXPECT_EQ(game.prefs().getString("city"), "تهران");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().front().param("name"), "سارا");
    EXPECT_EQ(game.prefs().getInt("coins"), 31);
}

// Answers that cannot be used change nothing that was not applied before the fault.
TEST_F(LeaderBoard, UnusableAnswersLeaveTheCoinsAndTheBoardAsTheyWere) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string ownScoreShown;  // slot 8 after the answer
        std::string placeShown;     // slot 6
    };
    json shortDate = fullAnswer("2", "77");
    shortDate["interData"][0]["date"] = "140";
    json wordScore = fullAnswer("2", "77 coins");
    json notOk = fullAnswer("2", "77");
    notOk["interData"][0]["status"] = "500";
    const std::vector<Case> cases = {
        {"not JSON", 200, "<html>busy</html>", "", ""},
        {"empty", 200, "", "", ""},
        {"a JSON list", 200, "[1, 2]", "", ""},
        {"server error page", 500, "Internal error", "", ""},
        {"a date without a year ends the handling", 200, shortDate.dump(), "", "2"},
        {"a score that is not a number", 200, wordScore.dump(), "77 coins", "2"},
    };
    storeProfile("سارا", "5", "تهران");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().setInt("coins", 40);
        server.answer(kScoresPath, {.status = c.status, .body = c.body});
        openBoard();
        EXPECT_EQ(game.prefs().getInt("coins"), 40);
        EXPECT_EQ(given(kSlots[8]), c.ownScoreShown);
        EXPECT_EQ(given(kSlots[6]), c.placeShown);
        EXPECT_EQ(given(kSlots[1]), "");  // the places come after the fault
    }
    // An entry whose status is not "200" is passed over; the rest applies.
    game.prefs().setInt("coins", 40);
    answer(notOk);
    openBoard();
    EXPECT_EQ(given(kSlots[6]), "");
    EXPECT_EQ(game.prefs().getInt("coins"), 77);
}

TEST_F(LeaderBoard, NoServiceAtAllStillOpensTheBoard) {
    RefusingPort refusing;
    serviceSettings().AccountApiHost = refusing.url("");
    storeProfile("سارا", "5", "تهران");
    game.prefs().setInt("coins", 12);
    openBoard();
    game.advance(4.5);
    EXPECT_EQ(game.prefs().getInt("coins"), 12);
    EXPECT_TRUE(game.shown("Canvas/thisUser"));
    EXPECT_EQ(state(kRows[3]), "GoToGreen4");
    EXPECT_EQ(game.get<Text>("Canvas/coins").text(), "۱۲");
}

// The menu's leaderboard button: the board with a profile, the profile panel without one, and
// the offline toast when the probe finds no connection.
TEST_F(LeaderBoard, TheMenuButtonOpensTheBoardOrThePanelAndToastsWhenOffline) {
    struct Case {
        const char* what;
        bool profile;
        bool online;
        std::string scene;
        bool toast;
    };
    const std::vector<Case> cases = {
        {"no profile, online", false, true, "intro2", false},
        {"no profile, offline", false, false, "intro2", true},
        {"a profile, online", true, true, "leader board", false},
        {"a profile, offline: the toast comes on the board", true, false, "leader board", true},
    };
    // Offline: the probe's answer is an error that comes late, after the board has loaded.
    server.answer("/probe-down",
                  {.status = 503, .body = "down", .delay = std::chrono::milliseconds(50)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().deleteAll();
        game.parentAgreed();
        if (c.profile) storeProfile("سارا", "5", "تهران");
        serviceSettings().ConnectivityProbeUrl =
            server.httpUrl(c.online ? kProbePath : "/probe-down");
        answer(fullAnswer("7"));
        game.loadScene("intro2");
        settle();
        game.system().toasts.clear();
        game.click("Canvas/leaderboard");
        if (game.gateOpen()) game.passParentsGate();  // the profile panel, with no profile
        game.frames(1);
        settle();
        EXPECT_EQ(game.engine().activeSceneName(), c.scene);
        if (c.scene == "intro2") {
            EXPECT_TRUE(game.shown("Canvas/profile panel"));
        }
        if (c.toast) {
            EXPECT_THAT(game.system().toasts, ElementsAre(kOfflineToast));
        } else {
            EXPECT_TRUE(game.system().toasts.empty());
        }
        game.frames(1);
        EXPECT_EQ(game.engine().find("leaderboard probe"), nullptr) << "the probe's object stays";
    }
}

TEST_F(LeaderBoard, ScreenWidthPicksTheEntranceAndTheHomeButtonGoesHome) {
    for (int width : {2300, 2301}) {
        game.device().screenWidth = width;
        game.loadScene("leader board");
        EXPECT_EQ(state("Canvas/board"), width <= 2300 ? "leader menu 1920" : "leader menu 2400");
        EXPECT_EQ(game.system().orientation, Orientation::landscapeLeft);
    }
    game.click("Canvas/home");
    game.frames(1);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

TEST_F(LeaderBoard, TheBackKeyGoesHome) {
    game.loadScene("leader board");
    game.back();
    game.frames(2);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

// The scene's run script, offline: the child's row asks for the profile, the board's form
// stores it, and the home button returns to the menu.
TEST(LeaderBoardScene, ItsRunScriptFillsTheProfileOfflineAndGoesHome) {
    Game game;            // no network: every request fails at once
    game.parentAgreed();  // in an earlier run, in the home menu
    game.loadScene("leader board");
    const auto path = game.scenesDir() / "leader-board.run";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    runScript(game.engine(), parseRunScript(text.str(), path.string()), 20);
    EXPECT_EQ(game.prefs().getString("city"), "تهران");
    EXPECT_EQ(game.prefs().getInt("comeFromLeaderBoard"), 1);
    EXPECT_EQ(game.prefs().getInt("coins"), 0);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
    EXPECT_TRUE(game.engine().quitRequested());
}

}  // namespace
}  // namespace zorano::testing
