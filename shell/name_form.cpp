#include "shell/name_form.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace zorano::shell {

namespace {
constexpr int kNameSaved = 2;  // "frun" once a name is under "savedName"
// "No name", in logical order (its text has "rightToLeft"): the slide is read in Persian, so
// the line says it in Persian rather than in English.
constexpr const char* kNoName = "بی‌نام";
}  // namespace

void savename::describe(Describe<savename>& d) {
    d.setting("username", &savename::username);
    d.setting("nameOfuser", &savename::nameOfuser);
    d.op("SaveUsername", &savename::SaveUsername);
}

void savename::start() {
    Preferences& prefs = engine().prefs();
    std::string name = prefs.getInt("frun") == kNameSaved ? prefs.getString("savedName") : kNoName;
    if (nameOfuser) nameOfuser->setText(name);
}

void savename::SaveUsername() {
    Preferences& prefs = engine().prefs();
    std::string name = username ? username->text() : std::string();
    prefs.setInt("frun", kNameSaved);
    prefs.setString("savedName", name);
    if (nameOfuser) nameOfuser->setText(name);
    prefs.save();  // the name survives an abrupt exit
}

}  // namespace zorano::shell
