#pragma once
// The placed-pieces counter that every game manager carries: how many right answers its scene
// needs and how many are in so far. Pieces and pictures hold a reference to it and add one per
// right placement; the manager compares the two at every fixed step.
#include "platform/component.h"

namespace zorano {

class PieceCounter : public Component {
public:
    int PuzzleCount = 0;     // right answers needed
    int CurPuzzleCount = 0;  // right answers so far
};

}  // namespace zorano
