/*
 * Stands between a child and actions meant for a parent by showing a number in words that must be
 * typed in digits. One shared gate holds a single pending action, the id of the component that
 * asked, and what should follow a right answer. The window leads either straight to the action or
 * to the notice, where agreeing records consent and then lets the action run. Closing the gate or
 * using up the tries discards the action. The consent functions at the end keep the agreement in
 * the preferences, where other code can test it before using personal data.
 */
#include "shell/parents_gate.h"

#include <array>
#include <cstdio>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

namespace {
// Logical-order Persian: the gate's texts are right-to-left texts, shaped for display.
constexpr const char* kAsk = "این عدد را با رقم بنویسید:";
constexpr const char* kWrong = "درست نیست. عدد تازه را بنویسید.";
constexpr const char* kWait = "کمی صبر کنید و دوباره امتحان کنید.";
constexpr int kLowest = 100;  // three digits: one in 900 by chance a try
constexpr int kHighest = 999;

// Index 0 is blank here and in the hundreds, as are 0 and 1 in the tens; persianNumberWords()
// skips those cases, so a blank is never joined.
constexpr std::array<const char*, 10> kOnes = {"",    "یک", "دو",  "سه",  "چهار",
                                               "پنج", "شش", "هفت", "هشت", "نه"};
constexpr std::array<const char*, 10> kTeens = {"ده",     "یازده",  "دوازده", "سیزده", "چهارده",
                                                "پانزده", "شانزده", "هفده",   "هجده",  "نوزده"};
constexpr std::array<const char*, 10> kTens = {"",      "",    "بیست",  "سی",    "چهل",
                                               "پنجاه", "شصت", "هفتاد", "هشتاد", "نود"};
constexpr std::array<const char*, 10> kHundreds = {"",      "صد",   "دویست", "سیصد",  "چهارصد",
                                                   "پانصد", "ششصد", "هفتصد", "هشتصد", "نهصد"};

void say(Text* text, const std::string& what) {
    if (text) text->setText(what);
}
}  // namespace

// Joins the parts with the Persian "and". 342 gives kHundreds[3], kTens[4] and kOnes[2]; 115 gives
// kHundreds[1] and kTeens[5]; 200 gives the single word kHundreds[2]. Outside 1 to 999 the result
// is empty.
std::string persianNumberWords(int n) {
    if (n < 1 || n > 999) return {};
    std::string words;
    auto join = [&words](const char* part) {
        if (!words.empty()) words += " و ";
        words += part;
    };
    if (n >= 100) join(kHundreds[static_cast<std::size_t>(n / 100)]);
    int rest = n % 100;
    if (rest >= 10 && rest < 20) {
        join(kTeens[static_cast<std::size_t>(rest - 10)]);
    } else {
        if (rest >= 20) join(kTens[static_cast<std::size_t>(rest / 10)]);
        if (rest % 10) join(kOnes[static_cast<std::size_t>(rest % 10)]);
    }
    return words;
}

void ParentsGate::describe(Describe<ParentsGate>& d) {
    d.setting("window", &ParentsGate::window);
    d.setting("question", &ParentsGate::question);
    d.setting("answer", &ParentsGate::answer);
    d.setting("note", &ParentsGate::note);
    d.setting("keys", &ParentsGate::keys);
    d.setting("notice", &ParentsGate::notice);
    d.setting("showNameOn", &ParentsGate::showNameOn);
    d.op("key", &ParentsGate::key);
    d.op("erase", &ParentsGate::erase);
    d.op("close", &ParentsGate::close);
    d.op("agree", &ParentsGate::agree);
    d.op("toggleShowName", &ParentsGate::toggleShowName);
    d.op("closeNotice", &ParentsGate::closeNotice);
}

void ParentsGate::awake() {
    if (!engine().sharedInstance<ParentsGate>()) engine().setSharedInstance(this);
    // While it is open the gate takes the back key, whoever asks for it in the frame.
    engine().input().setBackKeyCatcher([this](bool take) {
        // Returning false leaves the key to the scene's own handlers. With `take` false the gate
        // just reports that it holds the key, and nothing closes.
        if (!isOpen()) return false;
        if (take) {
            if (notice && notice->activeInHierarchy())
                closeNotice();
            else
                close();
        }
        return true;
    });
}

void ParentsGate::onDestroy() {
    // Just the shared gate clears the catcher, which captured `this` and must not be called once
    // the gate is gone.
    if (engine().sharedInstance<ParentsGate>() == this) {
        engine().input().setBackKeyCatcher(nullptr);
        engine().setSharedInstance<ParentsGate>(nullptr);
    }
}

void ParentsGate::update() {
    if (isOpen()) engine().input().takeBackKey();  // none took it this frame: the gate does
    // A hidden keypad in an open window marks the locked state. newQuestion() shows the keypad
    // again, so this happens once per wait.
    if (window && window->activeInHierarchy() && keys && !keys->activeInHierarchy() && !locked())
        newQuestion();  // the wait is over while the gate stands open
}

ParentsGate* ParentsGate::find(Engine& engine) {
    // The gate is brought in on first use. If that fails the callers get null and drop the action,
    // so a missing gate blocks it rather than letting it through.
    if (auto* gate = engine.sharedInstance<ParentsGate>()) return gate;
    GameObject* root = engine.addKeptSection(kSection);
    ParentsGate* gate = root ? root->get<ParentsGate>() : nullptr;
    if (!gate) devlog::error("the parents' gate cannot be shown: nothing goes through");
    return gate;
}

void ParentsGate::ask(Component& asker, std::string_view action, std::function<void()> then) {
    if (auto* gate = find(asker.engine()))
        gate->open(asker, action, std::move(then), After::action);
}

void ParentsGate::askWithConsent(Component& asker, std::string_view action,
                                 std::function<void()> then) {
    if (auto* gate = find(asker.engine()))
        gate->open(asker, action, std::move(then), After::consent);
}

void ParentsGate::askToReadNotice(Component& asker) {
    if (auto* gate = find(asker.engine())) gate->open(asker, "notice", nullptr, After::notice);
}

bool ParentsGate::isOpen() const {
    return (window && window->activeInHierarchy()) || (notice && notice->activeInHierarchy());
}

bool ParentsGate::locked() const {
    // A negative time means no wait is set.
    return lockedUntil_ >= 0 && engine().time() < lockedUntil_;
}

void ParentsGate::open(Component& asker, std::string_view action, std::function<void()> then,
                       After after) {
    // Keeps the id, not the pointer, because the asker may be destroyed while the gate is open. A
    // second request replaces the pending one; there is no queue.
    asker_ = asker.id();
    action_ = action;
    then_ = std::move(then);
    after_ = after;
    engine().traceLine("gate", &object(), "asked " + action_);
    hide(notice);
    show(window);
    say(note, "");
    // The wait belongs to the gate, not to one request, so closing and asking again doesn't
    // shorten it.
    if (locked())
        showLockedState();
    else
        newQuestion();
}

void ParentsGate::newQuestion() {
    // The three-digit range keeps the number within what persianNumberWords() can spell.
    expected_ = engine().randomRange(kLowest, kHighest + 1);
    typed_.clear();
    say(question, persianNumberWords(expected_));
    say(answer, "");
    show(keys);
}

void ParentsGate::showLockedState() {
    typed_.clear();
    say(question, kWait);
    say(answer, "");
    say(note, "");
    hide(keys);
}

void ParentsGate::key(int digit) {
    // The range test ensures that a digit adds exactly one character, which the length comparison
    // below relies on.
    if (!window || !window->activeInHierarchy() || locked() || digit < 0 || digit > 9) return;
    typed_ += static_cast<char>('0' + digit);
    say(answer, typed_);
    // There is no confirm key: with 342 expected, the third digit triggers the check, right or
    // wrong.
    if (typed_.size() == std::to_string(expected_).size()) check();
}

void ParentsGate::erase() {
    if (typed_.empty()) return;
    typed_.pop_back();
    say(answer, typed_);
}

void ParentsGate::check() {
    if (typed_ == std::to_string(expected_)) {
        passed();
        return;
    }
    // The count isn't reset by closing or reopening the gate, so wrong answers add up across
    // requests until one is right or the wait begins.
    if (++wrong_ < kWrongAnswersBeforeWait) {
        engine().traceLine("gate", &object(), "wrong");
        newQuestion();
        say(note, kWrong);
        return;
    }
    wrong_ = 0;
    lockedUntil_ = engine().time() + kWaitSeconds;
    // The pending action is lost, not postponed: after the wait the screen has to ask again.
    drop("locked");
}

void ParentsGate::passed() {
    wrong_ = 0;
    typed_.clear();
    hide(window);
    engine().traceLine("gate", &object(), "passed " + action_);
    // When consent is missing the action stays in then_ until agree() runs it; when it was given
    // earlier the notice is skipped.
    if (after_ == After::notice || (after_ == After::consent && !consent::given(engine()))) {
        // Starts the switch from the stored choice, so agreeing again without touching it changes
        // nothing.
        showName_ = consent::showName(engine());
        if (showNameOn) showNameOn->setActive(showName_);
        show(notice);
        return;
    }
    letThrough();
}

void ParentsGate::letThrough() {
    // Moved out before the call, so an action that opens the gate again cannot replace the
    // function while it runs.
    auto then = std::move(then_);
    then_ = nullptr;
    // The action belongs to the screen that asked: once that screen is gone, nothing runs.
    if (then && engine().live(asker_)) then();
}

// The common way out without success. action_ is kept, since the trace line still names it.
void ParentsGate::drop(std::string_view why) {
    then_ = nullptr;
    hide(window);
    hide(notice);
    engine().traceLine("gate", &object(), std::string(why) + " " + action_);
}

void ParentsGate::close() {
    if (!isOpen()) return;
    drop("closed");
}

void ParentsGate::agree() {
    if (!notice || !notice->activeInHierarchy()) return;
    // Recorded before the action runs, because an action such as the phone registration tests
    // consent itself and would otherwise send nothing.
    consent::record(engine(), showName_);
    hide(notice);
    engine().traceLine("gate", &object(), "agreed");
    if (after_ != After::notice) letThrough();
    then_ = nullptr;
}

void ParentsGate::toggleShowName() {
    // Changes just the gate's copy; the choice is stored by agree(), so closing the notice
    // discards it.
    showName_ = !showName_;
    if (showNameOn) showNameOn->setActive(showName_);
}

void ParentsGate::closeNotice() {
    if (!notice || !notice->activeInHierarchy()) return;
    drop("closed");
}

void parentsBox::describe(Describe<parentsBox>& d) {
    d.setting("done", &parentsBox::done);
    d.op("readNotice", &parentsBox::readNotice);
    d.op("clearData", &parentsBox::clearData);
}

void parentsBox::readNotice() {
    ParentsGate::askToReadNotice(*this);
}

void parentsBox::clearData() {
    // The gate runs this only while the box is still alive, so the captured `this` is valid.
    ParentsGate::ask(*this, "clear data", [this] {
        consent::clearChildData(engine());
        say(done, "اطلاعات کودک از این دستگاه پاک شد.");
    });
}

namespace consent {

bool given(Engine& engine) {
    // Raising kNoticeVersion makes earlier agreements lapse: a stored 1 no longer counts once the
    // notice is at 2.
    return engine.prefs().getInt("consentVersion") >= kNoticeVersion;
}

void record(Engine& engine, bool showChildName) {
    const LocalTime& t = engine.device().localTime;
    char date[16];
    // The remainders bound each field's width so the text fits the buffer; an ordinary date takes
    // 10 characters and the terminator.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year % 10000, t.month % 100, t.day % 100);
    Preferences& prefs = engine.prefs();
    prefs.setString("consentDate", date);
    prefs.setInt("consentVersion", kNoticeVersion);
    prefs.setInt("showChildName", showChildName ? 1 : 0);
    prefs.save();
}

std::string personal(Engine& engine, const std::string& value) {
    // Without consent the caller gets an empty string in place of the value.
    return given(engine) ? value : std::string();
}

bool showName(Engine& engine) {
    // A missing setting isn't 1, so the name stays hidden until a parent chooses to show it.
    return engine.prefs().getInt("showChildName") == 1;
}

void clearChildData(Engine& engine) {
    Preferences& prefs = engine.prefs();
    // A new key that holds the child's data has to be added here to be erased. Removing "frun"
    // returns the name form to its "no name" text, and removing "consentVersion" brings the notice
    // back at the next request that needs consent.
    for (const char* key : {"phoneNumber", "myphone", "phoneee", "init phone", "childName",
                            "childAge", "city", "savedName", "frun", "comeFromLeaderBoard",
                            "consentDate", "consentVersion", "showChildName"})
        prefs.deleteKey(key);
    prefs.save();
    engine.traceLine("gate", nullptr, "child data cleared");
}

}  // namespace consent

}  // namespace zorano::shell
