// Leaving a screen leaves nothing of it on the next one: after every shipped scene has run for
// a while (a quiz timed out, a poem recited, a lesson's timers gone off), the home menu holds
// exactly what it holds when it is opened first, apart from the objects made to outlive every
// scene (the first scene's controller, the ad settings and what DontDestroy carries).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ads/ad_service_config.h"
#include "shell/dont_destroy.h"
#include "shell/main_app_controller.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

// How many objects the game holds under each path.
std::map<std::string, int> objectPaths(Game& game) {
    std::map<std::string, int> paths;
    for (GameObject* o : game.engine().objects()) ++paths[o->path()];
    return paths;
}

bool meantToOutliveScenes(GameObject& object) {
    GameObject* root = object.root();
    return root->get<shell::MainAppController>() || root->get<ads::AdServiceConfig>() ||
           root->get<shell::DontDestroy>();
}

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (auto& entry :
         std::filesystem::directory_iterator(std::string(ZORANO_SOURCE_DIR) + "/scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SceneChange, EveryScreenLeavesNothingOfItselfOnTheHomeMenu) {
    std::map<std::string, int> home;
    {
        Game fresh;
        fresh.loadScene("intro2");
        fresh.frames(2);
        home = objectPaths(fresh);
    }
    for (const std::string& scene : shippedScenes()) {
        SCOPED_TRACE(scene);
        Game game;
        game.loadScene(scene);
        game.advance(40);  // long enough for a quiz to time out and show its end buttons
        game.loadScene("intro2");
        game.frames(2);
        std::map<std::string, int> seen = home;
        for (GameObject* o : game.engine().objects()) {
            if (seen[o->path()]-- > 0 || meantToOutliveScenes(*o)) continue;
            ADD_FAILURE() << "left on the home menu: " << o->path();
        }
    }
}

}  // namespace
}  // namespace zorano::testing
