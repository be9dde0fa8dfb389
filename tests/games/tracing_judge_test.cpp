// The tracing judge over the game's own stroke table: clean tracing passes, and each way of
// getting a letter wrong fails, for letters of different shapes.
#include "games/tracing_judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace zorano::games {
namespace {

const StrokeTable& table() {
    static const StrokeTable t = [] {
        std::ifstream in(ZORANO_SOURCE_DIR "/content/strokes.tsv");
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<std::string> errors;
        StrokeTable read = readStrokeTable(ss.str(), errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return read;
    }();
    return t;
}

using Touches = std::vector<std::vector<Vec2>>;

Touches reference(const LetterStrokes& l, float gap = 10) {
    Touches out;
    for (const Stroke& s : l.strokes) out.push_back(referencePath(s, gap));
    return out;
}

// Each point moved `by` across the path (to its left), the path's ends included.
std::vector<Vec2> across(const std::vector<Vec2>& path, float by) {
    if (path.size() < 2) return {{path[0].x + by, path[0].y}};
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vec2 a = path[i == 0 ? 0 : i - 1], b = path[std::min(i + 1, path.size() - 1)];
        const float len = std::max(1e-3f, std::hypot(b.x - a.x, b.y - a.y));
        out.push_back({path[i].x - (b.y - a.y) / len * by, path[i].y + (b.x - a.x) / len * by});
    }
    return out;
}

enum class Way {
    clean,
    fast,
    wobblyLeft,
    wobblyRight,
    reversed,
    backtrack,
    outOfOrder,
    offBand,
    scribble,
    skipped
};

Touches traced(const LetterStrokes& l, Way way) {
    Touches t = reference(l);
    switch (way) {
        case Way::clean:
            break;
        case Way::fast:  // a few samples far apart, as a quick finger gives at 60 frames (72
                         // pixels a frame on the board); a tooth of س, up and back down, is
                         // about 300 units of line, so a sample still lands on each
            t = reference(l, 120);
            break;
        case Way::wobblyLeft:  // a finger a little beside the line all the way, on one side
            for (auto& touch : t) touch = across(touch, 0.3f * kBandWidth);
            break;
        case Way::wobblyRight:
            for (auto& touch : t) touch = across(touch, -0.3f * kBandWidth);
            break;
        case Way::reversed:
            for (auto& touch : t) std::reverse(touch.begin(), touch.end());
            break;
        case Way::backtrack: {  // along the first stroke to its middle, then back to its start
            auto& first = t.front();
            first.resize(first.size() / 2);
            first.insert(first.end(), first.rbegin(), first.rend());
            break;
        }
        case Way::outOfOrder:
            std::rotate(t.begin(), t.begin() + 1, t.end());
            break;
        case Way::offBand:
            for (auto& touch : t) touch = across(touch, 1.5f * kBandWidth);
            break;
        case Way::scribble: {  // from the first stroke's start, to and fro over the letter
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (const Stroke& s : l.strokes)
                for (Vec2 p : s.points)
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                    y1 = std::max(y1, p.y);
            const float mid = (x0 + x1) / 2, half = std::max((x1 - x0) / 2, 2 * kBandWidth);
            x0 = mid - half, x1 = mid + half;  // a thin letter is scribbled over as wide
            std::vector<Vec2> zigzag{t.front().front()};
            for (int i = 0; i <= 12; ++i)
                zigzag.push_back({i % 2 ? x0 : x1, y1 - (y1 - y0) * static_cast<float>(i) / 12});
            t = Touches(l.strokes.size(), zigzag);
            break;
        }
        case Way::skipped: {  // up a third of the way along, down again two thirds along
            const auto& first = t.front();
            const std::size_t third = first.size() / 3;
            Touches skip{{first.begin(), first.begin() + static_cast<long>(third)},
                         {first.begin() + static_cast<long>(2 * third), first.end()}};
            skip.insert(skip.end(), t.begin() + 1, t.end());
            t = skip;
            break;
        }
    }
    return t;
}

TEST(TracingJudge, CleanTracingPassesAndEveryWrongWayFails) {
    struct Case {
        Way way;
        const char* name;
        bool passes;
    };
    const Case cases[] = {
        {Way::clean, "the strokes themselves", true},
        {Way::fast, "a fast finger, samples far apart", true},
        {Way::wobblyLeft, "a finger a little to the left of the line", true},
        {Way::wobblyRight, "a finger a little to the right of the line", true},
        {Way::reversed, "each stroke backwards", false},
        {Way::backtrack, "halfway, then back over the line", false},
        {Way::outOfOrder, "the strokes out of order", false},
        {Way::offBand, "1.5 band widths off", false},
        {Way::scribble, "a scribble over the letter", false},
        {Way::skipped, "a checkpoint skipped", false},
    };
    // Letters of different shapes, and the joined forms whose strokes go back over themselves
    // (up a tooth and down again, round a small loop), where a finger a little beside the way
    // there is nearer the way back.
    const std::pair<const char*, const char*> forms[] = {
        {"ا", "isolated"}, {"ب", "isolated"}, {"ج", "isolated"}, {"س", "isolated"},
        {"ع", "isolated"}, {"ک", "isolated"}, {"ه", "isolated"}, {"س", "initial"},
        {"س", "medial"},   {"ش", "initial"},  {"ش", "medial"},   {"ص", "medial"},
        {"ض", "medial"},   {"ع", "final"},    {"غ", "final"},
    };
    for (const auto& [letter, form] : forms) {
        auto it = table().find({letter, form});
        ASSERT_NE(it, table().end()) << letter << " " << form;
        const LetterStrokes& l = it->second;
        for (const Case& c : cases) {
            if (c.way == Way::outOfOrder && l.strokes.size() < 2) continue;
            const TraceVerdict v = judgeTrace(l, traced(l, c.way));
            EXPECT_EQ(v.passed, c.passes) << letter << " " << form << ": " << c.name;
            if (c.passes) {
                EXPECT_EQ(v.mistakes, 0) << letter << " " << form << ": " << c.name;
            } else {
                EXPECT_GT(v.mistakes, 0) << letter << " " << form << ": " << c.name;
            }
        }
    }
}

TEST(TracingJudge, EveryLetterAndFormPassesTracedCleanlyFastOrALittleBeside) {
    ASSERT_FALSE(table().empty());
    for (const auto& [key, l] : table())
        for (const auto& [way, name] : {std::pair{Way::clean, "cleanly"},
                                        {Way::fast, "fast"},
                                        {Way::wobblyLeft, "a little to the left"},
                                        {Way::wobblyRight, "a little to the right"}}) {
            const TraceVerdict v = judgeTrace(l, traced(l, way));
            EXPECT_TRUE(v.passed && v.mistakes == 0)
                << key.first << " " << key.second << " traced " << name << ": " << v.strokesDone
                << " of " << l.strokes.size() << " strokes, " << v.mistakes << " mistakes";
        }
}

TEST(TracingJudge, AfterASlipTheNextTouchGoesOnFromTheLastCheckpoint) {
    const LetterStrokes& be = table().at({"ب", "isolated"});
    std::vector<Vec2> line = referencePath(be.strokes[0]);
    const std::size_t half = line.size() / 2;
    std::vector<Vec2> slip(line.begin(), line.begin() + static_cast<long>(half));
    slip.push_back({slip.back().x, slip.back().y + 3 * kBandWidth});  // off, up and away
    StrokeFollower f(be.strokes[0]);
    ASSERT_EQ(f.down(slip[0]), StrokeFollower::Step::going);
    StrokeFollower::Step s = StrokeFollower::Step::going;
    for (std::size_t i = 1; i < slip.size() && s == StrokeFollower::Step::going; ++i)
        s = f.move(slip[i]);
    EXPECT_EQ(s, StrokeFollower::Step::offBand);
    const float kept = f.reachedLength();
    EXPECT_GT(kept, 0.3f * f.length());
    f.up();
    // Down again at the start is too far back; at the last checkpoint it goes on to the end.
    EXPECT_EQ(f.down(line.front()), StrokeFollower::Step::wrongStart);
    f.up();
    ASSERT_EQ(f.down(f.pointAt(kept)), StrokeFollower::Step::going);
    for (std::size_t i = half; i < line.size() && s != StrokeFollower::Step::done; ++i)
        s = f.move(line[i]);
    EXPECT_EQ(s, StrokeFollower::Step::done);
    // Going back over the line drawn is told from leaving the band.
    StrokeFollower back(be.strokes[0]);
    back.down(line.front());
    s = StrokeFollower::Step::going;
    for (std::size_t i = 1; i < half && s == StrokeFollower::Step::going; ++i)
        s = back.move(line[i]);
    for (std::size_t i = half; i-- > 0 && s == StrokeFollower::Step::going;) s = back.move(line[i]);
    EXPECT_EQ(s, StrokeFollower::Step::backwards);
    // A dot is a tap at its place or a short stroke there, not a long one.
    const Stroke& dot = be.strokes.back();
    ASSERT_EQ(dot.kind, Stroke::Kind::dot);
    const Vec2 at = dot.points[0];
    StrokeFollower tap(dot);
    tap.down(at);
    EXPECT_EQ(tap.up(), StrokeFollower::Step::done);
    StrokeFollower dash(dot);
    dash.down({at.x + 20, at.y});
    dash.move({at.x - 20, at.y});
    EXPECT_EQ(dash.up(), StrokeFollower::Step::done);
    StrokeFollower away(dot);
    EXPECT_EQ(away.down({at.x + 2 * kBandWidth, at.y}), StrokeFollower::Step::wrongStart);
    StrokeFollower circling(dot);
    circling.down(at);
    StrokeFollower::Step round = StrokeFollower::Step::going;
    for (int i = 0; i < 40 && round == StrokeFollower::Step::going; ++i)
        round = circling.move({at.x + (i % 2 ? 40.0f : -40.0f), at.y});
    EXPECT_EQ(round, StrokeFollower::Step::offBand);
}

TEST(TracingJudge, ARowThatDoesNotReadIsNamedAndLeftOut) {
    const char* text =
        "# a comment\n"
        "letter\tform\tstroke\tkind\tdirection\tpoints\n"
        "ب\tisolated\t1\tline\trtl\t500,200 100,200\n"
        "ب\tisolated\t2\tdot\tdot\t300,-100\n"
        "ت\tisolated\t1\tcurve\trtl\t500,200 100,200\n"
        "ت\tisolated\t1\tline\trtl\t500,200 x,200\n"
        "ت\tisolated\t2\tline\trtl\t500,200 100,200\n"
        "ن\tisolated\t1\tdot\tdot\t1,1 2,2\n"
        "ن\tisolated\t1\tline\trtl\n";
    std::vector<std::string> errors;
    StrokeTable t = readStrokeTable(text, errors);
    ASSERT_EQ(t.at({"ب", "isolated"}).strokes.size(), 2u);
    EXPECT_EQ(t.at({"ب", "isolated"}).strokes[1].kind, Stroke::Kind::dot);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "line 5: the kind \"curve\" is neither line nor dot");
    EXPECT_EQ(errors[1], "line 6: the points are not x,y pairs of whole numbers");
    EXPECT_EQ(errors[2], "line 7: stroke 2 comes after stroke 0");
    EXPECT_EQ(errors[3], "line 8: a dot has one point, a line two or more");
    EXPECT_EQ(errors[4], "line 9: has 5 cells, not 6");
    readStrokeTable("ب\tisolated\t1\tline\trtl\t1,1 2,2\n", errors);
    EXPECT_EQ(errors.back(), "line 1: not the table's header");
}

}  // namespace
}  // namespace zorano::games
