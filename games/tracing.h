#pragma once
// The tracing board: the child writes a letter stroke by stroke with a finger.
//
// The board shows the letter's pale track. The start of the next stroke pulses; after 3 s
// without a touch a hand draws the stroke; on a letter's first try small arrows along its
// strokes show their way. The finger's ink follows it, smooth at any speed (a curve through its
// samples). A stroke followed to its end snaps to its clean shape with a sound; leaving the band
// or going back gives a soft sound and the ink goes back to the last checkpoint reached, where
// the next touch goes on. A dot is a tap or a short stroke at its place. At the letter's end the
// voice says it, the ink turns into the printed letter and the child is praised; then the next
// letter of the round comes, and one traced with many mistakes comes again at the round's end.
// Each letter's result goes to the preference store (games/tracing_record.h).
//
// The round: the scene's `letter`, or the letter a lesson asked for (the preference
// "tracingLetter", taken once), in each of its forms; else every letter, in teaching order.
// The board sits on a world object whose box collider covers the track and takes the touches;
// only the first finger counts (the window's input takes no other).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "games/tracing_judge.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ink.h"
#include "platform/registry.h"
#include "platform/task.h"

namespace zorano::games {

// The letters of content/letters.tsv as the game knows them.
struct AlphabetLetter {
    std::string letter, name;
    int taught = 0;  // its place in the teaching order
};
const std::vector<AlphabetLetter>& alphabet();
const AlphabetLetter* findLetter(const std::string& letterOrName);
// The game's stroke table (content/strokes.tsv, built in).
const StrokeTable& strokeTable();

// The tracing board's picture: canvas units per font unit, and the side of the square track
// picture in font units, centred on the middle of the letter's strokes.
constexpr float kBoardScale = 0.6f;
constexpr float kBoardSide = 1300;

class TracingBoard : public Component {
public:
    static void describe(Describe<TracingBoard>& d);

    GameObject* board = nullptr;    // its Image shows the track, its Ink the ink and the hints
    GameObject* printed = nullptr;  // an Image for the printed letter; its Animator plays "in"
    GameObject* hand = nullptr;     // an Image of a hand that draws the stroke as a hint
    GameObject* praise = nullptr;   // shown with the praise
    AudioSource* snapSound = nullptr;
    AudioSource* slipSound = nullptr;
    AudioSource* praiseSound = nullptr;
    AudioSource* voice = nullptr;  // says the letter ("letter-<name>")
    std::string letter;            // one letter (or its name) to write; "" for the round
    std::string homeScene = "intro2";

    void start() override;
    void update() override;
    void onPointerDown() override;
    void onPointerUp() override;

    static constexpr double kHintAfter = 3.0;  // seconds without a touch before the hand shows
    static constexpr int kManyMistakes = 3;    // a letter with as many comes again

private:
    struct Turn {
        const AlphabetLetter* letter;
        std::string form;
        bool again = false;
    };
    void showTurn();
    void touchDown(Vec2 screen);
    void touchMove(Vec2 screen);
    void touchUp();
    void slip(StrokeFollower::Step why);
    void strokeDone();
    Task letterDone();
    Vec2 fontPoint(Vec2 screen) const;  // a window point in the font's units of the letter
    Vec2 boardPoint(Vec2 font) const;   // a font point in canvas units from the board's middle
    void drawInk();

    std::vector<Turn> round_;
    std::size_t turn_ = 0;
    const LetterStrokes* strokes_ = nullptr;
    Vec2 centre_{};
    std::size_t stroke_ = 0;
    std::optional<StrokeFollower> follower_;
    std::vector<Vec2> touch_;  // this touch's ink, canvas units
    bool touching_ = false, spent_ = false, finished_ = false;
    bool downThisFrame_ = false, upThisFrame_ = false;
    std::size_t downIndex_ = 0, upIndex_ = 0;  // in this frame's pointer path
    int tries_ = 0, mistakes_ = 0;
    double shownAt_ = 0, lastTouch_ = 0;
};

// A lesson's way to the tracing board: open() writes its letter (a name of content/letters.tsv)
// under the preference "tracingLetter", which the board takes, and opens the scene "tracing".
class TracingOpener : public Component {
public:
    static void describe(Describe<TracingOpener>& d);
    std::string letter;
    void open();
};

}  // namespace zorano::games
