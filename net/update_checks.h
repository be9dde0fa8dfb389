#pragma once
// Keeping the app honest about its network and its version:
//   checkInternet - the no-internet panel, shown while the connectivity probe fails; checked
//                   1 s after the start and every 3 s, and at once when the focus changes.
//   checkVersion  - the start screen: asks the legacy service whether it is alive (any answer
//                   but "ok" shows `noInternet`), greets the child and loads the home scene
//                   "intro2" 4 s after it starts, whatever the check found.
//   ForceUpdate   - the update panel: shown 2 s after the start when the legacy service names
//                   a version above this build's `VersionName`.
// The mandatory update of the account-init response is the first scene's controller's.
#include <memory>
#include <string>

#include "platform/component.h"

namespace zorano {
class Animator;
class Slider;
class Text;
}  // namespace zorano

namespace zorano::net {

class checkInternet : public Component {
public:
    static constexpr double kFirstCheck = 1;
    static constexpr double kCheckPeriod = 3;

    static void describe(Describe<checkInternet>& d);
    void start() override;
    void onFocus(bool focused) override;

    void checknet();   // one probe; its answer shows or hides the panel
    void GoSetting();  // the Android Wi-Fi settings
    void GoSlides();   // the panel's menu button: the onboarding slides "slider"

    GameObject* CheckInternet = nullptr;  // the no-internet panel
    Text* status = nullptr;

private:
    Task probe();
};

class checkVersion : public Component {
public:
    static constexpr double kStartDelay = 4;

    static void describe(Describe<checkVersion>& d);
    void start() override;
    void startapp();  // the loading screen and the home scene, in the background

    GameObject* noInternet = nullptr;
    GameObject* loadingscreen = nullptr;
    Slider* slider = nullptr;
    GameObject* show1 = nullptr;  // carries a UI text
    GameObject* show2 = nullptr;
    GameObject* show3 = nullptr;
    Animator* island = nullptr;  // booleans "anim0", "anim1", "anim2"

private:
    Task serverCheck();
    Task followLoad(std::shared_ptr<const LoadOperation> load);
    void greet(int draw);
};

class ForceUpdate : public Component {
public:
    static constexpr double kShowDelay = 2;

    static void describe(Describe<ForceUpdate>& d);
    void start() override;
    void showPanel();         // the timed step that shows `forceupdate`
    void buttengoogleplay();  // this app's Google Play page
    void buttenApple();       // the maker's web site

    float VersionName = 0;  // the version of this build
    GameObject* forceupdate = nullptr;
    GameObject* btnAndroid = nullptr;
    GameObject* btnIos = nullptr;

private:
    Task versionCheck();
};

}  // namespace zorano::net
