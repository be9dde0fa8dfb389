// The word puzzle scenes of scenes/: each is solved by its run script, and the first lesson plays
// its whole win timeline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_script.h"
#include "games/game_manager.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;

void play(Game& game, const std::string& scene, double limit) {
    game.loadScene(scene);
    auto path = game.scenesDir() / (scene + ".run");
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    runScript(game.engine(), parseRunScript(text.str(), path.string()), limit);
}

double when(Game& game, const std::string& fragment) {
    auto lines = game.traced(fragment);
    return lines.empty() ? -1 : std::stod(lines.front());
}

TEST(PuzzleScenes, EachIsSolvedByItsRunScript) {
    struct Case {
        const char* scene;
        const char* shownAtTheEnd;   // what the manager's transition shows
        const char* hiddenAtTheEnd;  // what the win or the transition takes away
        double seconds = 30;         // of play (the sentence's way on goes home by itself)
    };
    for (const Case& c : {Case{"L1", "sentence", "QMark"}, Case{"apple", "again", "tutorial/saye"},
                          Case{"sentence", "next", "QMark", 13}}) {
        SCOPED_TRACE(c.scene);
        Game game;
        play(game, c.scene, c.seconds);
        auto& manager = game.get<GameManager>("manager");
        EXPECT_TRUE(manager.win);
        EXPECT_EQ(manager.CurPuzzleCount, manager.PuzzleCount);
        EXPECT_EQ(game.traced("rig toot win").size(), 1u);
        EXPECT_TRUE(game.shown(c.shownAtTheEnd));
        EXPECT_FALSE(game.shown(c.hiddenAtTheEnd));
    }
}

TEST(PuzzleScenes, ATapOnTheTaughtLetterThePictureOrTheQuestionMarkSaysItAndHomeGoesHome) {
    struct Case {
        const char* object;
        const char* says;
    };
    // L1 teaches alef with madda with the word "ash" (thick soup), whose shin, not yet taught,
    // stands in its place; see content/words.tsv.
    for (const Case& c : {Case{"letter", "play letter "}, Case{"picture", "play picture "},
                          Case{"QMark", "play QMark "}, Case{"given/2", "play given/2 "}}) {
        SCOPED_TRACE(c.object);
        Game game;
        game.loadScene("L1");
        game.frames(2);
        game.trace().clear();
        const Vec3 at = game.object(c.object).transform().position();
        game.tap({at.x, at.y});
        ASSERT_EQ(game.traced(c.says).size(), 1u) << game.traceText();
        EXPECT_THAT(game.traced(c.says).front(),
                    ::testing::HasSubstr(std::string(c.object) == "letter"    ? "letter-alef-madd"
                                         : std::string(c.object) == "given/2" ? "letter-shin"
                                                                              : "-complete"));
        EXPECT_THAT(game.traced("rig " + std::string(c.object) + " play"), ::testing::SizeIs(1));
    }
    Game game;
    game.loadScene("L1");
    game.click("Canvas/home");
    game.advance(0.5);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

TEST(PuzzleScenes, TheAppleTutorialAndTheTreeTakeOnlyTheirOwnApples) {
    Game game;
    game.loadScene("apple");
    game.drag({-6, -3}, {1.5f, 2.5f});  // the tutorial apple onto a place on the tree
    game.drag({1, -3}, {-6, 1.5f});     // an apple of the tree into the tutorial's basket
    game.advance(1.5);
    EXPECT_TRUE(game.traced("snap").empty()) << game.traceText();
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 0);
    EXPECT_TRUE(game.shown("tutorial/saye"));
}

// The size of each sprite of content/art.tsv in world units (100 pixels a unit); a word's
// picture is 260 pixels square, a letter 200.
std::map<std::string, Vec2> artSizes() {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/content/art.tsv");
    std::map<std::string, Vec2> sizes;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream cells(line);
        std::string name, kind, label, colour, size;
        for (std::string* cell : {&name, &kind, &label, &colour, &size})
            std::getline(cells, *cell, '\t');
        const size_t x = size.find('x');
        if (x == std::string::npos) continue;
        sizes[name] = {std::stof(size.substr(0, x)) / 100, std::stof(size.substr(x + 1)) / 100};
    }
    return sizes;
}

// The size of a sprite's picture as the content build drew it, from its PNG header, in world
// units; none when it is not there.
std::optional<Vec2> builtSize(const std::string& sprite) {
    const auto file = std::filesystem::path(ZORANO_CONTENT_DIR) / "sprites" / (sprite + ".png");
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (sprite.empty() || !in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    auto number = [&](int at) {
        return static_cast<float>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 |
                                  header[at + 3]);
    };
    return Vec2{number(16) / 100, number(20) / 100};
}

// Where a thing is drawn, in world units: a sprite or rig picture round its object, a UI
// element by its box on the canvas (1080 units are the camera's 10).
Rect drawnBox(Game& game, const std::string& path) {
    static const std::map<std::string, Vec2> sizes = artSizes();
    GameObject& o = game.object(path);
    if (o.get<Image>()) {
        Rect r = uiBox(o, game.engine().canvasSize(), {});
        return {r.x / 108, r.y / 108, r.width / 108, r.height / 108};
    }
    std::string sprite;
    if (auto* s = o.get<SpriteRenderer>()) sprite = s->sprite();
    if (auto* rig = o.get<Rig>(); rig && sprite.empty()) sprite = rig->sprite();
    Vec2 size = sprite.ends_with("-picture")    ? Vec2{2.6f, 2.6f}
                : sprite.starts_with("letter-") ? Vec2{2, 2}  // a lesson's letter: 200 pixels
                                                : Vec2{1, 1};
    if (auto it = sizes.find(sprite); it != sizes.end()) size = it->second;
    if (auto built = builtSize(sprite)) size = *built;
    const Vec3 scale = o.transform().lossyScale();
    size = {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
    const Vec3 at = o.transform().position();
    return {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Solved by its run script, a game's end stands clear: the stars and the way on cover none of
// what the child put in place, nor the dog, the parrot or the coins.
TEST(PuzzleScenes, AtTheEndTheStarsAndTheWayOnCoverNothing) {
    struct Case {
        const char* scene;
        double seconds;                   // of play, to the end and before it goes on
        std::vector<std::string> ends;    // what the end shows
        std::vector<std::string> others;  // what stands there too
    };
    const Case cases[] = {
        {"apple",
         30,
         {"stars", "again"},
         {"apples/2", "apples/3", "apples/4", "apples/5", "tutorial/1", "tutorial/basket", "dog",
          "toot", "coins"}},
        {"sentence",
         13,
         {"stars"},
         {"cards/1", "cards/2", "cards/3", "cards/4", "picture/rig", "dog", "toot", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Game game;
        play(game, c.scene, c.seconds);
        for (const std::string& end : c.ends) {
            ASSERT_TRUE(game.shown(end)) << end;
            for (const std::string& other : c.others) {
                if (!game.shown(other)) continue;
                EXPECT_FALSE(overlap(drawnBox(game, end), drawnBox(game, other)))
                    << end << " covers " << other;
            }
        }
        // Each end thing clear of the other.
        if (c.ends.size() == 2) {
            EXPECT_FALSE(overlap(drawnBox(game, c.ends[0]), drawnBox(game, c.ends[1])));
        }
    }
}

// Every lesson's two wins, the word's and the sentence's, and the sentence game's: the coins,
// the stars and the parrot each stand clear of the others and of the letter, the picture, the
// dogs and the buttons.
TEST(PuzzleScenes, AtEveryLessonWinTheCoinsStarsAndParrotCoverNothing) {
    std::vector<std::string> lessons;  // and their scripts that solve them
    for (const auto& entry : std::filesystem::directory_iterator(Game().scenesDir())) {
        const std::string name = entry.path().stem().string();
        if (name.starts_with("L") && entry.path().extension() == ".json") lessons.push_back(name);
    }
    ASSERT_GE(lessons.size(), 9u);
    lessons.push_back("sentence");
    const std::vector<std::string> win = {"coins", "stars", "toot"};
    const std::vector<std::string> others = {"letter",         "picture",      "dogs/runner",
                                             "dogs/surprised", "dogs/pointer", "next",
                                             "fast1",          "fast2",        "Canvas/home"};
    for (const std::string& lesson : lessons) {
        SCOPED_TRACE(lesson);
        Game game;
        game.loadScene(lesson);
        auto path = game.scenesDir() / (lesson + (lesson == "sentence" ? ".run" : ".solve.run"));
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        const RunScript script = parseRunScript(text.str(), path.string());
        // The wins come 1.5 s after the last letter and the last card are placed, and the
        // coins stay 4 s: each is looked at 3 s after its last drag.
        double lettersDone = 0, cardsDone = 0;
        for (const ScriptAction& a : script.actions) {
            if (a.kind != ScriptAction::Kind::drag) continue;
            (a.point.y > -3.3f ? lettersDone : cardsDone) = a.at + a.seconds;
        }
        ScriptPlayer player(script);
        game.engine().setInputPump([&] { player.pump(game.engine()); });
        std::vector<double> wins = {cardsDone + 3};
        if (lettersDone > 0) wins.insert(wins.begin(), lettersDone + 3);
        for (double at : wins) {
            game.advanceTo(at);
            for (const std::string& shown : win)
                ASSERT_TRUE(game.shown(shown)) << shown << " at " << at;
            for (std::size_t i = 0; i < win.size(); ++i) {
                for (std::size_t j = i + 1; j < win.size(); ++j) {
                    EXPECT_FALSE(overlap(drawnBox(game, win[i]), drawnBox(game, win[j])))
                        << win[i] << " covers " << win[j] << " at " << at;
                }
                for (const std::string& other : others) {
                    const GameObject* o = game.engine().findPath(other);
                    if (!o || !o->activeInHierarchy()) continue;
                    EXPECT_FALSE(overlap(drawnBox(game, win[i]), drawnBox(game, other)))
                        << win[i] << " covers " << other << " at " << at;
                }
            }
        }
        game.engine().setInputPump({});
    }
}

// A word card put on its place covers the place's box exactly: the same size, the same centre,
// in the sentence game and in the lessons' sentences of two, three and four words.
TEST(PuzzleScenes, APlacedSentenceCardCoversItsBoxExactly) {
    struct Case {
        const char* scene;
        const char* script;  // that places every card
        const char* cards;   // the cards' parent, and their places' (the same names)
        const char* places;
        double seconds;  // of play, every card placed
    };
    const Case cases[] = {{"sentence", "sentence.run", "cards", "sentence", 6},
                          {"L1", "L1.solve.run", "sentence/cards", "sentence/places", 17.5},
                          {"L2", "L2.solve.run", "sentence/cards", "sentence/places", 60},
                          {"L5-5", "L5-5.solve.run", "sentence/cards", "sentence/places", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Game game;
        game.loadScene(c.scene);
        auto path = game.scenesDir() / c.script;
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream text;
        text << in.rdbuf();
        const RunScript script = parseRunScript(text.str(), path.string());
        ScriptPlayer player(script);
        game.engine().setInputPump([&] { player.pump(game.engine()); });
        // Until the last card is placed (a lesson's way on then opens the next scene).
        const auto& cards = game.object(c.cards).children();
        ASSERT_GE(cards.size(), 2u);
        const std::string last = std::string(c.cards) + "/" + cards.back()->name();
        for (int frame = 0; frame < c.seconds * 60 && game.traced("snap " + last).empty(); ++frame)
            game.frames(1);
        game.frames(60);  // a dropped card's own motion ends
        game.engine().setInputPump({});
        for (const GameObject* card : game.object(c.cards).children()) {
            const std::string name = card->name();
            SCOPED_TRACE(name);
            ASSERT_FALSE(game.traced(std::string("snap ") + c.cards + "/" + name).empty());
            const Rect drawn = drawnBox(game, std::string(c.cards) + "/" + name);
            const Rect box = drawnBox(game, std::string(c.places) + "/" + name);
            EXPECT_FLOAT_EQ(drawn.x, box.x);
            EXPECT_FLOAT_EQ(drawn.y, box.y);
            EXPECT_FLOAT_EQ(drawn.width, box.width);
            EXPECT_FLOAT_EQ(drawn.height, box.height);
        }
    }
}

TEST(PuzzleScenes, TheFirstLessonPlaysItsWinTimeline) {
    Game game;
    play(game, "L1", 30);
    const double A = game.get<GameManager>("manager").animtime;
    double lastPlaced = when(game, "snap pieces/1");  // the one letter to find
    double t0 = when(game, "rig toot win once");
    ASSERT_GT(lastPlaced, 0) << game.traceText();
    EXPECT_NEAR(t0, lastPlaced + 0.02, 1e-3);  // the fixed step after the last piece

    struct Step {
        const char* fragment;
        double at;
    };
    for (const Step& s :
         {Step{"play toot parrot-bravo", 0}, Step{"rig dogs/runner play", 0},
          Step{"hide dogs/surprised", 0}, Step{"show toot", 0}, Step{"state word/win Win", 1.5},
          Step{"show coins", 1.5}, Step{"hide Music", 1.5}, Step{"play manager ash-complete", 5.5},
          Step{"hide coins", 5.5}, Step{"state transitions k1toj1", 1.5 + A},
          Step{"show sentence", 1.5 + A}, Step{"rig toot omadan", 1.5 + A},
          Step{"play sounds/squeak", 2.5 + A}, Step{"rig toot idle loop", 3.6 + A},
          Step{"play sounds/translation1", 4 + A}, Step{"rig dogs/pointer arrow", 4 + A},
          Step{"show fast1", 10.5 + A}, Step{"rig dogs/pointer idle", 13 + A}}) {
        SCOPED_TRACE(s.fragment);
        // Each timed step runs in the first frame that reaches it; chained steps may each lag
        // by up to a frame.
        double t = when(game, s.fragment);
        EXPECT_GE(t, t0 + s.at - 1e-3);
        EXPECT_LE(t, t0 + s.at + 4.0 / 60);
    }
    EXPECT_EQ(game.traced("show coins").size(), 1u);
    EXPECT_EQ(game.traced("state transitions").size(), 1u);
}

// A letter not yet taught stands in its place: it cannot be dragged away, and the puzzle is
// complete once the letters the child finds are placed.
TEST(PuzzleScenes, ALetterNotYetTaughtStaysInItsPlaceAndThePuzzleNeedsOnlyTheOthers) {
    Game game;
    game.loadScene("L1");
    game.frames(2);
    const Vec3 given = game.object("given/2").transform().position();
    game.drag({given.x, given.y}, {0, -3});
    game.frames(3);
    EXPECT_EQ(game.object("given/2").transform().position(), given);
    EXPECT_TRUE(game.traced("rig toot win").empty());
    const Vec3 place = game.object("places/1").transform().position();
    game.drag({0, -3}, {place.x, place.y});
    game.frames(3);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 1);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u) << game.traceText();
}

TEST(PuzzleScenes, AWordWithMorePiecesThanThePuzzleCountCompletesOnce) {
    Game game;
    game.loadScene("L3-5");  // banana: three letters to find
    game.get<GameManager>("manager").PuzzleCount = 2;
    game.drag({5, -3}, {2.5f, 1});
    game.drag({-5, -3}, {0, 1});
    game.frames(3);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u);
    game.drag({0, -3}, {-2.5f, 1});
    game.advance(20);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 3);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u);
    EXPECT_EQ(game.traced("state transitions k1toj1").size(), 1u);
}

}  // namespace
}  // namespace zorano::testing
