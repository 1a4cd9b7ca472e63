#pragma once
// Beach scenery: props built from procedural meshes. Each stands with its
// base at position (floating ones: their water line), turned yawDegrees
// round Y and scaled. They are looks only, without colliders. Small props
// are on kSceneryLayer, which the camera draws only nearby; the pier and
// the lifeguard tower stay on the default layer, visible from afar.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace apex {

constexpr int kSceneryLayer = 9;

// A palm with a curved, ringed trunk, fronds and coconuts; about 6 m tall.
engine::GameObject& buildPalm(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1);
// A striped beach umbrella, tilted a little; colours picks one of four colour pairs.
engine::GameObject& buildUmbrella(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                                  int colors = 0);
// A striped towel lying on the sand.
engine::GameObject& buildTowel(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                               int colors = 0);
// A wooden folding deck chair with a striped canvas seat, facing +Z.
engine::GameObject& buildDeckChair(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                                   int colors = 0);
// A cluster of a few boulders; seed varies their shapes.
engine::GameObject& buildRocks(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                               int seed = 0);
// A red and white marker buoy bobbing on the water.
engine::GameObject& buildBuoy(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1);
// A wooden pier: its deck's top at position, reaching length metres along
// its +Z on posts that go down into the water.
engine::GameObject& buildPier(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                              float length = 16);
// A lifeguard tower on stilts with a hut, a ramp and a flag.
engine::GameObject& buildLifeguardTower(engine::Engine& engine, glm::vec3 position, float yawDegrees,
                                        float scale = 1);
// A floating inflatable ring, its root named "Tube".
engine::GameObject& buildTube(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1,
                              int colors = 0);
// A sand castle with towers, walls and a little flag.
engine::GameObject& buildSandCastle(engine::Engine& engine, glm::vec3 position, float yawDegrees, float scale = 1);

// Keeps its object riding the waves of the scene's WaterSurface (or gently
// bobbing round where it was put when there is none), tilted with the swell.
class FloatOnWater : public engine::Component {
public:
    float draft = 0;      // how far below the water line the object's origin sits
    float bob = 0.08f;    // metres, without a WaterSurface
    float tilt = 1.f;     // how much it leans with the waves, 0..1
    float phase = 0;      // radians; staggers neighbours

    void onCreate() override;
    void onFrame() override;

private:
    glm::vec3 home_{0.f};
};

}  // namespace apex
