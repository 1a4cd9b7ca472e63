#pragma once
// What the target behaviours share: the session they play in, the player's
// shark, the level being played, and the death shrink most of them play.
#include <glm/vec3.hpp>

#include "platform/core/Engine.h"

namespace apex {

class LevelInfo;

namespace targets {

bool inGamePlay();                      // true when no session controller runs (a bare test scene)
engine::GameObject* playerShark();      // the shark the session created; null before or without one
LevelInfo* playedLevel();               // the level the session plays; null without one
void shakeCamera();
// Shrinks the object to nothing, starting after delay and lasting duration, linearly.
void shrink(engine::GameObject& object, float delay, float duration);
// Plays a particle effect on the object (and its children) when it has one.
void playEffect(engine::GameObject* object);
// Moves one of the session's shared effects to where it is wanted; they play
// where they stand, and the scene puts them all at one spot.
void placeEffect(engine::Component* effect, const glm::vec3& at);

}  // namespace targets
}  // namespace apex
