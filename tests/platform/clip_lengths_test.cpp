// The measured clip lengths of the content: read from clips.tsv, they override the lengths the
// scenes give, so a source plays its clip to the clip's real end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;

TEST(ClipLengths, ReadsEveryGoodLineAndLogsTheOthersWithTheirLineNumbers) {
    struct Case {
        const char* line;
        bool kept;
    };
    // A line holds a name, a length and, if wanted, a kind, parted by tabs. A closing \r is
    // tolerated, with or without a kind. The length must be a whole, positive number: zero,
    // negative, nan and "1.5s" all fail. An unknown or empty kind drops the whole line, even
    // though its 2.9 alone would be good.
    const Case cases[] = {{"parrot-bravo\t2.928", true},
                          {"one\t1", true},
                          {"windows\t0.5\r", true},
                          {"no-tab 1.5", false},
                          {"\t1.5", false},
                          {"zero\t0", false},
                          {"negative\t-1", false},
                          {"words\tlong", false},
                          {"trailing\t1.5s", false},
                          {"nan\tnan", false},
                          {"bravo\t2.9\tvoice", true},
                          {"song\t3\tmusic\r", true},
                          {"squeak\t0.2\teffect", true},
                          {"bravo\t2.9\tspeech", false},
                          {"bravo\t2.9\t", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        ClipLengths lengths = ClipLengths::parse(
            std::string("clip\tseconds\n# a comment\n") + c.line + "\n", "content/clips.tsv");
        EXPECT_EQ(lengths.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // The log must stay empty here, so neither the header nor the comment line may be
            // reported as a bad line.
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(log.has("content/clips.tsv line 3", "left out"));
        }
    }
    ClipLengths lengths = ClipLengths::parse("clip\tseconds\nparrot-bravo\t2.928\n", "x");
    EXPECT_FLOAT_EQ(*lengths.find("parrot-bravo"), 2.928f);
    // Names match whole: "parrot" is only the start of a stored name and finds nothing.
    EXPECT_FALSE(lengths.find("parrot").has_value());
    EXPECT_EQ(lengths.kind("parrot-bravo"), ClipKind::unknown);
    lengths = ClipLengths::parse("clip\tseconds\tkind\nbravo\t2.9\tvoice\nsong\t3\tmusic\n", "x");
    EXPECT_EQ(lengths.kind("bravo"), ClipKind::voice);
    EXPECT_EQ(lengths.kind("song"), ClipKind::music);
    EXPECT_FLOAT_EQ(*lengths.find("song"), 3.0f);
}

TEST(ClipLengths, AMissingFileGivesNoLengths) {
    TempFolder folder;
    LogCapture log;
    EXPECT_EQ(ClipLengths::read(folder.path() / "clips.tsv").size(), 0u);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(folder.path() / "clips.tsv") << "clip\tseconds\nsong\t3.25\n";
    EXPECT_FLOAT_EQ(*ClipLengths::read(folder.path() / "clips.tsv").find("song"), 3.25f);
}

// A voice whose scene gives 1 s but lasts 2.5 s plays for 2.5 s; a clip the content has not
// measured keeps its scene's length; a looping one loops over its measured length; a source
// played by another component before it is awake plays for the measured length too.
TEST(ClipLengths, ASourcePlaysItsClipForItsMeasuredLength) {
    auto measured = std::make_shared<ClipLengths>();
    // "squeak" is left out on purpose, so that it falls back to its scene's 0.5 s.
    measured->set("bravo", 2.5f);
    measured->set("music", 4.0f);
    Game game{{}, probeRegistry()};
    // Set before the load, so that the lengths are in place when the playOnAwake sources start.
    game.engine().useClipLengths(measured);
    game.load(R"({"objects": [
      {"name": "parrot", "components": [
        {"type": "AudioSource", "clip": "bravo", "length": 1, "playOnAwake": true}]},
      {"name": "squeak", "components": [
        {"type": "AudioSource", "clip": "squeak", "length": 0.5, "playOnAwake": true}]},
      {"name": "music", "components": [
        {"type": "AudioSource", "clip": "music", "length": 2, "loop": true, "playOnAwake": true}]},
      {"name": "later", "active": false, "components": [
        {"type": "AudioSource", "clip": "bravo", "length": 1}]}
    ]})");
    AudioSource& later = game.get<AudioSource>("later");
    // The object is inactive, so this call reaches the source before it is awake; 2.5 rather than
    // the scene's 1 must already count.
    later.play();
    EXPECT_FLOAT_EQ(later.clipLength(), 2.5f);
    EXPECT_FLOAT_EQ(game.get<AudioSource>("music").clipLength(), 4.0f);
    game.advance(3);
    // The list is exact: by 3 s neither the looping music nor "later" may have reported an end.
    EXPECT_THAT(game.traced("ended"),
                ElementsAre("0.500 ended squeak squeak", "2.500 ended parrot bravo"));
    EXPECT_TRUE(game.get<AudioSource>("music").isPlaying());
    // At 3 s the music is still in its first pass of 4 s; looping over the scene's 2 s would put
    // it at 1.0.
    EXPECT_NEAR(game.get<AudioSource>("music").position(), 3.0, 0.02);
}

TEST(ClipLengths, WithoutMeasuredLengthsTheScenesLengthsCount) {
    Game game{{}, probeRegistry()};
    game.load(R"({"objects": [{"name": "parrot", "components": [
        {"type": "AudioSource", "clip": "bravo", "length": 1, "playOnAwake": true}]}]})");
    // Running on to 1.5 s shows that the end is traced at the clip's own 1.000, not at the moment
    // the advance stops.
    game.advance(1.5);
    EXPECT_THAT(game.traced("ended"), ElementsAre("1.000 ended parrot bravo"));
}

}  // namespace
}  // namespace zorano::testing
