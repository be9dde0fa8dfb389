#include "platform/registry.h"
#include "online/leaderboard.h"
#include "online/result_reporting.h"
#include "online/rtl_label.h"
#include "online/user_box_manager.h"

namespace zorano::online {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<addResultToServer>("addResultToServer");
    r.add<leaderBoardManager>("leaderBoardManager");
    r.add<leaderBoardProbe>("leaderBoardProbe");
    r.add<RtlText>("RtlText");
    r.add<UserBoxManager>("UserBoxManager");
}

}  // namespace zorano::online
