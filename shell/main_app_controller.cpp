#include "shell/main_app_controller.h"

#include "net/account.h"
#include "net/requests.h"
#include "net/web_request.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/client_id.h"
#include "shell/parents_gate.h"
#include "shell/slides.h"

namespace zorano::shell {

namespace {
constexpr const char* kInGame = "he is in game";

// What each market writes under "store" and "M_store".
struct MarketKeys {
    MainAppController::Market market;
    int store;
    const char* storeText;
};
constexpr MarketKeys kMarkets[] = {
    {MainAppController::Market::googleplay, 1, "1"},
    {MainAppController::Market::Bazar, 2, "2"},
    {MainAppController::Market::Mayket, 3, "3"},
    {MainAppController::Market::AppStore, 4, "4"},
};
}  // namespace

void MainAppController::describe(Describe<MainAppController>& d) {
    using M = Market;
    d.setting("clearData", &MainAppController::clearData);
    d.setting("mystore", &MainAppController::mystore,
              {{"googleplay", M::googleplay},
               {"Bazar", M::Bazar},
               {"Mayket", M::Mayket},
               {"AppStore", M::AppStore},
               {"toop", M::toop}});
    d.setting("mainMenuName", &MainAppController::mainMenuName);
    d.setting("Slides", &MainAppController::Slides);
    d.setting("video", &MainAppController::video);
    d.setting("boxUpdate", &MainAppController::boxUpdate);
    d.setting("application_id", &MainAppController::application_id);
    d.setting("mycolor", &MainAppController::mycolor);
    d.setting("btnGift", &MainAppController::btnGift);
    d.setting("video_Btn", &MainAppController::video_Btn);
    d.op("QuitGame", &MainAppController::QuitGame);
    d.op("SetData", &MainAppController::SetData);
    d.op("OnSendNumberButtonPressed", &MainAppController::OnSendNumberButtonPressed);
    d.op("OpenLinkUpdate", &MainAppController::OpenLinkUpdate);
    d.op("GiftController", &MainAppController::GiftController);
    d.op("videoController", &MainAppController::videoController);
    d.op("createGiftBox", &MainAppController::createGiftBox);
    d.op("openLinkGif", &MainAppController::openLinkGif);
    d.op("openLinkVideo", &MainAppController::openLinkVideo);
}

void MainAppController::awake() {
    // One controller per run: the copy in a first scene entered again removes itself.
    if (engine().sharedInstance<MainAppController>()) {
        engine().destroy(object());
        return;
    }
    engine().setSharedInstance(this);
    engine().setSharedInstanceAs<net::PhoneRegistrar>(this);
    engine().keepAcrossLoads(object());
    introVideo_ = SceneRef(engine(), video);
    updateBox_ = SceneRef(engine(), boxUpdate);
    giftButton_ = SceneRef(engine(), btnGift);
    videoButton_ = SceneRef(engine(), video_Btn);
    for (GameObject* slide : Slides) slides_.emplace_back(engine(), slide);
}

void MainAppController::start() {
    startSequence(startRoute());
}

Task MainAppController::startRoute() {
    Preferences& prefs = engine().prefs();
    // Back from a lesson opened from the game: skip the intro video this once.
    if (prefs.getInt(kInGame) != 0)
        prefs.setInt(kInGame, 0);
    else
        show(introVideo());
    if (clearData) prefs.deleteAll();
    for (const SceneRef& slide : slides_) hide(slide.get());
    if (prefs.getInt("store") == 0)  // the first run
        createClientIdentifierOnFirstRun(engine().device().uniqueId, prefs);
    writeMarket();
    serial_ = prefs.getString("m_sarial");
    SetData();
    co_await seconds(4);
    co_await seconds(1.5);
    if (prefs.getInt("forceupdate") == 4) {  // a mandatory update: stay on its box
        hide(introVideo());
        show(updateBox());
        co_return;
    }
    engine().loadScene(mainMenuName);
}

void MainAppController::writeMarket() {
    for (const MarketKeys& m : kMarkets) {
        if (m.market != mystore) continue;
        engine().prefs().setInt("store", m.store);
        engine().prefs().setString("M_store", m.storeText);
    }
}

void MainAppController::SetData() {
    startSequence(accountInit(net::accountInitAddress(engine(), application_id)));
}

Task MainAppController::accountInit(std::string address) {
    WebRequest request = startBuffered(engine(), std::move(address));
    co_await request;
    const net::AccountInitOutcome outcome =
        net::applyAccountInit(engine().prefs(), handedBody(request.exchange()), application_id);
    if (outcome.applicationsApplied == 0) co_return;
    if (GameObject* box = updateBox()) box->setActive(engine().prefs().getInt("forceupdate") == 4);
}

void MainAppController::OnSendNumberButtonPressed() {
    ParentsGate::askWithConsent(*this, "phone", [this] { registerTypedNumber(); });
}

void MainAppController::registerTypedNumber() {
    if (!consent::given(engine())) {
        devlog::warning("phone registration: no parent has agreed to the notice, nothing sent");
        return;
    }
    GameObject* o = engine().find("phone number");
    const Text* phone = o ? o->get<Text>() : nullptr;
    if (!phone || phone->text().empty()) {
        // Nothing typed here (the home menu's profile panel has no number field): an empty
        // number would replace the stored one and be registered as the family's number.
        devlog::warning("phone registration: no number in \"phone number\", nothing sent");
        return;
    }
    std::string number = phone->text();
    if (GameObject* r = engine().find("response"); Text* response = r ? r->get<Text>() : nullptr) {
        response->setColor(Color::red());
        response->setText(displayOrder(net::kRegistrationWaitingText));
    }
    engine().prefs().setString("phoneNumber", number);
    startSequence(registration(std::move(number)));
}

Task MainAppController::registration(std::string number) {
    SetData();
    co_await seconds(1.5);
    startSequence(setPhone(net::setPhoneAddress(engine().prefs(), number)));
    co_await seconds(5);
    if (engine().prefs().getInt("init phone") != 0) co_return;
    // Written again by name: the slide may have been left and entered during the wait.
    if (GameObject* o = engine().find("response"); Text* response = o ? o->get<Text>() : nullptr)
        response->setText(displayOrder(net::kRegistrationTimeoutText));
}

Task MainAppController::setPhone(std::string address) {
    WebRequest request = startBuffered(engine(), std::move(address));
    co_await request;
    net::applySetPhone(engine(), handedBody(request.exchange()), mycolor);
}

void MainAppController::OpenLinkUpdate() {
    const SlideManager* links = get<SlideManager>();
    if (!links) {
        devlog::warning("update link: no store links on " + object().name());
        return;
    }
    const int store = engine().prefs().getInt("store");
    const std::vector<std::string>& list = store == 3   ? links->MylinkMyket
                                           : store == 2 ? links->myLinkBazar
                                                        : links->mylinkGoogle;
    const int entry = application_id - 1;
    if (entry < 0 || entry >= static_cast<int>(list.size())) {
        devlog::warning("update link: no store link for application " +
                        std::to_string(application_id));
        return;
    }
    const std::string address = list[static_cast<std::size_t>(entry)];
    ParentsGate::ask(*this, "market", [this, address] { engine().system().openUrl(address); });
}

void MainAppController::QuitGame() {
    engine().quit();
}

void MainAppController::GiftController() {
    GameObject* button = giftButton();
    if (!button) return;
    button->setActive(engine().prefs().getString("show_gift") == "1");
}

void MainAppController::videoController() {
    GameObject* button = videoButton();
    if (!button) return;
    button->setActive(engine().prefs().getString("show_video") == "1");
}

void MainAppController::createGiftBox() {
    GameObject* button = giftButton();
    show(button ? button->child(0) : nullptr);  // the gift box is the button's first child
    if (GameObject* inner = engine().find("Button_gift"))
        inner->setActive(engine().prefs().getString("show_button_in_gift") == "1");
}

void MainAppController::openLinkGif() {
    openStoredLink("gift_link");
}

void MainAppController::openLinkVideo() {
    openStoredLink("video_link");
}

void MainAppController::openStoredLink(const char* key) {
    std::string link = engine().prefs().getString(key);
    if (link.empty()) {  // the server has sent no link yet: there is nothing to open
        devlog::info(std::string("no ") + key + " to open");
        return;
    }
    ParentsGate::ask(*this, key, [this, link] { engine().system().openUrl(link); });
}

}  // namespace zorano::shell
