/*
 * Takes a star on the "ApplyDamage" message, which onCreate binds by name: it plays the shared
 * feedback, tells the level that a star was taken, then removes the object.
 */
#include "game/targets/StarHandler.h"

#include "game/core/GameManager.h"
#include "game/core/LevelInfo.h"
#include "game/targets/TargetSupport.h"
#include "platform/core/StateWriter.h"

namespace apex {

void StarHandler::onCreate() { bind("ApplyDamage", &StarHandler::ApplyDamage); }

void StarHandler::ApplyDamage() {
    // Two sharks in the same step still take one star.
    if (mb_Taken) return;
    mb_Taken = true;
    targets::shakeCamera();
    GameManager* gm = GameManager::_instance;
    if (engine::ParticleEffect* fx = gm ? gm->StartEffect.get() : nullptr) {
        targets::placeEffect(fx, transform().position());
        fx->play();
    }
    // The sparkle is an object of its own, so it outlives the star and goes 1.5 s later.
    if (!mg_TakenEffect.empty() && engine().hasTemplate(mg_TakenEffect))
        if (engine::GameObject* sparkle = engine().instantiate(mg_TakenEffect, transform().position()))
            engine().destroy(*sparkle, 1.5f);
    if (LevelInfo* level = targets::playedLevel()) level->CountKill(TargetKind::Stars);
    // Kept last: destroyNow takes this component along with the star, so no member may be touched
    // afterwards.
    engine::GameObject* star = gameObject().parent() ? gameObject().parent() : &gameObject();
    engine().destroyNow(*star);
}

void StarHandler::writeState(engine::StateWriter& w) const {
    w.set("mb_Taken", mb_Taken);
    w.set("position", transform().position());
}

}  // namespace apex
