#pragma once
// Run scripts: timed actions for headless runs (see docs/run-script.md).
//
//   wait 1.5
//   drag 0 -2 3 1 0.5
//   click Canvas/Next
#include <cstddef>
#include <string>
#include <vector>

#include "platform/math.h"

namespace zorano {

class Engine;

struct ScriptAction {
    // A drag stands for its press, its moves every 0.05 s and its release; runScript() makes
    // them one by one as they come due, so a long drag costs nothing up front.
    enum class Kind { down, move, up, back, space, click, type, reach, focus, quit, drag };
    Kind kind;
    double at;     // game time at which it happens
    Vec2 point{};  // world point for pointer actions
    bool hasPoint = false;
    std::string path;        // object path for click and type
    std::string text;        // text for type; reachability; "on"/"off" for focus
    int line = 0;            // where it stands in the script, for messages
    bool nextFrame = false;  // held back to the frame after the action before it
    Vec2 to{};               // drag: where the pointer ends
    double seconds = 0;      // drag: how long the pointer moves
};

struct RunScript {
    std::vector<ScriptAction> actions;  // in time order
    double end = 0;                     // the script's clock after its last line
};

// Parses a script; throws std::runtime_error naming the file and the line on a bad line (also
// for a number that is not finite, and for a negative duration).
RunScript parseRunScript(const std::string& text, const std::string& label);

// The actions of a script in time order with every drag spelled out: its press, one move per
// 0.05 s and its release. Each is made when it is asked for.
class ScriptActions {
public:
    explicit ScriptActions(const RunScript& script) : script_(script) {}
    bool done() const { return index_ >= script_.actions.size(); }
    ScriptAction current() const;  // only while !done()
    void advance();

private:
    const RunScript& script_;
    std::size_t index_ = 0;
    long long step_ = 0;  // within a drag: 0 the press, 1..steps the moves, steps + 1 the release
};

// Applies one action to the engine (pointer actions go through the main camera); a drag action
// is applied as its press.
void applyAction(Engine& engine, const ScriptAction& action);

// Hands each action to the first frame whose time reaches the action's: call pump() at the
// start of every frame (the engine's input pump). The script must outlive the player.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const RunScript& script) : next_(script) {}
    void pump(Engine& engine);
    bool finished() const { return next_.done(); }

private:
    ScriptActions next_;
};

// Runs frames, handing each action to the first frame whose time reaches the action's, until
// `limit` seconds of game time or until the game quits. A drag that would go on past the limit
// simply stops there.
void runScript(Engine& engine, const RunScript& script, double limit);

}  // namespace zorano
