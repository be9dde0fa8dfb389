/*
 * Enters the subsystem's component classes in the registry it is handed, each under a string
 * spelled exactly like the class. Scenes refer to the string, so a class can be renamed in C++ as
 * long as its string here stays the same.
 */
#include "platform/registry.h"
#include "online/contact_page.h"
#include "online/download_links.h"
#include "online/gifts_and_coins.h"
#include "online/leaderboard.h"
#include "online/result_reporting.h"
#include "online/rtl_label.h"
#include "online/share_and_rate.h"
#include "online/user_box_manager.h"

namespace zorano::online {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    // The order ignores case: getdata stands before GetLinks, and opensite between Openbazar and
    // openURLMain.
    r.add<addResultToServer>("addResultToServer");
    r.add<coinController>("coinController");
    r.add<contactUs_Manager>("contactUs_Manager");
    r.add<downloadLink>("downloadLink");
    r.add<downVideoLink>("downVideoLink");
    r.add<getdata>("getdata");
    r.add<GetLinks>("GetLinks");
    r.add<GiftController>("GiftController");
    r.add<leaderBoardManager>("leaderBoardManager");
    r.add<leaderBoardProbe>("leaderBoardProbe");
    r.add<myRate>("myRate");
    r.add<Openbazar>("Openbazar");
    r.add<opensite>("opensite");
    r.add<openURLMain>("openURLMain");
    r.add<ReadJsonFile>("ReadJsonFile");
    r.add<RtlText>("RtlText");
    r.add<ShareAndRate>("ShareAndRate");
    r.add<social>("social");
    r.add<UserBoxManager>("UserBoxManager");
}

}  // namespace zorano::online
