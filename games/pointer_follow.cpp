#include "games/pointer_follow.h"

#include "platform/engine.h"
#include "platform/render.h"

namespace zorano::games {

void followPointer(GameObject& piece) {
    Engine& engine = piece.engine();
    Vec2 screen = engine.input().pointerScreen();
    Vec3 world = engine.camera().screenToWorld({screen.x, screen.y, 0});
    piece.transform().setPosition({world.x, world.y, 0});
}

void keepOnScreen(GameObject& piece) {
    Camera& camera = piece.engine().camera();
    Vec3 view = camera.worldToViewport(piece.transform().position());
    Vec3 inside{clamp01(view.x), clamp01(view.y), view.z};
    if (inside != view) piece.transform().setPosition(camera.viewportToWorld(inside));
}

}  // namespace zorano::games
