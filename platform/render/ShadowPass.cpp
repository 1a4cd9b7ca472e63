// Blob shadows: one soft disc per caster on what lies under it, drawn in one
// batch of the flat pass with a radial-falloff texture.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/ViewVolume.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/WaterSurface.h"
#include "platform/scene/EnabledList.h"

namespace engine {

namespace {

EnabledList<BlobShadow>& list() {
    static EnabledList<BlobShadow> l;
    return l;
}

constexpr float kShadowDistance = 45.f;

bool within(const GameObject* o, const GameObject& root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

}  // namespace

BlobShadow::~BlobShadow() { onDisable(); }
void BlobShadow::onEnable() { list().add(this, slot_); }
void BlobShadow::onDisable() {
    list().remove(slot_, [](BlobShadow& s) -> int& { return s.slot_; });
}
const std::vector<BlobShadow*>& BlobShadow::enabledShadows() { return list().items(); }

void Renderer::Impl::makeBlobTexture() {
    constexpr int n = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / (n * 0.5f) - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / (n * 0.5f) - 1.f;
            const float r = std::min(1.f, std::sqrt(dx * dx + dy * dy));
            // Evenly dark over the middle, then a long soft edge and no visible rim.
            const float t = std::clamp((1.f - r) / 0.65f, 0.f, 1.f);
            const float a = t * t * (3.f - 2.f * t);
            px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    glGenTextures(1, &blobTexture);
    glBindTexture(GL_TEXTURE_2D, blobTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Renderer::Impl::drawShadows(const glm::mat4& viewProj, const ViewVolume& seen, const glm::vec3& camPos,
                                 const WaterSurface::Drawn* waves) {
    if (!quality || !quality->shadows || !blobTexture) return;
    PhysicsWorld* physics = engine.system<PhysicsWorld>();
    if (!physics) return;
    const glm::vec3 down{0, -1, 0};
    const glm::vec4 shade{0.02f, 0.06f, 0.1f, 1.f};
    bool started = false;
    for (BlobShadow* s : BlobShadow::enabledShadows()) {
        if (&s->engine() != &engine || s->strength <= 0.f || s->fadeHeight <= 0.f) continue;
        const GameObject& caster = s->gameObject();
        const glm::mat4* delta = deltaFor(caster);
        const glm::vec3 at = delta ? glm::vec3(*delta * glm::vec4(caster.transform().position(), 1.f))
                                   : caster.transform().position();
        const float reach = std::max(s->radius, s->length);
        if (!seen.sees(at + down * (s->fadeHeight * 0.5f), s->fadeHeight * 0.5f + reach * 1.5f)) continue;

        // The first solid thing below that is not the caster itself.
        glm::vec3 from = at;
        std::optional<RaycastHit> hit;
        for (int tries = 0; tries < 4; ++tries) {
            hit = physics->raycast(from, down, s->fadeHeight + 1.f - (at.y - from.y));
            if (!hit || !within(hit->object, caster)) break;
            from = hit->point + down * std::max(0.05f, reach * 0.5f);
            hit.reset();
        }
        bool found = hit.has_value();
        glm::vec3 ground{0.f}, normal{0, 1, 0};
        float darkness = s->strength, lift = 0.04f;
        bool onWaves = false;
        if (found) {
            ground = hit->point;
            if (glm::length(hit->normal) > 0.5f) normal = glm::normalize(hit->normal);
        }
        // Above the sea, the shadow lies on the waves rather than on the floor under them.
        if (waves) {
            const float surface = waves->heightAt(at.x, at.z);
            if (at.y > surface - 0.6f && (!found || ground.y < surface)) {
                ground = {at.x, surface, at.z};
                normal = {0, 1, 0};  // the disc follows the waves point by point below
                darkness *= 0.8f;
                lift = 0.06f;  // the drawn waves are straight between grid points
                found = onWaves = true;
            }
        }
        if (!found) continue;
        const float height = std::max(0.f, at.y - ground.y);
        if (height >= s->fadeHeight) continue;
        const float k = height / s->fadeHeight;
        darkness *= 1.f - k;
        // The flat pass has no fog: far shadows fade out instead of darkening the haze.
        const float away = glm::length(ground - camPos);
        if (away >= kShadowDistance) continue;
        darkness *= std::min(1.f, 2.f * (1.f - away / kShadowDistance));
        const float spread = 1.f + 0.6f * k;

        // Lay the disc on the ground, its length along the caster's heading.
        glm::vec3 fwd = caster.transform().forward();
        fwd -= normal * glm::dot(fwd, normal);
        if (glm::length(fwd) < 1e-3f) fwd = glm::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        fwd = glm::normalize(fwd);
        const glm::vec3 side = glm::normalize(glm::cross(normal, fwd));
        const glm::vec3 c = ground + normal * lift;
        const glm::vec3 ax = side * (s->radius * spread), az = fwd * (s->length * spread);
        const glm::vec4 colour{glm::vec3(shade), darkness};
        auto v = [&](float sx, float sz) {
            return FlatVertex{c + ax * sx + az * sz, {sx * 0.5f + 0.5f, sz * 0.5f + 0.5f}, colour, glm::vec4(0.f), 0.f};
        };
        if (!started) {
            addFlat(blobTexture, true);
            started = true;
        }
        if (!onWaves) {
            const FlatVertex a = v(-1, -1), b = v(-1, 1), cc = v(1, 1), d = v(1, -1);
            flat.insert(flat.end(), {a, b, cc, a, cc, d});
            continue;
        }
        // On the sea the disc bends with the drawn waves: a flat one is cut
        // off along a straight line wherever a crest rises through it.
        constexpr int kCells = 4;
        auto onSea = [&](int i, int j) {
            FlatVertex p = v(2.f * static_cast<float>(i) / kCells - 1.f, 2.f * static_cast<float>(j) / kCells - 1.f);
            p.position.y = waves->heightAt(p.position.x, p.position.z) + lift;
            return p;
        };
        FlatVertex grid[kCells + 1][kCells + 1];
        for (int i = 0; i <= kCells; ++i)
            for (int j = 0; j <= kCells; ++j) grid[i][j] = onSea(i, j);
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                flat.insert(flat.end(), {grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i][j], grid[i + 1][j + 1], grid[i + 1][j]});
    }
    if (started) flushFlat(viewProj, true);
}

}  // namespace engine
