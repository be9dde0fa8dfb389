/*
 * Gathers the component types of the engine and the subsystems into one registry, built on the
 * first call to gameRegistry and shared by later calls.
 */
#include "app/components.h"

namespace zorano {

// Each subsystem keeps its own sorted list in its registry.cpp.
namespace shell {
void registerComponents(ComponentRegistry& r);
}
namespace games {
void registerComponents(ComponentRegistry& r);
}
namespace lessons {
void registerComponents(ComponentRegistry& r);
}
namespace net {
void registerComponents(ComponentRegistry& r);
}
namespace online {
void registerComponents(ComponentRegistry& r);
}
namespace ads {
void registerComponents(ComponentRegistry& r);
}

void registerGameComponents(ComponentRegistry& r) {
    registerEngineComponents(r);
    shell::registerComponents(r);
    games::registerComponents(r);
    lessons::registerComponents(r);
    net::registerComponents(r);
    online::registerComponents(r);
    ads::registerComponents(r);
}

const ComponentRegistry& gameRegistry() {
    // A static local is initialised once even if threads arrive together, and since the registry
    // is never deleted, references to it stay valid during shutdown.
    static const ComponentRegistry& registry = *[] {
        auto* r = new ComponentRegistry();  // lives as long as the program
        registerGameComponents(*r);
        return r;
    }();
    return registry;
}

}  // namespace zorano
