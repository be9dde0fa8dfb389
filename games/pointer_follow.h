#pragma once
// What every piece the child drags does: its pivot goes right under the pointer (where it was
// grabbed does not matter), and it never leaves the screen. Used by the letter pieces, the
// apple pieces and the picture pieces of the poem exercises.
namespace zorano {
class GameObject;
}

namespace zorano::games {

// Puts the object's pivot at the pointer's world point, on the plane of the pieces (z = 0).
void followPointer(GameObject& piece);

// Pulls the object's pivot back inside the main camera's view, at the depth it has.
void keepOnScreen(GameObject& piece);

}  // namespace zorano::games
