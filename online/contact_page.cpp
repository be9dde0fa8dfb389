#include "online/contact_page.h"

#include <algorithm>

#include "online/links_and_texts.h"
#include "online/offline_notice.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/client_id.h"

namespace zorano::online {

namespace {

// In logical order, shaped for display when shown: to get in touch, type the text below; the
// account is checked, press the button below to change the contact number.
constexpr const char* kTypeTheText = "جهت ارتباط متن زیر را وارد نمایید";
constexpr const char* kAccountChecked =
    "موفقیت‌آمیز بود\nبرای تغییر شماره تماس دکمه‌ی زیر "
    "را "
    "بزنید";
// "user name :" and "user id :", put before the Latin and digit parts and shaped with them.
constexpr const char* kUserName = "نام کاربری :";
constexpr const char* kUserId = "شناسه کاربری :\n";
// Logical order, shaped for display when shown: successful; through the button below, tell the
// support team your problem.
constexpr const char* kSupportChecked =
    "موفقیت‌آمیز بود\nاز طریق دکمه‌ی زیر مشکل خود را با "
    "پشتیبان "
    "مطرح "
    "کنید";
constexpr const char* kTryAgain = "مجددا تلاش نمایید";

constexpr double kAnimationReset = 0.9;

void show(GameObject* object, bool on) {
    if (object) object->setActive(on);
}

void setText(Text* text, const std::string& value) {
    if (text) text->setText(value);
}

void setNamedText(Engine& engine, const char* name, const std::string& value) {
    GameObject* object = engine.find(name);
    if (Text* text = object ? object->get<Text>() : nullptr) text->setText(value);
}

}  // namespace

void contactUs_Manager::describe(Describe<contactUs_Manager>& d) {
    d.setting("changebtn1", &contactUs_Manager::changebtn1);
    d.setting("changebtn2", &contactUs_Manager::changebtn2);
    d.setting("guid", &contactUs_Manager::guid);
    d.setting("saye", &contactUs_Manager::saye);
    d.setting("boxCaptcha", &contactUs_Manager::boxCaptcha);
    d.setting("boxuser", &contactUs_Manager::boxuser);
    d.setting("boxmatn", &contactUs_Manager::boxmatn);
    d.setting("btncheck", &contactUs_Manager::btncheck);
    d.setting("btnWhats", &contactUs_Manager::btnWhats);
    d.setting("btnUser", &contactUs_Manager::btnUser);
    d.setting("uitext", &contactUs_Manager::uitext);
    d.setting("alphabet", &contactUs_Manager::alphabet);
    d.setting("UserAnswer", &contactUs_Manager::UserAnswer);
    d.setting("titr", &contactUs_Manager::titr);
    d.setting("userName", &contactUs_Manager::userName);
    d.setting("id", &contactUs_Manager::id);
    d.op("changeStatus", &contactUs_Manager::changeStatus);
    d.op("Btns", &contactUs_Manager::Btns);
    d.op("checkAnswer", &contactUs_Manager::checkAnswer);
    d.op("booOff", &contactUs_Manager::booOff);
    d.op("closeBox", &contactUs_Manager::closeBox);
}

void contactUs_Manager::changeStatus() {
    auto* image = get<Image>();
    auto* animator = get<Animator>();
    if (change == 1) {
        change = 0;
        if (image) image->setSprite(changebtn2);
        if (animator) animator->setBool("bool2", true);
        show(saye, false);
        closeBox();  // a box opened from the menu goes with it
    } else {
        change = 1;
        if (image) image->setSprite(changebtn1);
        show(guid, false);
        if (animator) animator->setBool(anim == 1 ? "bool3" : "bool1", true);
        anim = 1;
        show(saye, true);
    }
    invoke("booOff", kAnimationReset);
}

void contactUs_Manager::booOff() {
    if (auto* animator = get<Animator>()) {
        for (const char* name : {"bool1", "bool2", "bool3"}) animator->setBool(name, false);
    }
}

void contactUs_Manager::closeBox() {
    // The box's shared parts (the title, the user line, the code, its buttons) stand outside
    // the two boxes: they go too, so that nothing of a closed box stays on the page.
    for (GameObject* part : {boxCaptcha, boxuser, boxmatn, btncheck, btnWhats, btnUser})
        show(part, false);
    setText(titr, "");
    setText(userName, "");
    setNamedText(engine(), "client_id", "");
    setNamedText(engine(), "time", "");
}

void contactUs_Manager::Btns(int which) {
    switch (which) {
        case 1:
            openStored("linkinsta", "instagram");
            break;
        case 2:
            openStored("linktelegram", "telegram");
            break;
        case 3:
            show(boxuser, false);  // one box at a time: the other would hide under it
            createBox(3);
            show(boxCaptcha, true);
            break;
        case 4:
            openStored("linkWhatsapp", "whatsapp");
            break;
        case kAccountBox:
            show(boxCaptcha, false);
            show(boxuser, true);
            createBox(kAccountBox);
            break;
        default:
            return;
    }
    usedID = which == kAccountBox ? kAccountBox : 0;
}

void contactUs_Manager::openStored(const char* key, const char* parameter) {
    engine().analytics().logEvent("contact_us", parameter, 1);
    sayWhenOffline(engine());
    openAddress(*this, engine().prefs().getString(key), key);
}

void contactUs_Manager::createBox(int kind) {
    show(btnUser, false);
    show(btnWhats, false);
    show(boxmatn, true);
    show(btncheck, true);
    Preferences& prefs = engine().prefs();
    const std::string phone = prefs.getString("phoneNumber");
    if (kind == kAccountBox) {
        // The account box asks for the code too; a support answer shown before is not its own.
        setText(titr, displayOrder(kTypeTheText));
        setText(userName, displayOrder(std::string(kUserName) + phone));
        // The code the settings panel shows, made here when no screen has made it yet.
        createClientIdentifierOnFirstRun(engine().device().uniqueId, prefs);
        setNamedText(engine(), "client_id",
                     displayOrder(std::string(kUserId) +
                                  shownClientIdentifier(engine().device().uniqueId, prefs)));
        setNamedText(engine(), "time", "version : " + engine().device().appVersion);
        return;  // the box checks against the code drawn last
    }
    setText(titr, displayOrder(kTypeTheText));
    setText(userName, displayOrder(std::string(kUserName) + "user_" + phone));
    const int symbols = static_cast<int>(std::min(alphabet.size(), kCodeSymbols));
    if (symbols == 0) {
        devlog::warning("contactUs_Manager: no symbols to draw a check code from");
        return;
    }
    std::string code;
    for (Text* symbol : uitext) {
        const std::string& drawn =
            alphabet[static_cast<std::size_t>(engine().randomRange(0, symbols))];
        if (symbol) symbol->setText(drawn);
        code += drawn;
    }
    answer = code;
    codeDrawn_ = true;
    devlog::info("contactUs_Manager: check code " + answer);
}

void contactUs_Manager::checkAnswer() {
    devlog::info("contactUs_Manager: checking box " + std::to_string(usedID));
    if (codeDrawn_ && typedText(UserAnswer) == answer) {
        show(boxmatn, false);
        show(btncheck, false);
        if (usedID == kAccountBox) {
            setText(titr, displayOrder(kAccountChecked));
            show(btnUser, true);
        } else {
            setText(titr, displayOrder(kSupportChecked));
            show(btnWhats, true);
        }
        return;
    }
    createBox(id);
    setText(titr, displayOrder(kTryAgain));
}

}  // namespace zorano::online
