#include "platform/registry.h"
#include "online/contact_page.h"
#include "online/download_links.h"
#include "online/gifts_and_coins.h"
#include "online/other_apps.h"
#include "online/result_reporting.h"
#include "online/share_and_rate.h"

namespace zorano::online {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<GetLinks>("GetLinks");
    r.add<GiftController>("GiftController");
    r.add<Openbazar>("Openbazar");
    r.add<ReadJsonFile>("ReadJsonFile");
    r.add<ShareAndRate>("ShareAndRate");
    r.add<UserBoxManager>("UserBoxManager");
    r.add<addResultToServer>("addResultToServer");
    r.add<coinController>("coinController");
    r.add<contactUs_Manager>("contactUs_Manager");
    r.add<downVideoLink>("downVideoLink");
    r.add<downloadLink>("downloadLink");
    r.add<getdata>("getdata");
    r.add<myRate>("myRate");
    r.add<openURLMain>("openURLMain");
    r.add<opensite>("opensite");
    r.add<social>("social");
}

}  // namespace zorano::online
