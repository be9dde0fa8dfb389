#pragma once
// The window backend's Platform, as app/headless.cpp makes the headless one: the same stores in
// the data folder and the same HTTP client, the desktop's system services, an ad network with
// no fill (every placement reports not loaded) and analytics to the developer log only. The
// clock is the real one, or the virtual one when a run script drives the window.
#include <memory>
#include <string>

#include "app/headless.h"
#include "app/run_script.h"
#include "platform/engine.h"
#include "platform/sdl/window.h"

namespace zorano {

Platform makeWindowPlatform(sdl::Window& window, const HeadlessOptions& stores, bool fixedFrames);

// Plays in the window until the game quits (the window's close included) or `limit` seconds
// of game time; a run script's actions come in on top of the window's input.
void runWindow(sdl::Window& window, Engine& engine, const RunScript& script,
               sdl::LoopOptions options);

}  // namespace zorano
