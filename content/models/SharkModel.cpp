#include "content/models/SharkModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/models/ModelKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/scene/Camera.h"

namespace apex {

using engine::Engine;
using engine::GameObject;
using engine::Mesh;
using modelkit::addPart;
using modelkit::addPivot;

namespace {

constexpr float kPi = glm::pi<float>();

float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// Where the body bends: the front part stays on the model, the rest swings
// on RearPivot, the tail on TailPivot at the body's end.
constexpr float kRearJoint = 0.58f;

// The body's shape along u (0 snout .. 1 the base of the tail).
struct BodyShape {
    float L, R, widest = 0.33f, snoutPower, peduncle = 0.23f, zSnout, zEnd;
    explicit BodyShape(const SharkLook& k)
        : L(k.length),
          R(k.girth * k.length),
          snoutPower(0.95f - 0.55f * std::clamp(k.snoutBluntness, 0.f, 1.f)),
          zSnout(0.5f * k.length),
          zEnd(-0.24f * k.length) {}
    float z(float u) const { return zSnout + (zEnd - zSnout) * u; }
    float girthAt(float u) const {
        if (u <= 0) return 0;
        if (u < widest) return std::pow(std::sin(0.5f * kPi * u / widest), snoutPower);
        float t = (u - widest) / (1.f - widest);
        return peduncle + (1.f - peduncle) * 0.5f * (1.f + std::cos(kPi * std::min(t, 1.f)));
    }
    modelkit::Section at(float u) const {
        float s = girthAt(u);
        float tall = 0.78f + 0.3f * smooth(0.f, 0.4f, u) + 0.15f * smooth(0.75f, 1.f, u);
        return {z(u), R * s, R * s * tall, R * 0.1f * std::sin(kPi * u)};
    }
    // A point on the skin: angle 0 on top, pi/2 on the right side.
    glm::vec3 surface(float u, float angle, float inset = 0) const {
        modelkit::Section s = at(u);
        return {std::sin(angle) * (s.halfWidth - inset), s.centerY + std::cos(angle) * (s.halfHeight - inset), s.z};
    }
};

// Back above, belly below, with the species' markings.
glm::vec3 skinColor(const SharkLook& k, float u, float angle) {
    float up = std::cos(angle);
    // The great white's line is sharp and ragged; the others fade.
    float line = -0.1f + (std::sin(u * 19.f) + 0.4f * std::sin(u * 47.f + 1.f)) * 0.03f;
    float back = smooth(line - k.shadeEdge, line + k.shadeEdge, up);
    glm::vec3 top = k.bodyColor * (1.f - 0.2f * std::max(up, 0.f));
    glm::vec3 c = glm::mix(k.bellyColor, top, back);
    if (k.stripes > 0) {
        float band = 0.5f + 0.5f * std::sin(u * static_cast<float>(k.stripes) * 2.f * kPi + 1.8f * up);
        float mask = smooth(0.5f, 0.78f, band) * smooth(-0.35f, 0.15f, up) * smooth(0.12f, 0.4f, u);
        c = glm::mix(c, k.stripeColor, mask * 0.8f);
    }
    if (k.flankBand > 0) {
        // High enough on the side to show from behind and above, over dark water too.
        float mid = 0.22f + 0.3f * smooth(0.3f, 0.85f, u);
        float across = 1.f - smooth(0.07f, 0.17f, std::abs(up - mid));
        float along = smooth(0.22f, 0.36f, u) * (1.f - smooth(0.82f, 0.96f, u));
        c = glm::mix(c, k.flankColor, across * along * k.flankBand);
    }
    return c;
}

std::string lookKey(const char* part, const SharkLook& k) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "shark-%s|%d|%.4g %.4g %.4g|%.4g %.4g %.4g|%.4g %.4g %.4g|%.4g %.4g %.4g|%.4g|"
                  "%.4g %.4g %.4g|%d|%.4g %.4g %.4g|%.4g|%.4g|%.4g|%.4g|%.4g|%.4g|%.4g|%.4g|%d",
                  part, k.kind, k.bodyColor.x, k.bodyColor.y, k.bodyColor.z, k.bellyColor.x, k.bellyColor.y,
                  k.bellyColor.z, k.finColor.x, k.finColor.y, k.finColor.z, k.finTipColor.x, k.finTipColor.y,
                  k.finTipColor.z, k.finTips, k.stripeColor.x, k.stripeColor.y, k.stripeColor.z, k.stripes,
                  k.flankColor.x, k.flankColor.y, k.flankColor.z, k.flankBand, k.length, k.girth, k.snoutBluntness, k.dorsalHeight, k.tailSpan, k.lowerLobe, k.shadeEdge,
                  k.hammerHead ? 1 : 0);
    return buf;
}

std::function<glm::vec4(glm::vec2, float)> finShade(const SharkLook& k, float tipFrom) {
    return [k, tipFrom](glm::vec2, float reach) {
        float tip = smooth(tipFrom, tipFrom + 0.12f, reach) * k.finTips;
        return glm::vec4(glm::mix(k.finColor, k.finTipColor, tip), 1.f);
    };
}

// Outlines as (z, y): z forward, y away from the body.
std::vector<glm::vec2> dorsalOutline(float base, float height) {
    float e = 0.18f * height;
    return {{0.05f * base, -e},          {-0.04f * base, 0.25f * height}, {-0.2f * base, 0.6f * height},
            {-0.42f * base, 0.9f * height}, {-0.62f * base, 1.f * height},  {-0.6f * base, 0.82f * height},
            {-0.66f * base, 0.5f * height}, {-0.82f * base, 0.22f * height}, {-1.1f * base, 0.03f * height},
            {-1.f * base, -e}};
}

std::vector<glm::vec2> pectoralOutline(float chord, float span) {
    float e = 0.1f * span;
    return {{0.05f * chord, -e},         {-0.05f * chord, 0.3f * span}, {-0.32f * chord, 0.72f * span},
            {-0.78f * chord, 1.f * span},  {-0.82f * chord, 0.84f * span}, {-0.86f * chord, 0.5f * span},
            {-1.f * chord, 0.14f * span},  {-0.95f * chord, -e}};
}

std::vector<glm::vec2> caudalOutline(float chord, float upper, float lower) {
    return {{0.12f * chord, 0.12f * upper},  {-0.2f * chord, 0.4f * upper},  {-0.56f * chord, 0.76f * upper},
            {-0.95f * chord, 1.f * upper},    {-0.86f * chord, 0.72f * upper}, {-0.68f * chord, 0.36f * upper},
            {-0.56f * chord, 0.06f * upper},  {-0.62f * chord, -0.35f * lower}, {-0.74f * chord, -1.f * lower},
            {-0.46f * chord, -0.72f * lower}, {-0.2f * chord, -0.36f * lower},  {0.12f * chord, -0.12f * upper}};
}

// A flat band of foam facing up, soft at both edges.
Mesh foamRing() {
    const int segments = 48;
    const float radii[] = {0.6f, 0.8f, 0.95f, 1.1f};
    const float alpha[] = {0.f, 1.f, 0.85f, 0.f};
    std::vector<engine::Vertex> v;
    std::vector<std::uint32_t> idx;
    for (int j = 0; j <= segments; ++j) {
        float a = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        // Clumps and gaps round the band, the same every time.
        float clump = 0.55f + 0.45f * std::abs(std::sin(static_cast<float>(j) * 2.39f) * std::cos(static_cast<float>(j) * 0.61f));
        for (int r = 0; r < 4; ++r)
            v.push_back({{std::cos(a) * radii[r], 0, std::sin(a) * radii[r]}, {0, 1, 0},
                         {1, 1, 1, alpha[r] * (r == 1 ? clump : 1.f - 0.4f * clump)}, {0, 0}});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j)
        for (std::uint32_t r = 0; r < 3; ++r) {
            std::uint32_t p = j * 4 + r, q = p + 4;
            // Seen from above, clockwise: outward then round.
            for (auto t : {std::array<std::uint32_t, 3>{p, q, q + 1}, std::array<std::uint32_t, 3>{p, q + 1, p + 1}}) {
                glm::vec3 c = glm::cross(v[t[1]].position - v[t[0]].position, v[t[2]].position - v[t[0]].position);
                if (c.y > 0) std::swap(t[1], t[2]);
                idx.insert(idx.end(), t.begin(), t.end());
            }
        }
    return Mesh::custom(std::move(v), std::move(idx));
}

void addEffects(Engine& engine, GameObject& root, const SharkLook& k) {
    const float L = k.length;
    // Blood: a few red, see-through puffs round the mouth and a stream of red drops.
    GameObject& blood = addPivot(engine, root, "BloodEffect", {0, -0.03f * L, 0.42f * L});
    const glm::vec3 puffs[] = {{0, 0.05f, 0.1f}, {0.28f, 0.12f, -0.12f}, {-0.3f, -0.05f, -0.05f}, {0.05f, 0.25f, -0.3f}};
    int i = 0;
    for (glm::vec3 p : puffs) {
        float size = (0.55f + 0.12f * static_cast<float>(i % 3)) * L * 0.3f;
        GameObject& puff = addPart(engine, blood, "BloodPuff", modelkit::ball(),
                                   glm::vec4(0.62f, 0.02f, 0.03f, 0.42f - 0.05f * static_cast<float>(i)), p * L * 0.3f,
                                   {0, 0, 0}, glm::vec3(size));
        puff.getComponent<engine::MeshRenderer>()->material.transparent = true;
        ++i;
    }
    // A burst of big dark-red drops thrown up and falling back, and white spray with them.
    auto& drops = blood.addComponent<engine::ParticleEffect>();
    drops.loop = true;
    drops.duration = 2.f;
    drops.startColor = {0.72f, 0.04f, 0.03f, 0.9f};
    drops.startSize = 0.55f * L / 3.f;
    drops.startSpeed = 3.f;
    drops.startLifetime = 0.9f;
    drops.emissionRate = 50.f;
    drops.maxParticles = 45;
    drops.gravity = {0, -6.f, 0};
    auto& burst = addPivot(engine, blood, "BloodSpray", {0, 0.1f * L, 0}).addComponent<engine::ParticleEffect>();
    burst.duration = 0.35f;
    burst.startColor = {1.f, 1.f, 1.f, 0.8f};
    burst.startSize = 0.3f * L / 3.f;
    burst.startSpeed = 4.5f;
    burst.startLifetime = 0.7f;
    burst.emissionRate = 90.f;
    burst.maxParticles = 32;
    burst.gravity = {0, -9.f, 0};
    blood.setActive(false);

    // Foam: a white ring on the water round the body and a little spray.
    GameObject& water = addPivot(engine, root, "WaterEffect", {0, 0, 0});
    Mesh ring = modelkit::cachedMesh("foam-ring", [] { return foamRing(); });
    // Foam is bright whatever the light.
    auto froth = [](GameObject& o, float alpha) {
        auto* r = o.getComponent<engine::MeshRenderer>();
        r->material.color.a = alpha;
        r->material.transparent = true;
        r->material.unlit = true;
    };
    froth(addPart(engine, water, "FoamRing", ring, glm::vec3(0.97f, 0.99f, 1.f), {0, 0.04f, 0.04f * L}, {0, 0, 0},
                  {0.3f * L, 1.f, 0.5f * L}),
          0.35f);
    froth(addPart(engine, water, "FoamWake", ring, glm::vec3(0.92f, 0.97f, 1.f), {0, 0.03f, -0.2f * L}, {0, 25, 0},
                  {0.24f * L, 1.f, 0.4f * L}),
          0.25f);
    auto& spray = water.addComponent<engine::ParticleEffect>();
    spray.loop = true;
    spray.duration = 1.f;
    spray.startColor = {1.f, 1.f, 1.f, 0.5f};
    spray.startSize = 0.14f;
    spray.startSpeed = 2.4f;
    spray.startLifetime = 0.7f;
    spray.emissionRate = 12.f;
    spray.maxParticles = 16;
    spray.gravity = {0, -7.f, 0};
    water.setActive(false);
}

}  // namespace

SharkLook sharkLook(int n) {
    if (n < 1 || n > 4) {
        engine::log::error("sharkLook: there is no shark " + std::to_string(n) + "; using shark 1");
        n = 1;
    }
    SharkLook k;
    k.kind = n;
    switch (n) {
        case 1:  // blacktip reef shark: small, slim, grey-blue, black fin tips
            k.species = "Reef Shark";
            // A bright azure back, told apart from the greys at a glance and
            // light enough for a dark overcast sea, with the pale flank streak.
            k.bodyColor = {0.33f, 0.58f, 0.88f};
            k.bellyColor = {0.94f, 0.94f, 0.91f};
            k.finColor = {0.31f, 0.55f, 0.85f};
            k.flankBand = 1.f;
            k.finTips = 1.f;
            k.length = 2.6f;
            k.girth = 0.082f;
            k.snoutBluntness = 0.45f;
            k.dorsalHeight = 0.12f;
            k.tailSpan = 0.3f;
            k.lowerLobe = 0.5f;
            k.shadeEdge = 0.14f;
            break;
        case 2:  // great white: big and heavy, slate grey over a crisp white belly
            k.species = "Great White";
            k.bodyColor = {0.22f, 0.24f, 0.27f};  // near-black back over the white belly
            k.bellyColor = {0.97f, 0.97f, 0.96f};
            k.finColor = {0.19f, 0.21f, 0.24f};
            k.finTips = 0.25f;
            k.length = 3.9f;
            k.girth = 0.118f;
            k.snoutBluntness = 0.12f;
            k.dorsalHeight = 0.14f;
            k.tailSpan = 0.34f;
            k.lowerLobe = 0.88f;
            k.shadeEdge = 0.03f;
            break;
        case 3:  // tiger shark: olive-brown with dark bars, a blunt square snout
            k.species = "Tiger Shark";
            k.bodyColor = {0.62f, 0.52f, 0.26f};  // warm olive-gold, the bars bold
            k.bellyColor = {0.92f, 0.88f, 0.72f};
            k.finColor = {0.52f, 0.44f, 0.22f};
            k.stripeColor = {0.2f, 0.17f, 0.09f};
            k.stripes = 12;
            k.length = 3.4f;
            k.girth = 0.096f;
            k.snoutBluntness = 1.f;
            k.dorsalHeight = 0.11f;
            k.tailSpan = 0.33f;
            k.lowerLobe = 0.36f;
            k.shadeEdge = 0.1f;
            break;
        default:  // hammerhead: dark blue-grey, the wide hammer, a tall sickle fin
            k.species = "Hammerhead";
            k.bodyColor = {0.44f, 0.48f, 0.56f};  // light steel, the hammer reads by its outline
            k.bellyColor = {0.88f, 0.9f, 0.92f};
            k.finColor = {0.38f, 0.42f, 0.5f};
            k.length = 3.6f;
            k.girth = 0.08f;
            k.snoutBluntness = 0.35f;
            k.dorsalHeight = 0.18f;
            k.tailSpan = 0.33f;
            k.lowerLobe = 0.42f;
            k.shadeEdge = 0.1f;
            k.hammerHead = true;
            break;
    }
    return k;
}

GameObject& buildSharkModel(Engine& engine, GameObject& root, const SharkLook& lookIn) {
    if (GameObject* existing = root.child("SharkModel")) {
        engine::log::error("buildSharkModel: " + root.name() + " already has a shark model");
        return *existing;
    }
    SharkLook k = lookIn;
    if (!(k.length > 0.1f && k.length < 100.f)) {
        engine::log::error("buildSharkModel: length " + std::to_string(k.length) + " is out of range; using 3");
        k.length = 3.f;
    }
    k.girth = std::clamp(k.girth, 0.03f, 0.25f);
    k.dorsalHeight = std::clamp(k.dorsalHeight, 0.02f, 0.3f);
    k.tailSpan = std::clamp(k.tailSpan, 0.1f, 0.5f);
    k.lowerLobe = std::clamp(k.lowerLobe, 0.1f, 1.f);
    k.shadeEdge = std::clamp(k.shadeEdge, 0.01f, 1.f);

    Engine::BuildScope scope(engine);
    const BodyShape body(k);
    const float L = k.length;
    const glm::vec4 white(1.f);

    GameObject& model = addPivot(engine, root, "SharkModel", {0, 0, 0});

    // ----- body: the front on the model, the rear on its own joint. The
    // pieces meet ring to ring; a slightly smaller sleeve under each joint
    // fills the gap that opens on the outside of a bend.
    constexpr int kAround = 22;
    auto piece = [&](const char* part, float u0, float u1, int rings, float shrink, glm::vec3 origin, bool denseFront) {
        return modelkit::cachedMesh(lookKey(part, k), [&, u0, u1, rings, shrink, origin, denseFront] {
            auto uOf = [=](float x) { return u0 + (u1 - u0) * (denseFront ? std::pow(x, 1.35f) : x); };
            return modelkit::sweptBody(
                rings, kAround,
                [&, uOf](float x) {
                    modelkit::Section sec = body.at(uOf(x));
                    sec.halfWidth *= shrink;
                    sec.halfHeight *= shrink;
                    sec.z -= origin.z;
                    sec.centerY -= origin.y;
                    return sec;
                },
                [&, uOf](float x, float a) { return glm::vec4(skinColor(k, uOf(x), a), 1.f); });
        });
    };
    addPart(engine, model, "Body", piece("front", 0.f, kRearJoint, 36, 1.f, {0, 0, 0}, true), white, {0, 0, 0});
    const glm::vec3 jointAt(0, body.at(kRearJoint).centerY, body.z(kRearJoint));
    GameObject& rear = addPivot(engine, model, "RearPivot", jointAt);
    addPart(engine, rear, "RearBody", piece("rear", kRearJoint, 1.f, 16, 1.f, jointAt, false), white, {0, 0, 0});
    addPart(engine, rear, "RearSleeve", piece("rear-sleeve", kRearJoint - 0.05f, kRearJoint + 0.02f, 3, 0.985f, jointAt, false),
            white, {0, 0, 0});

    // ----- tail: the stem carries on the body's taper from the same ring
    const glm::vec3 tailAt = glm::vec3(0, body.at(1.f).centerY, body.zEnd) - jointAt;
    GameObject& tail = addPivot(engine, rear, "TailPivot", tailAt);
    const modelkit::Section end = body.at(1.f);
    Mesh stem = modelkit::cachedMesh(lookKey("stem", k), [&] {
        return modelkit::sweptBody(
            6, kAround,
            [&](float x) {
                float t = 1.f - 0.5f * x;
                return modelkit::Section{-x * 0.1f * L, end.halfWidth * t, end.halfHeight * t * (1.f - 0.15f * x), 0.f};
            },
            [&](float, float a) { return glm::vec4(skinColor(k, 1.f, a), 1.f); });
    });
    addPart(engine, tail, "TailStem", stem, white, {0, 0, 0});
    Mesh sleeve = modelkit::cachedMesh(lookKey("stem-sleeve", k), [&] {
        return modelkit::sweptBody(
            2, kAround,
            [&](float x) {
                return modelkit::Section{0.03f * L - x * 0.05f * L, end.halfWidth * 0.97f, end.halfHeight * 0.97f, 0.f};
            },
            [&](float, float a) { return glm::vec4(skinColor(k, 1.f, a), 1.f); });
    });
    addPart(engine, tail, "TailSleeve", sleeve, white, {0, 0, 0});
    const float upper = k.tailSpan * L * 0.6f;
    Mesh caudal = modelkit::cachedMesh(lookKey("caudal", k), [&] {
        return modelkit::finMesh(caudalOutline(0.2f * L, upper, upper * k.lowerLobe), {0, 0}, 0.024f * L,
                                 0.004f * L, finShade(k, 0.66f));
    });
    addPart(engine, tail, "CaudalFin", caudal, white, {0, 0, -0.06f * L});

    // ----- fins
    const float dorsalBase = 0.17f * L, dorsalH = k.dorsalHeight * L;
    Mesh dorsal = modelkit::cachedMesh(lookKey("dorsal", k), [&] {
        return modelkit::finMesh(dorsalOutline(dorsalBase, dorsalH), {-0.5f * dorsalBase, 0}, 0.032f * L, 0.005f * L,
                                 finShade(k, 0.62f));
    });
    addPart(engine, model, "DorsalFin", dorsal, white, body.surface(0.36f, 0, 0.008f * L));
    // The small fins are the dorsal one scaled down: second dorsal on top, anal fin below.
    addPart(engine, rear, "SecondDorsal", dorsal, white, body.surface(0.84f, 0, 0.004f * L) - jointAt, {0, 0, 0},
            glm::vec3(0.28f));
    addPart(engine, rear, "AnalFin", dorsal, white, body.surface(0.88f, kPi, 0.004f * L) - jointAt, {0, 0, 180},
            glm::vec3(0.26f));

    const float chord = 0.11f * L, span = (k.hammerHead ? 0.17f : 0.2f) * L;
    Mesh pectoral = modelkit::cachedMesh(lookKey("pectoral", k), [&] {
        return modelkit::finMesh(pectoralOutline(chord, span), {-0.5f * chord, 0}, 0.03f * L, 0.004f * L,
                                 finShade(k, 0.64f));
    });
    const float droop = 28.f;
    const float side = 0.62f * kPi;  // low on the flank
    addPart(engine, model, "PectoralR", pectoral, white, body.surface(0.29f, side, 0.01f * L), {0, 0, -90.f - droop});
    addPart(engine, model, "PectoralL", pectoral, white, body.surface(0.29f, -side, 0.01f * L), {0, 0, 90.f + droop});
    addPart(engine, rear, "PelvicR", pectoral, white, body.surface(0.74f, 0.8f * kPi, 0.004f * L) - jointAt,
            {0, 0, -90.f - 40.f}, glm::vec3(0.38f));
    addPart(engine, rear, "PelvicL", pectoral, white, body.surface(0.74f, -0.8f * kPi, 0.004f * L) - jointAt,
            {0, 0, 90.f + 40.f}, glm::vec3(0.38f));

    // ----- gills: five dark slits on each flank
    Mesh box = modelkit::block();
    glm::vec3 gill = k.bodyColor * 0.62f;
    for (int g = 0; g < 5; ++g) {
        float u = 0.225f + 0.018f * static_cast<float>(g);
        float tall = body.at(u).halfHeight * (0.36f - 0.02f * static_cast<float>(g));
        for (float s : {1.f, -1.f}) {
            glm::vec3 p = body.surface(u, s * 0.52f * kPi, 0.001f * L);
            addPart(engine, model, "Gill", box, gill, p, {0, 0, s * 8.f}, {0.005f * L, tall, 0.004f * L});
        }
    }

    // ----- mouth: a lower jaw on a hinge hugging the underside of the head;
    // behind it, and hidden while it is shut, the dark inside and the teeth.
    const float mouthFront = 0.075f, hinge = 0.25f;
    auto bottom = [&](float u) {
        modelkit::Section s = body.at(u);
        return s.centerY - s.halfHeight;
    };
    // Thin at the front and round at the hinge.
    auto jawTaper = [](float x) { return std::pow(std::sin(0.5f * kPi * std::min(x / 0.35f, 1.f)), 0.6f) *
                                         std::pow(std::sin(0.5f * kPi * std::min((1.f - x) / 0.08f, 1.f)), 0.5f); };
    const glm::vec3 hingeAt(0, bottom(hinge) + 0.2f * body.at(hinge).halfHeight, body.z(hinge));
    const glm::vec3 mouthRed(0.45f, 0.07f, 0.09f);
    Mesh inside = modelkit::cachedMesh(lookKey("mouth", k), [&] {
        return modelkit::sweptBody(
            12, 16,
            [&](float x) {
                float u = mouthFront + 0.01f + x * (hinge - mouthFront);
                modelkit::Section s = body.at(u);
                float t = jawTaper(x);
                float hh = 0.2f * s.halfHeight * t;
                return modelkit::Section{s.z, 0.78f * s.halfWidth * t, hh, bottom(u) - 0.003f * L + hh};
            },
            [&](float, float) { return glm::vec4(mouthRed, 1.f); });
    });
    addPart(engine, model, "Mouth", inside, white, {0, 0, 0});
    GameObject& jawPivot = addPivot(engine, model, "JawPivot", hingeAt);
    Mesh jaw = modelkit::cachedMesh(lookKey("jaw", k), [&] {
        return modelkit::sweptBody(
            14, 18,
            [&](float x) {
                float u = mouthFront + x * (hinge - mouthFront);
                modelkit::Section s = body.at(u);
                float t = jawTaper(x);
                float hh = 0.24f * s.halfHeight * t;
                return modelkit::Section{s.z - hingeAt.z, 0.9f * s.halfWidth * t, hh,
                                         bottom(u) - 0.008f * L + hh - hingeAt.y};
            },
            [&](float u, float a) {
                // Pink inside on top, the belly's colour outside.
                float up = std::cos(a);
                return glm::vec4(glm::mix(k.bellyColor, glm::vec3(0.62f, 0.25f, 0.27f), smooth(0.3f, 0.6f, up) *
                                                                                           smooth(0.f, 0.2f, u)), 1.f);
            });
    });
    addPart(engine, jawPivot, "Jaw", jaw, white, {0, 0, 0});
    Mesh tooth = modelkit::spike();
    const glm::vec3 toothWhite(0.98f, 0.97f, 0.92f);
    // Teeth follow the curve of the jaw's rim.
    auto rim = [&](float x, float side, float inset) {
        float u = mouthFront + 0.02f + x * (hinge - mouthFront) * 0.7f;
        modelkit::Section s = body.at(u);
        float t = jawTaper(0.03f + x * 0.7f);
        return glm::vec3(side * (0.7f * s.halfWidth * t - inset), bottom(u), s.z);
    };
    const int perSide = 5;
    for (int t = 0; t < perSide; ++t) {
        float x = static_cast<float>(t) / static_cast<float>(perSide - 1);
        for (float sgn : {1.f, -1.f}) {
            if (t == 0 && sgn < 0) continue;  // one tooth in the middle at the front
            glm::vec3 up = rim(x, t == 0 ? 0.f : sgn, 0.004f * L);
            addPart(engine, model, "Tooth", tooth, toothWhite, up + glm::vec3(0, 0.002f * L, 0), {180, 0, 0},
                    {0.014f * L, 0.028f * L, 0.012f * L});
            // Lower teeth stand on the jaw's rim: 0.7 of its half width out, so
            // sqrt(1 - (0.7 / 0.9)^2) of its half height up from its middle.
            glm::vec3 low = rim(x * 0.95f, t == 0 ? 0.f : sgn, 0.008f * L);
            float ju = mouthFront + 0.02f + x * 0.95f * (hinge - mouthFront) * 0.7f;
            float jh = 0.24f * body.at(ju).halfHeight * jawTaper(0.03f + x * 0.95f * 0.7f);
            low.y = bottom(ju) - 0.008f * L + jh * (1.f + (t == 0 ? 1.f : 0.63f)) - 0.004f * L;
            addPart(engine, jawPivot, "Tooth", tooth, toothWhite, low - hingeAt + glm::vec3(0, 0.01f * L, 0), {0, 0, 0},
                    {0.012f * L, 0.024f * L, 0.011f * L});
        }
    }

    // ----- head: eyes, and the hammerhead's hammer
    Mesh eye = modelkit::ball();
    if (k.hammerHead) {
        const float hz = body.z(0.05f);
        const float hy = body.at(0.05f).centerY + 0.01f * L;
        addPart(engine, model, "Hammer", modelkit::ball(), glm::mix(k.bodyColor, k.bellyColor, 0.08f),
                {0, hy, hz - 0.02f * L}, {0, 0, 0}, {0.42f * L, 0.046f * L, 0.085f * L});
        for (float s : {1.f, -1.f}) {
            // The lobes sweep back a little towards the eyes at their ends.
            addPart(engine, model, "HammerLobe", modelkit::ball(), glm::mix(k.bodyColor, k.bellyColor, 0.08f),
                    {s * 0.17f * L, hy, hz - 0.035f * L}, {0, s * 12.f, 0}, {0.1f * L, 0.044f * L, 0.07f * L});
            addPart(engine, model, "Eye", eye, k.eyeColor, {s * 0.214f * L, hy + 0.004f * L, hz - 0.05f * L},
                    {0, 0, 0}, glm::vec3(0.028f * L));
        }
    } else {
        for (float s : {1.f, -1.f}) {
            glm::vec3 p = body.surface(0.13f, s * 0.36f * kPi, 0.006f * L);
            addPart(engine, model, "Eye", eye, k.eyeColor, p, {0, 0, 0}, glm::vec3(0.026f * L));
        }
    }

    addEffects(engine, root, k);

    auto& rig = root.addComponent<SharkRig>();
    rig.modelLength = L;
    return model;
}

// ----- the rig

void SharkRig::findParts() {
    GameObject& root = gameObject();
    model_ = root.child("SharkModel");
    rear_ = root.findDescendant("RearPivot");
    tail_ = root.findDescendant("TailPivot");
    jaw_ = root.findDescendant("JawPivot");
    pectoralL_ = root.findDescendant("PectoralL");
    pectoralR_ = root.findDescendant("PectoralR");
    blood_ = root.child("BloodEffect");
    water_ = root.child("WaterEffect");
}

void SharkRig::onCreate() { findParts(); }

void SharkRig::writeState(engine::StateWriter& w) const {
    w.set("tailAngle", tailAngle_);
    w.set("jawAngle", jawAngle_);
    w.set("arch", arch_);
}

void SharkRig::onFrame() {
    if (!model_) findParts();
    if (!animator_) animator_ = gameObject().getComponent<engine::Animator>();
    engine::Animator* a = animator_.get();
    float dt = engine().time().deltaTime() * (a ? std::max(a->speed, 0.f) : 1.f);
    float effort = a ? std::clamp(a->getFloat("Vertical"), 0.f, 1.f) : 0.f;

    float beat = idleBeat + (swimBeat - idleBeat) * effort;
    float swing = idleSwing + (swimSwing - idleSwing) * effort;
    if (beat_ <= 0) {
        beat_ = beat;
        swing_ = swing;
    }
    // Ease towards the new effort so the tail never jumps.
    float k = 1.f - std::exp(-3.f * dt);
    beat_ += (beat - beat_) * k;
    swing_ += (swing - swing_) * k;
    phase_ = std::fmod(phase_ + 2.f * kPi * beat_ * dt, 2.f * kPi);

    if (a && a->consumeTrigger("TakeHit")) {
        biteTime_ = 0;
        if (auto* r = engine().system<engine::Renderer>()) r->kickView(1.f);
    }
    if (a && a->consumeTrigger("Jump")) {
        jumpTime_ = 0;
        airborne_ = false;
        splash(1.f);  // spray thrown up on take-off
    }
    // Back down through the surface after a leap: the landing splash.
    if (auto* sea = engine::WaterSurface::find(engine()); sea && jumpTime_ < 4.f) {
        const glm::vec3 at = transform().position();
        const float above = at.y - sea->heightAt(at.x, at.z, engine().time().time());
        if (above > 0.6f) airborne_ = true;
        if (airborne_ && above < 0.15f) {
            airborne_ = false;
            splash(1.4f);
        }
    }
    biteTime_ = std::min(biteTime_ + dt, 1e9f);
    jumpTime_ = std::min(jumpTime_ + dt, 1e9f);

    // Snaps open in the first third, shuts over the rest.
    jawAngle_ = 0;
    if (biteTime_ < biteDuration) {
        float x = biteTime_ / biteDuration;
        jawAngle_ = biteAngle * (x < 0.35f ? smooth(0.f, 0.35f, x) : 1.f - smooth(0.35f, 1.f, x));
    }
    arch_ = jumpTime_ < jumpDuration ? std::sin(kPi * jumpTime_ / jumpDuration) : 0.f;

    // The wave runs from head to tail: each joint lags the one before.
    tailAngle_ = swing_ * std::sin(phase_ - 1.1f);
    effort_ = effort;
    animateEffects(dt);
}

// The joints follow the beat only where it is seen: runs that draw nothing skip them.
void SharkRig::onBeforeDraw() {
    float rearAngle = 0.38f * swing_ * std::sin(phase_ - 0.4f);
    float bodyAngle = -0.1f * swing_ * std::sin(phase_);
    // Arched through a leap: nose and tail bend down round the middle.
    float bend = arch_ * jumpArch;
    if (GameObject* m = model_.get()) m->transform().setLocalEulerAngles({0.35f * bend, bodyAngle, 0});
    if (GameObject* r = rear_.get()) r->transform().setLocalEulerAngles({-0.5f * bend, rearAngle, 0});
    if (GameObject* t = tail_.get()) t->transform().setLocalEulerAngles({-0.8f * bend, tailAngle_, 0});
    if (GameObject* j = jaw_.get()) j->transform().setLocalEulerAngles({jawAngle_, 0, 0});
    // Pectorals trim gently with the stroke.
    float trim = 4.f * std::sin(phase_ * 0.5f) * (0.4f + effort_);
    if (GameObject* p = pectoralR_.get()) p->transform().setLocalEulerAngles({trim, 0, -118.f + trim});
    if (GameObject* p = pectoralL_.get()) p->transform().setLocalEulerAngles({trim, 0, 118.f - trim});
}

// Spray thrown from the waves: drops born at the surface would show their
// lower halves cut off by the water, a hard white block, so each fades in as
// it rises, and the drops spread out instead of flying as one clump.
namespace {
void softSpray(engine::ParticleEffect& fx) {
    fx.fadeIn = 0.15f;
    fx.speedSpread = 0.45f;
}
}  // namespace

// A burst of white water where the shark meets the surface; the effect
// stays where it was thrown while the shark moves on.
void SharkRig::splash(float size) {
    GameObject* o = splash_.get();
    if (!o) {
        Engine::BuildScope scope(engine());
        o = &engine().createObject("SharkSplash");
        auto& fx = o->addComponent<engine::ParticleEffect>();
        fx.playOnAwake = false;
        fx.duration = 0.3f;
        fx.startColor = {0.95f, 0.98f, 1.f, 0.85f};
        fx.startLifetime = 0.9f;
        fx.emissionRate = 110.f;
        fx.maxParticles = 40;
        fx.gravity = {0, -9.f, 0};
        softSpray(fx);
        splash_ = o;
    }
    auto* fx = o->getComponent<engine::ParticleEffect>();
    fx->startSize = 0.35f * size * modelLength / 3.f;
    glm::vec3 at = transform().position();
    if (auto* sea = engine::WaterSurface::find(engine())) at.y = sea->heightAt(at.x, at.z, engine().time().time());
    at.y += 0.5f * fx->startSize;  // thrown from the surface, not half under it
    o->transform().setPosition(at);
    fx->startSpeed = 4.f * size;
    fx->play();
}

void SharkRig::animateEffects(float dt) {
    const float L = modelLength;
    if (GameObject* b = blood_.get()) {
        bool shown = b->activeInHierarchy();
        if (shown && !bloodShown_) bloodTime_ = 0;
        bloodShown_ = shown;
        if (shown) {
            bloodTime_ += dt;
            // The cloud swells quickly, then drifts and churns.
            float grow = 0.55f + 0.55f * (1.f - std::exp(-3.f * bloodTime_));
            b->transform().setLocalScale(glm::vec3(grow));
            b->transform().setLocalEulerAngles({0, bloodTime_ * 40.f, 0});
        }
    }
    if (GameObject* w = water_.get()) {
        bool shown = w->activeInHierarchy();
        if (shown && !waterShown_) waterTime_ = 0;
        waterShown_ = shown;
        if (shown) {
            waterTime_ += dt;
            // The ring lies flat on the water whatever the shark's pitch and roll.
            glm::vec3 fwd = transform().forward();
            float heading = std::atan2(fwd.x, fwd.z);
            w->transform().setRotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
            glm::vec3 at = transform().position();
            if (auto* sea = engine::WaterSurface::find(engine())) {
                const double t = engine().time().time();
                if (std::abs(at.y - sea->heightAt(at.x, at.z, t)) < L) {
                    // On the highest drawn crest under the band: a flat band
                    // lower than one is cut off along its straight top.
                    const engine::Camera* cam = engine::Camera::main(engine());
                    const glm::vec3 eye = cam ? cam->transform().position() : at;
                    const glm::vec3 ahead{std::sin(heading), 0, std::cos(heading)}, side{ahead.z, 0, -ahead.x};
                    const engine::WaterSurface::Drawn drawn = sea->drawn(t, eye);
                    const glm::vec3 tail = at - ahead * (0.64f * L);  // the wake's far end
                    float top = std::max(drawn.heightAt(at.x, at.z), drawn.heightAt(tail.x, tail.z));
                    for (int i = 0; i < 8; ++i) {
                        const float a = static_cast<float>(i) * 0.25f * kPi;
                        const glm::vec3 p = at + side * (0.33f * L * std::cos(a)) + ahead * (0.55f * L * std::sin(a));
                        top = std::max(top, drawn.heightAt(p.x, p.z));
                    }
                    at.y = top;
                }
            }
            w->transform().setPosition(at);
            float pulse = 1.f + 0.07f * std::sin(waterTime_ * 5.f);
            w->transform().setLocalScale({pulse, 1.f, pulse});
        }
    }
}

void PlayAtTarget::onFrame() {
    auto* fx = gameObject().getComponent<engine::ParticleEffect>();
    if (!fx || fx->playCount() == seen_) return;
    seen_ = fx->playCount();
    GameObject* t = target ? target() : nullptr;
    if (!t) return;
    glm::vec3 at = t->transform().position();
    if (auto* sea = engine::WaterSurface::find(engine()); sea && std::abs(at.y - sea->level()) < 3.f)
        at.y = sea->heightAt(at.x, at.z, engine().time().time()) + 0.5f * fx->startSize;
    transform().setPosition(at);
}

void PlayAtTarget::styleSplash(engine::ParticleEffect& fx, bool blood) {
    softSpray(fx);
    fx.duration = 0.35f;
    fx.startColor = blood ? glm::vec4(0.72f, 0.04f, 0.03f, 0.9f) : glm::vec4(0.95f, 0.98f, 1.f, 0.85f);
    fx.startSize = blood ? 0.45f : 0.55f;
    fx.startSpeed = blood ? 3.f : 5.f;
    fx.startLifetime = 0.9f;
    fx.emissionRate = 110.f;
    fx.maxParticles = 40;
    fx.gravity = {0, -9.f, 0};
}

}  // namespace apex
