#include "online/offline_notice.h"

#include "platform/engine.h"

namespace zorano::online {

void sayWhenOffline(Engine& engine) {
    if (!engine.device().online()) engine.system().toast(kNeedsInternet);
}

}  // namespace zorano::online
