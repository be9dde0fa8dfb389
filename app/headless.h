#pragma once
// The headless backend: the virtual clock, the stores in a data folder, real HTTP through
// libcurl, and recording stand-ins for the system, analytics and ads.
#include <filesystem>
#include <string>

#include "platform/engine.h"

namespace zorano {

struct HeadlessOptions {
    std::filesystem::path dataDir;
    double frameSeconds = 1.0 / 60.0;
    std::string caBundle;   // PEM bundle to trust instead of the system's (local test servers)
    bool network = true;    // false: no HTTP transport, every request fails as a network error
    bool realtime = false;  // frames keep their fixed length but are paced to the wall clock,
                            // so that a local server has real time to answer
};

Platform makeHeadlessPlatform(const HeadlessOptions& options);

// The parts both backends share: the two stores in the data folder and, unless the network is
// off, the HTTP client.
void openStoresAndNetwork(Platform& p, const HeadlessOptions& options);

}  // namespace zorano
