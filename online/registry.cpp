#include "platform/registry.h"
#include "online/result_reporting.h"

namespace zorano::online {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<addResultToServer>("addResultToServer");
}

}  // namespace zorano::online
