#include "shell/slides.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/engine.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/main_app_controller.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

namespace {
// How the family heard of the app: "kpi" and the answer shown, by button. The texts are
// stored in logical order and shaped for display when shown.
struct Answer {
    int kpi;
    const char* text;
};
constexpr Answer kAnswers[] = {
    {1, "معرفی دوستان و آشنایان"},              // friends and acquaintances
    {2, "سرچ گوگل"},                            // a Google search
    {3, "اینستاگرام"},                          // Instagram
    {4, "تبلیغات موبایل و تبلت"},               // ads on phones and tablets
    {5, "تلگرام"},                              // Telegram
    {6, "واتس‌اپ"},                     // WhatsApp
    {7, "تبلیغات تلویزیون"},                    // television ads
    {8, "تبلیغات وبسایت‌ها"},  // ads on web sites
};

GameObject* findBelow(GameObject& root, const std::string& name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* found = findBelow(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

void SlideManager::describe(Describe<SlideManager>& d) {
    using S = Slider;
    d.setting("mySliding", &SlideManager::mySliding,
              {{"slide1", S::slide1},
               {"slide2", S::slide2},
               {"slide3", S::slide3},
               {"slide4", S::slide4},
               {"manager", S::manager}});
    d.setting("mypackagename", &SlideManager::mypackagename);
    d.setting("mylinkGoogle", &SlideManager::mylinkGoogle);
    d.setting("myLinkBazar", &SlideManager::myLinkBazar);
    d.setting("MylinkMyket", &SlideManager::MylinkMyket);
    d.op("answer", &SlideManager::answer);
}

// Every slide has buttons of the same names: a slide's own come first, then the scene's.
GameObject* SlideManager::findNamed(const std::string& name) const {
    if (GameObject* own = findBelow(object(), name)) return own;
    return engine().find(name);
}

void SlideManager::start() {
    prepare();
}

void SlideManager::prepare() {
    GameObject* managerObject = engine().find("manager");
    manager = managerObject ? managerObject->get<MainAppController>() : nullptr;
    switch (mySliding) {
        case Slider::slide1:
        case Slider::slide4:
            nextbtn = findNamed("nextBtn");
            hide(nextbtn);
            break;
        case Slider::slide2:  // the phone number
            keyboard = findNamed("my keyboard");
            show(keyboard);
            nextbtn = findNamed("nextBtn");
            hide(nextbtn);
            nextbtn2 = findNamed("nextBtn2");
            hide(nextbtn2);
            hide(findNamed("sabt shomare"));  // the register button, until the number is valid
            break;
        case Slider::slide3:  // gifts and videos: the next button stays
            nextbtn = findNamed("nextBtn");
            if (manager) {
                manager->GiftController();
                manager->videoController();
            }
            break;
        case Slider::manager:
            break;
    }
}

void SlideManager::update() {
    // The shown slide answers the back key (hidden slides do not run).
    if (mySliding == Slider::manager || !engine().input().takeBackKey()) return;
    std::vector<SlideManager*> slides;  // in scene order: the order they are shown in
    for (GameObject* o : engine().objects())
        for (auto* s : o->getAll<SlideManager>())
            if (s->mySliding != Slider::manager) slides.push_back(s);
    auto self = std::find(slides.begin(), slides.end(), this);
    if (self == slides.begin() || self == slides.end()) {
        engine().loadScene("intro2");  // from the first slide: home
        return;
    }
    hide(&object());
    if (mySliding == Slider::slide3 && manager) {  // its buttons go with it
        hide(manager->giftButton());
        hide(manager->videoButton());
    }
    SlideManager* before = *(self - 1);
    show(&before->object());
    before->prepare();
}

void SlideManager::answer(int a) {
    if (a < 0 || a >= static_cast<int>(std::size(kAnswers))) return;
    engine().prefs().setInt("kpi", kAnswers[a].kpi);
    GameObject* shown = engine().find("answer");
    if (Text* text = shown ? shown->get<Text>() : nullptr) {
        text->setText("");
        text->setText(displayOrder(kAnswers[a].text));
    }
}

void playatfirst::start() {
    engine().loadScene("intro2");
}

void SlideManager::hideKeyboard() {
    if (keyboard) keyboard->setActive(false);
}

void SlideManager::phoneRegistered() {
    if (nextbtn2) nextbtn2->setActive(true);
    if (nextbtn) nextbtn->setActive(false);
}

}  // namespace zorano::shell
