#include "games/tracing_judge.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorano::games {

namespace {

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = s.find(by, from);
        out.push_back(s.substr(from, at == std::string_view::npos ? s.npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

bool readInt(std::string_view s, int& v) {
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    return error == std::errc{} && end == s.data() + s.size();
}

bool readPoints(std::string_view s, std::vector<Vec2>& out) {
    for (std::string_view p : split(s, ' ')) {
        if (p.empty()) continue;
        auto xy = split(p, ',');
        int x = 0, y = 0;
        if (xy.size() != 2 || !readInt(xy[0], x) || !readInt(xy[1], y)) return false;
        out.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    return !out.empty();
}

}  // namespace

StrokeTable readStrokeTable(std::string_view text, std::vector<std::string>& errors) {
    StrokeTable table;
    bool header = true;
    int number = 0;
    for (std::string_view line : split(text, '\n')) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        auto cells = split(line, '\t');
        if (header) {
            header = false;
            if (line != "letter\tform\tstroke\tkind\tdirection\tpoints") {
                errors.push_back("line " + std::to_string(number) + ": not the table's header");
                return table;
            }
            continue;
        }
        auto fault = [&](const std::string& what) {
            errors.push_back("line " + std::to_string(number) + ": " + what);
        };
        if (cells.size() != 6) {
            fault("has " + std::to_string(cells.size()) + " cells, not 6");
            continue;
        }
        Stroke stroke;
        int order = 0;
        if (cells[3] == "line") {
            stroke.kind = Stroke::Kind::line;
        } else if (cells[3] == "dot") {
            stroke.kind = Stroke::Kind::dot;
        } else {
            fault("the kind \"" + std::string(cells[3]) + "\" is neither line nor dot");
            continue;
        }
        if (!readInt(cells[2], order) || order < 1) {
            fault("the stroke \"" + std::string(cells[2]) + "\" is no number from 1");
            continue;
        }
        if (!readPoints(cells[5], stroke.points)) {
            fault("the points are not x,y pairs of whole numbers");
            continue;
        }
        if ((stroke.kind == Stroke::Kind::dot) != (stroke.points.size() == 1)) {
            fault("a dot has one point, a line two or more");
            continue;
        }
        auto key = std::make_pair(std::string(cells[0]), std::string(cells[1]));
        LetterStrokes& letter = table[key];
        letter.letter = key.first;
        letter.form = key.second;
        if (static_cast<std::size_t>(order) != letter.strokes.size() + 1) {
            fault("stroke " + std::to_string(order) + " comes after stroke " +
                  std::to_string(letter.strokes.size()));
            continue;
        }
        letter.strokes.push_back(std::move(stroke));
    }
    if (header) errors.push_back("the table has no header");
    return table;
}

// ---- following one stroke --------------------------------------------------------------------

StrokeFollower::StrokeFollower(const Stroke& stroke, float band) : stroke_(stroke), band_(band) {
    const auto& p = stroke_.points;
    lengths_.push_back(0);
    for (std::size_t i = 1; i < p.size(); ++i)
        lengths_.push_back(lengths_.back() + distance(p[i - 1], p[i]));
    if (stroke_.kind == Stroke::Kind::dot || p.size() < 2) return;
    const float total = lengths_.back();
    const int gaps = std::max(1, static_cast<int>(std::round(total / kCheckpointGap)));
    for (int i = 0; i <= gaps; ++i) {
        const float along = total * static_cast<float>(i) / static_cast<float>(gaps);
        checkpoints_.push_back(pointAt(along));
        checkpointAt_.push_back(along);
    }
}

Vec2 StrokeFollower::pointAt(float along) const {
    const auto& p = stroke_.points;
    if (p.size() == 1 || along <= 0) return p.front();
    for (std::size_t i = 1; i < p.size(); ++i)
        if (along <= lengths_[i]) {
            const float seg = lengths_[i] - lengths_[i - 1];
            return lerp(p[i - 1], p[i], seg > 0 ? (along - lengths_[i - 1]) / seg : 0);
        }
    return p.back();
}

float StrokeFollower::reachedLength() const {
    return reached_ == 0 ? 0 : checkpointAt_[std::min(reached_, checkpointAt_.size()) - 1];
}

StrokeFollower::Step StrokeFollower::down(Vec2 p) {
    if (done_) return Step::done;
    down_ = true;
    failed_ = false;
    last_ = p;
    dotPath_ = 0;
    if (stroke_.kind == Stroke::Kind::dot) {
        if (distance(p, stroke_.points.front()) > band_ * 0.75f) failed_ = true;
        return failed_ ? Step::wrongStart : Step::going;
    }
    const Vec2 from = checkpoints_[reached_ == 0 ? 0 : reached_ - 1];
    if (distance(p, from) > band_ / 2) {
        failed_ = true;
        return Step::wrongStart;
    }
    if (reached_ == 0) reached_ = 1;
    return step(p);
}

StrokeFollower::Step StrokeFollower::move(Vec2 p) {
    if (done_) return Step::done;
    if (!down_ || failed_) return Step::offBand;
    // Filled in between samples, so that a fast finger passes every checkpoint on its way.
    const float gap = distance(last_, p);
    const int parts = std::max(1, static_cast<int>(std::ceil(gap / (band_ / 4))));
    const Vec2 from = last_;
    Step s = Step::going;
    for (int i = 1; i <= parts && s == Step::going; ++i)
        s = step(lerp(from, p, static_cast<float>(i) / static_cast<float>(parts)));
    last_ = p;
    return s;
}

StrokeFollower::Step StrokeFollower::up() {
    if (done_) return Step::done;
    const bool was = down_;
    down_ = false;
    if (stroke_.kind == Stroke::Kind::dot && was && !failed_) done_ = true;
    return done_ ? Step::done : failed_ ? Step::offBand : Step::going;
}

StrokeFollower::Nearest StrokeFollower::nearest(Vec2 p, float from, float to) const {
    Nearest best{1e30f, 0};
    const auto& pts = stroke_.points;
    from = std::max(from, 0.0f);
    to = std::min(to, length());
    if (to < from) return best;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (lengths_[i] < from || lengths_[i - 1] > to) continue;
        const Vec2 a = pts[i - 1], b = pts[i];
        const float seg = lengths_[i] - lengths_[i - 1];
        float t = 0, lo = 0, hi = 1;
        if (seg > 0) {
            t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (seg * seg);
            lo = std::max(0.0f, (from - lengths_[i - 1]) / seg);
            hi = std::min(1.0f, (to - lengths_[i - 1]) / seg);
        }
        t = std::clamp(t, lo, std::max(lo, hi));
        const float d = distance(p, lerp(a, b, t));
        if (d < best.distance) best = {d, lengths_[i - 1] + t * seg};
    }
    return best;
}

StrokeFollower::Step StrokeFollower::step(Vec2 p) {
    if (stroke_.kind == Stroke::Kind::dot) {
        dotPath_ += distance(last_, p);
        last_ = p;
        if (distance(p, stroke_.points.front()) > band_ * 0.75f || dotPath_ > kDotLongest) {
            failed_ = true;
            return Step::offBand;
        }
        return Step::going;
    }
    last_ = p;
    // The finger is looked for only on the part of the line about the last checkpoint it
    // reached, not the nearest point anywhere: where the line comes back over the same place
    // (up a tooth and down again, round a small loop), a finger a little beside it on the way
    // there is nearer the way back, and on the way back nearer the way there.
    const float at = checkpointAt_[reached_ - 1];
    const float from = at - kBehind;
    const Nearest ahead = nearest(p, from, at + kAhead);
    if (ahead.distance > band_ / 2) {
        failed_ = true;
        // On the line it has drawn already: it went back; anywhere else: it left the band.
        return nearest(p, 0, from).distance <= band_ / 2 ? Step::backwards : Step::offBand;
    }
    const float along = ahead.along;
    while (reached_ < checkpoints_.size() && distance(p, checkpoints_[reached_]) <= band_ / 2 &&
           along >= checkpointAt_[reached_] - kCheckpointGap / 2)
        ++reached_;
    if (reached_ == checkpoints_.size()) done_ = true;
    return done_ ? Step::done : Step::going;
}

// ---- a whole letter --------------------------------------------------------------------------

TraceVerdict judgeTrace(const LetterStrokes& letter, const std::vector<std::vector<Vec2>>& touches,
                        float band) {
    TraceVerdict verdict;
    const auto& strokes = letter.strokes;
    if (strokes.empty()) return verdict;
    StrokeFollower follower(strokes.front(), band);
    for (const auto& touch : touches) {
        if (verdict.strokesDone == strokes.size() || touch.empty()) break;
        StrokeFollower::Step s = follower.down(touch.front());
        for (std::size_t i = 1; i < touch.size() && s == StrokeFollower::Step::going; ++i)
            s = follower.move(touch[i]);
        if (s == StrokeFollower::Step::going) s = follower.up();
        if (s != StrokeFollower::Step::going && s != StrokeFollower::Step::done) ++verdict.mistakes;
        if (follower.done() && ++verdict.strokesDone < strokes.size())
            follower = StrokeFollower(strokes[verdict.strokesDone], band);
    }
    verdict.passed = verdict.strokesDone == strokes.size();
    return verdict;
}

Vec2 strokesCentre(const LetterStrokes& letter) {
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (const Stroke& s : letter.strokes)
        for (Vec2 p : s.points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    if (x0 > x1) return {};
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

std::vector<Vec2> referencePath(const Stroke& stroke, float gap) {
    if (stroke.kind == Stroke::Kind::dot) return {stroke.points.front()};
    StrokeFollower line(stroke);
    std::vector<Vec2> out;
    const float total = line.length();
    const int parts = std::max(1, static_cast<int>(std::ceil(total / gap)));
    for (int i = 0; i <= parts; ++i)
        out.push_back(line.pointAt(total * static_cast<float>(i) / static_cast<float>(parts)));
    return out;
}

}  // namespace zorano::games
