#pragma once
// Level layouts as data: for each level of a gameplay scene, its time limit,
// fish count, start point, the targets laid out under its groups and its
// spawners. The built-in layouts live in content/levels/.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/CreateObjs.h"
#include "game/core/StaticVariables.h"

namespace apex {

// The groups of a level, in the order the level counts them.
enum class LayoutGroup { People = 0, Hunters = 1, Scuba = 2, Boats = 3, Stars = 4 };
inline constexpr int kLayoutGroups = 5;
const char* layoutGroupKey(LayoutGroup g);  // "people", "hunters", ...

struct PlacedTarget {
    std::string templateName;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};  // Euler degrees
    int state = -1;           // a person's starting state (e_PeopleBehaviorState); -1: the template's own
};

struct SpawnerLayout {
    e_ObjectType kind = e_ObjectType::Peoples;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};
    e_PeopleBehaviorState state = e_PeopleBehaviorState::Idle;
    int group = -1;  // a LayoutGroup to sit in (and count as one of), or -1: the level root
};

struct LevelLayout {
    int level = 0;
    float time = 60;
    int fish = 0;
    glm::vec3 startPosition{0.f};
    glm::vec3 startRotation{0.f};
    std::array<bool, kLayoutGroups> hasGroup{};
    std::array<std::vector<PlacedTarget>, kLayoutGroups> groups;
    std::vector<SpawnerLayout> spawners;
};

// Parses a scene's layouts. Bad entries get an error line naming `source` and
// are left out; a document that cannot be read at all gives no levels.
std::vector<LevelLayout> parseLevelLayouts(std::string_view text, std::string_view source);

// The built-in layout document of a play type's scene.
std::string_view builtInLayouts(e_GamePlay play);

}  // namespace apex
