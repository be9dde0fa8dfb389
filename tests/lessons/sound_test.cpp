// The music switches of the menu and game scenes and the master mute, with the preference store
// and the flag file on disk.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
}  // namespace zorano::testing
