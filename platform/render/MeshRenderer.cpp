/*
 * Keeps one process-wide list of the enabled renderers, which each renderer joins on enable and
 * leaves by its slot on disable or destruction, and caches world matrices by transform version.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/scene/EnabledList.h"

namespace engine {
namespace {
EnabledList<MeshRenderer>& list() {
    static EnabledList<MeshRenderer> l;
    return l;
}
}  // namespace

MeshRenderer::~MeshRenderer() { onDisable(); }

void MeshRenderer::onEnable() { list().add(this, slot_); }
void MeshRenderer::onDisable() {
    list().remove(slot_, [](MeshRenderer& m) -> int& { return m.slot_; });
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return list().items(); }

const glm::mat4& MeshRenderer::worldMatrix() const {
    unsigned v = transform().version();
    // hasMatrix_ covers the first call, when a version of 0 would match the initial
    // matrixVersion_.
    if (!hasMatrix_ || v != matrixVersion_) {
        world_ = transform().worldMatrix();
        matrixVersion_ = v;
        hasMatrix_ = true;
    }
    return world_;
}

}  // namespace engine
