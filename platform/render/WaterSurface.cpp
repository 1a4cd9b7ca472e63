/*
 * Computes the sea's height and slope from four sine waves added to the object's own height.
 * waves() derives the four afresh from the public settings on each call, and the height and normal
 * queries add them up at a wrapped game time. drawn() freezes one frame's waves, centre and time
 * into a Drawn, whose heightAt() also fades out waves the grid is too coarse to carry. Enabled
 * surfaces sit in a shared list that find() filters by engine.
 */
#include "platform/render/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/scene/EnabledList.h"

namespace engine {
namespace {
EnabledList<WaterSurface>& list() {
    static EnabledList<WaterSurface> l;
    return l;
}
}  // namespace

WaterSurface::~WaterSurface() { onDisable(); }
void WaterSurface::onEnable() { list().add(this, slot_); }
void WaterSurface::onDisable() {
    list().remove(slot_, [](WaterSurface& w) -> int& { return w.slot_; });
}

WaterSurface* WaterSurface::find(Engine& engine) {
    for (WaterSurface* w : list().items())
        if (&w->engine() == &engine) return w;
    return nullptr;
}

float WaterSurface::level() const { return transform().position().y; }

std::array<Wave, 4> WaterSurface::waves() const {
    // One long swell along the wind and shorter chop across it.
    static const float turn[4] = {0.f, 0.55f, -0.7f, 1.4f};
    static const float lengthScale[4] = {1.f, 0.61f, 0.37f, 0.23f};
    // The shares add up to 1, so no point strays further than waveHeight from level().
    static const float heightScale[4] = {0.5f, 0.27f, 0.15f, 0.08f};
    static const float phase[4] = {0.f, 1.7f, 4.1f, 2.6f};
    // Only the wind's direction counts; a near-zero wind falls back to +X, since normalising it
    // would give NaN.
    glm::vec2 w = glm::length(wind) > 1e-6f ? glm::normalize(wind) : glm::vec2(1, 0);
    std::array<Wave, 4> out{};
    for (int i = 0; i < 4; ++i) {
        float c = std::cos(turn[i]), s = std::sin(turn[i]);
        float len = std::max(0.1f, waveLength * lengthScale[i]);
        Wave& wv = out[static_cast<std::size_t>(i)];
        wv.direction = {w.x * c - w.y * s, w.x * s + w.y * c};
        wv.number = 6.2831853f / len;
        wv.amplitude = waveHeight * heightScale[i];
        wv.speed = std::sqrt(9.81f * wv.number) * waveSpeed;  // deep-water waves
        wv.phase = phase[i];
    }
    return out;
}

// Game time wraps every hour so a float keeps its precision in the shader.
static float wrappedTime(double t) { return static_cast<float>(std::fmod(t, 3600.0)); }

float WaterSurface::heightAt(float x, float z, double time) const {
    float t = wrappedTime(time), h = level();
    for (const Wave& w : waves())
        h += w.amplitude * std::sin((w.direction.x * x + w.direction.y * z) * w.number + w.speed * t + w.phase);
    return h;
}

WaterSurface::Drawn WaterSurface::drawn(double time, glm::vec3 eye) const {
    const glm::vec3 at = transform().position();
    return {waves(), followCamera ? glm::vec2(eye.x, eye.z) : glm::vec2(at.x, at.z), size,
            static_cast<float>(std::clamp(resolution, 8, 1024)), at.y, wrappedTime(time)};
}

float WaterSurface::Drawn::heightAt(float x, float z) const {
    const glm::vec2 u = glm::sqrt(glm::abs((glm::vec2(x, z) - centre) / size) * 0.5f);
    // Cells widen away from the centre: this is the slope of distance = 2 * size * u * u over one
    // step of 1 / cells. With size 1200 and 128 cells that is 18.75 m at the edge (u 0.5) and, by
    // the floor, about 0.15 m at the centre.
    const float cell = size * 4.f * std::max({u.x, u.y, 0.5f / cells}) / cells;
    float h = level;
    for (const Wave& w : waves) {
        // A wave counts in full from 6 cells per wavelength and not at all at 3 or fewer; 4.5
        // cells keep half of it.
        const float kept = std::clamp((6.2831853f / w.number / cell - 3.f) / 3.f, 0.f, 1.f);
        if (kept > 0.f)
            h += kept * w.amplitude *
                 std::sin((w.direction.x * x + w.direction.y * z) * w.number + w.speed * time + w.phase);
    }
    return h;
}

float WaterSurface::drawnHeightAt(float x, float z, double time, glm::vec3 eye) const {
    return drawn(time, eye).heightAt(x, z);
}

glm::vec3 WaterSurface::normalAt(float x, float z, double time) const {
    float t = wrappedTime(time), dx = 0, dz = 0;
    for (const Wave& w : waves()) {
        float c = w.amplitude * w.number *
                  std::cos((w.direction.x * x + w.direction.y * z) * w.number + w.speed * t + w.phase);
        dx += c * w.direction.x;
        dz += c * w.direction.y;
    }
    return glm::normalize(glm::vec3(-dx, 1, -dz));
}

}  // namespace engine
