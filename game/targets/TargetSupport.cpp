/*
 * Small helpers that reach the running session through GameManager::_instance and the tweener
 * through the object's engine. A missing session, tweener or component makes the action do nothing
 * and the lookups give null, so callers must check the returned pointers.
 */
#include "game/targets/TargetSupport.h"

#include "game/core/GameManager.h"
#include "game/core/LevelInfo.h"
#include "platform/media/ParticleEffect.h"
#include "platform/tween/Tweener.h"

namespace apex::targets {

bool inGamePlay() {
    GameManager* gm = GameManager::_instance;
    return !gm || gm->m_GameState == e_Gamestate::GamePlay;
}

engine::GameObject* playerShark() {
    GameManager* gm = GameManager::_instance;
    return gm ? gm->mg_CurrentShark.get() : nullptr;
}

LevelInfo* playedLevel() {
    GameManager* gm = GameManager::_instance;
    return gm ? gm->scr_LevelInfo.get() : nullptr;
}

void shakeCamera() {
    if (GameManager* gm = GameManager::_instance) gm->Call_CamShakeEffect();
}

// Only starts the tween and returns, so the object is still full size afterwards; without a
// tweener it keeps its scale.
void shrink(engine::GameObject& object, float delay, float duration) {
    engine::Tweener* tweens = engine::Tweener::of(object.engine());
    if (!tweens) return;
    engine::TweenArgs args;
    args.delay = delay;
    args.duration = duration;
    args.ease = engine::Ease::linear;
    tweens->scaleTo(object, glm::vec3(0.f), args);
}

void playEffect(engine::GameObject* object) {
    if (!object) return;
    // Activated before playing, so an object kept inactive until now shows its effect.
    object->setActive(true);
    if (auto* fx = object->getComponent<engine::ParticleEffect>()) fx->play();
}

void placeEffect(engine::Component* effect, const glm::vec3& at) {
    if (effect) effect->transform().setPosition(at);
}

}  // namespace apex::targets
