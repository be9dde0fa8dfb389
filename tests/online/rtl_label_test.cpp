// Right-to-left texts on scene objects: the UI text shows the shaped, visual form while the
// component keeps the text as given; the trace shows both; lengths count characters.
#include "online/rtl_label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using online::RtlText;
using ::testing::ElementsAre;
using ::testing::EndsWith;

constexpr const char* kScene = R"({"objects": [
  {"name": "city", "components": [{"type": "Text", "rightToLeft": true, "fontSize": 20},
                                  {"type": "RtlText", "text": "تهران"}]},
  {"name": "empty", "components": [{"type": "Text", "text": "as stored"}, {"type": "RtlText"}]},
  {"name": "bare", "components": [{"type": "RtlText"}]}
]})";

TEST(RtlTexts, ShowTheShapedFormAndKeepTheTextAsGiven) {
    Game game;
    game.load(kScene);
    EXPECT_EQ(game.get<Text>("city").text(), displayOrder("تهران"));
    EXPECT_EQ(game.get<Text>("empty").text(), "as stored");  // no text of its own: left alone

    auto& city = game.get<RtlText>("city");
    city.setText("شیراز 2");
    EXPECT_EQ(city.text(), "شیراز 2");
    EXPECT_EQ(city.length(), 7u);  // 11 bytes
    EXPECT_EQ(game.get<Text>("city").text(), displayOrder("شیراز 2"));
    EXPECT_THAT(game.traced(" city "),
                ElementsAre(EndsWith("rtl city \"تهران\""),
                            EndsWith("text city \"" + displayOrder("تهران") + "\""),
                            EndsWith("rtl city \"شیراز 2\""),
                            EndsWith("text city \"" + displayOrder("شیراز 2") + "\"")));
    city.setFontSize(13);
    EXPECT_EQ(city.fontSize(), 13);

    // Without a UI text to show it, the text is kept and the fault is logged once.
    auto& bare = game.get<RtlText>("bare");
    bare.setText("یک");
    bare.setText("دو");
    bare.setFontSize(10);
    EXPECT_EQ(bare.text(), "دو");
    EXPECT_EQ(bare.fontSize(), 0);
    EXPECT_EQ(game.traced("has no Text").size(), 1u);
}

}  // namespace
}  // namespace zorano::testing
