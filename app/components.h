#pragma once
// Every component type a scene file may name: the engine's facilities and the game's own.
#include "platform/registry.h"

namespace zorano {

void registerGameComponents(ComponentRegistry& registry);  // engine facilities and game
const ComponentRegistry& gameRegistry();                   // filled once, on first use

}  // namespace zorano
