#pragma once
// Level layouts as data: for each level of a gameplay scene, its time limit,
// start point, the targets laid out under its groups, the counts of kinds
// not laid out one by one (fish) and its spawners. The documents ship as
// JSON files beside the program (content/levels/ in the sources) and are
// read when the game starts.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/CreateObjs.h"
#include "game/core/StaticVariables.h"
#include "game/core/TargetKinds.h"

namespace apex {

struct PlacedTarget {
    std::string templateName;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};  // Euler degrees
    int state = -1;           // a person's starting state (e_PeopleBehaviorState); -1: the template's own
    float range = 0;          // a hunter's firing range; 0: the template's own
    int entry = 0;            // its place in the document's list, for error lines
};

struct SpawnerLayout {
    e_ObjectType kind = e_ObjectType::Peoples;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};
    e_PeopleBehaviorState state = e_PeopleBehaviorState::Idle;
    int group = -1;  // the TargetKind whose group it sits in (and counts as one of), or -1: the level root
};

// A school of fish: where it starts and the way-points it swims between.
// With a speed it shuttles between its first two points at that speed
// whatever the game state (FishBehavior1); without, it roams all of them.
struct SchoolLayout {
    glm::vec3 position{0.f};
    std::vector<glm::vec3> points;
    float speed = 0;
    int entry = 0;
};

// What a level holds of one kind of target.
struct KindLayout {
    bool hasGroup = false;              // the group is made (even empty) when its key is given
    std::vector<PlacedTarget> targets;  // laid out under the group
    int count = 0;                      // for kinds without a group: how many there are
};

// Scenery a level adds to its world: looks only, no volumes.
struct PropLayout {
    std::string prop;       // "palm", "umbrella", "towel", "chair", "rocks", "buoy", "tube", "tower", "pier", "castle"
    glm::vec3 position{0.f};
    bool onGround = false;  // given as [x, z]: it stands on the sand (or the sea bed)
    float yaw = 0;          // degrees
    float scale = 1;
    int variant = 0;        // colours or shape seed
};

// How a level looks; a field left out keeps the scene's own.
struct LevelLook {
    std::optional<glm::vec3> skyTop, skyHorizon, fog, ambient, sunColor, shallow, deep;
    std::optional<float> fogDensity, waves, sunPitch, sunHeading, sunIntensity;
};

struct LevelLayout {
    int level = 0;
    float time = 60;
    glm::vec3 startPosition{0.f};
    glm::vec3 startRotation{0.f};
    std::array<KindLayout, kTargetKinds> kinds;  // by TargetKind
    std::vector<SpawnerLayout> spawners;
    std::vector<PlacedTarget> mines;     // hazards, not targets: "SeaMine" or "SeaMine_Moored"
    std::vector<SchoolLayout> schools;   // their fish are the level's "fish" to eat
    LevelLook look;
    std::vector<PropLayout> props;

    KindLayout& of(TargetKind k) { return kinds[static_cast<std::size_t>(k)]; }
    const KindLayout& of(TargetKind k) const { return kinds[static_cast<std::size_t>(k)]; }
};

// Parses a scene's layouts. Bad entries get an error line naming `source`,
// the level and the entry, and are left out; a document that cannot be read
// at all gives no levels.
std::vector<LevelLayout> parseLevelLayouts(std::string_view text, std::string_view source);

// The layout file of a play type's scene: "GamePlay_Surface.json", ...
std::string levelFileName(e_GamePlay play);

// The levels of both gameplay scenes, read once. A scene builds only the
// level being played; what the game needs of the others comes from here.
class LevelCatalog {
public:
    // Reads both files from `dir`; a file that is missing or unreadable is
    // logged and gives its scene no levels.
    static LevelCatalog load(const std::filesystem::path& dir);
    void set(e_GamePlay play, std::vector<LevelLayout> levels, std::string source);

    const std::vector<LevelLayout>& levels(e_GamePlay play) const { return scenes_[index(play)].levels; }
    const std::string& source(e_GamePlay play) const { return scenes_[index(play)].source; }
    const LevelLayout* find(e_GamePlay play, int level) const;
    // The level a scene plays when `wanted` is asked for: that one when the
    // scene has it, else level 1, else its lowest; null for a scene with none.
    const LevelLayout* pick(e_GamePlay play, int wanted) const;

private:
    struct Scene {
        std::vector<LevelLayout> levels;
        std::string source;
    };
    static std::size_t index(e_GamePlay play) { return play == e_GamePlay::UnderWater ? 1 : 0; }
    std::array<Scene, 2> scenes_;
};

// The folder the level files are read from when none is given: "levels"
// beside the running program.
std::filesystem::path defaultLevelsDir();

}  // namespace apex
