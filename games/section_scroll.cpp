/*
 * Hands a section number from one scene to the next through the stored preferences. Outside a
 * menu, start writes the number; in a menu, it reads it back and moves the content.
 */
#include "games/section_scroll.h"

#include "platform/engine.h"

namespace zorano::games {

void witch::describe(Describe<witch>& d) {
    d.setting("witchmain", &witch::witchmain);
    d.setting("MainName", &witch::MainName);
    d.setting("content", &witch::content);
    d.setting("main1", &witch::main1);
    d.setting("main2", &witch::main2);
    d.setting("main3", &witch::main3);
    d.setting("main4", &witch::main4);
    d.setting("pos", &witch::pos);
}

void witch::start() {
    Preferences& prefs = engine().prefs();
    if (!isMenu()) {
        prefs.setInt(MainName, witchmain);
        return;
    }
    if (!prefs.hasKey(MainName)) return;  // no section visited yet: the menu stays as authored
    m_witch = prefs.getInt(MainName);
    // Sections count from 1: with three positions a stored 3 takes pos[2], while 0 or 4 leaves the
    // content unmoved.
    if (m_witch < 1 || m_witch > static_cast<int>(pos.size()) || !content) return;
    Vec2 p = pos[static_cast<size_t>(m_witch - 1)];
    content->transform().setLocalPosition({p.x, p.y, 0});
}

}  // namespace zorano::games
