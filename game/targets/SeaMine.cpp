/*
 * Sets off a mine's single blast through CallBlast, which is reached by name.
 */
#include "game/targets/SeaMine.h"

#include "game/targets/TargetSupport.h"
#include "platform/core/StateWriter.h"

namespace apex {

void SeaMine::onCreate() { bind("CallBlast", &SeaMine::CallBlast); }

void SeaMine::CallBlast() {
    // Two sharks at once still make one blast.
    if (mb_Blasted) return;
    // Set at once because the mine remains for 0.5 s and may be touched again.
    mb_Blasted = true;
    targets::playEffect(mg_BlastEffect.get());
    engine().destroy(gameObject(), 0.5f);
}

void SeaMine::writeState(engine::StateWriter& w) const {
    w.set("mb_Blasted", mb_Blasted);
    w.set("position", transform().position());
}

}  // namespace apex
