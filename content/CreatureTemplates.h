#pragma once
namespace engine {
class Engine;
}
namespace apex {
// The real object templates of the player's sharks ("PlayerShark_1".."_4")
// and of the people ("Char_Male_1".."_10", "Char_FeMale_1".."_9"), replacing
// the placeholders of the same names.
void registerCreatureTemplates(engine::Engine& engine);

// What tells the sharks apart.
struct SharkStats {
    float speed, health, damage, distance, height, mass;
};
SharkStats sharkStats(int n);
inline constexpr int kSharkCount = 4;
}  // namespace apex
