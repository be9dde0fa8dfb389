#include "net/keypad.h"

#include <exception>

#include "net/phone_number.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace zorano::net {

namespace {
void setShown(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

constexpr double kSwitchDelay = 1;     // from the first match to the send button
constexpr double kFlashSeconds = 0.2;  // a pressed key stays half transparent this long
constexpr int kPhoneFontSize = 60;     // the phone text's size once a key was pressed
constexpr const char* kPhoneTag = "phone";
}  // namespace

// --- type --------------------------------------------------------------------------------

void type::describe(Describe<type>& d) {
    d.setting("testbazaar", &type::testbazaar);
    d.setting("myName", &type::myName);
    d.setting("index", &type::index);
    d.setting("mybtn", &type::mybtn);
    d.setting("mybtn2", &type::mybtn2);
    d.setting("slidemanager", &type::slidemanager);
    d.op("alphabetFunction", &type::alphabetFunction);
    d.op("del", &type::del);
    d.op("SubmitPasswordButton", &type::SubmitPasswordButton);
    d.op("change", &type::change);
}

type* type::instance(Engine& engine) {
    return engine.sharedInstance<type>();
}

void type::awake() {
    if (!instance(engine())) engine().setSharedInstance(this);
}

void type::update() {
    if (mustcheck) SubmitPasswordButton();
}

void type::alphabetFunction(std::string key) {
    if (wordIndex >= kMaxIndex) return;  // eleven characters typed already
    const std::string_view first = firstCharacter(key);
    if (first.empty()) return;  // a key without a character types nothing
    ++wordIndex;
    nameChar[static_cast<std::size_t>(wordIndex)] = std::string(first);
    alpha = std::string(first);
    word += alpha;
    if (myName) myName->setColor(Color::black());
    showWord();
}

void type::del() {
    if (wordIndex < 0) return;
    setShown(mybtn, false);
    setShown(mybtn2, false);
    --wordIndex;
    word.clear();
    for (int i = 0; i <= wordIndex; ++i) word += nameChar[static_cast<std::size_t>(i)];
    showWord();
    mustcheck = true;
}

void type::showWord() {
    if (myName) myName->setText(word);
    if (index) index->setText(std::to_string(wordIndex));
}

void type::SubmitPasswordButton() {
    try {
        if (!myName || !matchesMobileNumber(myName->text())) return;
        if (!engine().device().online()) {
            setShown(mybtn, false);
            setShown(mybtn2, false);
        } else if (testbazaar) {
            setShown(mybtn, true);
        } else if (!isInvoking("change")) {  // the number matches on every frame of the wait
            invoke("change", kSwitchDelay);
        }
    } catch (const std::exception& e) {
        devlog::warning(std::string("phone keypad: the check failed: ") + e.what());
    }
}

void type::change() {
    setShown(mybtn2, true);
    mustcheck = false;
    if (slidemanager) slidemanager->hideKeyboard();
}

// --- clickkeyboard -----------------------------------------------------------------------

void clickkeyboard::describe(Describe<clickkeyboard>& d) {
    d.setting("mytype", &clickkeyboard::mytype);
    d.setting("alpha", &clickkeyboard::alpha);
    d.setting("m_Font", &clickkeyboard::m_Font);
    d.setting("m_color", &clickkeyboard::m_color);
    d.setting("testBaazar", &clickkeyboard::testBaazar);
    d.setting("image", &clickkeyboard::image);
}

void clickkeyboard::onPointerDown() {
    if (mytype) mytype->alphabetFunction(alpha);
    if (!testBaazar) {
        GameObject* phone = engine().findWithTag(kPhoneTag);
        if (Text* text = phone ? phone->get<Text>() : nullptr) {
            text->setFontSize(kPhoneFontSize);
            text->setFont(m_Font);
            text->setColor(m_color);
        }
    }
    if (AudioSource* click = get<AudioSource>()) click->play();
    if (image) {
        Color pressed = image->color();
        pressed.a = 0.5f;
        const Color saved = image->color();
        image->setColor(pressed);
        startSequence(flash(saved));
    }
}

Task clickkeyboard::flash(Color saved) {
    co_await seconds(kFlashSeconds);
    if (image) image->setColor({saved.r, saved.g, saved.b, 1});
}

// --- waitnig -----------------------------------------------------------------------------

void waitnig::describe(Describe<waitnig>& d) {
    d.setting("anim", &waitnig::anim);
    d.setting("phoneBtn", &waitnig::phoneBtn);
    d.op("wait", &waitnig::wait);
    d.op("comeback", &waitnig::comeback);
}

waitnig* waitnig::instance(Engine& engine) {
    return engine.sharedInstance<waitnig>();
}

void waitnig::awake() {
    if (!instance(engine())) engine().setSharedInstance(this);
}

void waitnig::wait() {
    object().setActive(false);
    setShown(anim, true);
    invoke("comeback", kWaitSeconds);
}

void waitnig::comeback() {
    if (phoneBtn && engine().prefs().getInt("init phone") != 0) return;  // registered
    object().setActive(true);
    setShown(anim, false);
}

void waitnig::endWait() {
    cancelInvoke("comeback");
    setShown(anim, false);
}

}  // namespace zorano::net
