#pragma once
// The onboarding slides. Each slide object carries a SlideManager that prepares the slide's
// buttons as the slide starts; the question of how the family heard of the app is answered
// through it too. The manager's own SlideManager holds the market pages of the maker's apps.
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano::shell {

class MainAppController;

class SlideManager : public Component {
public:
    // Which slide this is: the first, the phone number, the gifts and videos, the last; or
    // the manager's own object, which prepares nothing.
    enum class Slider { slide1, slide2, slide3, slide4, manager };

    static void describe(Describe<SlideManager>& d);
    void start() override;
    // The shown slide's: the back key steps back one slide (the slide before it is prepared
    // again, as when it first started); on the first slide it leaves for the home menu.
    void update() override;
    void answer(int a);  // the answer buttons, 0 to 7

    Slider mySliding = Slider::slide1;
    // The maker's other apps: package names and their pages on each market, by app number.
    std::vector<std::string> mypackagename;
    std::vector<std::string> mylinkGoogle;
    std::vector<std::string> myLinkBazar;
    std::vector<std::string> MylinkMyket;

    // Found as the slide starts.
    MainAppController* manager = nullptr;  // on the object "manager"
    GameObject* nextbtn = nullptr;         // "nextBtn"
    GameObject* nextbtn2 = nullptr;        // "nextBtn2", the phone slide's second next button
    GameObject* keyboard = nullptr;        // "my keyboard", the phone keypad

private:
    GameObject* findNamed(const std::string& name) const;
    void prepare();
};

// Sends the app on to the home menu "intro2" as it starts.
class playatfirst : public Component {
public:
    static void describe(Describe<playatfirst>& /*d*/) {}
    void start() override;
};

}  // namespace zorano::shell
