// The music switches of the menu and game scenes and the master mute, with the preference store
// and the flag file on disk.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lessons/sound.h"
#include "platform/audio.h"
#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/render.h"
#include "platform/sqlite_preferences.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

// A game scene: the music (playing from the load or silent, as the scene sets it), its play and
// stop buttons (both shown, so any change shows) and the game variant of the sound manager.
std::string gameScene(bool musicOnAwake = false) {
    // The flag is spliced in as a bare word, so the JSON holds a boolean and not a string. With
    // ismain false the manager is handed the two buttons, but no music by name.
    return std::string(R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "lesson", "loop": true,
                                    "playOnAwake": )") +
           (musicOnAwake ? "true" : "false") + R"(}]},
  {"name": "play button"}, {"name": "stop button"},
  {"name": "sound", "components": [{"type": "soundManager", "ismain": false,
                                    "playy": "play button", "pouse": "stop button"}]}
]})";
}

// The menu variant sets ismain to true and names its music in bksound; it has no buttons to
// switch.
std::string menuScene(bool musicOnAwake = false) {
    return std::string(R"({"objects": [
  {"name": "menu music", "components": [{"type": "AudioSource", "clip": "menu", "loop": true,
                                         "playOnAwake": )") +
           (musicOnAwake ? "true" : "false") + R"(}]},
  {"name": "sound", "components": [{"type": "soundManager", "ismain": true, "bksound": "menu music"}]}
]})";
}

// The button gets no position, and the tests press it at {0, 0}. The scene has no music, so the
// mute shows only in the master volume and the sprite.
constexpr const char* kMuteScene = R"({"objects": [
  {"name": "mute", "components": [{"type": "SpriteRenderer", "sprite": "scene face"},
    {"type": "BoxCollider2D"}, {"type": "AudioController", "on": "sound-on", "off": "sound-off"}]}
]})";

// `sceneMusic` is the music as the scene starts it: 0 must start silent music, 1 must stop
// playing music, and any other value must leave either as it is.
TEST(SoundManagerTest, AGameSceneAppliesTheSavedGameMusic) {
    struct Case {
        std::optional<int> stored;
        bool sceneMusic;
        bool playing, playShown, stopShown;
    };
    // The stored number reads as "stopped": 0 or nothing stored plays the music and shows the stop
    // button, 1 silences it and shows the play button. Each of these rows starts the music in the
    // opposite state, so the manager has to act. With 2 both buttons stay shown, as the scene set
    // them.
    for (const Case& c : {Case{std::nullopt, false, true, false, true},
                          Case{0, false, true, false, true}, Case{1, true, false, true, false},
                          Case{2, false, false, true, true}, Case{2, true, true, true, true}}) {
        SCOPED_TRACE((c.stored ? std::to_string(*c.stored) : "absent") +
                     (c.sceneMusic ? ", scene plays" : ", scene silent"));
        // A new game for each row starts with an empty store, which the "absent" row depends on.
        Game game;
        if (c.stored) game.prefs().setInt("bksoundgame", *c.stored);
        // A 1 under the menu's key would silence the music if the manager read the wrong key, and
        // the first two rows would fail.
        game.prefs().setInt("bksound", 1);  // the menu's choice has no say here
        game.load(gameScene(c.sceneMusic));
        EXPECT_EQ(game.get<AudioSource>("Music").isPlaying(), c.playing);
        EXPECT_EQ(game.shown("play button"), c.playShown);
        EXPECT_EQ(game.shown("stop button"), c.stopShown);
    }
}

TEST(SoundManagerTest, AMenuSceneAppliesTheSavedMenuMusic) {
    struct Case {
        std::optional<int> stored;
        bool sceneMusic;
        bool playing;
    };
    for (const Case& c : {Case{std::nullopt, false, true}, Case{0, false, true},
                          Case{1, true, false}, Case{2, false, false}, Case{2, true, true}}) {
        SCOPED_TRACE((c.stored ? std::to_string(*c.stored) : "absent") +
                     (c.sceneMusic ? ", scene plays" : ", scene silent"));
        Game game;
        if (c.stored) game.prefs().setInt("bksound", *c.stored);
        // The same check the other way round: the game's key says stopped while the menu's rows
        // with 0 or nothing stored must play.
        game.prefs().setInt("bksoundgame", 1);
        game.load(menuScene(c.sceneMusic));
        EXPECT_EQ(game.get<AudioSource>("menu music").isPlaying(), c.playing);
    }
}

TEST(SoundManagerTest, StoppedGameMusicStaysStoppedInLaterScenesAndRuns) {
    Game game;
    game.load(gameScene(), "lesson one");
    game.get<lessons::soundManager>("sound").pousee();
    EXPECT_FALSE(game.get<AudioSource>("Music").isPlaying());
    EXPECT_TRUE(game.shown("play button"));
    EXPECT_FALSE(game.shown("stop button"));

    // This scene's music is silent at load and would be started if nothing or 0 were stored, so
    // silence here proves that the stop was saved and read back.
    game.load(gameScene(), "lesson two");
    EXPECT_FALSE(game.get<AudioSource>("Music").isPlaying());
    game.load(menuScene(), "menu");
    EXPECT_TRUE(game.get<AudioSource>("menu music").isPlaying()) << "the menu music is its own";

    // The restart begins a new run in a shipped scene, so the choice must come from the store and
    // not from memory.
    game.restart("lesson-intro");
    EXPECT_FALSE(game.get<AudioSource>("Music").isPlaying());
    game.click("music buttons/play");
    EXPECT_TRUE(game.get<AudioSource>("Music").isPlaying());
    EXPECT_FALSE(game.shown("music buttons/play"));
    EXPECT_TRUE(game.shown("music buttons/stop"));
    EXPECT_EQ(game.prefs().getInt("bksoundgame"), 0);
}

TEST(SoundManagerTest, ThePlayAndStopButtonsSaveTheChoiceAtOnce) {
    Game game;
    game.load(gameScene(true));
    auto& sound = game.get<lessons::soundManager>("sound");
    // The music plays at first, so stopping and then playing each change the state, and each must
    // write its own value.
    for (int stored : {1, 0}) {
        if (stored == 1)
            sound.pousee();
        else
            sound.play();
        // A second store is opened on the same file while the game still runs, so it sees only
        // what has already been written out.
        SqlitePreferences onDisk(preferencesFile(game.dataDir()));  // what a kill would leave
        EXPECT_EQ(onDisk.getInt("bksoundgame"), stored);
        // hasKey tells a written 0 from a key that was never saved.
        EXPECT_TRUE(onDisk.hasKey("bksoundgame"));
    }
}

TEST(SoundManagerTest, AGameSceneWithoutMusicStillStartsAndSwitchesItsButtons) {
    Game game;
    // The scene has no AudioSource and leaves ismain out. The choice still lands under
    // bksoundgame, so without the flag the manager acts as the game variant.
    game.load(R"({"objects": [{"name": "play button"}, {"name": "stop button"},
      {"name": "sound", "components": [{"type": "soundManager", "playy": "play button",
                                        "pouse": "stop button"}]}]})");
    game.get<lessons::soundManager>("sound").pousee();
    EXPECT_TRUE(game.shown("play button"));
    EXPECT_EQ(game.prefs().getInt("bksoundgame"), 1);
}

TEST(AudioControllerTest, NothingStoredMeansSound) {
    Game game;
    game.load(kMuteScene);
    EXPECT_EQ(game.engine().masterVolume(), 1.0f);
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-on");
}

TEST(AudioControllerTest, ThePressShrinksTheButtonAndTheReleaseToggles) {
    Game game;
    game.load(kMuteScene);
    game.down({0, 0});
    // Several frames with the finger held down show that holding neither toggles nor repeats
    // anything.
    game.frames(3);
    EXPECT_EQ(game.object("mute").transform().localScale(), (Vec3{0.9f, 0.9f, 1}));
    EXPECT_EQ(game.engine().masterVolume(), 1.0f) << "nothing changes while the finger is down";
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-on");

    // The toggle belongs to the release: scale, volume and sprite all change within one frame of
    // it.
    game.up();
    game.frames(1);
    EXPECT_EQ(game.object("mute").transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(game.engine().masterVolume(), 0.0f);
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-off");
    // Already on disk, as if the app were killed right after the press.
    EXPECT_TRUE(FileFlagStore(flagFile(game.dataDir())).get("Mute", false));

    game.tap({0, 0});
    EXPECT_EQ(game.engine().masterVolume(), 1.0f);
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-on");
    // The default passed to get is the opposite of the value expected, here and in the check after
    // the first release, so a flag missing from the file fails the test.
    EXPECT_FALSE(FileFlagStore(flagFile(game.dataDir())).get("Mute", true));
}

TEST(AudioControllerTest, MuteSurvivesSceneChangesRestartsAndAClearedStore) {
    Game game;
    game.load(kMuteScene, "first");
    // One tap from the unmuted start leaves the game muted, and no later step touches the button
    // again.
    game.tap({0, 0});
    game.load(kMuteScene, "second");
    EXPECT_EQ(game.engine().masterVolume(), 0.0f);
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-off");

    game.prefs().deleteAll();  // the mute lives in the flag file only
    // The restart comes after the store was emptied, so the mute found in the new run can only
    // have come from the flag file.
    game.restart("lesson-intro");
    EXPECT_EQ(game.engine().masterVolume(), 0.0f);
    EXPECT_EQ(game.get<SpriteRenderer>("mute").sprite(), "sound-off");
    // Mute sets the master volume and leaves the source alone. The emptied store also holds no
    // music choice, which means playing.
    EXPECT_TRUE(game.get<AudioSource>("Music").isPlaying())
        << "muted, the music settings still apply";
}

// ---- the shipped scenes: each switch silences, on every screen, the music it is for -------

namespace fs = std::filesystem;

// What the switches control in a scene file: the menu music a menu sound manager starts, and
// "Music" where a game sound manager stands; and the scene's looping music clips ("…-music").
struct SceneMusic {
    std::set<std::string> menu;      // paths of the menu music
    bool game = false;               // "Music" answers the game switch
    std::vector<std::string> loops;  // paths of the objects playing a "…-music" clip in a loop
};

SceneMusic musicOf(const fs::path& file) {
    SceneMusic out;
    std::ifstream in(file);
    const auto scene = nlohmann::json::parse(in);
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& object, const std::string& parent) {
            const std::string path =
                (parent.empty() ? "" : parent + "/") + object.value("name", std::string());
            for (const auto& c : object.value("components", nlohmann::json::array())) {
                const std::string type = c.value("type", std::string());
                if (type == "soundManager" && c.value("ismain", false))
                    out.menu.insert(c.value("bksound", std::string()));
                if (type == "soundManager" && !c.value("ismain", false)) out.game = true;
                const std::string clip = c.value("clip", std::string());
                if (type == "AudioSource" && c.value("loop", false) && clip.size() > 6 &&
                    clip.ends_with("-music"))
                    out.loops.push_back(path);
            }
            for (const auto& child : object.value("children", nlohmann::json::array()))
                walk(child, path);
        };
    for (const auto& object : scene["objects"]) walk(object, "");
    return out;
}

// Plays a shipped scene through the runner, headless, on the data folder; its trace.
std::string playScene(const std::string& scene, const fs::path& data) {
    const fs::path scenes = fs::path(ZORANO_SOURCE_DIR) / "scenes";
    fs::path script = scenes / (scene + ".run");
    if (!fs::exists(script)) script = scenes / (scene + ".solve.run");
    std::string command = std::string("'") + ZORANO_BINARY + "' --scenes '" + scenes.string() +
                          "' --first '" + scene + "' --data '" + data.string() +
                          "' --time-limit 40 --no-network";
    if (fs::exists(script)) command += " --script '" + script.string() + "'";
    command += " 2>&1";
    std::string trace;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), out)) > 0;)
            trace.append(chunk.data(), n);
        pclose(out);
    }
    return trace;
}

// Whether the trace has `object` starting to play in the scene `scene`, before a switch is
// pressed (a run script may play with them).
bool startsIn(const std::string& trace, const std::string& scene, const std::string& object) {
    double pressed = 1e9;  // when the run pressed a switch
    if (auto at = trace.find(" pref bksound"); at != std::string::npos) {
        const auto from = trace.rfind('\n', at);
        pressed = std::atof(trace.c_str() + (from == std::string::npos ? 0 : from + 1));
    }
    std::istringstream lines(trace);
    std::string current;
    const std::string quoted =
        object.find(' ') == std::string::npos ? object : "\"" + object + "\"";
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
            std::atof(line.c_str()) >= pressed)
            break;
        if (auto at = line.find(" loaded - "); at != std::string::npos)
            current = line.substr(at + 10);
        if (current == scene && line.find(" play " + quoted + " ") != std::string::npos)
            return true;
    }
    return false;
}

TEST(MusicSwitches, EveryShippedSceneIsSilentInWhatEachSwitchOffControls) {
    const fs::path scenes = fs::path(ZORANO_SOURCE_DIR) / "scenes";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scenes))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 60u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const SceneMusic music = musicOf(scenes / (name + ".json"));
        // Every looping music of a screen answers a switch.
        for (const std::string& path : music.loops)
            EXPECT_TRUE(music.menu.count(path) || (music.game && path == "Music"))
                << path << " plays music that no switch controls";
        if (music.menu.empty() && !music.game) continue;
        struct Switch {
            const char* key;
            bool game;
        };
        for (Switch off : {Switch{"bksound", false}, Switch{"bksoundgame", true}}) {
            SCOPED_TRACE(off.key);
            TempFolder data;
            {
                SqlitePreferences prefs(preferencesFile(data.path()));
                prefs.setInt(off.key, 1);
                prefs.save();
            }
            const std::string trace = playScene(name, data.path());
            ASSERT_NE(trace.find("loaded - " + name), std::string::npos) << trace;
            // What this switch controls stays silent; what the other one controls plays.
            if (music.game) {
                EXPECT_EQ(startsIn(trace, name, "Music"), !off.game) << trace;
            }
            for (const std::string& menu : music.menu)
                EXPECT_EQ(startsIn(trace, name, menu), off.game) << trace;
        }
    }
}

}  // namespace
}  // namespace zorano::testing
