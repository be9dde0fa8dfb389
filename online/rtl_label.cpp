/*
 * Stores the given text untouched and passes a display-order copy to the Text on the same object.
 * The store comes first, so text() and length() answer even when no Text is there.
 */
#include "online/rtl_label.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"

namespace zorano::online {

void RtlText::describe(Describe<RtlText>& d) {
    d.setting("text", &RtlText::text_);
    d.op("SetText", &RtlText::setText);
}

void RtlText::awake() {
    // An empty setting leaves whatever the Text already shows.
    if (!text_.empty()) setText(text_);
}

void RtlText::setText(const std::string& logical) {
    text_ = logical;
    engine().traceLine("rtl", &object(), "\"" + logical + "\"");
    if (Text* shown = label()) shown->setText(displayOrder(logical));
}

std::size_t RtlText::length() const {
    return codepointCount(text_);
}

int RtlText::fontSize() const {
    // Goes around label(), so a missing Text gives 0 without a warning.
    const Text* shown = object().get<Text>();
    return shown ? shown->fontSize() : 0;
}

void RtlText::setFontSize(int size) {
    if (Text* shown = label()) shown->setFontSize(size);
}

Text* RtlText::label() {
    Text* shown = object().get<Text>();
    if (!shown && !missingLogged_) {
        missingLogged_ = true;
        devlog::warning("RtlText: " + object().path() + " has no Text to show it");
    }
    return shown;
}

}  // namespace zorano::online
