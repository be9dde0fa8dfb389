#include "platform/registry.h"
#include "ads/ad_service_config.h"

namespace zorano::ads {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<AdServiceConfig>("AdServiceConfig");
}

}  // namespace zorano::ads
