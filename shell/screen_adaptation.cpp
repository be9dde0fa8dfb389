#include "shell/screen_adaptation.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

namespace {
// "Hello, good evening" and "Hello, have a good day", in logical order, shaped when shown.
constexpr const char* kEveningGreeting = "سلام شبتون بخیر";
constexpr const char* kDayGreeting = "سلام روزتون بخیر";
}  // namespace

void DifferentAspectRatio::start() {
    const DeviceInfo& screen = engine().device();
    Camera* camera = get<Camera>();
    if (!camera || screen.screenHeight <= 0) return;
    double ratio = (static_cast<double>(screen.screenWidth) / screen.screenHeight) / (16.0 / 9.0);
    if (ratio >= 1) return;
    float r = static_cast<float>(ratio);
    camera->setViewportRect({0, (1 - r) / 2, 1, r});
}

void sytemTime::describe(Describe<sytemTime>& d) {
    d.setting("greeting", &sytemTime::greeting);
    d.setting("panel", &sytemTime::panel);
}

void sytemTime::awake() {
    sysHour = engine().device().localTime.hour;
}

void sytemTime::start() {
    devlog::info("time is " + std::to_string(sysHour));
    if (sysHour >= 20 && sysHour <= 23) {
        if (greeting) greeting->setText(displayOrder(kEveningGreeting));
        show(panel);
    } else if (sysHour >= 8 && sysHour <= 19) {
        if (greeting) greeting->setText(displayOrder(kDayGreeting));
        shell::hide(panel);
    }
}

void controlerForIos::describe(Describe<controlerForIos>& d) {
    d.setting("AndoidObject", &controlerForIos::AndoidObject);
    d.setting("IosObject", &controlerForIos::IosObject);
}

void controlerForIos::start() {
    show(AndoidObject);
    hide(IosObject);
}

void deactiveme::describe(Describe<deactiveme>& d) {
    d.setting("toast", &deactiveme::toast);
    d.op("hide", &deactiveme::hide);
}

void deactiveme::hide() {
    shell::hide(toast);
}

}  // namespace zorano::shell
