#include "platform/registry.h"
#include "net/keypad.h"
#include "net/phone_forms.h"
#include "net/update_checks.h"

namespace zorano::net {

// The components of this subsystem that scene files may name. Keep sorted.
void registerComponents(ComponentRegistry& r) {
    r.add<checkInternet>("checkInternet");
    r.add<CheckMobileNumber>("CheckMobileNumber");
    r.add<checkVersion>("checkVersion");
    r.add<clickkeyboard>("clickkeyboard");
    r.add<ForceUpdate>("ForceUpdate");
    r.add<sendPhoneNumber>("sendPhoneNumber");
    r.add<ServerRequestsHelper>("ServerRequestsHelper");
    r.add<type>("type");
    r.add<waitnig>("waitnig");
}

}  // namespace zorano::net
