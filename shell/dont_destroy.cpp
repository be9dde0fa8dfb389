#include "shell/dont_destroy.h"

#include "platform/engine.h"

namespace zorano::shell {

void DontDestroy::awake() {
    engine().keepAcrossLoads(object());
}

}  // namespace zorano::shell
