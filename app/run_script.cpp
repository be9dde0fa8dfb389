/*
 * Reads a run script into timed actions and plays them into an engine. parseRunScript keeps a
 * running clock and stamps each action with it. ScriptActions hands the actions out one by one,
 * unfolding a drag into press, moves and release on demand, and ScriptPlayer::pump passes those
 * that are due to applyAction at the start of a frame. Mistakes in the text throw with file and
 * line, while a button or field absent during play only logs a warning.
 */
#include "app/run_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace zorano {

namespace {
// The whole word has to be used up, so "1.5s" is refused at the s. from_chars also reads "inf" and
// "nan", which the second check turns away.
double number(const std::string& word, const std::string& where) {
    double v = 0;
    auto res = std::from_chars(word.data(), word.data() + word.size(), v);
    if (res.ec != std::errc() || res.ptr != word.data() + word.size())
        throw std::runtime_error(where + "expected a number, got \"" + word + "\"");
    if (!std::isfinite(v))
        throw std::runtime_error(where + "expected a finite number, got \"" + word + "\"");
    return v;
}

constexpr double kDragStepSeconds = 0.05;
// Past this many steps a drag's moves are further apart than 0.05 s: such a drag lasts longer
// than any run (about 1,600 years of game time), and the count stays well inside its type.
constexpr long long kMaxDragSteps = 1'000'000'000'000LL;

long long dragSteps(double seconds) {
    const double raw = seconds / kDragStepSeconds;
    // Written as a negation so that a NaN takes the cap too, before a conversion to an integer
    // that would be undefined for it or for a huge value. Otherwise 0.12 s gives 2.4, cut to 2
    // steps, and 0.01 s gives 0.2, raised to 1.
    if (!(raw < static_cast<double>(kMaxDragSteps))) return kMaxDragSteps;
    return std::max(1LL, static_cast<long long>(raw));
}

std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t start = rest.find_first_not_of(' ');
    return start == std::string::npos ? "" : rest.substr(start);
}
}  // namespace

RunScript parseRunScript(const std::string& text, const std::string& label) {
    RunScript script;
    double clock = 0;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    using K = ScriptAction::Kind;
    while (std::getline(lines, line)) {
        ++lineNo;
        // A line that begins with "type" keeps its #, because the text to type may contain one.
        if (auto hash = line.find('#'); hash != std::string::npos && line.rfind("type", 0) != 0)
            line = line.substr(0, hash);
        std::istringstream in(line);
        std::string verb;
        if (!(in >> verb)) continue;
        std::string where = label + ":" + std::to_string(lineNo) + ": ";
        std::vector<std::string> words;
        // Collects at most max words, then looks for one more: "down 1 2 3" fails on the 3, and
        // "down 1" fails for having fewer than min.
        auto args = [&](size_t min, size_t max) {
            std::string w;
            while (words.size() < max && in >> w) words.push_back(w);
            std::string extra;
            if (in >> extra) throw std::runtime_error(where + "too many values for " + verb);
            if (words.size() < min) throw std::runtime_error(where + verb + " needs more values");
        };
        auto point = [&](ScriptAction& a, size_t at) {
            a.point = {static_cast<float>(number(words[at], where)),
                       static_cast<float>(number(words[at + 1], where))};
            a.hasPoint = true;
        };
        ScriptAction a{K::down, clock, {}, false, "", "", lineNo, false};
        if (verb == "wait") {
            args(1, 1);
            double s = number(words[0], where);
            if (s < 0) throw std::runtime_error(where + "wait needs a duration of 0 or more");
            clock += s;
            continue;
        } else if (verb == "at") {
            args(1, 1);
            double t = number(words[0], where);
            // Together with the check in wait this keeps action times from decreasing, which pump
            // relies on when it stops at the first action that is not yet due.
            if (t < clock) throw std::runtime_error(where + "at cannot go back in time");
            clock = t;
            continue;
        } else if (verb == "down" || verb == "move") {
            args(2, 2);
            a.kind = verb == "down" ? K::down : K::move;
            point(a, 0);
        } else if (verb == "up") {
            args(0, 2);
            if (words.size() == 1) throw std::runtime_error(where + "up takes no point or x y");
            a.kind = K::up;
            if (words.size() == 2) point(a, 0);
        } else if (verb == "tap") {
            args(2, 2);
            point(a, 0);
            // The press is stored here; the same variable then becomes the release, stored by the
            // push at the end of the loop.
            script.actions.push_back(a);
            a.kind = K::up;
            a.nextFrame = true;  // released in the next frame
        } else if (verb == "drag") {
            args(5, 5);
            a.kind = K::drag;
            point(a, 0);
            a.to = {static_cast<float>(number(words[2], where)),
                    static_cast<float>(number(words[3], where))};
            a.seconds = number(words[4], where);
            if (a.seconds < 0)
                throw std::runtime_error(where + "drag needs a duration of 0 or more");
            script.actions.push_back(a);
            // Moves the clock to the drag's end, so a drag of 0.5 s at time 2 makes the next
            // action start at 2.5, when the pointer is released.
            clock += a.seconds;
            continue;
        } else if (verb == "back" || verb == "space" || verb == "quit") {
            args(0, 0);
            a.kind = verb == "back" ? K::back : verb == "space" ? K::space : K::quit;
        } else if (verb == "click") {
            a.kind = K::click;
            a.path = restOf(in);
            if (a.path.empty()) throw std::runtime_error(where + "click needs an object path");
        } else if (verb == "type") {
            // type PATH | TEXT   (the path may hold blanks; the text is everything after " | ")
            a.kind = K::type;
            std::string rest = restOf(in);
            // Splits at the first separator, so "type A | b | c" gives the path A and the text "b
            // | c".
            auto bar = rest.find(" | ");
            if (bar == std::string::npos)
                throw std::runtime_error(where + "type needs: type PATH | TEXT");
            a.path = rest.substr(0, bar);
            a.text = rest.substr(bar + 3);
        } else if (verb == "reach") {
            args(1, 1);
            // Parsed only to refuse a wrong word now; the action keeps the text, and applyAction
            // parses it again.
            Reachability r;
            if (!parseReachability(words[0], r))
                throw std::runtime_error(where + "reach takes none, carrier or wifi");
            a.kind = K::reach;
            a.text = words[0];
        } else if (verb == "focus") {
            args(1, 1);
            if (words[0] != "on" && words[0] != "off")
                throw std::runtime_error(where + "focus takes on or off");
            a.kind = K::focus;
            a.text = words[0];
        } else {
            throw std::runtime_error(where + "unknown action \"" + verb + "\"");
        }
        script.actions.push_back(a);
    }
    script.end = clock;
    return script;
}

// Must not be called once the actions are done. For a drag from x 0 to 100 in 0.2 s there are 4
// steps: step_ 0 is the press, step 1 a move to 25 at 0.05 s, step 4 a move to 100, and step 5 the
// release.
ScriptAction ScriptActions::current() const {
    const ScriptAction& a = script_.actions[index_];
    if (a.kind != ScriptAction::Kind::drag) return a;
    ScriptAction m = a;
    const long long steps = dragSteps(a.seconds);
    if (step_ == 0) {
        m.kind = ScriptAction::Kind::down;
    } else if (step_ <= steps) {
        const float f = static_cast<float>(step_) / static_cast<float>(steps);
        m.kind = ScriptAction::Kind::move;
        m.at = a.at + a.seconds * f;
        m.point = {a.point.x + (a.to.x - a.point.x) * f, a.point.y + (a.to.y - a.point.y) * f};
    } else {
        m.kind = ScriptAction::Kind::up;  // released in the frame after the last move
        m.at = a.at + a.seconds;
        m.point = a.to;
        m.nextFrame = true;
    }
    return m;
}

void ScriptActions::advance() {
    const ScriptAction& a = script_.actions[index_];
    // With 4 steps the counter goes from 0 to 5; at 5 the test fails, and the next action starts
    // with the counter back at 0.
    if (a.kind == ScriptAction::Kind::drag && step_ <= dragSteps(a.seconds)) {
        ++step_;
        return;
    }
    ++index_;
    step_ = 0;
}

void applyAction(Engine& engine, const ScriptAction& a) {
    using K = ScriptAction::Kind;
    // Script points are world positions. They are converted when the action is applied, so the
    // camera's position at that moment counts.
    auto screen = [&](Vec2 world) {
        Vec3 s = engine.camera().worldToScreen({world.x, world.y, 0});
        return Vec2{s.x, s.y};
    };
    switch (a.kind) {
        case K::down:
        // Through ScriptActions a drag arrives already split up; passed here whole, it queues only
        // its press.
        case K::drag:
            engine.input().queuePointer(PointerAction::down, screen(a.point));
            break;
        case K::move:
            engine.input().queuePointer(PointerAction::move, screen(a.point));
            break;
        case K::up:
            engine.input().queuePointer(
                PointerAction::up, a.hasPoint ? screen(a.point) : engine.input().pointerScreen());
            break;
        case K::back:
            engine.input().queueBackKey();
            break;
        case K::space:
            engine.input().queueSpaceReleased();
            break;
        case K::quit:
            engine.quit();
            break;
        case K::click: {
            // Looked up when the action is played, since the object may not exist yet when the
            // script is parsed.
            GameObject* o = engine.findPath(a.path);
            Button* b = o ? o->get<Button>() : nullptr;
            if (!b) {
                devlog::warning("run script line " + std::to_string(a.line) + ": no button at \"" +
                                a.path + "\"");
                break;
            }
            engine.tapButton(*b);  // as a tap on it: not through a board drawn over it
            break;
        }
        case K::type: {
            GameObject* o = engine.findPath(a.path);
            InputField* f = o ? o->get<InputField>() : nullptr;
            if (!f) {
                devlog::warning("run script line " + std::to_string(a.line) +
                                ": no input field at \"" + a.path + "\"");
                break;
            }
            f->setText(a.text);
            break;
        }
        case K::reach:
            parseReachability(a.text, engine.device().reachability);
            engine.traceLine("reach", nullptr, a.text);
            break;
        case K::focus:
            engine.setFocus(a.text == "on");
            break;
    }
}

void ScriptPlayer::pump(Engine& engine) {
    constexpr double kEpsilon = 1e-9;
    // Actions are the script's input: they are pumped in at the start of the first frame whose
    // time reaches theirs. An action held for the next frame waits one more frame.
    bool first = true;
    while (!next_.done()) {
        const ScriptAction action = next_.current();
        // The small margin allows for rounding in summed frame times, so an action at 1.0 is still
        // due at 0.9999999999. A nextFrame action is applied only as the first of its frame, which
        // puts a tap's press and release in different frames.
        if (action.at > engine.frameTime() + kEpsilon || (!first && action.nextFrame)) break;
        applyAction(engine, action);
        next_.advance();
        first = false;
    }
}

void runScript(Engine& engine, const RunScript& script, double limit) {
    constexpr double kEpsilon = 1e-9;
    ScriptPlayer player(script);
    // The pump refers to the local player, so it is removed again after the loop. The run does not
    // stop when the actions are used up, but goes on until the limit or a quit; a limit of 0 runs
    // no frame.
    engine.setInputPump([&] { player.pump(engine); });
    while (!engine.quitRequested() && engine.frameTime() + kEpsilon < limit) engine.frame();
    engine.setInputPump({});
}

}  // namespace zorano
