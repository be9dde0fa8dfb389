// Screen adaptation: the letterbox of screens narrower than 16:9, the greeting of the hour, the
// Android objects and the toast that hides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/ui.h"
#include "shell/screen_adaptation.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

TEST(ScreenAdaptationTest, ANarrowerScreenIsLetterboxedAndAWiderOneKeepsTheFullViewport) {
    struct Case {
        int width, height;
        Rect viewport;
    };
    // For 4:3 the height is (1440 / 1080) / (16 / 9) = 0.75 of the screen, and the remaining 0.25
    // is split into bars of 0.125 above and below. At 16:9 and wider the viewport stays whole, so
    // there are no bars at the sides.
    for (Case c : {Case{1440, 1080, {0, 0.125f, 1, 0.75f}},  // 4:3
                   Case{1920, 1080, {0, 0, 1, 1}},           // 16:9
                   Case{2340, 1080, {0, 0, 1, 1}}}) {        // 19.5:9
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        DeviceInfo device;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        // The screen size goes in with the device, before the scene loads, because the viewport is
        // read below without running a frame.
        Game game(device);
        game.load(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
          "components": [{"type": "Camera"}, {"type": "DifferentAspectRatio"}]}]})");
        Rect r = game.get<Camera>("Main Camera").viewportRect();
        EXPECT_FLOAT_EQ(r.x, c.viewport.x);
        EXPECT_FLOAT_EQ(r.y, c.viewport.y);
        EXPECT_FLOAT_EQ(r.width, c.viewport.width);
        EXPECT_FLOAT_EQ(r.height, c.viewport.height);
    }
}

TEST(ScreenAdaptationTest, TheGreetingFollowsTheHourReadWhenTheSceneOpens) {
    // Persian greetings in letters that are already shaped and stored in reverse order, as the
    // label holds them. Retyped as ordinary Persian text they would no longer match.
    const std::string evening = "ﺮﯿﺨﺑ ﻥﻮﺘﺒﺷ ﻡﻼﺳ", day = "ﺮﯿﺨﺑ ﻥﻮﺗﺯﻭﺭ ﻡﻼﺳ";
    struct Case {
        int hour, minute;
        bool panelBefore;
        std::string text;
        bool panelAfter;
    };
    // Before 8:00 the text and the panel stay as they were, whichever state the panel had. From
    // 8:00 to 19:59 the day greeting hides the panel, and from 20:00 the evening one shows it. The
    // panel starts in the opposite state in those rows, so the change is proved.
    for (const Case& c : {Case{7, 59, true, "Zorano", true}, Case{0, 0, false, "Zorano", false},
                          Case{8, 0, true, day, false}, Case{19, 59, true, day, false},
                          Case{20, 0, false, evening, true}, Case{23, 59, false, evening, true}}) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        DeviceInfo device;
        device.localTime.hour = c.hour;
        device.localTime.minute = c.minute;
        Game game(device);
        game.load(std::string(R"({"objects": [
          {"name": "greeting", "components": [{"type": "Text", "text": "Zorano"},
            {"type": "sytemTime", "greeting": "greeting", "panel": "panel"}]},
          {"name": "panel", "active": )") +
                  (c.panelBefore ? "true" : "false") + "}]}");
        EXPECT_EQ(game.get<Text>("greeting").text(), c.text);
        EXPECT_EQ(game.shown("panel"), c.panelAfter);
    }
}

TEST(ScreenAdaptationTest, TheAndroidObjectsShowAndTheToastHidesWhenAsked) {
    Game game;
    // android starts hidden and ios shown, the reverse of what is expected, so both checks need
    // the component to have acted.
    game.load(R"({"objects": [
      {"name": "platform", "components": [
        {"type": "controlerForIos", "AndoidObject": "android", "IosObject": "ios"},
        {"type": "deactiveme", "toast": "toast"}]},
      {"name": "android", "active": false}, {"name": "ios"}, {"name": "toast"}]})");
    EXPECT_TRUE(game.shown("android"));
    EXPECT_FALSE(game.shown("ios"));
    // The toast must still be there after loading; it goes when hide() is called and not when the
    // scene starts.
    EXPECT_TRUE(game.shown("toast"));
    game.get<shell::deactiveme>("platform").hide();
    EXPECT_FALSE(game.shown("toast"));
}

}  // namespace
}  // namespace zorano::testing
