// The ad component: the network configured once per run whichever scenes carry it, the banner
// 10 s after the first of them starts, full-screen ads only when loaded, and menu transitions
// that go on without an ad.
#include "ads/ad_service_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

std::string adScene(const std::string& appId) {
    return R"({"objects": [
      {"name": "ads", "components": [{"type": "AdServiceConfig", "APP_ID": ")" +
           appId +
           R"(", "InterstitialAd": "inter", "RewardedVideoAd": "video", "BannerIDAd": "banner"}]},
      {"name": "page"}]})";
}

TEST(AdServiceConfigTest, TheFirstSceneConfiguresTheNetworkOnceAndTheBannerFollowsTenSecondsLater) {
    Game game;
    game.load(adScene("app-1"), "first");
    EXPECT_THAT(
        game.ads().calls,
        ElementsAre("configure app-1", "prepare inter", "listen inter", "prepare video",
                    "listen video", "banner create banner size=0 position=0", "banner load"));
    EXPECT_THAT(game.traced("keep ads"), SizeIs(1));
    auto* instance = ads::AdServiceConfig::instance(game.engine());
    ASSERT_NE(instance, nullptr);

    // A later scene with its own copy: the copy removes itself, nothing is configured again,
    // and the banner keeps the time of the first start.
    game.advanceTo(3);
    game.load(adScene("app-2"), "second");
    game.frames(2);
    EXPECT_THAT(game.traced("destroy ads"), SizeIs(1));
    EXPECT_EQ(ads::AdServiceConfig::instance(game.engine()), instance);
    EXPECT_THAT(game.ads().calls, Not(Contains(StartsWith("configure app-2"))));
    EXPECT_THAT(game.ads().calls, SizeIs(7));

    game.advanceTo(9.98);
    EXPECT_THAT(game.ads().calls, Not(Contains("banner show")));
    game.advanceTo(10.02);
    EXPECT_THAT(game.traced("ad - banner show"), ElementsAre("10.000 ad - banner show"));
    game.advanceTo(30);
    EXPECT_THAT(game.traced("banner show"), SizeIs(1));
    EXPECT_THAT(game.traced("banner create"), SizeIs(1));
}

// Each placement has its listener: the interstitial's takes errors and its loads, the rewarded
// one's errors, loads and the closed video; the network's events change nothing in the game.
TEST(AdServiceConfigTest, EachPlacementHasItsListenerAndItsEventsChangeNothing) {
    Game game;
    game.load(adScene("app-1"), "first");
    ASSERT_EQ(game.ads().listeners.count("inter"), 1u);
    ASSERT_EQ(game.ads().listeners.count("video"), 1u);
    const AdListener& inter = game.ads().listeners["inter"];
    const AdListener& video = game.ads().listeners["video"];
    EXPECT_TRUE(inter.onError && inter.onInterstitialLoaded);
    EXPECT_FALSE(inter.onRewardedLoaded || inter.onRewardedClosed);
    EXPECT_TRUE(video.onError && video.onRewardedLoaded && video.onRewardedClosed);
    EXPECT_FALSE(video.onInterstitialLoaded);

    game.trace().clear();
    const int coins = game.prefs().getInt("coins");
    inter.onError("no fill");
    inter.onInterstitialLoaded("inter");
    video.onRewardedLoaded("video");
    video.onRewardedClosed({"coins", 20});
    game.frames(2);
    EXPECT_EQ(game.prefs().getInt("coins"), coins) << "closing a rewarded video grants nothing";
    EXPECT_THAT(game.traced(" show "), IsEmpty());
    EXPECT_THAT(game.traced("pref "), IsEmpty());
}

TEST(AdServiceConfigTest, FullScreenAdsShowOnlyWhenTheirPlacementHasLoaded) {
    Game game;
    game.load(adScene("app"));
    auto& ads = game.get<ads::AdServiceConfig>("ads");
    game.ads().calls.clear();
    ads.showInterstitialAd();
    ads.showRewardedAd();
    ads.showRewardedAllTime();
    EXPECT_THAT(game.ads().calls, IsEmpty()) << "dropped, not queued";
    game.ads().loaded = {"video"};
    ads.showInterstitialAd();
    ads.showRewardedAd();
    ads.showRewardedAllTime();
    game.ads().loaded = {"inter"};
    ads.showInterstitialAd();
    ads.hideBanner();
    EXPECT_THAT(game.ads().calls,
                ElementsAre("show video", "show video", "show inter", "banner hide"));
}

// The home menu's letters button: the curtain closes and the letter menu follows 1.4 s later,
// whether or not the network had an ad to show on the way.
TEST(AdServiceConfigTest, AMenuTransitionGoesOnWithOrWithoutALoadedAd) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "none loaded");
        Game game;
        if (loaded) game.ads().loaded = {"zorano-interstitial", "zorano-rewarded"};
        game.loadScene("intro2");
        game.frames(1);
        game.click("Canvas/letters");
        const double pressed = game.now();
        EXPECT_THAT(game.ads().calls, Contains(StartsWith("show")).Times(loaded ? 1 : 0));
        game.advanceTo(pressed + 1.45);
        EXPECT_EQ(game.engine().activeSceneName(), "main");
        EXPECT_THAT(game.traced("destroy ads"), SizeIs(1)) << "the letter menu's copy gives way";
    }
}

}  // namespace
}  // namespace zorano::testing
