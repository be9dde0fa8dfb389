#pragma once
// The first scene's controller, "manager": one instance per run, kept across every scene load.
//
// Its start route runs once per run of the app, as one timed sequence: the intro video (skipped
// once after a lesson was opened from the game), the client identifier on the first run, the
// build's market under "store" and "M_store", the account-init request, and 5.5 s later the
// home menu `mainMenuName` - unless the stored update level "forceupdate" is 4, which keeps the
// app on the first scene with the mandatory-update box. It registers the phone number typed on
// the slides' keypad, opens this app's market page from the update box, shows the gift and
// video buttons that the server has enabled, and closes the app.
#include <string>
#include <vector>

#include "net/phone_registration.h"
#include "platform/component.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

class MainAppController : public Component, public net::PhoneRegistrar {
public:
    // The market this build is sold in; `toop` writes no market keys.
    enum class Market { googleplay, Bazar, Mayket, AppStore, toop };

    static void describe(Describe<MainAppController>& d);
    void awake() override;
    void start() override;

    void QuitGame();
    // Starts the account-init request (see net/account.h); its answer stores the server's
    // settings and the update level and shows or hides the update box.
    void SetData();
    // A registration of the number in "phone number": the waiting text, the account init again,
    // 1.5 s later the set-phone request, and 5 s after that the timeout text unless the number
    // has been registered by then. Without a number there (no such text, or nothing typed)
    // nothing is stored or sent.
    void OnSendNumberButtonPressed() override;  // behind the parents' gate and the notice
    void registerTypedNumber();                 // the registration itself, once a parent has agreed
    // This app's page in the market of this build, from the store links of the SlideManager on
    // this object.
    void OpenLinkUpdate();
    void GiftController();   // the gift button, shown when the server enabled it
    void videoController();  // the video button, likewise
    void createGiftBox();    // opens the gift box with its inner button
    void openLinkGif();
    void openLinkVideo();

    const std::string& serial() const { return serial_; }  // "m_sarial" as the route read it
    // The objects the settings name, found again in whatever scene is loaded (see SceneRef).
    GameObject* introVideo() const { return introVideo_.get(); }
    GameObject* updateBox() const { return updateBox_.get(); }
    GameObject* giftButton() const { return giftButton_.get(); }
    GameObject* videoButton() const { return videoButton_.get(); }

    // Scene settings. The object pointers are valid only while the first scene is loaded: use
    // the accessors above, which outlive it.
    bool clearData = false;
    Market mystore = Market::googleplay;
    std::string mainMenuName;
    std::vector<GameObject*> Slides;
    GameObject* video = nullptr;
    GameObject* boxUpdate = nullptr;
    int application_id = 0;
    Color mycolor = Color::black();
    GameObject* btnGift = nullptr;
    GameObject* video_Btn = nullptr;

private:
    Task startRoute();
    Task accountInit(std::string address);
    Task registration(std::string number);
    Task setPhone(std::string address);
    void writeMarket();
    void openStoredLink(const char* key);

    SceneRef introVideo_, updateBox_, giftButton_, videoButton_;
    std::vector<SceneRef> slides_;
    std::string serial_;
};

}  // namespace zorano::shell
