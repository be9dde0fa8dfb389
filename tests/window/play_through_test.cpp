// A child plays the whole game in its window: a fresh data folder, the shipped scenes and
// content, real X input and nothing else (no keys, no run script). Every screen of the home
// menu is opened, played to its end and left by its drawn home button; after each visit the
// home menu offers exactly what it offered before.
//
// The child aims by the tap map (--tap-map): where each thing that takes a tap stands in the
// window, as the game drew it. What happened is read from the run trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "games/tracing.h"
#include "shell/parents_gate.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Target = TapTarget;

// An object's path as the trace writes it: in quotes when it has a space.
std::string traced(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

std::string describe(const std::vector<Target>& screen);

// The child: looks at the screen (the tap map), taps and drags with the real pointer, and
// notices what the game does (the trace).
class Child {
public:
    Child(PrivateDisplay& display, ZoranoProcess& game, fs::path map)
        : display_(display), game_(game), map_(std::move(map)) {}

    std::vector<Target> screen() const { return readTapMap(map_); }

    std::optional<Target> find(const std::function<bool(const Target&)>& wanted) const {
        for (const Target& t : screen())
            if (wanted(t) && t.w > 0 && t.h > 0) return t;
        return std::nullopt;
    }
    std::optional<Target> findPath(const std::string& path) const {
        return find([&](const Target& t) { return t.path == path; });
    }
    // Waits until the thing shows.
    std::optional<Target> see(const std::string& path, std::chrono::milliseconds limit = 30s) {
        std::optional<Target> t;
        waitFor([&] { return (t = findPath(path)).has_value(); }, limit);
        return t;
    }

    void tapAt(int x, int y) {
        display_.pointerTo(x, y);
        display_.button(true);
        std::this_thread::sleep_for(60ms);  // a finger rests a moment on the glass
        display_.button(false);
    }

    // Taps `path` until the game shows `effect`, as a child taps again when nothing happens
    // (an entrance keeps the screen's buttons asleep for its first seconds).
    bool tapUntil(const std::string& path, const std::string& effect,
                  std::chrono::milliseconds limit = 40s) {
        const std::size_t mark = game_.trace().size();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto t = findPath(path)) tapAt(t->cx(), t->cy());
            if (waitFor([&] { return sinceHas(mark, effect); }, 1500ms)) return true;
        }
        return false;
    }

    bool dragUntil(const std::string& from, const std::string& to, const std::string& effect,
                   std::chrono::milliseconds limit = 40s) {
        const std::size_t mark = game_.trace().size();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            auto a = findPath(from), b = findPath(to);
            if (a && b) display_.drag(a->cx(), a->cy(), b->cx(), b->cy(), 16);
            if (waitFor([&] { return sinceHas(mark, effect); }, 1500ms)) return true;
        }
        return false;
    }

    bool sinceHas(std::size_t mark, const std::string& text) const {
        const std::string t = game_.trace();
        return mark <= t.size() && t.find(text, mark) != std::string::npos;
    }
    std::size_t mark() const { return game_.trace().size(); }
    std::string traceSince(std::size_t mark) const {
        const std::string t = game_.trace();
        return mark <= t.size() ? t.substr(mark) : "";
    }
    // Where in the trace the last scene load stands.
    std::size_t lastLoad() const {
        const std::size_t at = game_.trace().rfind(" loaded - ");
        return at == std::string::npos ? 0 : at;
    }
    // The scene loaded last since `mark` ("" when none was).
    std::string lastScene(std::size_t mark) const {
        const std::string t = game_.trace();
        const std::size_t at = t.rfind(" loaded - ");
        if (at == std::string::npos || at < mark) return "";
        const std::size_t from = at + 10;
        return t.substr(from, t.find('\n', from) - from);
    }
    bool waitSince(std::size_t mark, const std::string& text,
                   std::chrono::milliseconds limit = 60s) const {
        return waitFor([&] { return sinceHas(mark, text); }, limit);
    }
    // At the parents' gate: a parent reads the number it asks for in words and types its
    // digits on the gate's keypad; a child types some other number.
    bool answerGate(bool asParent) {
        const std::string asked = "text \"parents gate/window/board/question\" \"";
        std::string words;
        waitFor(
            [&] {
                const std::string t = game_.trace();
                const std::size_t at = t.rfind(asked);
                if (at == std::string::npos) return false;
                const std::size_t from = at + asked.size();
                words = t.substr(from, t.find('"', from) - from);
                return true;
            },
            10s);
        int number = 0;
        for (int n = 1; n <= 999 && !number; ++n)
            if (shell::persianNumberWords(n) == words) number = n;
        if (!number) return false;
        if (!asParent) number = number == 999 ? 998 : number + 1;
        for (char digit : std::to_string(number)) {
            const std::string key = std::string("parents gate/window/board/keys/key ") + digit;
            if (!tapUntil(key, "click " + traced(key), 10s)) return false;
        }
        return true;
    }

    // The screen's things once they have stood still for a moment.
    std::vector<Target> settledScreen() {
        std::vector<Target> last = screen();
        for (int still = 0, tries = 0; still < 10 && tries < 600; ++tries) {
            std::this_thread::sleep_for(50ms);
            std::vector<Target> now = screen();
            still = now == last ? still + 1 : 0;
            last = std::move(now);
        }
        return last;
    }

    // Where a piece goes: the place of the same name in the scene's group of places.
    std::optional<std::string> placeFor(const std::string& piece) const {
        static const std::vector<std::pair<std::regex, std::string>> kRules = {
            {std::regex("(.*)pieces/(\\w+)"), "$1places/$2"},  // a lesson's letters
            {std::regex("(.*)cards/(\\w+)"), "$1places/$2"},   // a lesson's sentence cards
            {std::regex("cards/(\\w+)"), "sentence/$1"},       // the sentence game
            {std::regex("pictures/(\\w+)"), "places/$1"},      // the poem exercise
            {std::regex("apples/(\\w+)"), "tree/$1"},          // the apple game
            {std::regex("tutorial/(\\w+)"), "tutorial/basket/$1"},
        };
        for (const auto& [pattern, place] : kRules) {
            if (!std::regex_match(piece, pattern)) continue;
            std::string to = std::regex_replace(piece, pattern, place);
            if (findPath(to)) return to;
        }
        return std::nullopt;
    }

    // Solves the drag-to-place puzzles that come on the screen until the game shows `done`:
    // each piece dragged onto its place. How many pieces it placed; -1 when `done` never came.
    int solvePuzzles(const std::string& done, std::chrono::milliseconds limit) {
        int placed = 0;
        const std::size_t start = mark();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !sinceHas(start, done)) {
            bool moved = false;
            for (const Target& t : screen()) {
                if (t.kind != "collider") continue;
                const std::optional<std::string> place = placeFor(t.path);
                if (!place) continue;
                if (dragUntil(t.path, *place, "snap " + traced(t.path), 15s))
                    ++placed, moved = true;
                break;
            }
            if (!moved) std::this_thread::sleep_for(200ms);
        }
        return sinceHas(start, done) ? placed : -1;
    }

    // Answers a question by trying its tiles in turn, as a child does, until one is right.
    // The number of tries.
    int answer(const std::string& question) {
        for (int tile = 1; tile <= 3; ++tile) {
            const std::string path = question + "/answer" + std::to_string(tile);
            const std::size_t before = mark();
            if (!tapUntil(path, "click " + traced(path), 10s)) continue;
            if (waitSince(before, "state " + path + " right", 3s)) return tile;
        }
        return -1;
    }

    // A finger drawn through window points, from the first to the last.
    void drawAlong(const std::vector<std::pair<int, int>>& way) {
        display_.pointerTo(way.front().first, way.front().second);
        display_.button(true);
        for (auto [x, y] : way) display_.pointerTo(x, y);
        display_.button(false);
    }
    // Writes the letter the tracing board shows along its own strokes, to its praise.
    void writeLetter() {
        const std::size_t start = lastLoad();
        ASSERT_TRUE(waitSince(start, "tracing pad letter ", 20s));
        const std::string t = game_.trace();
        std::istringstream shown(t.substr(t.find("tracing pad letter ", start) + 19));
        std::string name, form;
        shown >> name >> form;
        const auto* letter = games::findLetter(name);
        ASSERT_NE(letter, nullptr) << name;
        const auto& strokes = games::strokeTable().at({letter->letter, form});
        const auto pad = see("pad");
        ASSERT_TRUE(pad) << describe(screen());
        const Vec2 c = games::strokesCentre(strokes);
        const float side = games::kBoardSide;
        for (std::size_t i = 0; i < strokes.strokes.size(); ++i) {
            std::vector<std::pair<int, int>> way;
            for (Vec2 p : games::referencePath(strokes.strokes[i], 12))
                way.push_back({static_cast<int>(pad->x + (p.x - c.x + side / 2) / side * pad->w),
                               static_cast<int>(pad->y + (c.y + side / 2 - p.y) / side * pad->h)});
            drawAlong(way);
            ASSERT_TRUE(waitSince(start, "tracing pad stroke " + std::to_string(i + 1) + " done"))
                << name << " " << form;
        }
        EXPECT_TRUE(waitSince(start, "tracing pad praise " + name + " " + form));
    }

private:
    PrivateDisplay& display_;
    ZoranoProcess& game_;
    fs::path map_;
};

std::string describe(const std::vector<Target>& screen) {
    std::string out;
    for (const Target& t : screen)
        out += t.kind + " " + t.path + " " + std::to_string(t.x) + "," + std::to_string(t.y) + " " +
               std::to_string(t.w) + "x" + std::to_string(t.h) + "\n";
    return out;
}

// The home menu's drawn way home from any screen: a button or a tappable picture whose name
// says home, that is not one of the home menu's own tabs.
std::optional<Target> homeButton(const Child& child) {
    return child.find([](const Target& t) {
        std::string name = t.path.substr(t.path.rfind('/') + 1);
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        return name.find("home") != std::string::npos && t.path != "Canvas/tabs/home";
    });
}

// The processes whose parent is `pid` (zombies included), as "pid name state" lines.
std::vector<std::string> childrenOf(pid_t pid) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        if (parent == pid) out.push_back(line.substr(0, close + 1) + " " + state);
    }
    return out;
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    }
    std::vector<std::string> args(const std::string& first) {
        return {"--window",  "--scenes",     (fs::path(ZORANO_SOURCE_DIR) / "scenes").string(),
                "--first",   first,          "--data",
                data.path(), "--no-network", "--size",
                "1280x720",  "--tap-map",    (temp.path() / "taps.txt").string()};
    }
    PrivateDisplay display;
    TempFolder temp, data;
};

TEST_F(PlayThrough, EveryScreenOfTheHomeMenuIsPlayedToItsEndAndLeftByTaps) {
    // An address the game hands to the desktop opens nothing here: a stand-in opener that ends
    // at once, as xdg-open does once it has handed the address on.
    const fs::path openers = temp.path() / "bin";
    fs::create_directories(openers);
    std::ofstream(openers / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(openers / "xdg-open", fs::perms::owner_all);
    ZoranoProcess game(
        display, args("start"), temp.path() / "trace.txt",
        {{"SDL_AUDIODRIVER", "dummy"}, {"PATH", openers.string() + ":" + std::getenv("PATH")}});
    Child child(display, game, temp.path() / "taps.txt");

    // The first start: its route ends on the home menu.
    ASSERT_TRUE(child.waitSince(0, "loaded - intro2", 90s)) << game.trace();
    ASSERT_TRUE(child.see("Canvas/L1")) << describe(child.screen());
    // The home menu once its first check has found no internet and said so on its title band.
    const std::string offline = "show \"Canvas/panels/home/no internet\"";
    auto homeScreen = [&](std::size_t since) {
        EXPECT_TRUE(child.waitSince(since, offline, 15s)) << "the offline notice never showed";
        return describe(child.settledScreen());
    };
    const std::string home = homeScreen(0);

    struct Visit {
        std::string button, scene;
        std::function<void(Child&)> play;
    };
    auto solveWord = [](const std::string& next) {
        return [next](Child& c) { EXPECT_GT(c.solvePuzzles("loaded - " + next, 120s), 0); };
    };
    auto look = [](Child& c) { c.settledScreen(); };
    // Opens a pop-up or panel of the home menu by `opens`, and closes it by `closes`.
    auto popup = [](std::string opens, std::string shows, std::string closes) {
        return [=](Child& c) {
            ASSERT_TRUE(c.tapUntil(opens, "show " + traced(shows))) << describe(c.screen());
            c.settledScreen();
            // A tap beside it is the pop-up's: the lesson button under the finger stays still.
            const std::size_t beside = c.mark();
            if (auto lesson = c.findPath("Canvas/L1")) c.tapAt(lesson->cx(), lesson->cy());
            EXPECT_TRUE(c.waitSince(beside, "pointer-down " + traced(shows), 10s));
            EXPECT_FALSE(c.sinceHas(beside, "click Canvas/L1"));
            ASSERT_TRUE(c.tapUntil(closes, "hide " + traced(shows))) << describe(c.screen());
        };
    };
    const std::vector<Visit> visits = {
        // The home menu's own pop-ups and panels: the screen stays the home menu.
        {"", "", popup("Canvas/boxes/help button", "Canvas/boxes/help", "Canvas/boxes/help/close")},
        {"", "",
         popup("Canvas/boxes/parents button", "Canvas/boxes/parents",
               "Canvas/boxes/parents/close")},
        {"", "",
         [](Child& c) {
             // The profile panel is a parent's: the gate, then the notice, agreed to.
             ASSERT_TRUE(c.tapUntil("Canvas/profile", "show \"parents gate/window\""));
             const std::size_t passed = c.mark();
             ASSERT_TRUE(c.answerGate(true)) << describe(c.screen());
             ASSERT_TRUE(
                 c.tapUntil("parents gate/notice/board/agree", "gate \"parents gate\" agreed"));
             ASSERT_TRUE(c.waitSince(passed, "show \"Canvas/profile panel\"", 10s));
             c.settledScreen();
             ASSERT_TRUE(c.tapUntil("Canvas/profile panel/phone step/close",
                                    "hide \"Canvas/profile panel\""));
         }},
        {"", "",
         [](Child& c) {
             ASSERT_TRUE(c.tapUntil("Canvas/tabs/settings", "click Canvas/tabs/settings"));
             // Both music switches off and on again, as a parent tries them.
             for (const char* music : {"game music", "menu music"}) {
                 const std::string path = std::string("Canvas/panels/settings/") + music;
                 for (int i = 0; i < 2; ++i) {
                     ASSERT_TRUE(c.see(path)) << describe(c.screen());
                     const std::size_t before = c.mark();
                     ASSERT_TRUE(c.tapUntil(path, "click " + traced(path)));
                     EXPECT_TRUE(c.waitSince(before, " pref ", 3s))
                         << music << " did not change a setting";
                 }
             }
             ASSERT_TRUE(c.tapUntil("Canvas/tabs/about", "click Canvas/tabs/about"));
             c.settledScreen();
             ASSERT_TRUE(c.tapUntil("Canvas/tabs/home", "click Canvas/tabs/home"));
         }},
        // The screens.
        {"Canvas/L1", "L1", solveWord("L1-2")},
        {"Canvas/letters", "main",
         [&](Child& c) {
             // The fifth lesson from its tile, one word of it, and home from the lesson.
             ASSERT_TRUE(c.tapUntil("letters/L5", "loaded - L5"));
             EXPECT_GT(c.solvePuzzles("loaded - L5-2", 120s), 0);
         }},
        {"Canvas/panels/home/lesson-intro", "lesson-intro",
         [](Child& c) {
             EXPECT_TRUE(c.tapUntil("letters/g1", "play letters/g1"));  // once it wakes
             ASSERT_TRUE(c.tapUntil("Canvas/next", "loaded - L1"));
         }},
        {"Canvas/panels/home/apple", "apple",
         [](Child& c) { EXPECT_GT(c.solvePuzzles("show again", 120s), 0); }},
        {"Canvas/panels/home/quiz", "quiz",
         [](Child& c) {
             // The questions come in the order the child's record gives (hard letters first):
             // each round answers the question that shows.
             const std::size_t start = c.mark();
             ASSERT_TRUE(c.tapUntil("Q2/go", "show Q2/questions/"));
             int firstTries = 0, questions = 0;
             std::set<std::string> asked;
             for (int n = 1; n <= 5; ++n) {
                 std::string q;
                 ASSERT_TRUE(waitFor(
                     [&] {
                         const std::string t = c.traceSince(start);
                         static const std::regex shown(" show (Q2/questions/\\d+)\n");
                         for (std::sregex_iterator i(t.begin(), t.end(), shown), e; i != e; ++i)
                             if (!asked.count((*i)[1])) q = (*i)[1];
                         return !q.empty();
                     },
                     30s))
                     << "question " << n << " never showed";
                 asked.insert(q);
                 ASSERT_TRUE(c.see(q + "/answer1")) << describe(c.screen());
                 const int tries = c.answer(q);
                 ASSERT_GT(tries, 0) << q << " was never answered right";
                 firstTries += tries == 1, ++questions;
             }
             EXPECT_TRUE(c.waitSince(0, "show results", 20s));
             (void)firstTries, (void)questions;
         }},
        {"Canvas/panels/home/poem", "poem",
         [](Child& c) {
             const std::size_t mark = c.mark();
             ASSERT_TRUE(c.tapUntil("Canvas/play", "show illustrations/1"));
             EXPECT_TRUE(c.waitSince(mark, "state Canvas/home home poem2", 90s));
         }},
        {"Canvas/panels/home/poem-exercise", "poem-exercise",
         [](Child& c) {
             EXPECT_GE(c.solvePuzzles("show next", 90s), 0);
             ASSERT_TRUE(c.tapUntil("next", "loaded - poem"));
         }},
        {"Canvas/panels/home/sentence", "sentence",
         [](Child& c) {
             // Its way on is home, by a tap on the arrow or by itself a few seconds later.
             const std::size_t start = c.mark();
             // «؟» says the sentence (again, once the sentence said as it shows has ended).
             ASSERT_TRUE(c.tapUntil("QMark", "play QMark sentence-apple-red"));
             EXPECT_TRUE(c.sinceHas(start, "rig QMark play"));
             EXPECT_GE(c.solvePuzzles("show next", 90s), 0);
             if (!c.sinceHas(start, "loaded - intro2")) {
                 ASSERT_TRUE(c.tapUntil("next", "loaded - intro2"));
             }
         }},
        {"Canvas/panels/home/opening", "opening",
         [](Child& c) { EXPECT_TRUE(c.waitSince(c.mark(), "loaded - main", 40s)); }},
        {"Canvas/panels/home/result", "result",
         [](Child& c) { EXPECT_TRUE(c.tapUntil("Canvas/sendAgain", "click Canvas/sendAgain")); }},
        {"Canvas/panels/home/tracing", "tracing", [](Child& c) { c.writeLetter(); }},
        {"Canvas/online/gifts", "gifts", look},
        {"Canvas/online/links", "links",
         [](Child& c) {
             // A child's taps on a download button: the gate, wrong numbers, its close button.
             ASSERT_TRUE(c.tapUntil("Canvas/download1", "show \"parents gate/window\""));
             const std::size_t wrong = c.mark();
             ASSERT_TRUE(c.answerGate(false));
             EXPECT_TRUE(c.waitSince(wrong, "gate \"parents gate\" wrong", 10s));
             c.settledScreen();
             ASSERT_TRUE(
                 c.tapUntil("parents gate/window/board/close", "hide \"parents gate/window\""));
             EXPECT_FALSE(c.sinceHas(wrong, " open - "));
             // A parent's: the address is handed on.
             ASSERT_TRUE(c.tapUntil("Canvas/download1", "show \"parents gate/window\""));
             const std::size_t right = c.mark();
             ASSERT_TRUE(c.answerGate(true));
             EXPECT_TRUE(c.waitSince(right, " open - ", 10s));
         }},
        {"Canvas/online/contact", "contact", look},
        {"Canvas/online/share", "share", look},
        // Without a child's profile the trophy asks for it first (the board needs the phone
        // number that registration confirms over the internet): a parent's, through the gate.
        {"", "",
         [](Child& c) {
             ASSERT_TRUE(c.tapUntil("Canvas/leaderboard", "show \"parents gate/window\""));
             const std::size_t passed = c.mark();
             ASSERT_TRUE(c.answerGate(true)) << describe(c.screen());
             ASSERT_TRUE(c.waitSince(passed, "show \"Canvas/profile panel\"", 10s));
             ASSERT_TRUE(c.tapUntil("Canvas/profile panel/phone step/close",
                                    "hide \"Canvas/profile panel\""));
         }},
        // The child's picture opens who plays; the parents' pop-up opens the child's progress.
        {"Canvas/child", "profiles", look},
        {"", "",
         [&](Child& c) {
             ASSERT_TRUE(c.tapUntil("Canvas/boxes/parents button",
                                    "show " + traced("Canvas/boxes/parents")));
             ASSERT_TRUE(c.tapUntil("Canvas/boxes/parents/progress", "loaded - progress"))
                 << describe(c.screen());
             c.settledScreen();
             const std::size_t back = c.mark();
             ASSERT_TRUE(c.tapUntil("Canvas/home", "loaded - intro2")) << describe(c.screen());
             EXPECT_TRUE(c.waitSince(back, offline, 15s));
         }},
        // A resize in the middle of a lesson: smaller, then back, and the word is still solved.
        {"Canvas/L1", "L1",
         [&](Child& c) {
             const unsigned long w = display.findWindow("Zorano");
             ASSERT_NE(w, 0u);
             for (auto [width, height] : {std::pair{1000, 650}, std::pair{1280, 720}}) {
                 const std::size_t before = c.mark();
                 const std::string size = std::to_string(width) + "x" + std::to_string(height);
                 bool told = false;
                 for (int ask = 0; ask < 10 && !told; ++ask) {
                     display.resize(w, width, height);
                     told = c.waitSince(before, "window - size " + size, 6s);
                 }
                 ASSERT_TRUE(told) << "the window never told of its size " << size;
             }
             EXPECT_GT(c.solvePuzzles("loaded - L1-2", 120s), 0);
         }},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.scene.empty() ? "the home menu" : v.scene);
        const std::size_t mark = child.mark();
        if (!v.scene.empty()) {
            ASSERT_TRUE(child.tapUntil(v.button, "loaded - " + v.scene))
                << describe(child.screen());
        }
        v.play(child);
        if (HasFatalFailure()) return;
        if (v.scene.empty()) {  // it stayed on the home menu
            EXPECT_EQ(describe(child.settledScreen()), home);
            continue;
        }
        if (child.lastScene(mark) == "intro2") {  // the screen's end led home by itself
            EXPECT_EQ(homeScreen(child.lastLoad()), home) << "after " << v.scene;
            continue;
        }
        std::optional<Target> way;
        waitFor([&] { return (way = homeButton(child)).has_value(); }, 30s);
        ASSERT_TRUE(way) << "no way home on " << v.scene << ":\n" << describe(child.screen());
        const std::size_t left = child.mark();
        ASSERT_TRUE(child.tapUntil(way->path, "loaded - intro2"));
        EXPECT_EQ(homeScreen(left), home) << "after " << v.scene;
    }
    // Nothing the game started is left over, not even as a zombie.
    std::vector<std::string> left;
    EXPECT_TRUE(waitFor([&] { return (left = childrenOf(game.pid())).empty(); }, 5s))
        << ::testing::PrintToString(left);
}

}  // namespace
}  // namespace zorano::testing
