#include "online/contact_page.h"

#include <algorithm>

#include "online/links_and_texts.h"
#include "online/offline_notice.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace zorano::online {

namespace {

// Stored pre-shaped and reversed; joined to the Latin and digit parts as they are drawn.
constexpr const char* kTypeTheText =
    "ﺪﯿﯾﺎﻤﻧ ﺩﺭﺍﻭ ﺍﺭ ﺮﯾﺯ ﻦﺘﻣ ﻁﺎﺒﺗﺭﺍ ﺖﻬﺟ";             // to get in touch, type the text below
constexpr const char* kUserName = ": ﯼﺮﺑﺭﺎﮐ ﻡﺎﻧ";    // user name:
constexpr const char* kUserId = ": ﯼﺮﺑﺭﺎﮐ ﻪﺳﺎﻨﺷ\n";  // user id:
constexpr const char* kAccountChecked = "ﺩﻮﺑ ﺰﯿﻣﺁ ﺖﯿﻘﻓﻮﻣ\nﺪﯿﻧﺰﺑ ﺍﺭ ﺮﯾﺯ ﻪﻤﮐﺩ ﺱﺎﻤﺗ ﻩﺭﺎﻤﺷ ﺮﯿﯿﻐﺗ ﯼﺍﺮﺑ";
constexpr const char* kSupportChecked =
    "ﺩﻮﺑ ﺰﯿﻣﺁ ﺖﯿﻘﻓﻮﻣﺮﯾﺯ ﻪﻤﮐﺩ ﻖﯾﺮﻃ ﺯﺍ ﺩﻮﺑ ﺰﯿﻣﺁ ﺖﻘﯿﻓﻮﻣ\nﺪﯿﻨﮐ ﺡﺮﻄﻣ ﻥﺎﺒﯿﺘﺸﭘ ﺎﺑ ﺍﺭ ﺩﻮﺧ ﻞﮑﺸﻣ";
constexpr const char* kTryAgain = "ﺪﯿﯾﺎﻤﻧ ﺵﻼﺗ ﺍﺩﺪﺠﻣ";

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
}

void contactUs_Manager::changeStatus() {
    auto* image = get<Image>();
    auto* animator = get<Animator>();
    if (change == 1) {
        change = 0;
        if (image) image->setSprite(changebtn2);
        if (animator) animator->setBool("bool2", true);
        show(saye, false);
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
        setText(titr, kTypeTheText);
        setText(userName, phone + kUserName);
        setNamedText(engine(), "client_id", kUserId + prefs.getString("m_sarial"));
        setNamedText(engine(), "time", "version : " + engine().device().appVersion);
        return;  // the box checks against the code drawn last
    }
    setText(titr, kTypeTheText);
    setText(userName, "user_" + phone + kUserName);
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
            setText(titr, kAccountChecked);
            show(btnUser, true);
        } else {
            setText(titr, kSupportChecked);
            show(btnWhats, true);
        }
        return;
    }
    createBox(id);
    setText(titr, kTryAgain);
}

}  // namespace zorano::online
