#pragma once
// The client identifier that the online features send to the maker's services: "SN" and the
// device's unique identifier, or "OR" and a GUID that stands in for it on devices without one.
#include <string>
#include <string_view>

#include "platform/preferences.h"

namespace zorano {

// A random version-4 GUID in its 36-character lower-case hyphenated form.
std::string newGuid();

// "SN" + deviceId when the device reports one, else "OR" + the stored "orderId".
std::string clientIdentifier(std::string_view deviceId, const Preferences& prefs);

// The identifier as the child's screens show it: the stored "m_sarial" when the first scene
// wrote one, else the one the services get (a device without an identifier of its own has no
// "m_sarial", and the settings panel shows its "OR" form).
std::string shownClientIdentifier(std::string_view deviceId, const Preferences& prefs);

// First start of the app: with a device id, writes its "SN" form to "m_sarial"; without one,
// stores a new GUID under "orderId" and saves the store at once, so that the identity survives
// an abrupt exit. An "orderId" that is already there is kept: the GUID is made only once.
void createClientIdentifierOnFirstRun(std::string_view deviceId, Preferences& prefs);

}  // namespace zorano
