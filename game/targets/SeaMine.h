#pragma once
// A sea mine. A shark that touches its "Bomb"-tagged part takes the damage
// and sets it off: the blast shows and the mine is gone 0.5 s later.
#include "platform/core/Engine.h"

namespace apex {

class SeaMine : public engine::Component {
public:
    engine::ObjectRef mg_BlastEffect;  // hidden until the blast
    bool mb_Blasted = false;

    void CallBlast();

    void onCreate() override;
    const char* stateName() const override { return "SeaMine"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex
