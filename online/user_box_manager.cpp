#include "online/user_box_manager.h"

#include <algorithm>
#include <iterator>

#include "online/rtl_label.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/client_id.h"
#include "shell/main_app_controller.h"
#include "shell/parents_gate.h"

namespace zorano::online {

namespace {

// The form's child that says, in Persian, that every field must be filled in.
constexpr const char* kMissingMessage = "missing";

template <class T>
T* childComponent(GameObject* parent, int index) {
    GameObject* child = parent ? parent->child(static_cast<size_t>(index)) : nullptr;
    return child ? child->get<T>() : nullptr;
}

}  // namespace

bool profileComplete(Preferences& prefs) {
    return !prefs.getString("city").empty();
}

void UserBoxManager::describe(Describe<UserBoxManager>& d) {
    describeOtherApps(d);
    d.setting("UserBox", &UserBoxManager::UserBox);
    d.op("userBtn", &UserBoxManager::userBtn);
    d.op("nextBtnLogin", &UserBoxManager::nextBtnLogin);
    d.op("confirmPhoneNumber", &UserBoxManager::confirmPhoneNumber);
}

void UserBoxManager::awake() {
    if (engine().sharedInstance<UserBoxManager>() == nullptr) engine().setSharedInstance(this);
}

// The panel holds the phone step and the profile form: a parent opens it.
void UserBoxManager::userBtn() {
    shell::ParentsGate::askWithConsent(*this, "profile", [this] { openPanel(); });
}

void UserBoxManager::openPanel() {
    if (!UserBox) {
        devlog::error("UserBoxManager: the scene has no profile panel");
        return;
    }
    UserBox->setActive(true);
    Preferences& prefs = engine().prefs();
    if (prefs.getInt("init phone") != 1) {
        showPage(0, true);  // the panel's prompt keeps playing
        showPage(1, false);
        showPage(2, false);
        return;
    }
    stopPrompt(UserBox);
    showPage(0, false);
    if (profileComplete(prefs)) {
        showPage(1, false);
        showPage(2, true);
        fillCard();
        devlog::info("UserBoxManager: profile of " + prefs.getString("childName"));
    } else {
        showPage(1, true);
        showFormMessage(false);
        if (GameObject* form = page(1)) {
            if (auto* prompt = form->get<AudioSource>()) prompt->play();
        }
        showPage(2, false);
    }
}

void UserBoxManager::nextBtnLogin(int step) {
    stopPrompt(UserBox);
    Preferences& prefs = engine().prefs();
    if (step == 1) {
        showPage(0, false);
        if (!profileComplete(prefs)) {
            showPage(1, true);
            showFormMessage(false);
            return;
        }
        showPage(1, false);
        showPage(2, true);
        fillCard();
    } else if (step == 2) {
        const char* keys[] = {"childName", "childAge", "city"};
        InputField* fields[3] = {};
        for (int i = 0; i < 3; ++i) {
            fields[i] = childComponent<InputField>(page(1), 2 + i);
            if (!fields[i])
                devlog::error(std::string("UserBoxManager: the form has no field for ") + keys[i]);
        }
        // A field left empty (or only spaces) is not a profile: the form stays, says so, and
        // nothing is stored.
        const bool complete = std::all_of(std::begin(fields), std::end(fields), [](InputField* f) {
            return f && f->text().find_first_not_of(" \t\n") != std::string::npos;
        });
        showFormMessage(!complete);
        if (!complete) {
            devlog::info("UserBoxManager: the form is not filled in; nothing is stored");
            return;
        }
        for (int i = 0; i < 3; ++i) prefs.setString(keys[i], fields[i]->text());
        showPage(0, false);
        showPage(1, false);
        showPage(2, true);
        devlog::info("UserBoxManager: profile saved for " + prefs.getString("childName"));
        fillCard();
    } else {
        devlog::warning("UserBoxManager: nextBtnLogin has no step " + std::to_string(step));
    }
}

void UserBoxManager::confirmPhoneNumber() {
    // The registration belongs to the first scene's controller; another component on
    // "manager" with an operation of the same name (the result reporter's) is not it.
    GameObject* manager = engine().find("manager");
    if (auto* controller = manager ? manager->get<shell::MainAppController>() : nullptr) {
        controller->registerTypedNumber();  // the panel was opened through the gate
        return;
    }
    devlog::error("UserBoxManager: no \"manager\" in the scene can register the phone number");
}

GameObject* UserBoxManager::page(int index) const {
    return UserBox ? UserBox->child(static_cast<size_t>(index)) : nullptr;
}

void UserBoxManager::showPage(int index, bool shown) const {
    if (GameObject* p = page(index)) {
        p->setActive(shown);
    } else {
        devlog::error("UserBoxManager: the profile panel has no page " + std::to_string(index));
    }
}

void UserBoxManager::showFormMessage(bool shown) const {
    GameObject* form = page(1);
    if (!form) return;
    for (GameObject* c : form->children())
        if (c->name() == kMissingMessage) c->setActive(shown);
}

void UserBoxManager::stopPrompt(GameObject* holder) const {
    if (!holder) return;
    if (auto* prompt = holder->get<AudioSource>()) prompt->stop();
}

void UserBoxManager::fillCard() const {
    Preferences& prefs = engine().prefs();
    GameObject* card = page(2);
    auto setText = [&](int index, const std::string& value) {
        if (auto* text = childComponent<Text>(card, index)) {
            text->setText(value);
        } else {
            devlog::error("UserBoxManager: the card has no text " + std::to_string(index));
        }
    };
    auto setRtl = [&](int index, const std::string& value) {
        if (auto* text = childComponent<RtlText>(card, index)) {
            text->setText(value);
        } else {
            devlog::error("UserBoxManager: the card has no right-to-left text " +
                          std::to_string(index));
        }
    };
    setText(7, shownClientIdentifier(engine().device().uniqueId, prefs));
    setText(8, prefs.getString("phoneNumber"));
    setRtl(9, prefs.getString("childName"));
    setRtl(10, prefs.getString("childAge"));
    setRtl(11, prefs.getString("city"));
}

}  // namespace zorano::online
