/*
 * Runs the letter-tracing round: picks the letters, judges the finger's strokes, draws the ink and
 * records each finished letter. start queues turns in round_ and showTurn resets the state for one
 * of them. The pointer callbacks only note indexes into the frame's pointer path, which update
 * replays through touchDown, touchMove and touchUp. These feed follower_ in font coordinates, and
 * its answers lead to slip or strokeDone. The last stroke starts letterDone, which records,
 * praises and moves on to the next turn or the home scene.
 */
#include "games/tracing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "games/tracing_record.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/layout.h"
#include "platform/log.h"
#include "platform/scene_refs.h"
#include "platform/ui.h"
#include "shell/progress.h"

namespace zorano::games {

namespace {

// The included file supplies a string literal, so the table is part of the program and views into
// it stay valid for its whole run.
constexpr std::string_view kLetterTable =
#include "letters_table.inc"
    ;
constexpr std::string_view kStrokeTable =
#include "strokes_table.inc"
    ;

// These strings are also keys into the stroke table, parts of the picture names and the values
// letterDone compares, so a change here has to be made there too. Their order is the order in
// which a single letter's forms are written.
constexpr const char* kForms[] = {"isolated", "initial", "medial", "final"};

// The ink's looks, canvas units and colours.
constexpr float kInkWidth = 58;
constexpr Color kInk{0.16f, 0.35f, 0.75f, 1};        // the child's ink
constexpr Color kDoneInk{0.12f, 0.55f, 0.28f, 1};    // a stroke done, in its clean shape
constexpr Color kArrow{0.95f, 0.55f, 0.15f, 0.85f};  // the first try's arrows
constexpr Color kStart{0.95f, 0.35f, 0.25f, 0.9f};   // where the next stroke starts

// Splits at tabs and keeps empty cells: n tabs give n + 1 cells, so "a", two tabs, "b" gives "a",
// "" and "b". The cells are views into the line, not copies.
std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('\t', from)) != std::string_view::npos; from = at + 1)
        out.push_back(line.substr(from, at - from));
    out.push_back(line.substr(from));
    return out;
}

}  // namespace

// Parsed on the first call and kept in a static that is not changed afterwards, so the pointers to
// its letters held by findLetter's callers and by round_ stay valid.
const std::vector<AlphabetLetter>& alphabet() {
    static const std::vector<AlphabetLetter> letters = [] {
        std::vector<AlphabetLetter> out;
        bool header = true;
        std::size_t from = 0;
        while (from < kLetterTable.size()) {
            std::size_t end = kLetterTable.find('\n', from);
            // A last line without a newline ends at the table's end; `from` then passes the size
            // and the loop stops.
            if (end == std::string_view::npos) end = kLetterTable.size();
            std::string_view line = kLetterTable.substr(from, end - from);
            from = end + 1;
            if (line.empty() || line.front() == '#') continue;
            // The first line that is neither empty nor a # comment is the column header, skipped
            // once.
            if (std::exchange(header, false)) continue;
            auto c = cells(line);
            if (c.size() < 5) continue;
            int taught = 0;
            // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. An empty cell
            // leaves 0, which sorts the letter first.
            for (char ch : c[4]) taught = taught * 10 + (ch - '0');
            out.push_back({std::string(c[0]), std::string(c[1]), taught});
        }
        return out;
    }();
    return letters;
}

const AlphabetLetter* findLetter(const std::string& letterOrName) {
    for (const AlphabetLetter& l : alphabet())
        if (l.letter == letterOrName || l.name == letterOrName) return &l;
    return nullptr;
}

const StrokeTable& strokeTable() {
    static const StrokeTable table = [] {
        std::vector<std::string> errors;
        StrokeTable t = readStrokeTable(kStrokeTable, errors);
        // Errors are only logged; whatever the reader returned is still used.
        for (const std::string& e : errors) devlog::warning("strokes.tsv: " + e);
        return t;
    }();
    return table;
}

void TracingBoard::describe(Describe<TracingBoard>& d) {
    d.setting("board", &TracingBoard::board);
    d.setting("printed", &TracingBoard::printed);
    d.setting("hand", &TracingBoard::hand);
    d.setting("praise", &TracingBoard::praise);
    d.setting("snapSound", &TracingBoard::snapSound);
    d.setting("slipSound", &TracingBoard::slipSound);
    d.setting("praiseSound", &TracingBoard::praiseSound);
    d.setting("voice", &TracingBoard::voice);
    d.setting("letter", &TracingBoard::letter);
    d.setting("homeScene", &TracingBoard::homeScene);
}

void TracingOpener::describe(Describe<TracingOpener>& d) {
    d.setting("letter", &TracingOpener::letter);
    d.op("open", &TracingOpener::open);
}

// Hands the letter over through the preferences, since the board belongs to the scene loaded next.
// TracingBoard::start reads the same key, so the two must agree. An empty letter leads to the
// whole round.
void TracingOpener::open() {
    engine().prefs().setString("tracingLetter", letter);
    engine().loadScene("tracing");
}

// ---- the round --------------------------------------------------------------------------------

void TracingBoard::start() {
    // The board's own letter wins; the preference is looked at only when that is empty. Deleting
    // it after reading lets a later visit without a lesson get the whole round.
    std::string wanted = letter;
    Preferences& prefs = engine().prefs();
    if (wanted.empty() && prefs.hasKey("tracingLetter")) {  // a lesson's letter, taken once
        wanted = prefs.getString("tracingLetter");
        prefs.deleteKey("tracingLetter");
    }
    const StrokeTable& table = strokeTable();
    if (const AlphabetLetter* one = wanted.empty() ? nullptr : findLetter(wanted)) {
        // A single letter is written in each form that has strokes. If it has none, the round
        // stays empty and the board stops at the warning below instead of falling back to all
        // letters.
        for (const char* form : kForms)
            if (table.count({one->letter, form})) round_.push_back({one, form});
    } else {
        if (!wanted.empty()) devlog::warning("tracing: no letter \"" + wanted + "\"; the round");
        std::vector<const AlphabetLetter*> taught;
        for (const AlphabetLetter& l : alphabet()) taught.push_back(&l);
        // The stable sort keeps the table's order among letters with the same `taught` number.
        std::stable_sort(taught.begin(), taught.end(),
                         [](auto* a, auto* b) { return a->taught < b->taught; });
        for (const AlphabetLetter* l : taught)
            if (table.count({l->letter, "isolated"})) round_.push_back({l, "isolated"});
    }
    if (round_.empty()) {
        devlog::warning("tracing: the stroke table has no letter to write");
        return;
    }
    showTurn();
}

// Everything a turn changes is reset here, including tries_ and mistakes_, so letterDone must have
// used them before it calls this. The `at` lookup finds its entry because start queues only forms
// the table holds, and letterDone requeues only turns from the round.
void TracingBoard::showTurn() {
    const Turn& t = round_[turn_];
    strokes_ = &strokeTable().at({t.letter->letter, t.form});
    centre_ = strokesCentre(*strokes_);
    stroke_ = 0;
    follower_.emplace(strokes_->strokes.front());
    touch_.clear();
    touching_ = spent_ = finished_ = false;
    tries_ = mistakes_ = 0;
    shownAt_ = lastTouch_ = engine().time();
    const std::string picture = "trace-" + t.letter->name + "-" + t.form;
    if (board)
        if (auto* image = board->get<Image>()) image->setSprite(picture + "-track");
    if (printed) {
        if (auto* image = printed->get<Image>()) image->setSprite(picture);
        printed->setActive(false);
    }
    if (praise) praise->setActive(false);
    if (hand) hand->setActive(false);
    if (voice) voice->setClip("letter-" + t.letter->name, 1.0f);  // ready when it is said
    engine().traceLine("tracing", &object(),
                       "letter " + t.letter->name + " " + t.form + (t.again ? " again" : ""));
    drawInk();
}

// ---- touches ----------------------------------------------------------------------------------

void TracingBoard::onPointerDown() {
    downThisFrame_ = true;
    // On an empty path this wraps to the largest size_t. update's `downIndex_ < path.size()` test
    // then fails and no touch begins.
    downIndex_ = engine().input().pointerPath().size() - 1;
}

void TracingBoard::onPointerUp() {
    upThisFrame_ = true;
    // An empty path wraps here as well; the + 1 in update brings it back to 0, so no sample is
    // replayed.
    upIndex_ = engine().input().pointerPath().size() - 1;
}

// Replaying the path keeps fast movement between frames. With 6 samples, down at index 2 and up at
// index 4, `end` is 5: sample 2 goes to touchDown, 3 and 4 to touchMove, then touchUp runs. A
// touch held over from an earlier frame starts at sample 0.
void TracingBoard::update() {
    // Every sample of this frame's pointer path between the finger's down and its up.
    const std::vector<Vec2>& path = engine().input().pointerPath();
    const std::size_t end = upThisFrame_ ? std::min(upIndex_ + 1, path.size()) : path.size();
    if (downThisFrame_ && downIndex_ < path.size()) {
        touchDown(path[downIndex_]);
        for (std::size_t i = downIndex_ + 1; i < end; ++i) touchMove(path[i]);
    } else if (touching_) {
        for (std::size_t i = 0; i < end; ++i) touchMove(path[i]);
    }
    if (upThisFrame_ && touching_) touchUp();
    downThisFrame_ = upThisFrame_ = false;
    drawInk();
}

void TracingBoard::touchDown(Vec2 screen) {
    lastTouch_ = engine().time();
    // finished_ blocks touches while letterDone waits, so the letter's counts and strokes stay as
    // they were when it was completed.
    if (finished_ || !follower_) return;
    touching_ = true;
    spent_ = false;
    touch_.clear();
    // Counts touches, not strokes: a stroke written in two goes adds two.
    ++tries_;
    const Vec2 p = fontPoint(screen);
    const StrokeFollower::Step s = follower_->down(p);
    if (s == StrokeFollower::Step::going) touch_.push_back(boardPoint(p));
    // A stroke can be complete at the press itself, without any move.
    if (s == StrokeFollower::Step::done) strokeDone();
    if (s == StrokeFollower::Step::wrongStart) slip(s);
}

void TracingBoard::touchMove(Vec2 screen) {
    lastTouch_ = engine().time();
    // After a slip or a finished stroke the rest of the same touch is ignored; only a new press
    // clears spent_. Without this the finger would run straight on into the next stroke.
    if (!touching_ || spent_ || finished_) return;
    const Vec2 p = fontPoint(screen);
    const StrokeFollower::Step s = follower_->move(p);
    if (s == StrokeFollower::Step::going || s == StrokeFollower::Step::done)
        touch_.push_back(boardPoint(p));
    if (s == StrokeFollower::Step::done)
        strokeDone();
    else if (s != StrokeFollower::Step::going)
        slip(s);
}

void TracingBoard::touchUp() {
    touching_ = false;
    if (spent_ || finished_) return;
    touch_.clear();  // a line let go halfway keeps its checkpoints; its ink goes back to them
    // Lifting the finger can also complete the stroke, so the follower's answer is checked here
    // too.
    if (follower_->up() == StrokeFollower::Step::done) strokeDone();
}

// Ends this touch but not the stroke: stroke_ stays, and the next press goes to the same
// follower_.
void TracingBoard::slip(StrokeFollower::Step why) {
    spent_ = true;
    ++mistakes_;
    touch_.clear();
    play(slipSound);
    const char* what = why == StrokeFollower::Step::backwards    ? "backwards"
                       : why == StrokeFollower::Step::wrongStart ? "wrong start"
                                                                 : "off the band";
    engine().traceLine("tracing", &object(), "slip " + std::to_string(stroke_ + 1) + " " + what);
}

void TracingBoard::strokeDone() {
    spent_ = true;
    touch_.clear();
    play(snapSound);
    engine().traceLine("tracing", &object(), "stroke " + std::to_string(stroke_ + 1) + " done");
    if (++stroke_ < strokes_->strokes.size()) {
        follower_.emplace(strokes_->strokes[stroke_]);
        // Restarts the idle clock, so the hint hand waits its full time again for the new stroke.
        lastTouch_ = engine().time();
    } else {
        // Set before the sequence starts, so touches are already refused when its waits begin.
        finished_ = true;
        startSequence(letterDone());
    }
}

Task TracingBoard::letterDone() {
    // A copy, because the push_back below may move round_'s elements and the turn is still needed
    // after the waits.
    const Turn t = round_[turn_];
    TracingResult result{t.letter->name, t.form, tries_, mistakes_,
                         static_cast<float>(engine().time() - shownAt_)};
    recordTracing(engine().prefs(), result);
    // The child's letter record: a letter traced without a slip counts as known once more.
    const shell::LetterForm form = t.form == "initial"  ? shell::LetterForm::first
                                   : t.form == "medial" ? shell::LetterForm::middle
                                   : t.form == "final"  ? shell::LetterForm::last
                                                        : shell::LetterForm::alone;
    shell::recordTracing(engine().prefs(), t.letter->name, form, mistakes_ == 0,
                         engine().device().localTime, engine().time());
    engine().traceLine("tracing", &object(),
                       "traced " + t.letter->name + " " + t.form + " tries " +
                           std::to_string(tries_) + " mistakes " + std::to_string(mistakes_));
    // A letter with many mistakes comes back at the end of the round. The `again` mark keeps it
    // from being queued a third time, so a round of n turns grows to 2n at most.
    if (mistakes_ >= kManyMistakes && !t.again) round_.push_back({t.letter, t.form, true});
    if (voice) {
        voice->setClip("letter-" + t.letter->name, 1.0f);
        voice->play();
    }
    // Waits for the whole letter sound, but at least 0.8 s, before the printed letter appears.
    co_await seconds(voice ? std::max(0.8f, voice->clipLength()) : 0.8);
    if (printed) {
        printed->setActive(true);
        if (auto* pop = printed->get<Animator>()) pop->play("in");
    }
    // The printed letter covers the track: the track and the ink give way to it, and the pop
    // blends one picture less at each of its frames.
    if (auto* ink = board ? board->get<Ink>() : nullptr) ink->setEnabled(false);
    if (auto* track = board ? board->get<Image>() : nullptr) track->setEnabled(false);
    if (praise) {
        praise->setActive(true);
        if (auto* pop = praise->get<Animator>()) pop->play("in");
    }
    play(praiseSound);
    engine().traceLine("tracing", &object(), "praise " + t.letter->name + " " + t.form);
    // Half a second beyond the sound, and at least 2 s: a 1 s clip waits 2 s, a 3 s clip 3.5 s.
    co_await seconds(praiseSound ? std::max(2.0f, praiseSound->clipLength() + 0.5f) : 2.0);
    // Must be switched back on here, since showTurn changes the track's picture but does not
    // enable it.
    if (auto* ink = board ? board->get<Ink>() : nullptr) ink->setEnabled(true);
    if (auto* track = board ? board->get<Image>() : nullptr) track->setEnabled(true);
    if (++turn_ < round_.size()) {
        showTurn();
    } else {
        engine().traceLine("tracing", &object(), "round done");
        engine().loadScene(homeScene);
    }
}

// ---- where things are -------------------------------------------------------------------------

Vec2 TracingBoard::fontPoint(Vec2 screen) const {
    // Pixels per canvas unit; the lower bound of 1 keeps a zero screen height from causing a
    // division by zero. On a screen twice kCanvasHeight tall the unit is 2, so pixel 600 is canvas
    // 300. The origin then moves from the canvas corner to its middle and on to the board, before
    // the board's scale is undone.
    const float unit =
        static_cast<float>(std::max(engine().device().screenHeight, 1)) / kCanvasHeight;
    const Vec2 canvas = engine().canvasSize();
    Vec3 at = board ? board->transform().position() : Vec3{};
    const Vec2 c{screen.x / unit - canvas.x / 2 - at.x, screen.y / unit - canvas.y / 2 - at.y};
    return {c.x / kBoardScale + centre_.x, c.y / kBoardScale + centre_.y};
}

// The inverse of fontPoint's last step. Results are relative to the board, so the hand in drawInk
// adds the board's position.
Vec2 TracingBoard::boardPoint(Vec2 font) const {
    return {(font.x - centre_.x) * kBoardScale, (font.y - centre_.y) * kBoardScale};
}

namespace {

// A curve through the samples (Catmull-Rom), in pieces of at most `step` units, so that a fast
// finger's few samples still draw a round line.
std::vector<Vec2> smoothed(const std::vector<Vec2>& p, float step) {
    if (p.size() < 3) return p;
    std::vector<Vec2> out{p.front()};
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        // At both ends the missing neighbour is replaced by the end sample itself.
        const Vec2 a = p[i == 0 ? 0 : i - 1], b = p[i], c = p[i + 1],
                   d = p[std::min(i + 2, p.size() - 1)];
        const float len = std::hypot(c.x - b.x, c.y - b.y);
        // With step 6, a gap of 20 gives ceil(3.33) = 4 parts. Coincident samples still give one
        // part, and the cap of 64 bounds the work, so gaps beyond 384 units get longer pieces.
        const int parts = std::clamp(static_cast<int>(std::ceil(len / step)), 1, 64);
        for (int k = 1; k <= parts; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(parts), t2 = t * t,
                        t3 = t2 * t;
            auto blend = [&](float pa, float pb, float pc, float pd) {
                // At t = 1 this comes out as exactly pc, so the curve passes through each sample
                // and k can start at 1 without leaving out a point.
                return 0.5f * (2 * pb + (-pa + pc) * t + (2 * pa - 5 * pb + 4 * pc - pd) * t2 +
                               (-pa + 3 * pb - 3 * pc + pd) * t3);
            };
            out.push_back({blend(a.x, b.x, c.x, d.x), blend(a.y, b.y, c.y, d.y)});
        }
    }
    return out;
}

}  // namespace

// Rebuilds the lines from the current state, then moves the hint hand. Without an Ink on the board
// it returns early, and the hand is not updated either.
void TracingBoard::drawInk() {
    Ink* ink = board ? board->get<Ink>() : nullptr;
    if (!ink || !strokes_) return;
    std::vector<InkLine> lines;
    auto centreLine = [&](const Stroke& s, float upTo) {
        StrokeFollower f(s);
        std::vector<Vec2> out;
        // Points a fixed step apart from the start, then its end: a line that grows keeps the
        // points it had, so only its new end is drawn again.
        constexpr float kStep = 15;
        const float total = std::min(upTo, f.length());
        // For a total of 40 this gives points at 0, 15 and 30, and the line below adds 40. The
        // strict comparison avoids a doubled end point when the total is a multiple of 15.
        for (int i = 0; static_cast<float>(i) * kStep < total; ++i)
            out.push_back(boardPoint(f.pointAt(static_cast<float>(i) * kStep)));
        out.push_back(boardPoint(f.pointAt(total)));
        return out;
    };
    const auto& strokes = strokes_->strokes;
    const double now = engine().time();
    // The first try's arrows, along the strokes still to write.
    if (!round_[turn_].again && !finished_)
        for (std::size_t i = stroke_; i < strokes.size(); ++i) {
            if (strokes[i].kind != Stroke::Kind::line) continue;
            StrokeFollower f(strokes[i]);
            // Arrow centres lie at 90, 260, 430 and so on, and one is drawn only if more than 40
            // units of stroke follow it: a length of 300 gets one arrow, 301 gets two.
            for (float a = 90; a + 40 < f.length(); a += 170) {
                const Vec2 tip = boardPoint(f.pointAt(a + 20)),
                           back = boardPoint(f.pointAt(a - 20));
                const float dx = tip.x - back.x, dy = tip.y - back.y;
                // The lower bound avoids dividing by zero when the two points coincide.
                const float len = std::max(1e-3f, std::hypot(dx, dy));
                // u runs 16 units along the stroke and n 12 across it, so each head is 16 long and
                // 24 wide, pointing the way to write.
                const Vec2 u{dx / len * 16, dy / len * 16}, n{-dy / len * 12, dx / len * 12};
                lines.push_back({{{tip.x - u.x + n.x, tip.y - u.y + n.y},
                                  tip,
                                  {tip.x - u.x - n.x, tip.y - u.y - n.y}},
                                 7,
                                 kArrow});
            }
        }
    // 1e9f exceeds the stroke's length, so centreLine draws the whole of it.
    for (std::size_t i = 0; i < stroke_ && i < strokes.size(); ++i)
        lines.push_back({centreLine(strokes[i], 1e9f), kInkWidth, kDoneInk});
    if (!finished_ && follower_) {
        const Stroke& s = strokes[stroke_];
        // The part already reached is drawn along the clean centre line and stays after the finger
        // lifts; the raw samples in touch_ belong to the current touch only.
        if (s.kind == Stroke::Kind::line && follower_->reached() > 1)
            lines.push_back({centreLine(s, follower_->reachedLength()), kInkWidth, kInk});
        if (!touch_.empty()) lines.push_back({smoothed(touch_, 6), kInkWidth, kInk});
        // Where the finger goes down next pulses while it is up.
        if (!touching_) {
            const Vec2 at = boardPoint(s.kind == Stroke::Kind::line
                                           ? follower_->pointAt(follower_->reachedLength())
                                           : s.points.front());
            // A sine with a 0.8 s period mapped to 0 to 1, so the dot's width swings between 0.9
            // and 1.25 times kInkWidth, from 52.2 to 72.5.
            const float beat = 0.5f + 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi *
                                                                         (now - lastTouch_) / 0.8));
            lines.push_back({{at}, kInkWidth * (0.9f + 0.35f * beat), kStart});
        }
    }
    if (ink->lines != lines) ink->lines = std::move(lines);

    // After a while without a touch the hand draws the stroke, again and again.
    const double idle = now - lastTouch_;
    const bool hint = !finished_ && !touching_ && follower_ && idle >= kHintAfter;
    if (hand) {
        // Compared first, so setActive is called only when the hint starts or ends.
        if (hand->activeSelf() != hint) hand->setActive(hint);
        if (hint) {
            const Stroke& s = strokes[stroke_];
            // On a line the hand starts from what the child has already reached, not from the
            // beginning.
            const float from = s.kind == Stroke::Kind::line ? follower_->reachedLength() : 0;
            // Each 2.2 s cycle moves for 1.6 s and rests at the end for 0.6 s. 3 s after the hint
            // began, the cycle is at 0.8 and f is 0.5, halfway along.
            const double cycle = std::fmod(idle - kHintAfter, 2.2);
            const float f = static_cast<float>(std::min(1.0, cycle / 1.6));
            const Vec2 at = boardPoint(follower_->pointAt(from + (follower_->length() - from) * f));
            // board is not null here: the ink was found on it, or the method would have returned
            // at its top.
            const Vec3 b = board->transform().position();
            hand->transform().setPosition({b.x + at.x + 40, b.y + at.y - 55, 0});
        }
    }
}

}  // namespace zorano::games
