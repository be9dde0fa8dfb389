#pragma once
// The name form: shows the saved player's name, or «بی‌نام» (no name), and saves a new one.
#include "platform/component.h"

namespace zorano {
class InputField;
class Text;
}  // namespace zorano

namespace zorano::shell {

class savename : public Component {
public:
    static void describe(Describe<savename>& d);
    void start() override;
    void SaveUsername();

    InputField* username = nullptr;  // where the name is typed
    Text* nameOfuser = nullptr;      // shows the saved name
};

}  // namespace zorano::shell
