#pragma once
// Ink: lines that game code draws on the UI canvas (a tracing board's ink and its hints), on
// top of its object's image. Each line is a row of points in canvas units from the object's
// position, drawn as a round-ended stroke of its width through them; a line of one point is a
// dot. The window draws them through its changed regions, so a line that grows costs only its
// new end; headless runs ignore them.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace zorano {

struct InkLine {
    std::vector<Vec2> points;
    float width = 40;  // canvas units
    Color color = Color::black();
    friend bool operator==(const InkLine&, const InkLine&) = default;
};

class Ink : public Component {
public:
    static void describe(Describe<Ink>&) {}
    Ink() { ++alive_; }
    ~Ink() override { --alive_; }
    std::vector<InkLine> lines;  // drawn in order, the later on top
    // How many inks there are: a frame without any spends nothing on looking for them.
    static int alive() { return alive_; }

private:
    static inline int alive_ = 0;
};

}  // namespace zorano
