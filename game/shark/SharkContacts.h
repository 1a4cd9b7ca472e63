#pragma once
// What a shark does to what it touches, shared by the player's shark and the
// match's rivals. The two differ in a few small ways, held in SharkRules.
#include <functional>

#include "platform/core/Engine.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace apex {

struct SharkRules {
    int fishPoints = 20;
    bool diverVolumeOff = true;     // a bitten diver is not bitten again
    bool solidOnlyInGamePlay = true;
    std::function<void()> hitByMine;  // the shark's own health loss
    std::function<void()> tookTarget;  // a person's first death or a boat's first ram by this shark
};

class SharkContacts {
public:
    SharkContacts(engine::Component& shark, SharkRules rules) : shark_(shark), rules_(std::move(rules)) {}

    engine::Animator* animator = nullptr;
    engine::GameObject* blood = nullptr;

    // Tube, boat, person, fish, mine, in that order; each test sees what the
    // previous ones left.
    void solidContact(engine::GameObject& other);
    // Hunter, diver or star; false when the volume is none of them.
    bool triggerEnter(engine::Collider& volume);
    // Grabs a person: blood, volume off, held under the jaws.
    void DamagetoOthers(engine::GameObject& victim);

private:
    void showPoints(int points);
    void playSound(const char* name);
    void takeHit();

    engine::Component& shark_;
    SharkRules rules_;
};

bool inGamePlay();

}  // namespace apex
