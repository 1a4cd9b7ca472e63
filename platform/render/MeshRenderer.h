#pragma once
// Draws a mesh with a material at its object's transform. Objects are
// culled by the camera's view, its culling mask and its drawing distance for
// the object's layer.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    Mesh mesh;
    Material material;

    ~MeshRenderer() override;
    void onEnable() override;
    void onDisable() override;

    // Every enabled renderer on an active object, of every engine alive.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    // The object's world matrix, recomputed only when its transform changed.
    const glm::mat4& worldMatrix() const;

private:
    friend class Renderer;
    int slot_ = -1;
    mutable unsigned matrixVersion_ = 0;
    mutable bool hasMatrix_ = false;
    mutable glm::mat4 world_{1.f};
    // What the drawing system last resolved for this renderer.
    unsigned cacheOwner_ = 0;
    std::string resolvedName_;
    unsigned resolvedTexture_ = 0;
    unsigned resolvedEpoch_ = 0;
    unsigned meshId_ = 0;
    int meshSlot_ = -1;
};

}  // namespace engine
