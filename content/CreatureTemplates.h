#pragma once
#include "platform/core/Component.h"

namespace engine {
class Engine;
}
namespace apex {

// On every person: swimmers plan only over the water, people on the beach
// only over the sand, and walkers stroll to and fro along the beach (their
// behaviour gives them no destination of its own).
class PersonStroll : public engine::Component {
public:
    void onFrame() override;

private:
    static constexpr int kWaterAreas = 1 << 0, kSandAreas = 1 << 3;
    bool leftward_ = false;
    float leg_ = 0;
};

// The real object templates of the player's sharks ("PlayerShark_1".."_4")
// and of the people ("Char_Male_1".."_10", "Char_FeMale_1".."_9"), replacing
// the placeholders of the same names.
void registerCreatureTemplates(engine::Engine& engine);
// Only the people's templates.
void registerPeopleTemplates(engine::Engine& engine);

// What tells the sharks apart.
struct SharkStats {
    float speed, health, damage, distance, height, mass;
};
SharkStats sharkStats(int n);
inline constexpr int kSharkCount = 4;
}  // namespace apex
