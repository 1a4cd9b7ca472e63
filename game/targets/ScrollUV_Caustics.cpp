/*
 * Derives a texture offset from the clock on each physics step.
 */
#include "game/targets/ScrollUV_Caustics.h"

#include "platform/render/MeshRenderer.h"

namespace apex {

void ScrollUV_Caustics::onCreate() { bind("DoActivateTrigger", &ScrollUV_Caustics::DoActivateTrigger); }

void ScrollUV_Caustics::onFirstFrame() {
    rend = gameObject().getComponent<engine::MeshRenderer>();
    // With no renderer there is nothing to scroll.
    if (!rend) setEnabled(false);
}

void ScrollUV_Caustics::onPhysicsStep() {
    if (!scroll || !rend) return;
    const float t = static_cast<float>(engine().time().time());
    // Computed from total time, not added up: at 0.25 the offset is 1 after 4 s.
    rend->material.textureOffset = {t * horizontalScrollSpeed, t * verticalScrollSpeed};
}

}  // namespace apex
