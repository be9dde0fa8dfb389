// One voice at a time: the clips the content's table calls voices go through the one speech
// channel, where a voice asked for while another speaks waits for it; effects play over a voice
// and music ducks under it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;

// Three voices (1 s, 2 s and 0.5 s), an effect and music, each on its own object.
class Speech : public ::testing::Test {
protected:
    void SetUp() override {
        auto table = std::make_shared<ClipLengths>();
        table->set("name", 1.0f, ClipKind::voice);
        table->set("bravo", 2.0f, ClipKind::voice);
        table->set("word", 0.5f, ClipKind::voice);
        table->set("squeak", 0.25f, ClipKind::effect);
        table->set("tune", 4.0f, ClipKind::music);
        game.engine().useClipLengths(table);
        game.load(R"({"objects": [
          {"name": "piece", "components": [{"type": "AudioSource", "clip": "name"}]},
          {"name": "parrot", "components": [{"type": "AudioSource", "clip": "bravo"}]},
          {"name": "card", "components": [{"type": "AudioSource", "clip": "word"}]},
          {"name": "hurry", "components": [
            {"type": "AudioSource", "clip": "word", "cutsIn": true}]},
          {"name": "squeak", "components": [{"type": "AudioSource", "clip": "squeak"}]},
          {"name": "music", "components": [
            {"type": "AudioSource", "clip": "tune", "loop": true, "playOnAwake": true}]}
        ]})");
    }
    AudioSource& source(const std::string& name) { return game.get<AudioSource>(name); }
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (const std::string& line : game.trace().lines())
            if (line.find(" music ") == std::string::npos &&
                (line.find(" play ") != std::string::npos ||
                 line.find(" wait ") != std::string::npos ||
                 line.find(" stop ") != std::string::npos ||
                 line.find(" ended ") != std::string::npos))
                out.push_back(line);
        return out;
    }
    Game game{{}, probeRegistry()};
};

TEST_F(Speech, AVoiceAskedForWhileAnotherSpeaksWaitsForItsEndAndEffectsPlayOver) {
    source("piece").play();
    game.advance(0.5);
    source("parrot").play();
    source("card").play();
    source("squeak").play();
    EXPECT_TRUE(source("parrot").isPlaying()) << "waiting counts for the scene";
    EXPECT_FALSE(source("parrot").isSounding()) << "but is not heard";
    game.advance(4);
    EXPECT_THAT(heard(), ElementsAre("0.000 play piece name", "0.500 wait parrot bravo",
                                     "0.500 wait card word", "0.500 play squeak squeak",
                                     "0.750 ended squeak squeak", "1.000 ended piece name",
                                     "1.000 play parrot bravo", "3.000 ended parrot bravo",
                                     "3.000 play card word", "3.500 ended card word"));
}

TEST_F(Speech, AVoiceAskedForAgainWhileItSpeaksOrWaitsIsSaidOnce) {
    source("piece").play();
    source("parrot").play();
    game.advance(0.5);
    source("piece").play();
    source("parrot").play();
    game.advance(3);
    EXPECT_THAT(heard(), ElementsAre("0.000 play piece name", "0.000 wait parrot bravo",
                                     "1.000 ended piece name", "1.000 play parrot bravo",
                                     "3.000 ended parrot bravo"));
}

TEST_F(Speech, AVoiceThatCutsInStopsTheSpeakerAndTheLineKeepsItsTurn) {
    source("parrot").play();
    source("card").play();
    game.advance(0.5);
    source("hurry").play();
    game.advance(2);
    EXPECT_THAT(heard(), ElementsAre("0.000 play parrot bravo", "0.000 wait card word",
                                     "0.500 stop parrot bravo", "0.500 play hurry word",
                                     "1.000 ended hurry word", "1.000 play card word",
                                     "1.500 ended card word"));
}

TEST_F(Speech, AVoiceStoppedOrHiddenLeavesTheChannelToTheNextInLine) {
    source("parrot").play();
    source("card").play();
    source("piece").play();
    game.advance(0.5);
    game.object("card").setActive(false);  // hidden while it waits: out of the line
    source("parrot").stop();               // the next in line speaks at once
    game.advance(2);
    EXPECT_THAT(
        heard(),
        ElementsAre("0.000 play parrot bravo", "0.000 wait card word", "0.000 wait piece name",
                    "0.500 stop card word (waiting, hidden)", "0.500 stop parrot bravo",
                    "0.500 play piece name", "1.500 ended piece name"));
}

TEST_F(Speech, MusicIsHeardTwelveDecibelsQuieterWhileVoicesSpeakAndComesBackAfter) {
    AudioSource& music = source("music");
    ASSERT_TRUE(music.isSounding());
    EXPECT_FLOAT_EQ(music.heardVolume(), 1.0f);
    source("piece").play();
    source("card").play();
    source("squeak").play();
    std::vector<float> heardVolumes;
    for (double t : {0.5, 1.2, 1.6})  // the name, the word after it, then quiet
        game.advanceTo(t), heardVolumes.push_back(music.heardVolume());
    EXPECT_THAT(heardVolumes, ElementsAre(0.25f, 0.25f, 1.0f));
    EXPECT_LE(20 * std::log10(kDuckUnderVoice), -12.0f);
    EXPECT_FLOAT_EQ(source("squeak").heardVolume(), 1.0f) << "effects are not ducked";
}

// The voice speaking is freed with its scene: the next scene's voice is not kept waiting for a
// voice that no longer exists.
TEST_F(Speech, AVoiceFreedWithItsSceneLeavesTheChannelFree) {
    source("parrot").play();
    game.advance(0.5);
    game.load(R"({"objects": [{"name": "hello", "components": [
        {"type": "AudioSource", "clip": "word", "playOnAwake": true}]}]})",
              "next");
    EXPECT_TRUE(game.get<AudioSource>("hello").isSounding());
}

// A voice kept across the load (DontDestroy) that waited for a voice of the scene left behind
// takes its turn in the next scene.
TEST(SpeechAcrossLoads, AKeptVoiceThatWaitedForAFreedOneSpeaksInTheNextScene) {
    Game game;  // every component, the shell's DontDestroy too
    auto table = std::make_shared<ClipLengths>();
    table->set("bravo", 2.0f, ClipKind::voice);
    table->set("word", 0.5f, ClipKind::voice);
    game.engine().useClipLengths(table);
    game.load(R"({"objects": [
      {"name": "parrot", "components": [
        {"type": "AudioSource", "clip": "bravo", "playOnAwake": true}]},
      {"name": "guide", "components": [{"type": "DontDestroy"},
        {"type": "AudioSource", "clip": "word"}]}
    ]})");
    AudioSource& guide = game.get<AudioSource>("guide");
    guide.play();
    game.advance(0.5);
    EXPECT_TRUE(guide.isWaiting());
    game.load(R"({"objects": []})", "next");
    game.frames(2);
    EXPECT_TRUE(guide.isSounding());
    game.advance(1);
    EXPECT_EQ(game.traced("ended guide word").size(), 1u) << game.traceText();
}

}  // namespace
}  // namespace zorano::testing
