#pragma once
// A camera of the scene: what the renderer draws from, and what the interface
// uses to turn screen points into rays. The conventions are the world's
// (Y up, +Z forward); the renderer flips Z for OpenGL.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    int depth = 0;              // higher draws later (on top)
    bool isMain = true;         // the camera the game means by "main camera"
    enum class Clear { Sky, SolidColor };
    Clear clearFlags = Clear::Sky;  // the sky, or clearColor behind the scene
    glm::vec4 clearColor{0.45f, 0.7f, 0.9f, 1.f};
    // Per-layer drawing distances; 0 means the far clip plane.
    std::array<float, 32> layerCullDistances{};
    unsigned cullingMask = 0xffffffffu;

    // The main camera: the enabled one marked isMain with the lowest depth, else any enabled one.
    static Camera* main(Engine& engine);

    glm::mat4 viewMatrix() const;                      // world -> camera (OpenGL, looking down -Z)
    glm::mat4 projectionMatrix(float aspect) const;
    // Screen points are pixels with the origin at the bottom-left of the screen.
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;  // z: distance
    Ray screenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;
    float layerDistance(int layer) const;

    ~Camera() override;
    void onEnable() override;
    void onDisable() override;

private:
    int slot_ = -1;  // in the list of enabled cameras
};

}  // namespace engine
