#include "net/update_checks.h"

#include "net/connectivity.h"
#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::net {

namespace {
// "There is no access to the settings", in logical order, shaped for display when shown.
constexpr const char* kNoSettingsText = "دسترسی به تنظیمات وجود ندارد";
// "Be your very best!!", likewise.
constexpr const char* kBestGreeting = "بهترین خودت باش!";  // logical order, shaped when shown

void setShown(GameObject* o, bool shown) {
    // A scene may leave an object unassigned; it is then skipped.
    if (o) o->setActive(shown);
}

std::string legacyAddress(const char* path) {
    return serviceSettings().LegacyServiceHost + path;
}
}  // namespace

// --- checkInternet -----------------------------------------------------------------------

void checkInternet::describe(Describe<checkInternet>& d) {
    d.setting("CheckInternet", &checkInternet::CheckInternet);
    d.setting("status", &checkInternet::status);
    d.op("checknet", &checkInternet::checknet);
    d.op("GoSetting", &checkInternet::GoSetting);
    d.op("GoSlides", &checkInternet::GoSlides);
}

void checkInternet::start() {
    // With the constants of the class the checks fall at 1 s, 4 s, 7 s and so on.
    invokeRepeating("checknet", kFirstCheck, kCheckPeriod);
}

// Runs on gaining and on losing focus, in addition to the repeating check. A player who comes back
// from the Wi-Fi settings need not wait for the next period.
void checkInternet::onFocus(bool /*focused*/) {
    checknet();
}

void checkInternet::checknet() {
    startSequence(probe());  // every check is its own: a slow one does not hold the next
}

Task checkInternet::probe() {
    WebRequest request = startConnectivityProbe(engine());
    co_await request;
    // Sets the panel in both directions, so it closes by itself once a probe succeeds again.
    setShown(CheckInternet, !probeConnected(request));
}

void checkInternet::GoSetting() {
    Intent intent;
    intent.action = "android.settings.WIFI_SETTINGS";
    if (engine().system().startActivity(intent)) return;
    devlog::info("the Wi-Fi settings could not be opened");
    if (!status) return;
    status->setText(displayOrder(kNoSettingsText));
    status->object().setActive(true);  // a line of its own, shown when there is something to say
}

void checkInternet::GoSlides() {
    engine().loadScene("slider");
}

// --- checkVersion ------------------------------------------------------------------------

void checkVersion::describe(Describe<checkVersion>& d) {
    d.setting("noInternet", &checkVersion::noInternet);
    d.setting("loadingscreen", &checkVersion::loadingscreen);
    d.setting("slider", &checkVersion::slider);
    d.setting("show1", &checkVersion::show1);
    d.setting("show2", &checkVersion::show2);
    d.setting("show3", &checkVersion::show3);
    d.setting("island", &checkVersion::island);
    d.op("startapp", &checkVersion::startapp);
}

void checkVersion::start() {
    startSequence(serverCheck());
    // Timed independently of serverCheck(): a slow or bad answer does not hold back the home
    // scene.
    invoke("startapp", kStartDelay);
    // The upper bound is not drawn, so greet() gets 0 to 4.
    greet(engine().randomRange(0, 5));
}

Task checkVersion::serverCheck() {
    WebRequest request = startPlainFetch(engine(), legacyAddress("service/response.php"));
    co_await request;
    // An HTTP status of 400 or more counts as failed too, so a 404 page changes nothing, while a
    // 200 whose body is not "ok" shows the panel.
    if (request.failed()) co_return;  // no answer: nothing to say
    if (trimmedEquals(request.text(), "ok")) co_return;
    setShown(noInternet, true);
}

void checkVersion::greet(int draw) {
    auto setBool = [this](const char* name) {
        if (island) island->setBool(name, true);
    };
    switch (draw) {
        case 2:
            setShown(show3, true);
            setBool("anim2");
            break;
        case 1:
            setShown(show2, true);
            setBool("anim1");
            break;
        case 0:
            setShown(show1, true);
            setBool("anim0");
            break;
        default:  // 3 or 4
            setShown(show1, true);
            if (Text* text = show1 ? show1->get<Text>() : nullptr)
                text->setText(displayOrder(kBestGreeting));
            setBool("anim0");
            break;
    }
}

void checkVersion::startapp() {
    setShown(loadingscreen, true);
    startSequence(followLoad(engine().loadSceneAsync("intro2")));
}

// The pointer is taken by value so that the coroutine frame shares ownership of the load. A
// reference would dangle, because startapp() passes a temporary.
Task checkVersion::followLoad(std::shared_ptr<const LoadOperation> load) {
    while (!load->done) {
        // The bar is full at a progress of 0.9: 0.45 shows as 0.5, and anything from 0.9 up is
        // held at 1.
        if (slider) slider->setValue(clamp01(load->progress / 0.9f));
        // Gives the frame back to the engine; without it the loop would spin and the load could
        // not be seen to finish.
        co_await nextFrame();
    }
}

// --- ForceUpdate -------------------------------------------------------------------------

void ForceUpdate::describe(Describe<ForceUpdate>& d) {
    d.setting("VersionName", &ForceUpdate::VersionName);
    d.setting("forceupdate", &ForceUpdate::forceupdate);
    d.setting("btnAndroid", &ForceUpdate::btnAndroid);
    d.setting("btnIos", &ForceUpdate::btnIos);
    d.op("showPanel", &ForceUpdate::showPanel);
    d.op("buttengoogleplay", &ForceUpdate::buttengoogleplay);
    d.op("buttenApple", &ForceUpdate::buttenApple);
}

void ForceUpdate::start() {
    setShown(btnAndroid, true);
    startSequence(versionCheck());
}

// Without a usable answer the panel stays as the scene set it. A version that is not newer hides
// it, and a newer one shows it after kShowDelay.
Task ForceUpdate::versionCheck() {
    WebRequest request = startPlainFetch(engine(), legacyAddress("service/forceUpdate.php"));
    co_await request;
    if (request.failed()) co_return;
    // The whole answer must be one decimal number; "1.4.2" is refused because text is left over
    // after "1.4".
    const std::optional<double> latest = bodyAsDecimal(request.text());
    if (!latest) {
        devlog::info("update panel: the version \"" + request.text() + "\" is not a number");
        co_return;
    }
    // Compared at the precision of the build's own version, so that "1.3" equals 1.3.
    if (static_cast<float>(*latest) > VersionName)
        invoke("showPanel", kShowDelay);
    else
        setShown(forceupdate, false);
}

void ForceUpdate::showPanel() {
    setShown(forceupdate, true);
}

void ForceUpdate::buttengoogleplay() {
    shell::ParentsGate::ask(*this, "market", [this] {
        engine().system().openUrl(serviceSettings().GooglePlayPageUrl +
                                  serviceSettings().ApplicationId);
    });
}

void ForceUpdate::buttenApple() {
    shell::ParentsGate::ask(
        *this, "website", [this] { engine().system().openUrl(serviceSettings().MakerWebsiteUrl); });
}

}  // namespace zorano::net
