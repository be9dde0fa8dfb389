// A child taps everything: every shipped scene, every button and collider its file has, tapped
// where it stands, and no gate answered (a gate that comes up is closed by its close button,
// as a child leaves it). Nothing reaches the outside world: no address, share, call, market or
// app, and no request to the loopback server carries the child's phone number or name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"
#include "tests/online/board_fixture.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::IsEmpty;

struct Tappable {
    std::string path;
    bool button;
};

void collect(const json& o, const std::string& parent, std::vector<Tappable>& out) {
    const std::string path = (parent.empty() ? "" : parent + "/") + o.value("name", "");
    for (const json& c : o.value("components", json::array())) {
        const std::string type = c.value("type", "");
        if (type == "Button") out.push_back({path, true});
        if (type.find("Collider") != std::string::npos) out.push_back({path, false});
    }
    for (const json& child : o.value("children", json::array())) collect(child, path, out);
}

std::vector<Tappable> tappables(const fs::path& file) {
    std::ifstream in(file);
    const json doc = json::parse(in);
    std::vector<Tappable> out;
    for (const json& o : doc["objects"]) collect(o, "", out);
    return out;
}

class NothingLeaves : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        game.prefs().deleteAll();  // a fresh game, with what an older version stored
        game.prefs().setString("phoneNumber", "09121234567");
        game.prefs().setString("myphone", "09121234567");
        game.prefs().setString("childName", "Sara");
        game.prefs().setString("childAge", "5");
        game.prefs().setString("city", "Tehran");
        game.prefs().setInt("init phone", 1);
        // Everything the game would open, so that an opened one would show.
        for (const char* key : {"linkinsta", "linktelegram", "linkWhatsapp", "gift_link",
                                "video_link", "PhoneNumberWhatsapp"})
            game.prefs().setString(key, "https://outside.example/");
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        serviceSettings().SupportWhatsAppNumber = "98912";
        serviceSettings().SupportPhoneNumber = "021123";
        game.device().reachability = Reachability::wifi;
        game.device().uniqueId = "dev1";
        game.clock().setFrameSeconds(0.05);
    }
    void open(const std::string& scene) {
        game.loadScene(scene);
        game.advance(6);  // entrances keep the taps asleep for their first seconds
    }
    // Taps it as a child would: a button on its box, a collider where it stands.
    void tap(const Tappable& t) {
        GameObject* o = game.engine().findPath(t.path);
        if (!o || !o->activeInHierarchy()) return;
        if (t.button) {
            if (auto* b = o->get<Button>()) game.engine().tapButton(*b);
        } else {
            const Vec3 at = o->transform().position();
            game.tap({at.x, at.y});
        }
        game.advance(0.2);
    }
    int gates = 0;
};

TEST_F(NothingLeaves, EveryButtonAndColliderOfEveryScene) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(game.scenesDir()))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int tapped = 0;
    for (const fs::path& file : files) {
        const std::string scene = file.stem().string();
        if (scene == "parents gate") continue;  // shown over the others
        SCOPED_TRACE(scene);
        open(scene);
        for (const Tappable& t : tappables(file)) {
            if (game.engine().activeSceneName() != scene) open(scene);
            tap(t);
            ++tapped;
            if (game.gateOpen()) {
                ++gates;
                game.engine().tapButton(game.get<Button>("parents gate/window/board/close"));
                game.advance(0.2);
            }
        }
        game.advance(1);
        ASSERT_THAT(game.system().opened, IsEmpty());
        ASSERT_THAT(game.system().activities, IsEmpty());
        ASSERT_THAT(game.system().launched, IsEmpty());
    }
    settle();
    for (const ReceivedRequest& r : server.requests()) {
        SCOPED_TRACE(r.path + "?" + r.rawQuery);
        EXPECT_EQ(r.rawQuery.find("09121234567"), std::string::npos);
        EXPECT_EQ(r.rawQuery.find("Sara"), std::string::npos);
        EXPECT_EQ(r.rawQuery.find("Tehran"), std::string::npos);
    }
    std::cout << tapped << " taps in " << files.size() << " scenes, " << gates
              << " parents' gates came up, " << server.requestCount() << " requests\n";
    EXPECT_GT(gates, 10) << "the links, markets, shares and contacts ask for a parent";
}

}  // namespace
}  // namespace zorano::testing
