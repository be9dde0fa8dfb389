#pragma once
// The parents' gate: a question a young child cannot answer by chance, in front of everything
// that leaves the game (links, the markets, sharing, rating, every contact) and in front of a
// child's data (the phone number, the profile, clearing them). A number is written in Persian
// words («سیصد و هفتاد و دو»); a parent types it in digits on the gate's keypad. Each opening
// asks a new number; three wrong answers close the gate, and for 30 s of game time it only
// asks to wait. Its close button and the back key leave it. A right answer lets through the one
// action that asked for it, once.
//
// The gate is one piece of screen, the scene file "parents gate", built beside whatever scene
// asks first and kept across loads. Any component puts it in front of an action with one call:
//
//     ParentsGate::ask(*this, "share", [this] { share(); });
//
// The consent notice lives in the same piece of screen: askWithConsent() shows it after the
// gate until a parent has agreed to the notice of this version (saved with its date), and
// only then lets the action through. Nothing personal is sent before that (see consent below).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace zorano {
class Engine;
class Text;
}  // namespace zorano

namespace zorano::shell {

// 1 to 999 in Persian words, logical order: 72 -> «هفتاد و دو». Empty outside that range.
std::string persianNumberWords(int n);

class ParentsGate : public Component {
public:
    static constexpr const char* kSection = "parents gate";
    static constexpr int kWrongAnswersBeforeWait = 3;
    static constexpr double kWaitSeconds = 30;

    static void describe(Describe<ParentsGate>& d);

    // Shows the gate; `then` runs once when a parent passes it, and never when the gate is
    // left, locked, or `asker` has ended by then (its scene was left).
    static void ask(Component& asker, std::string_view action, std::function<void()> then);
    // The same, and after the gate the consent notice until a parent agrees to it.
    static void askWithConsent(Component& asker, std::string_view action,
                               std::function<void()> then);
    // The notice itself after the gate (the parents' pop-up): agreeing, or agreeing again.
    static void askToReadNotice(Component& asker);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The gate's buttons.
    void key(int digit);
    void erase();
    void close();
    // The notice's buttons.
    void agree();
    void toggleShowName();
    void closeNotice();

    bool isOpen() const;  // the question or the notice is on the screen
    bool locked() const;  // three wrong answers: waiting
    const std::string& typed() const { return typed_; }

    // Scene settings.
    GameObject* window = nullptr;      // the gate: shade, board, question, keypad
    Text* question = nullptr;          // the number in words, or the wait
    Text* answer = nullptr;            // the digits typed
    Text* note = nullptr;              // "not right, try again"
    GameObject* keys = nullptr;        // the keypad, hidden while waiting
    GameObject* notice = nullptr;      // the consent notice
    GameObject* showNameOn = nullptr;  // the notice's "show the name" switch, on

private:
    enum class After { action, consent, notice };
    static ParentsGate* find(Engine& engine);
    void open(Component& asker, std::string_view action, std::function<void()> then, After after);
    void newQuestion();
    void showLockedState();
    void check();
    void passed();
    void letThrough();
    void drop(std::string_view why);

    int expected_ = 0;
    std::string typed_;
    int wrong_ = 0;
    double lockedUntil_ = -1;
    std::uint64_t asker_ = 0;
    std::string action_;
    std::function<void()> then_;
    After after_ = After::action;
    bool showName_ = false;
};

// The parents' pop-up of the home menu: the notice to read (and agree to), and «حذف اطلاعات»,
// both behind the gate.
class parentsBox : public Component {
public:
    static void describe(Describe<parentsBox>& d);
    void readNotice();
    void clearData();

    Text* done = nullptr;  // says that the child's data is gone
};

// What the device holds about the child, and the parent's agreement to send it.
namespace consent {
constexpr int kNoticeVersion = 1;
// A parent agreed to this version of the notice: the phone number, name, age and city may be
// sent as the online screens send them.
bool given(Engine& engine);
void record(Engine& engine, bool showName);  // saved with the day's date and the version
// The parent chose to show the child's name on the board; otherwise its nickname shows.
bool showName(Engine& engine);
// A personal value as a request carries it: itself once a parent has agreed, else nothing.
std::string personal(Engine& engine, const std::string& value);
// «حذف اطلاعات»: the phone number, the profile, the name and the agreement are forgotten.
void clearChildData(Engine& engine);
}  // namespace consent

}  // namespace zorano::shell
