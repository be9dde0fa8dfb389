#pragma once
// Fitting the app to the device: the letterbox for screens narrower than 16:9, the greeting of
// the time of day, the Android objects instead of the other platform's, and a toast that hides.
#include "platform/component.h"

namespace zorano {
class Text;
}

namespace zorano::shell {

// On a camera: keeps the picture 16:9 on a narrower screen, full width and centred vertically
// between two equal empty bands.
class DifferentAspectRatio : public Component {
public:
    static void describe(Describe<DifferentAspectRatio>& /*d*/) {}
    void start() override;
};

// The greeting: the evening greeting with `panel` shown from 20:00, the day greeting with
// `panel` hidden from 08:00; before 08:00 the scene's own text and panel stay. The local hour
// is read once, when the component is created.
class sytemTime : public Component {
public:
    static void describe(Describe<sytemTime>& d);
    void awake() override;
    void start() override;

    Text* greeting = nullptr;
    GameObject* panel = nullptr;
    int sysHour = 0;
};

// Shows `AndoidObject` and hides `IosObject`.
class controlerForIos : public Component {
public:
    static void describe(Describe<controlerForIos>& d);
    void start() override;

    GameObject* AndoidObject = nullptr;
    GameObject* IosObject = nullptr;
};

// hide() hides `toast`.
class deactiveme : public Component {
public:
    static void describe(Describe<deactiveme>& d);
    void hide();

    GameObject* toast = nullptr;
};

}  // namespace zorano::shell
