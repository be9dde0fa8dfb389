#include "platform/registry.h"

namespace zorano::shell {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& /*r*/) {}

}  // namespace zorano::shell
