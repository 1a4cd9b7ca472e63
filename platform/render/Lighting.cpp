/*
 * Tracks the enabled lights and render settings in two static lists shared by every Engine in the
 * process. Components add themselves in onEnable() and leave in onDisable(), with slot_ tying each
 * one to its list entry. Since the lists mix engines, sun() and active() compare each entry's
 * engine before picking it.
 */
#include "platform/render/Lighting.h"

#include "platform/core/GameObject.h"
#include "platform/scene/EnabledList.h"

namespace engine {
namespace {
EnabledList<Light>& lights() {
    static EnabledList<Light> l;
    return l;
}
EnabledList<RenderSettings>& settings() {
    static EnabledList<RenderSettings> l;
    return l;
}
}  // namespace

// A component destroyed while enabled would otherwise leave a dangling pointer in the list.
Light::~Light() { onDisable(); }
void Light::onEnable() { lights().add(this, slot_); }
void Light::onDisable() {
    lights().remove(slot_, [](Light& l) -> int& { return l.slot_; });
}

Light* Light::sun(Engine& engine) {
    Light* best = nullptr;
    // The strict comparison keeps the earlier light on a tie: intensities 1.1, 2, 2 pick the
    // second.
    for (Light* l : lights().items())
        if (&l->engine() == &engine && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

Atmosphere Atmosphere::underwater() {
    Atmosphere a;
    a.ambient = {0.30f, 0.50f, 0.55f};
    a.fogMode = FogMode::ExponentialSquared;
    a.fogColor = {0.04f, 0.30f, 0.36f};
    a.fogDensity = 0.022f;
    a.skyTop = {0.18f, 0.60f, 0.64f};
    a.skyHorizon = {0.05f, 0.32f, 0.38f};
    a.skyBottom = {0.01f, 0.10f, 0.15f};
    a.sunColor = {0.85f, 1.f, 0.95f};
    a.waterWorld = true;
    return a;
}

RenderSettings::~RenderSettings() { onDisable(); }
void RenderSettings::onEnable() { settings().add(this, slot_); }
void RenderSettings::onDisable() {
    settings().remove(slot_, [](RenderSettings& r) -> int& { return r.slot_; });
}

RenderSettings* RenderSettings::active(Engine& engine) {
    for (RenderSettings* r : settings().items())
        if (&r->engine() == &engine) return r;
    return nullptr;
}

}  // namespace engine
