#pragma once
// A right-to-left text: the UI text on the same object shows what it is given, shaped and in
// visual order. It takes logical-order Persian (server names and cities, messages, the texts the
// board composes, mixed with digits and Latin words) and keeps that text as given, so that
// lengths and comparisons work on what was read, not on what is drawn.
//
// In the trace, "rtl" shows the text as given and the "text" line after it the text as drawn.
#include <cstddef>
#include <string>

#include "platform/component.h"

namespace zorano {
class Text;
}

namespace zorano::online {

class RtlText : public Component {
public:
    static void describe(Describe<RtlText>& d);

    void awake() override;  // shows the scene's text, when it has one

    const std::string& text() const { return text_; }  // logical order, as given
    void setText(const std::string& logical);          // traced, both forms
    std::size_t length() const;                        // characters of the text as given
    int fontSize() const;
    void setFontSize(int size);

private:
    Text* label();  // the UI text on this object; logged once when there is none
    std::string text_;
    bool missingLogged_ = false;
};

}  // namespace zorano::online
