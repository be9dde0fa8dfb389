#pragma once
// The menu scroll position that follows the last section the child entered. A section scene
// records its number under the menu's key; the menu, when it opens, scrolls its content to the
// position of that section.
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano::games {

class witch : public Component {
public:
    static void describe(Describe<witch>& d);
    void start() override;

    int witchmain = 0;              // the section this scene belongs to
    std::string MainName;           // the preference key of the menu
    GameObject* content = nullptr;  // the menu's scrolling content
    bool main1 = false, main2 = false, main3 = false, main4 = false;  // this scene is a menu
    std::vector<Vec2> pos;  // the content's position for each section, from section 1

    int m_witch = 0;  // the section number last read

private:
    bool isMenu() const { return main1 || main2 || main3 || main4; }
};

}  // namespace zorano::games
