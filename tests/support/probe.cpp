/*
 * Holds the log that the probes share and a registry in which scenes can name Probe beside the
 * game's components.
 */
#include "tests/support/probe.h"

#include "app/components.h"

namespace zorano::testing {

std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

const ComponentRegistry& probeRegistry() {
    // Built on first use and never freed, so references to it hold until exit.
    static const ComponentRegistry& registry = *[] {
        auto* r = new ComponentRegistry();
        registerGameComponents(*r);
        r->add<Probe>("Probe");
        return r;
    }();
    return registry;
}

}  // namespace zorano::testing
