#pragma once
// The menu component that owns the child's profile panel and the buttons towards the maker's
// other apps and its chat (OtherAppsButtons). This version carries the buttons only; the
// profile panel joins it here.
#include "online/other_apps.h"

namespace zorano::online {

class UserBoxManager : public OtherAppsButtons {
public:
    static void describe(Describe<UserBoxManager>& d) { describeOtherApps(d); }
};

}  // namespace zorano::online
