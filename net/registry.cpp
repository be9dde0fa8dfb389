#include "platform/registry.h"

namespace zorano::net {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& /*r*/) {}

}  // namespace zorano::net
