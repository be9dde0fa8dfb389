#include "lessons/menu_panels.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/scene_refs.h"
#include "shell/client_id.h"
#include "shell/parents_gate.h"

namespace zorano::lessons {

namespace {

// The music keys read 0 as on and exactly 1 as off; any other value leaves the scene's setting.
constexpr int kMusicOn = 0;
constexpr int kMusicOff = 1;

// "Contact number not registered", in logical order, shaped for display when shown.
constexpr const char* kNoPhoneNumber = "شماره تماس ثبت نشده";
constexpr int kPhoneNumberFontSize = 60;

template <class T>
T* at(const std::vector<T*>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

}  // namespace

void changerIntro::describe(Describe<changerIntro>& d) {
    d.setting("parts", &changerIntro::parts);
    d.setting("boxes", &changerIntro::boxes);
    d.setting("sound", &changerIntro::sound);
    d.setting("btnsound", &changerIntro::btnsound);
    d.setting("backsound", &changerIntro::backsound);
    d.setting("url", &changerIntro::url);
    d.setting("alltext", &changerIntro::alltext);
    d.setting("eventsName", &changerIntro::eventsName);
    d.setting("eventsName2", &changerIntro::eventsName2);
    d.op("change", &changerIntro::change);
    d.op("showbox", &changerIntro::showbox);
    d.op("openurl", &changerIntro::openurl);
    d.op("changeGameSound", &changerIntro::changeGameSound);
    d.op("showNum", &changerIntro::showNum);
}

void changerIntro::start() {
    // The whole client identifier, as the services get it: a device without an identifier of
    // its own shows the "OR" form with its stored GUID (made here if the first scene did not).
    const std::string& deviceId = engine().device().uniqueId;
    createClientIdentifierOnFirstRun(deviceId, engine().prefs());
    if (Text* code = line(0))
        code->setText("code : " + clientIdentifier(deviceId, engine().prefs()));
    restoreSwitches();
}

void changerIntro::restoreSwitches() {
    Preferences& prefs = engine().prefs();
    int game = prefs.getInt("bksoundgame");
    if (game == kMusicOn) zorano::show(face(0));
    if (game == kMusicOff) zorano::hide(face(0));
    int menu = prefs.getInt("bksound");
    if (menu == kMusicOn) {
        zorano::show(face(1));
        zorano::play(backsound);
    }
    if (menu == kMusicOff) {
        zorano::hide(face(1));
        zorano::stop(backsound);
    }
}

void changerIntro::change(int witch) {
    if (witch < 0 || witch >= static_cast<int>(parts.size())) {
        devlog::warning("changerIntro: no panel " + std::to_string(witch));
        return;  // a button with a wrong index must not blank the menu
    }
    zorano::play(btnsound);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (static_cast<int>(i) == witch)
            zorano::show(parts[i]);
        else
            zorano::hide(parts[i]);
    }
    auto index = static_cast<size_t>(witch);
    if (index < eventsName.size() && index < eventsName2.size())
        engine().analytics().logEvent(eventsName[index], eventsName2[index], 1);
}

void changerIntro::showbox(int witchbox) {
    GameObject* chosen = at(boxes, witchbox);
    if (!chosen) return;
    chosen->setActive(!chosen->activeInHierarchy());
    for (GameObject* box : boxes)
        if (box != chosen) zorano::hide(box);
}

void changerIntro::openurl() {
    shell::ParentsGate::ask(*this, "website", [this] { engine().system().openUrl(url); });
}

// A switch is on while its face is visible. Index 0 is the music of the game scenes, which only
// stores the choice for them; any other index is the menu's own music.
void changerIntro::changeGameSound(int witchsound) {
    bool menuMusic = witchsound != 0;
    GameObject* switchFace = face(menuMusic ? 1 : 0);
    if (!switchFace) return;
    const char* key = menuMusic ? "bksound" : "bksoundgame";
    if (switchFace->activeInHierarchy()) {
        switchFace->setActive(false);
        engine().prefs().setInt(key, kMusicOff);
        if (menuMusic) zorano::stop(backsound);
    } else {
        switchFace->setActive(true);
        engine().prefs().setInt(key, kMusicOn);
        if (menuMusic) zorano::play(backsound);
    }
    engine().prefs().save();  // the child's choice survives the app being killed right after
}

void changerIntro::showNum() {
    Text* phone = line(1);
    if (!phone) return;
    std::string number = engine().prefs().getString("myphone");
    if (number.empty()) {
        phone->setText(displayOrder(kNoPhoneNumber));
        phone->setColor(Color::red());
    } else {
        phone->setText(number);
        phone->setColor(Color::green());
        phone->setFontSize(kPhoneNumberFontSize);
    }
}

GameObject* changerIntro::face(int index) const {
    return at(sound, index);
}

Text* changerIntro::line(int index) const {
    return at(alltext, index);
}

}  // namespace zorano::lessons
