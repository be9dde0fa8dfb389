#pragma once
// Run scripts: timed actions for headless runs (see docs/run-script.md).
//
//   wait 1.5
//   drag 0 -2 3 1 0.5
//   click Canvas/Next
#include <string>
#include <vector>

#include "platform/math.h"

namespace zorano {

class Engine;

struct ScriptAction {
    enum class Kind { down, move, up, back, space, click, type, reach, focus, quit };
    Kind kind;
    double at;     // game time at which it happens
    Vec2 point{};  // world point for pointer actions
    bool hasPoint = false;
    std::string path;        // object path for click and type
    std::string text;        // text for type; reachability; "on"/"off" for focus
    int line = 0;            // where it stands in the script, for messages
    bool nextFrame = false;  // held back to the frame after the action before it
};

struct RunScript {
    std::vector<ScriptAction> actions;  // in time order
    double end = 0;                     // the script's clock after its last line
};

// Parses a script; throws std::runtime_error naming the file and the line on a bad line.
RunScript parseRunScript(const std::string& text, const std::string& label);

// Applies one action to the engine (pointer actions go through the main camera).
void applyAction(Engine& engine, const ScriptAction& action);

// Hands each action to the first frame whose time reaches the action's: call pump() at the
// start of every frame (the engine's input pump). The script must outlive the player.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const RunScript& script) : script_(script) {}
    void pump(Engine& engine);
    bool finished() const { return next_ >= script_.actions.size(); }

private:
    const RunScript& script_;
    size_t next_ = 0;
};

// Runs frames, handing each action to the first frame whose time reaches the action's, until
// `limit` seconds of game time or until the game quits.
void runScript(Engine& engine, const RunScript& script, double limit);

}  // namespace zorano
