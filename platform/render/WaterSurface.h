#pragma once
// The sea: a large tessellated plane at its object's height whose waves move
// in the vertex shader by game time. Blue-green, glinting and slightly see-
// through from above; a bright rippling ceiling from below, where the scene
// takes on the underwater look (fog and ambient) while the camera is under it.
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/render/Lighting.h"

namespace engine {

struct Wave {
    glm::vec2 direction{1, 0};
    float number = 1;     // radians per metre
    float amplitude = 0;  // metres
    float speed = 1;      // radians per second
    float phase = 0;
};

class WaterSurface : public Component {
public:
    float size = 1200;       // metres across
    int resolution = 128;    // grid cells per side
    bool followCamera = true;  // the plane stays under the camera; the waves stay put
    float waveHeight = 0.35f;
    float waveLength = 14;
    float waveSpeed = 1;
    glm::vec2 wind{1.f, 0.35f};
    glm::vec3 shallowColor{0.06f, 0.52f, 0.56f};
    glm::vec3 deepColor{0.015f, 0.17f, 0.28f};
    glm::vec3 ceilingColor{0.62f, 0.92f, 0.90f};
    float opacity = 0.84f;
    // A sloping shore the sea runs up onto: the plane of its ground (xyz its
    // normal, up out of the ground; w the plane's distance from the origin
    // along it), within shoreSpan (min x, max x, min z, max z). There the
    // water thins out, foams and ends along a line worked out per pixel, so
    // it stays a smooth curve however the grid's triangles cut the slope.
    // A zero normal: open sea all round.
    glm::vec4 shorePlane{0.f};
    glm::vec4 shoreSpan{0.f};
    Atmosphere below = Atmosphere::underwater();

    ~WaterSurface() override;
    void onEnable() override;
    void onDisable() override;
    static WaterSurface* find(Engine& engine);

    float level() const;
    // The same waves the shader draws.
    std::array<Wave, 4> waves() const;
    float heightAt(float x, float z, double time) const;
    // The height as drawn for a camera at `eye`: the grid lies under the
    // camera when it follows it, and keeps each wave only where its cells
    // hold a few points of it (the shader's own rule). What lies on the
    // drawn waves uses this, so no crest cuts through it.
    float drawnHeightAt(float x, float z, double time, glm::vec3 eye) const;
    // The same for many points of one frame.
    struct Drawn {
        std::array<Wave, 4> waves;
        glm::vec2 centre{0.f};
        float size = 1, cells = 8, level = 0, time = 0;
        float heightAt(float x, float z) const;
    };
    Drawn drawn(double time, glm::vec3 eye) const;
    glm::vec3 normalAt(float x, float z, double time) const;

private:
    int slot_ = -1;
};

}  // namespace engine
