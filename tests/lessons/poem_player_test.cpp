// Poem scenes, played on scenes/poem.json: the illustrations on their timetable, the play and
// pause buttons of the recitation and the colour of the poem's lines.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "lessons/poem_player.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using lessons::mypoemplayer;
using lessons::player;

class PoemPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { game.loadScene("poem"); }
    AudioSource& music() { return game.get<AudioSource>("Music"); }
    player& reciter() { return game.get<player>("player"); }
    AudioSource& line(int k) { return *reciter().lines.at(k); }  // from 0
    AudioSource& recitation() { return line(0); }
    double recitationEnd() { return reciter().lineTimes.back(); }
    Animator& text() { return game.get<Animator>("Canvas/text"); }
    Game game;
};

std::string shownIllustrations(mypoemplayer& sequencer) {
    std::string shown;
    for (GameObject* o : sequencer.poemLetter)
        if (o->activeInHierarchy()) shown += (shown.empty() ? "" : ",") + o->name();
    return shown;
}

// The timetable counts from the scene's start, or, in the shipped poem, from the press of play
// (pressed late, after the time the last picture would have gone).
TEST_F(PoemPlayerTest, IllustrationsShowOneAtATimeOnTheirTimetable) {
    for (bool waitForPlay : {false, true}) {
        SCOPED_TRACE(waitForPlay ? "from play" : "from the start");
        std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/scenes/poem.json");
        auto scene = nlohmann::json::parse(in);
        for (auto& o : scene["objects"])
            if (o["name"] == "sequencer") o["components"][0]["waitForPlay"] = waitForPlay;
        game.load(scene.dump(), "poem");
        auto& sequencer = game.get<mypoemplayer>("sequencer");
        const double origin = game.now() + (waitForPlay ? 25 : 0);
        if (waitForPlay) {
            game.advanceTo(origin);
            EXPECT_EQ(shownIllustrations(sequencer), "") << "nothing before play";
            game.click("Canvas/play");
        }
        game.advanceTo(origin + sequencer.poemTime[1] - 0.05);
        EXPECT_EQ(shownIllustrations(sequencer), "1");
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            game.advanceTo(origin + sequencer.poemTime[k - 1] + 0.02);
            EXPECT_EQ(shownIllustrations(sequencer), std::to_string(k));
            EXPECT_EQ(sequencer.poemLetter[k - 1]->get<Animator>()->state(),
                      sequencer.poemAnim[k - 1]);
        }
        EXPECT_EQ(game.get<Animator>("Canvas/home").state(), "home poem1");
        game.advanceTo(origin + sequencer.poemTime[20] + 0.02);
        EXPECT_EQ(shownIllustrations(sequencer), "");
        EXPECT_EQ(game.get<Animator>("Canvas/home").state(), "home poem2");
    }
}

// The poem is said line by line, each line when the first of its five pictures comes and
// done before the next line; the pictures end when the recitation does.
TEST_F(PoemPlayerTest, EachLineIsSaidWithItsFivePictures) {
    auto& sequencer = game.get<mypoemplayer>("sequencer");
    ASSERT_EQ(reciter().lines.size(), 4u);
    ASSERT_EQ(reciter().lineTimes.size(), 5u) << "a time for each line and the end";
    EXPECT_FLOAT_EQ(recitationEnd(), sequencer.poemTime[20]);
    const double origin = game.now() + 3;
    game.advanceTo(origin);
    game.click("Canvas/play");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const double start = reciter().lineTimes[k];
        EXPECT_FLOAT_EQ(start, sequencer.poemTime[5 * k]) << "with its first picture";
        EXPECT_LE(start + line(k).clipLength(), reciter().lineTimes[k + 1]) << "said in time";
        game.advanceTo(origin + start + 0.02);
        EXPECT_EQ(shownIllustrations(sequencer), std::to_string(5 * k + 1));
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(line(other).isPlaying(), other == k) << "line " << other + 1;
        EXPECT_FALSE(game.shown("Canvas/play")) << "reciting, also between lines";
    }
    game.advanceTo(origin + recitationEnd() - 0.05);
    EXPECT_FALSE(game.shown("Canvas/play")) << "until the last picture goes";
    game.advanceTo(origin + recitationEnd() + 0.05);
    EXPECT_TRUE(game.shown("Canvas/play"));
    EXPECT_EQ(shownIllustrations(sequencer), "");
}

// content/poem.tsv: for each of the poem's pictures, its line and the words of the line it shows.
struct PoemPicture {
    int line = 0;
    std::vector<std::string> words;
};
std::map<std::string, PoemPicture> poemPictures() {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/content/poem.tsv");
    std::map<std::string, PoemPicture> table;
    std::string line;
    while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
    }  // the header
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string picture, number, words;
        std::getline(cells, picture, '\t');
        std::getline(cells, number, '\t');
        std::getline(cells, words, '\t');
        PoemPicture& row = table[picture];
        row.line = std::stoi(number);
        std::stringstream each(words);
        for (std::string word; each >> word;) row.words.push_back(word);
    }
    return table;
}

// What the poem shows fits what it says: every picture shown while a line is said is one of
// that line's pictures in content/poem.tsv, and shows words of that line as it stands on the
// screen. Before play, and after the poem, its first picture waits where the pictures come.
TEST_F(PoemPlayerTest, EachPictureShowsWordsOfTheLineItComesWith) {
    const auto table = poemPictures();
    ASSERT_EQ(table.size(), 20u);
    auto& sequencer = game.get<mypoemplayer>("sequencer");
    game.frames(2);
    const std::string cover = game.get<Image>("Canvas/play/cover").sprite();
    ASSERT_TRUE(table.count(cover)) << cover;
    EXPECT_EQ(table.at(cover).line, 1);
    EXPECT_TRUE(game.shown("Canvas/play/cover"));
    const double origin = game.now();
    game.click("Canvas/play/cover");  // the picture starts the poem too
    EXPECT_TRUE(reciter().reciting());
    EXPECT_FALSE(game.shown("Canvas/play/cover"));
    std::map<GameObject*, double> cameAt;  // each picture, when it first showed
    while (game.now() < origin + recitationEnd() + 0.1) {
        game.frames(1);
        for (GameObject* o : sequencer.poemLetter)
            if (o->activeInHierarchy() && !cameAt.count(o)) cameAt[o] = game.now() - origin;
    }
    for (auto [o, at] : cameAt) {
        // The line said then: the last whose voice starts by then (within a frame).
        int k = 0;
        while (k + 1 < 4 && reciter().lineTimes[k + 1] <= at + 1.0 / 60) ++k;
        const std::string said = game.get<Text>("Canvas/text/line" + std::to_string(k + 1)).text();
        const std::string sprite = o->get<SpriteRenderer>()->sprite();
        SCOPED_TRACE(sprite + " at " + std::to_string(at));
        ASSERT_TRUE(table.count(sprite)) << "not in content/poem.tsv";
        EXPECT_EQ(table.at(sprite).line, k + 1);
        for (const std::string& word : table.at(sprite).words)
            EXPECT_NE((" " + said + " ").find(" " + word + " "), std::string::npos)
                << word << " is not a word of «" << said << "»";
    }
    EXPECT_EQ(cameAt.size(), 20u) << "each picture came";
    EXPECT_TRUE(game.shown("Canvas/play/cover")) << "the poem over";
}

TEST_F(PoemPlayerTest, PauseStopsTheVoiceAndThePicturesAndPlayStartsThemAgainFromTheTop) {
    auto& sequencer = game.get<mypoemplayer>("sequencer");
    game.click("Canvas/play");
    game.advance(reciter().lineTimes[1] + 0.5);  // into the second line
    EXPECT_TRUE(line(1).isPlaying());
    EXPECT_NE(shownIllustrations(sequencer), "");
    game.click("Canvas/pause");
    EXPECT_EQ(shownIllustrations(sequencer), "");
    game.advance(recitationEnd());
    EXPECT_EQ(shownIllustrations(sequencer), "") << "nothing left pending";
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(line(k).isPlaying()) << "line " << k + 1;
    EXPECT_EQ(line(2).playCount(), 0u) << "the third line never came";
    game.click("Canvas/play");
    game.frames(2);
    EXPECT_EQ(shownIllustrations(sequencer), "1");
    EXPECT_TRUE(line(0).isPlaying());
    EXPECT_LT(line(0).position(), 0.1);
}

TEST_F(PoemPlayerTest, TheHomeButtonGoesHome) {
    game.click("Canvas/home");
    game.frames(2);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

TEST_F(PoemPlayerTest, PlayPausesTheMusicAndPauseStopsThePoemAndBringsTheMusicBack) {
    game.frames(2);
    EXPECT_TRUE(game.shown("Canvas/play"));
    EXPECT_FALSE(game.shown("Canvas/pause"));

    game.click("Canvas/play");
    game.advance(2);
    EXPECT_TRUE(recitation().isPlaying());
    EXPECT_TRUE(music().isPaused());
    EXPECT_FALSE(game.shown("Canvas/play"));
    EXPECT_TRUE(game.shown("Canvas/pause"));
    EXPECT_TRUE(text().getBool("anim"));

    game.click("Canvas/pause");
    game.frames(1);
    EXPECT_FALSE(recitation().isPlaying());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(game.shown("Canvas/play"));
    EXPECT_FALSE(game.shown("Canvas/pause"));
    EXPECT_FALSE(text().getBool("anim"));
    EXPECT_EQ(game.traced("state Canvas/text text-poem-animation").size(), 1u);

    game.click("Canvas/play");
    game.frames(1);
    EXPECT_LT(recitation().position(), 0.1);  // from the beginning again
    EXPECT_TRUE(music().isPaused());
}

TEST_F(PoemPlayerTest, APoemThatEndsByItselfBringsPlayBackAndLeavesTheMusicPaused) {
    game.click("Canvas/play");
    game.advance(recitationEnd() + 0.1);
    EXPECT_FALSE(line(3).isPlaying());
    EXPECT_TRUE(game.shown("Canvas/play"));
    EXPECT_FALSE(game.shown("Canvas/pause"));
    EXPECT_FALSE(text().getBool("anim"));
    EXPECT_TRUE(music().isPaused());
    game.advance(3);
    EXPECT_FALSE(music().isPlaying());
}

TEST_F(PoemPlayerTest, EachVisitPaintsAllLinesInOneColourDrawnAnew) {
    auto key = [](Color c) { return std::make_tuple(c.r, c.g, c.b, c.a); };
    const std::set<std::tuple<float, float, float, float>> allowed = {
        key(Color::magenta()), key(Color::blue()), key(Color::black())};
    std::set<std::tuple<float, float, float, float>> seen;
    for (int visit = 0; visit < 30; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        game.loadScene("poem");
        Color first = game.get<Text>("Canvas/text/line1").color();
        EXPECT_TRUE(allowed.count(key(first)));
        for (int line = 2; line <= 4; ++line)
            EXPECT_EQ(game.get<Text>("Canvas/text/line" + std::to_string(line)).color(), first);
        seen.insert(key(first));
    }
    EXPECT_EQ(seen, allowed);
}

}  // namespace
}  // namespace zorano::testing
