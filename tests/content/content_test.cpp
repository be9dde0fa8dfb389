// The game's content against the code and the scenes: the word table of content/ against the
// placement tables of the word pieces, the lesson scenes against the table, every name a scene
// gives against the built content folder, and every lesson solved by its run script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_script.h"
#include "games/drag_piece.h"
#include "games/game_manager.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;

const fs::path kSource = ZORANO_SOURCE_DIR;
const fs::path kContent = ZORANO_CONTENT_DIR;

// The rows of a tab-separated table of content/, '#' lines left out.
std::vector<Row> table(const std::string& name) {
    std::ifstream in(kSource / "content" / name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> header;
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
        if (header.empty()) {
            header = cells;
            continue;
        }
        EXPECT_EQ(cells.size(), header.size()) << name << ": " << line;
        Row row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; in >> part;) out.push_back(part);
    return out;
}

std::string withoutBreaks(std::string text) {  // spaces and ZWNJ out
    for (const std::string& brk : {std::string(" "), std::string("\u200c")})
        for (size_t at; (at = text.find(brk)) != std::string::npos;) text.erase(at, brk.size());
    return text;
}

nlohmann::json sceneFile(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

std::vector<fs::path> sceneFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kSource / "scenes"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Calls `visit(component)` for every component of every object of a scene, children included.
template <class F>
void eachComponent(const nlohmann::json& objects, F&& visit) {
    for (const auto& o : objects) {
        for (const auto& c : o.value("components", nlohmann::json::array())) visit(c);
        if (o.contains("children")) eachComponent(o["children"], visit);
    }
}

// The lesson of a lesson scene: "L3" and "L3-2" are lesson 3; 0 for other scenes.
int lessonOf(const std::string& scene) {
    if (scene.size() < 2 || scene[0] != 'L' || !std::isdigit(static_cast<unsigned char>(scene[1])))
        return 0;
    if (scene.size() > 2 && scene[2] != '-') return 0;
    return scene[1] - '0';
}

const games::RigDragPiece* wordPiece(const std::string& component) {
    static std::map<std::string, std::unique_ptr<Component>> made;
    auto& c = made[component];
    if (!c) {
        const TypeInfo* type = allComponents().find(component);
        if (!type) return nullptr;
        c = type->create();
    }
    return dynamic_cast<const games::RigDragPiece*>(c.get());
}

TEST(WordTable, EachWordHasOneLetterForEachPieceItsPlacementTableTakes) {
    for (const Row& w : table("words.tsv")) {
        SCOPED_TRACE(w.at("component") + " " + w.at("word"));
        const games::RigDragPiece* piece = wordPiece(w.at("component"));
        ASSERT_NE(piece, nullptr) << "not a word piece";
        const size_t letters = split(w.at("letters")).size();
        for (size_t name = 1; name <= letters; ++name)
            EXPECT_NE(games::endAnimation(piece->placementTable(), std::to_string(name)), "")
                << "piece " << name;
        EXPECT_EQ(games::endAnimation(piece->placementTable(), std::to_string(letters + 1)), "")
            << "the table takes more pieces than the word has letters";
    }
}

TEST(WordTable, NamesEveryWordPieceOnce) {
    std::multiset<std::string> inTable;
    for (const Row& w : table("words.tsv")) inTable.insert(w.at("component"));
    ComponentRegistry words;
    games::addWordPieces(words);
    std::multiset<std::string> pieces;
    for (const std::string& name : words.names()) pieces.insert(name);
    EXPECT_EQ(pieces.size(), 55u);
    EXPECT_EQ(inTable, pieces);
}

TEST(WordTable, WritesPersianLettersOnlyAndSpellsEachWordByItsLetters) {
    std::map<std::string, int> order;  // letter: its place in the teaching order
    for (const Row& l : table("letters.tsv"))
        order.emplace(l.at("letter"), std::stoi(l.at("taught")));
    ASSERT_EQ(order.size(), 33u);  // the 32 letters, and alef with madda
    std::set<int> places;
    for (const auto& [letter, at] : order) places.insert(at);
    EXPECT_EQ(places.size(), 33u) << "each letter has its own place in the teaching order";
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), 33);

    for (const Row& w : table("words.tsv")) {
        SCOPED_TRACE(w.at("component") + " " + w.at("word"));
        for (const char* field : {"word", "letters", "sentence", "letter"}) {
            EXPECT_EQ(w.at(field).find("\u064a"), std::string::npos) << field << ": Arabic yeh";
            EXPECT_EQ(w.at(field).find("\u0643"), std::string::npos) << field << ": Arabic kaf";
        }
        std::string spelled;
        for (const std::string& letter : split(w.at("letters"))) {
            EXPECT_TRUE(order.count(letter)) << "not a Persian letter: " << letter;
            spelled += letter;
        }
        EXPECT_EQ(withoutBreaks(w.at("word")), spelled);
        ASSERT_TRUE(order.count(w.at("letter")));
        EXPECT_NE(spelled.find(w.at("letter")), std::string::npos) << "teaches a letter it lacks";
        const int lesson = std::stoi(w.at("lesson"));
        EXPECT_GE(lesson, 1);
        EXPECT_LE(lesson, 9);
    }
}

// The lessons teach the letters in the teaching order of letters.tsv, every letter of the
// alphabet in some lesson (a lesson's letter is taught by one of its own words).
TEST(WordTable, LessonsTeachTheLettersInTeachingOrder) {
    std::map<std::string, int> order;
    for (const Row& l : table("letters.tsv"))
        order.emplace(l.at("letter"), std::stoi(l.at("taught")));
    std::map<int, std::pair<int, int>> taught;  // lesson: first and last place it teaches
    std::set<std::string> letters;
    for (const Row& w : table("words.tsv")) {
        const int lesson = std::stoi(w.at("lesson"));
        const int at = order.at(w.at("letter"));
        auto [it, fresh] = taught.try_emplace(lesson, at, at);
        it->second = {std::min(it->second.first, at), std::max(it->second.second, at)};
        letters.insert(w.at("letter"));
    }
    ASSERT_EQ(taught.size(), 9u);
    EXPECT_EQ(letters.size(), order.size()) << "every letter is taught in some lesson";
    for (auto it = taught.begin(); std::next(it) != taught.end(); ++it)
        EXPECT_LT(it->second.second, std::next(it)->second.first)
            << "lesson " << it->first << " teaches letters that come after lesson "
            << std::next(it)->first << "'s";
}

// The letter a piece of a lesson scene says: "letter-be" is ب.
std::string letterSaid(const nlohmann::json& piece,
                       const std::map<std::string, std::string>& letterOfName) {
    for (const auto& c : piece["components"])
        if (c["type"] == "AudioSource") {
            const std::string clip = c["clip"];
            auto it = letterOfName.find(clip.substr(clip.find('-') + 1));
            if (it != letterOfName.end()) return it->second;
        }
    return "";
}

// Played as a child plays them, from L1 through each scene's way on back to the letter menu,
// every word puzzle asks the child to drag only letters already taught, its own letter among
// them; a letter not yet taught stands in its place from the start (not dragged).
TEST(LessonScenes, InPlayOrderEveryPuzzleAsksOnlyForLettersAlreadyTaught) {
    std::map<std::string, std::string> letterOfName;
    for (const Row& l : table("letters.tsv")) letterOfName[l.at("name")] = l.at("letter");
    std::map<std::string, Row> wordOf;
    for (const Row& w : table("words.tsv")) wordOf[w.at("component")] = w;

    std::set<std::string> taught;
    std::vector<std::string> asksEarly;  // words that ask for a letter not yet taught
    size_t words = 0;
    for (std::string scene = "L1"; scene != "main" && words < 100;) {
        SCOPED_TRACE(scene);
        const nlohmann::json file = sceneFile(kSource / "scenes" / (scene + ".json"));
        std::vector<std::string> dragged, given;
        std::string component, next;
        for (const auto& o : file["objects"]) {
            if (o["name"] == "pieces")
                for (const auto& piece : o["children"]) {
                    dragged.push_back(letterSaid(piece, letterOfName));
                    for (const auto& c : piece["components"])
                        if (wordPiece(c.value("type", ""))) component = c["type"];
                }
            if (o["name"] == "given")
                for (const auto& piece : o["children"])
                    given.push_back(letterSaid(piece, letterOfName));
            if (o["name"] == "next")
                for (const auto& c : o["components"])
                    if (c["type"] == "OpenLevel") next = c["levelName"];
        }
        ASSERT_TRUE(wordOf.count(component)) << "no word piece";
        const Row& w = wordOf.at(component);
        ++words;
        taught.insert(w.at("letter"));
        std::vector<std::string> all = dragged;
        all.insert(all.end(), given.begin(), given.end());
        std::vector<std::string> letters = split(w.at("letters"));
        std::sort(all.begin(), all.end());
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(all, letters) << "each letter of " << w.at("word") << " stands once";
        EXPECT_NE(std::find(dragged.begin(), dragged.end(), w.at("letter")), dragged.end())
            << "the word's own letter is the one to find";
        for (const std::string& letter : given)
            EXPECT_FALSE(taught.count(letter)) << letter << " is taught, so the child drags it";
        if (std::any_of(dragged.begin(), dragged.end(),
                        [&](const std::string& l) { return !taught.count(l); }))
            asksEarly.push_back(w.at("word"));
        scene = next;
    }
    EXPECT_EQ(words, table("words.tsv").size()) << "every word is met once, in play order";
    ::testing::Test::RecordProperty(
        "words_asking_only_for_taught_letters",
        std::to_string(words - asksEarly.size()) + " of " + std::to_string(words));
    EXPECT_THAT(asksEarly, ::testing::IsEmpty());
}

TEST(LessonScenes, PlayEachWordPieceInExactlyTheLessonOfTheTable) {
    std::map<std::string, std::set<int>> playedIn;
    for (const fs::path& path : sceneFiles()) {
        const int lesson = lessonOf(path.stem().string());
        eachComponent(sceneFile(path)["objects"], [&](const nlohmann::json& c) {
            if (wordPiece(c.value("type", ""))) playedIn[c["type"]].insert(lesson);
        });
    }
    for (const Row& w : table("words.tsv")) {
        SCOPED_TRACE(w.at("component"));
        EXPECT_EQ(playedIn[w.at("component")], std::set<int>{std::stoi(w.at("lesson"))});
    }
}

TEST(LessonScenes, TheLetterMenuOpensEveryLessonAndTheBackKeyReturnsToIt) {
    for (int lesson = 1; lesson <= 9; ++lesson) {
        const std::string name = "L" + std::to_string(lesson);
        SCOPED_TRACE(name);
        Game game;
        game.loadScene("main");
        Vec3 tile = game.object("letters/" + name).transform().position();
        game.tap({tile.x, tile.y});
        game.advance(0.5);
        EXPECT_EQ(game.engine().activeSceneName(), name) << game.traceText();
        game.back();
        game.advance(0.5);
        EXPECT_EQ(game.engine().activeSceneName(), "main") << "the back key leads back";
    }
}

TEST(MenuScenes, TheHomeMenuOpensEveryGameAndTheBackKeyReturnsToIt) {
    for (const char* scene : {"apple", "lesson-intro", "poem", "poem-exercise", "quiz", "sentence",
                              "opening", "result"}) {
        SCOPED_TRACE(scene);
        Game game;
        game.loadScene("intro2");
        game.click(std::string("Canvas/panels/home/") + scene);
        game.advance(0.5);
        EXPECT_EQ(game.engine().activeSceneName(), scene) << game.traceText();
        game.back();
        game.advance(0.5);
        EXPECT_EQ(game.engine().activeSceneName(), "intro2") << "the back key leads back";
    }
}

// OpenMoji's licence asks for attribution where the pictures go, and DejaVu's that its notice
// goes with its glyphs: the about panel opens the credits, which name them and their licences,
// and the licence texts are in the built content.
TEST(MenuScenes, TheAboutPanelOpensTheCreditsThatNameOpenMojiTheFontsAndTheirLicences) {
    Game game;
    game.loadScene("intro2");
    game.click("Canvas/tabs/about");
    game.click("Canvas/panels/about/credits");
    ASSERT_TRUE(game.shown("Canvas/boxes/credits"));
    std::string shown;
    for (const GameObject* line : game.object("Canvas/boxes/credits").children())
        if (const Text* text = line->get<Text>()) shown += text->text() + "\n";
    EXPECT_THAT(shown, ::testing::HasSubstr("designed by OpenMoji"));
    EXPECT_THAT(shown, ::testing::HasSubstr("CC BY-SA 4.0"));
    EXPECT_THAT(shown, ::testing::HasSubstr("SIL Open Font License"));
    EXPECT_THAT(shown, ::testing::HasSubstr("Bitstream Vera"));
    game.click("Canvas/boxes/credits/close");
    EXPECT_FALSE(game.shown("Canvas/boxes/credits"));
    for (const char* file : {"SOURCES.md", "openmoji-CC-BY-SA-4.0.txt",
                             "fonts-noto-core-OFL-1.1.txt", "fonts-dejavu-core-copyright.txt"})
        EXPECT_GT(fs::file_size(kContent / "credits" / file), 1000u) << file;
}

// Where the back key leads from each screen that is not a lesson: "" closes the app, "hint"
// shows the exit hint of the home menu.
TEST(MenuScenes, EveryScreenHasADrawnButtonThatGoesHome) {
    // A phone has no Escape key: the child leaves by what is drawn, at any time.
    for (const char* scene : {"apple", "opening", "lesson-intro", "result", "main", "L1", "L3-2",
                              "L9-4", "profiles", "progress", "tracing"}) {
        for (double after : {0.5, 7.0}) {
            SCOPED_TRACE(std::string(scene) + " after " + std::to_string(after) + " s");
            Game game;
            game.loadScene(scene);
            game.advance(after);
            GameObject* home = game.engine().findPath("Canvas/home");
            ASSERT_NE(home, nullptr);
            ASSERT_NE(home->get<Image>(), nullptr);
            EXPECT_EQ(home->get<Image>()->sprite(), "button-home");
            game.trace().clear();
            ASSERT_NE(home->get<Button>(), nullptr);
            EXPECT_TRUE(game.engine().tapButton(*home->get<Button>())) << game.traceText();
            game.advance(0.3);
            EXPECT_EQ(game.engine().activeSceneName(), "intro2") << game.traceText();
        }
    }
}

TEST(MenuScenes, EveryScreenAnswersTheBackKey) {
    struct Case {
        const char* scene;
        const char* to;
    };
    const Case cases[] = {{"apple", "intro2"},        {"contact", "intro2"},
                          {"gifts", "intro2"},        {"intro", ""},
                          {"intro2", "hint"},         {"leader board", "intro2"},
                          {"lesson-intro", "intro2"}, {"links", "intro2"},
                          {"main", "intro2"},         {"opening", "intro2"},
                          {"poem", "intro2"},         {"poem-exercise", "intro2"},
                          {"quiz", "intro2"},         {"result", "intro2"},
                          {"sentence", "intro2"},     {"share", "intro2"},
                          {"slider", "intro2"},       {"start", ""},
                          {"welcome", "slider"},      {"profiles", "intro2"},
                          {"progress", "intro2"},     {"tracing", "intro2"}};
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        covered.insert(c.scene);
        Game game;
        game.loadScene(c.scene);
        game.advance(0.2);
        game.trace().clear();
        game.back();
        game.advance(0.3);
        if (std::string(c.to).empty()) {
            EXPECT_TRUE(game.engine().quitRequested()) << game.traceText();
        } else if (std::string(c.to) == "hint") {
            EXPECT_TRUE(game.shown("Canvas/exit hint")) << game.traceText();
        } else {
            EXPECT_THAT(game.traced(std::string(" load - ") + c.to), ::testing::SizeIs(1))
                << game.traceText();
        }
    }
    covered.insert("parents gate");  // shown over the other screens, never a screen of its own
    for (const fs::path& path : sceneFiles()) {
        const std::string scene = path.stem().string();
        EXPECT_TRUE(lessonOf(scene) > 0 || covered.count(scene)) << scene << " is not checked";
    }
}

// The settings that name a file of the content folder, beside every component's "sprite": the
// pictures a component swaps in for another state (the mute button's muted face, the contact
// menu's open and closed button), the clips and the fonts. A component that gains such a
// setting belongs here.
struct NamedSetting {
    const char* type;  // the component; "" for any
    const char* setting;
    const char* folder;
    const char* extension;
};
constexpr NamedSetting kNamedSettings[] = {
    {"", "sprite", "sprites", ".png"},
    {"AudioController", "on", "sprites", ".png"},
    {"AudioController", "off", "sprites", ".png"},
    {"contactUs_Manager", "changebtn1", "sprites", ".png"},
    {"contactUs_Manager", "changebtn2", "sprites", ".png"},
    {"AudioSource", "clip", "sounds", ".ogg"},
    {"clickkeyboard", "m_Font", "fonts", ".ttf"},
};

// Every sprite, clip, font and video poster a scene names, in any state, as "kind name".
std::set<std::pair<std::string, std::string>> namedIn(const nlohmann::json& scene) {
    std::set<std::pair<std::string, std::string>> names;
    eachComponent(scene["objects"], [&](const nlohmann::json& c) {
        const std::string type = c.value("type", "");
        for (const NamedSetting& n : kNamedSettings) {
            if ((*n.type && type != n.type) || !c.contains(n.setting)) continue;
            // An empty sprite name draws nothing (a renderer that only keeps a rig from drawing).
            const std::string name = c[n.setting].get<std::string>();
            if (!name.empty()) names.insert({n.folder, name + n.extension});
        }
        if (type == "Text")
            names.insert({"fonts", c.value("font", std::string("default")) + ".ttf"});
        if (type == "VideoPlayer" && c.contains("url"))
            names.insert({"video", fs::path(c["url"].get<std::string>()).stem().string() + ".png"});
    });
    return names;
}

TEST(Content, EverySceneLoadsAndFindsEveryPictureAndSoundItNames) {
    ASSERT_TRUE(fs::is_directory(kContent)) << kContent << ": build the content target";
    std::vector<std::string> missing;
    for (const fs::path& path : sceneFiles()) {
        const std::string scene = path.stem().string();
        SCOPED_TRACE(scene);
        Game game;
        game.loadScene(scene);
        for (const auto& [folder, file] : namedIn(sceneFile(path)))
            if (!fs::is_regular_file(kContent / folder / file))
                missing.push_back(scene + ": " + folder + "/" + file);
    }
    EXPECT_THAT(missing, ::testing::IsEmpty())
        << "add rows to content/art.tsv (pictures) or content/sounds.tsv (sounds)";
}

// The quiz may ask any word it lists instead of its own: each has its picture, its voice (with
// its measured length) and its first letter's tile in the content.
TEST(Content, EveryWordTheQuizMayAskHasItsPictureVoiceAndLetter) {
    const ClipLengths lengths = ClipLengths::read(kContent / "clips.tsv");
    std::vector<std::string> words, missing;
    eachComponent(sceneFile(kSource / "scenes" / "quiz.json")["objects"],
                  [&](const nlohmann::json& c) {
                      if (c.value("type", "") == "QuizManager" && c.contains("words"))
                          words = c["words"].get<std::vector<std::string>>();
                  });
    EXPECT_EQ(words.size(), 55u) << "every word of content/words.tsv";
    for (const std::string& line : words) {
        std::istringstream in(line);
        std::string key, letter;
        in >> key >> letter;
        for (const fs::path& file : {fs::path("sprites") / (key + "-picture.png"),
                                     fs::path("sounds") / (key + "-complete.ogg"),
                                     fs::path("sprites") / ("letter-" + letter + ".png")})
            if (!fs::is_regular_file(kContent / file)) missing.push_back(file.string());
        if (!lengths.find(key + "-complete")) missing.push_back(key + "-complete length");
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

// An RtlText hands its UI text the shaped, visual form; a text that is also marked rightToLeft
// would be shaped and reversed a second time and come out backwards.
TEST(Content, NoTextIsShapedTwice) {
    std::vector<std::string> twice;
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& objects, const std::string& path) {
            for (const auto& o : objects) {
                const std::string at = path + "/" + o.value("name", std::string());
                bool filled = false, marked = false;
                for (const auto& c : o.value("components", nlohmann::json::array())) {
                    filled |= c.value("type", "") == "RtlText";
                    marked |= c.value("type", "") == "Text" && c.value("rightToLeft", false);
                }
                if (filled && marked) twice.push_back(at);
                if (o.contains("children")) walk(o["children"], at);
            }
        };
    for (const fs::path& path : sceneFiles()) walk(sceneFile(path)["objects"], path.stem());
    EXPECT_THAT(twice, ::testing::IsEmpty())
        << "drop \"rightToLeft\" where an RtlText fills the text";
}

TEST(Content, EveryClipHasItsMeasuredLength) {
    const ClipLengths lengths = ClipLengths::read(kContent / "clips.tsv");
    size_t clips = 0;
    for (const auto& e : fs::directory_iterator(kContent / "sounds")) {
        SCOPED_TRACE(e.path().string());
        ++clips;
        auto seconds = lengths.find(e.path().stem().string());
        ASSERT_TRUE(seconds.has_value());
        // A clip of sound is longer than its OGG headers; a voice is at least a syllable.
        EXPECT_GT(*seconds, 0.04f);
        EXPECT_LT(*seconds, 60.0f);
    }
    EXPECT_EQ(lengths.size(), clips);
}

TEST(Content, TheFontAndTheIconAreThere) {
    EXPECT_GT(fs::file_size(kContent / "fonts" / "default.ttf"), 10000u);
    EXPECT_TRUE(fs::is_regular_file(kContent / "sprites" / "zorano-icon.png"));
}

// The first bytes of a file.
std::string head(const fs::path& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

TEST(Content, PicturesArePngAndSoundsAreOggVorbis) {
    struct Folder {
        const char* name;
        const char* extension;
        std::string signature;  // at the start of every file
        std::string within;     // in the first page of every file
    };
    const Folder folders[] = {{"sprites", ".png", "\x89PNG\r\n\x1a\n", "IHDR"},
                              {"video", ".png", "\x89PNG\r\n\x1a\n", "IHDR"},
                              {"sounds", ".ogg", "OggS", "\x01vorbis"}};
    for (const Folder& f : folders) {
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(kContent / f.name)) {
            SCOPED_TRACE(e.path().string());
            ++files;
            EXPECT_EQ(e.path().extension(), f.extension);
            const std::string bytes = head(e.path(), 64);
            EXPECT_EQ(bytes.substr(0, f.signature.size()), f.signature);
            EXPECT_NE(bytes.find(f.within), std::string::npos);
        }
        EXPECT_GT(files, 0u) << f.name;
    }
}

// The program reads the content folder's clips.tsv, headless too: a clip plays for the length
// measured there, and for its scene's length when the folder has none.
TEST(Content, TheProgramPlaysEachClipForTheLengthItsContentMeasured) {
    double sceneGives = 0;  // the parrot's length in L1
    const nlohmann::json scene = sceneFile(kSource / "scenes" / "L1.json");
    for (const auto& o : scene["objects"])
        if (o["name"] == "toot")
            for (const auto& component : o["components"])
                if (component["type"] == "AudioSource") sceneGives = component["length"];
    ASSERT_GT(sceneGives, 0.6);
    struct Case {
        const char* clips;  // clips.tsv of the content folder; null: none
        double parrotFor;   // how long the parrot's voice plays
    };
    for (const Case& c :
         {Case{"clip\tseconds\nparrot-bravo\t0.5\n", 0.5}, Case{nullptr, sceneGives}}) {
        SCOPED_TRACE(c.clips ? "measured" : "no clips.tsv");
        TempFolder content, data;
        if (c.clips) std::ofstream(content.path() / "clips.tsv") << c.clips;
        const fs::path out = data.path() / "trace.txt";
        const std::string command = "'" ZORANO_BINARY "' --headless --no-network --scenes '" +
                                    (kSource / "scenes").string() + "' --content '" +
                                    content.path().string() + "' --data '" + data.path().string() +
                                    "' --first L1 --script '" +
                                    (kSource / "scenes" / "L1.solve.run").string() +
                                    "' --time-limit 8 > '" + out.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        double played = -1, ended = -1;
        for (std::string line; std::getline(in, line);) {
            if (played < 0 && line.find(" play toot parrot-bravo") != std::string::npos)
                played = std::stod(line);
            if (ended < 0 && line.find(" ended toot parrot-bravo") != std::string::npos)
                ended = std::stod(line);
        }
        ASSERT_GE(played, 0);
        ASSERT_GE(ended, 0);
        EXPECT_NEAR(ended - played, c.parrotFor, 1.5 / 60);
    }
}

// ---- every lesson scene, solved -------------------------------------------------------------

std::vector<std::string> solvedScenes() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kSource / "scenes")) {
        const std::string name = e.path().filename().string();
        const std::string suffix = ".solve.run";
        if (name.size() > suffix.size() && name.ends_with(suffix))
            out.push_back(name.substr(0, name.size() - suffix.size()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class LessonRun : public ::testing::TestWithParam<std::string> {};

TEST_P(LessonRun, IsSolvedByItsRunScriptThenOpensTheNextScene) {
    const std::string scene = GetParam();
    const nlohmann::json file = sceneFile(kSource / "scenes" / (scene + ".json"));
    std::string next;
    size_t letters = 0, cards = 0;
    for (const auto& o : file["objects"]) {
        if (o["name"] == "next")
            for (const auto& c : o["components"])
                if (c["type"] == "OpenLevel") next = c["levelName"];
        if (o["name"] == "pieces") letters = o["children"].size();
        if (o["name"] == "sentence")
            for (const auto& child : o["children"])
                if (child["name"] == "cards") cards = child["children"].size();
    }
    ASSERT_FALSE(next.empty());
    ASSERT_GE(letters, 1u);  // a first word may hold one letter to find, the rest given

    Game game;
    // The voices play for their measured lengths, as in the game.
    game.engine().useClipLengths(
        std::make_shared<const ClipLengths>(ClipLengths::read(kContent / "clips.tsv")));
    game.loadScene(scene);
    const fs::path path = kSource / "scenes" / (scene + ".solve.run");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    runScript(game.engine(), parseRunScript(text.str(), path.string()), 60);

    EXPECT_EQ(game.traced("snap pieces/").size(), letters) << game.traceText();
    EXPECT_EQ(game.traced("snap sentence/cards/").size(), cards);
    EXPECT_EQ(game.traced("rig toot win").size(), 2u) << "the word's win and the sentence's";
    EXPECT_EQ(game.traced("show sentence-stage").size(), 1u);
    EXPECT_EQ(game.traced("show next").size(), 1u);
    EXPECT_EQ(game.engine().activeSceneName(), next);
    // Each voice the scene plays ends before the next one starts and before the next word loads.
    EXPECT_EQ(game.traced("ended manager ").size(), 1u) << "the word's voice plays to its end";
    EXPECT_EQ(game.traced("ended sentence/manager ").size(), 1u)
        << "the sentence's voice plays to its end before the next word loads";
    // The music falls silent at the win; every voice, a piece's and a card's too, is said to
    // its end.
    std::vector<std::string> cut;
    for (const std::string& line : game.traced("stop "))
        if (line.find("lesson-music") == std::string::npos) cut.push_back(line);
    EXPECT_THAT(cut, ::testing::IsEmpty()) << "no voice is cut";
    const auto ended = game.traced("ended manager ");
    const auto translated = game.traced("play sounds/translation1 ");
    ASSERT_EQ(translated.size(), 1u);
    if (!ended.empty()) {
        EXPECT_LE(std::stod(ended[0]), std::stod(translated[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonRun, ::testing::ValuesIn(solvedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace zorano::testing

// The letter record names the letters as the content does: the same letters, names, joins and
// teaching order, so a piece's clip "letter-<name>" is always a letter of the record.
namespace zorano::testing {
namespace {
TEST(LetterTable, TheRecordsAlphabetIsTheContentsLetterTable) {
    const std::vector<Row> rows = table("letters.tsv");
    const auto& letters = shell::alphabet();
    ASSERT_EQ(letters.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].at("name"));
        EXPECT_EQ(letters[i].letter, rows[i].at("letter"));
        EXPECT_EQ(letters[i].name, rows[i].at("name"));
        EXPECT_EQ(letters[i].joinsNext, rows[i].at("joins") == "both");
        EXPECT_EQ(letters[i].taught, std::stoi(rows[i].at("taught")));
    }
}
}  // namespace
}  // namespace zorano::testing
