#pragma once
// The light of a scene: a directional sun (a Light component, shining along
// its object's forward axis) and the scene-wide RenderSettings (ambient
// light, distance fog, sky colours). Without either, a clear daylight look.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.1f;

    ~Light() override;
    void onEnable() override;
    void onDisable() override;
    // The brightest enabled light of this engine, or null.
    static Light* sun(Engine& engine);

private:
    int slot_ = -1;
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct Atmosphere {
    glm::vec3 ambient{0.42f, 0.48f, 0.55f};
    FogMode fogMode = FogMode::Exponential;
    glm::vec3 fogColor{0.62f, 0.78f, 0.88f};
    float fogDensity = 0.0035f;       // exponential modes
    float fogStart = 50, fogEnd = 600;  // linear mode
    glm::vec3 skyTop{0.16f, 0.42f, 0.78f};
    glm::vec3 skyHorizon{0.68f, 0.84f, 0.94f};
    glm::vec3 skyBottom{0.30f, 0.46f, 0.55f};  // below the horizon
    // Used when the scene has no Light: the direction the sunlight travels.
    glm::vec3 sunDirection{-0.35f, -0.8f, 0.45f};
    glm::vec3 sunColor{1.f, 0.96f, 0.88f};
    // A water world: no clouds or sun disc in the background, a glow from
    // above, and caustics below surfaceHeight even without a WaterSurface.
    bool waterWorld = false;
    float surfaceHeight = 0;

    static Atmosphere daylight() { return {}; }
    // Thick blue-green water all around.
    static Atmosphere underwater();
};

class RenderSettings : public Component {
public:
    Atmosphere atmosphere;

    ~RenderSettings() override;
    void onEnable() override;
    void onDisable() override;
    // The first enabled settings of this engine, or null.
    static RenderSettings* active(Engine& engine);

private:
    int slot_ = -1;
};

}  // namespace engine
