#pragma once
// Judging a traced letter: plain functions over a letter's strokes (content/strokes.tsv) and the
// points a finger went through, with no window.
//
// A line stroke is followed through ordered checkpoints along its centre-line, within a band
// about a finger wide: the finger starts at the stroke's start (or, after a slip, at the last
// checkpoint it reached), keeps within the band of the part of the line it is at, and reaches
// the checkpoints in order; leaving the band, cutting ahead to a later part of the line, or
// going back over what it has drawn is a slip. A dot is a tap or a short stroke at its place.
// All lengths are in the font's units (1000 to the em).
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace zorano::games {

struct Stroke {
    enum class Kind { line, dot };
    Kind kind = Kind::line;
    std::vector<Vec2> points;  // along the centre-line, in writing order; one for a dot
};

struct LetterStrokes {
    std::string letter;  // "ب"
    std::string form;    // "isolated", "initial", "medial", "final"
    std::vector<Stroke> strokes;
};

// The stroke table (the text of content/strokes.tsv), by letter and form. A row that does not
// read is left out with a line in `errors` naming its row and what is wrong.
using StrokeTable = std::map<std::pair<std::string, std::string>, LetterStrokes>;
StrokeTable readStrokeTable(std::string_view text, std::vector<std::string>& errors);

// How wide the band around a stroke's centre-line is, and how far apart its checkpoints stand.
constexpr float kBandWidth = 180;                 // about a child's finger on the tracing board
constexpr float kCheckpointGap = 60;              // along the centre-line
constexpr float kDotLongest = 2.0f * kBandWidth;  // the longest path that is still a dot
// The part of the line the finger is looked for on: from a little before the last checkpoint
// it reached (a finger taking an inner corner wavers back about that much) to a short way past
// it (the next checkpoint, and room for a fast finger to get there).
constexpr float kBehind = kBandWidth / 2;
constexpr float kAhead = kCheckpointGap + kBandWidth;

// Follows one finger along one stroke, sample by sample.
class StrokeFollower {
public:
    enum class Step {
        going,      // on the way
        done,       // the stroke is drawn
        offBand,    // the finger left the band (or cut ahead)
        backwards,  // it went back over the line
        wrongStart  // it went down away from where the stroke goes on
    };

    explicit StrokeFollower(const Stroke& stroke, float band = kBandWidth);

    Step down(Vec2 p);  // a finger goes down: must be at the start or the last checkpoint
    Step move(Vec2 p);  // a sample while it is down (fast moves are filled in between)
    Step up();          // the finger lifts: a dot is done; a line keeps its checkpoints

    bool done() const { return done_; }
    const std::vector<Vec2>& checkpoints() const { return checkpoints_; }
    std::size_t reached() const { return reached_; }  // checkpoints reached (the first: the start)
    // The centre-line's length up to the last checkpoint reached, and in all.
    float reachedLength() const;
    float length() const { return lengths_.empty() ? 0 : lengths_.back(); }
    // The point of the centre-line `along` units from its start.
    Vec2 pointAt(float along) const;

private:
    Step step(Vec2 p);  // one filled-in sample
    // The point of the centre-line nearest to `p` between `from` and `to` along it.
    struct Nearest {
        float distance, along;
    };
    Nearest nearest(Vec2 p, float from, float to) const;
    Stroke stroke_;
    float band_;
    std::vector<Vec2> checkpoints_;
    std::vector<float> checkpointAt_;  // each checkpoint's length along the line
    std::vector<float> lengths_;       // along the line at each of the stroke's points
    std::size_t reached_ = 0;
    bool down_ = false, done_ = false, failed_ = false;
    Vec2 last_{};
    float dotPath_ = 0;
};

// A whole letter traced: each touch (the points from a finger's down to its up) tries the
// stroke the letter is at. A touch that slips is a mistake; a line keeps the checkpoints
// reached, so the next touch goes on from there.
struct TraceVerdict {
    bool passed = false;  // every stroke drawn, in order
    std::size_t strokesDone = 0;
    int mistakes = 0;
};
TraceVerdict judgeTrace(const LetterStrokes& letter, const std::vector<std::vector<Vec2>>& touches,
                        float band = kBandWidth);

// The middle of the box around a letter's strokes: where the tracing board centres it.
Vec2 strokesCentre(const LetterStrokes& letter);

// The points a finger goes through to draw `stroke` cleanly, `gap` apart (a dot: its point).
std::vector<Vec2> referencePath(const Stroke& stroke, float gap = 10);

}  // namespace zorano::games
