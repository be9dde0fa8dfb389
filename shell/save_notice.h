#pragma once
// What a parent reads while the game cannot save: a short Persian notice on the home menu that
// says why (the device is full, the game's folder cannot be written, another program holds the
// saved data, the device reports an error). It belongs to the home panel, as the no-internet
// notice does, so the pop-ups stand above it. The child plays on meanwhile: every value stays in
// memory, and the notice asks the store to save again every few seconds, so that it goes as
// soon as saving works again (space freed, rights given back, the other program done).
#include "platform/component.h"
#include "platform/preferences.h"

namespace zorano {
class Text;
}

namespace zorano::shell {

// The notice's text for a cause, logical-order Persian (the notice's text shapes it when
// drawn); null for none.
const char* saveProblemText(SaveProblem problem);

class SaveNotice : public Component {
public:
    static constexpr double kRetrySeconds = 5;

    static void describe(Describe<SaveNotice>& d);
    void start() override;
    void update() override;  // shows, changes or hides the notice when the store's state changes
    void retry();            // one more save while saving fails

    GameObject* notice = nullptr;  // the notice, hidden while saving works
    Text* message = nullptr;       // its text

private:
    void show(SaveProblem problem);
    SaveProblem shown_ = SaveProblem::none;
};

}  // namespace zorano::shell
