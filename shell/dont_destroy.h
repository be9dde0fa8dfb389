#pragma once
// Keeps its object (a music player, for example) across every later scene load, from the moment
// it is created. Nothing else.
#include "platform/component.h"

namespace zorano::shell {

class DontDestroy : public Component {
public:
    static void describe(Describe<DontDestroy>& /*d*/) {}
    void awake() override;
};

}  // namespace zorano::shell
