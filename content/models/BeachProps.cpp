/*
 * Builds beach and sea props out of simple shared meshes and keeps the floating ones riding on the
 * water. A builder gets a checked, placed root from propRoot, hangs coloured parts on it and, for
 * all but the pier and the lifeguard tower, ends in finishSmall, which puts the whole tree on the
 * scenery layer. Generated meshes are cached under a text key, so the key has to name everything
 * that changes the shape or its colours. Buoys and tubes carry a FloatOnWater on an inner pivot,
 * which moves that pivot each frame and leaves the root in place.
 */
#include "content/models/BeachProps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/models/ModelKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"

namespace apex {

using engine::Engine;
using engine::GameObject;
using engine::Mesh;
using modelkit::addPart;
using modelkit::addPivot;

namespace {

constexpr float kPi = glm::pi<float>();

const glm::vec3 kWood{0.62f, 0.45f, 0.28f}, kDarkWood{0.42f, 0.29f, 0.18f}, kWhite{0.95f, 0.95f, 0.93f},
    kSand{0.9f, 0.79f, 0.56f}, kRed{0.86f, 0.16f, 0.13f};

// Colour pairs and sets for umbrellas, towels, chairs and tubes.
const glm::vec3 kPairs[][2] = {
    {{0.88f, 0.14f, 0.14f}, {0.97f, 0.97f, 0.95f}},
    {{0.12f, 0.38f, 0.82f}, {0.97f, 0.97f, 0.95f}},
    {{0.98f, 0.78f, 0.1f}, {0.96f, 0.45f, 0.12f}},
    {{0.1f, 0.66f, 0.5f}, {0.97f, 0.97f, 0.95f}},
};

// Wraps any number onto the four rows, negative ones too: 5 gives row 1, and -1 gives -1 + 4 = 3.
// The pointer leads into a table that lives as long as the program, so mesh makers may hold on to
// it. Adding a row means changing the 4 here and in the cache keys below.
const glm::vec3* pair(int colors) { return kPairs[((colors % 4) + 4) % 4]; }

GameObject& propRoot(Engine& e, const char* name, glm::vec3 position, float yaw, float& scale) {
    // The range is tested in the positive and then negated so that NaN, which fails both
    // comparisons, is caught along with zero, negatives and anything from 1000 up. The scale is
    // taken by reference, so the caller's value is corrected as well.
    if (!(scale > 0.f && scale < 1000.f)) {
        engine::log::error(std::string("Beach prop ") + name + ": scale " + std::to_string(scale) +
                           " is not usable; using 1");
        scale = 1.f;
    }
    GameObject& root = e.createObject(name);
    root.transform().setPosition(position);
    root.transform().setEulerAngles({0, yaw, 0});
    root.transform().setLocalScale(glm::vec3(scale));
    return root;
}

// Call this last in a builder: it reaches the children that exist by then, and a part added later
// would miss the layer.
GameObject& finishSmall(GameObject& root) {
    modelkit::setLayerRecursive(root, kSceneryLayer);
    return root;
}

// Meant for thin sheets that are seen from both sides, such as fronds and the umbrella's canopy.
// It writes the transparent flag too, so a call without the second argument clears it. An object
// with no renderer is left as it is.
void setDoubleSided(GameObject& o, bool transparent = false) {
    if (auto* r = o.getComponent<engine::MeshRenderer>()) {
        r->material.doubleSided = true;
        r->material.transparent = transparent;
    }
}

// A palm trunk: rings of bark along a bending path, thick at the foot.
Mesh trunkMesh() {
    return modelkit::cachedMesh("palm-trunk", [] {
        // Keep rings a multiple of bands. With 44 over 11 each band gets four rings, at about 0,
        // 0.25, 0.5 and 0.75 of its height, so every band has the same stepped outline.
        const int rings = 44, segments = 12, bands = 11;
        const float height = 5.6f, lean = 0.22f;
        engine::MeshData d;
        // Height grows with s and the lean with its square, so the trunk leaves the ground upright
        // and bends more towards the top. It ends at (0, 5.6, 1.232), which buildPalm repeats as
        // its top; change both together.
        auto path = [&](float s) { return glm::vec3(0, s * height, lean * height * s * s); };
        for (int i = 0; i <= rings; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(rings);
            glm::vec3 c = path(s);
            // This is the derivative of path. It never has an x part, so the fixed x axis is at
            // right angles to it on every ring, and the cross product completes the ring's plane
            // without any twist along the trunk.
            glm::vec3 t = glm::normalize(glm::vec3(0, height, 2.f * lean * height * s));
            glm::vec3 x(1, 0, 0), y = glm::normalize(glm::cross(t, x));
            // Each band of bark swells at its foot, like the scars of old fronds.
            float band = std::fmod(s * bands, 1.f);
            // The sixth power confines the flare to the foot: the radius is 0.32 at s = 0 and 0.12
            // at s = 1, before the swell of up to 9 percent at the start of a band.
            float radius = (0.2f - 0.08f * s + 0.12f * std::pow(1.f - s, 6.f)) * (1.f + 0.09f * (1.f - band));
            float shade = 0.8f + 0.2f * band;
            glm::vec4 col(glm::vec3(0.58f, 0.45f, 0.32f) * shade, 1.f);
            for (int j = 0; j < segments; ++j) {
                float a = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                glm::vec3 n = x * std::cos(a) + y * std::sin(a);
                d.vertices.push_back({c + n * radius, n, col, {0, 0}});
            }
        }
        const auto seg = static_cast<std::uint32_t>(segments);
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
            for (std::uint32_t j = 0; j < seg; ++j) {
                // The modulo closes the ring without a doubled seam vertex. For i = 0 and j = 11
                // the corners are a = 11, b = 0, c = 23 and e2 = 12.
                std::uint32_t a = i * seg + j, b = i * seg + (j + 1) % seg, c = a + seg, e2 = b + seg;
                // Outward normals, clockwise seen from outside.
                auto& v = d.vertices;
                // A cross product that points the same way as the summed normals means the corners
                // run counter-clockwise from outside, so two of them are swapped. This way the
                // order in which the calls below list their corners does not matter.
                auto tri = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
                    glm::vec3 cr = glm::cross(v[q].position - v[p].position, v[r].position - v[p].position);
                    if (glm::dot(cr, v[p].normal + v[q].normal + v[r].normal) > 0) std::swap(q, r);
                    d.indices.insert(d.indices.end(), {p, q, r});
                };
                tri(a, b, e2);
                tri(a, e2, c);
            }
        // Comes after the triangles because the winding test above reads the ring normals, which
        // point straight out from the path and ignore the swell of the bands.
        d.computeNormals();
        return Mesh::custom(std::move(d.vertices), std::move(d.indices));
    });
}

}  // namespace

GameObject& buildPalm(Engine& e, glm::vec3 position, float yaw, float scale) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Palm", position, yaw, scale);
    addPart(e, root, "Trunk", trunkMesh(), glm::vec3(1.f), {0, 0, 0});
    // The tip of the trunk from trunkMesh; crown, nuts and fronds are all placed from it.
    const glm::vec3 top(0, 5.6f, 0.22f * 5.6f);
    addPart(e, root, "Crown", modelkit::ball(), {0.36f, 0.3f, 0.16f}, top + glm::vec3(0, 0.05f, 0), {0, 0, 0},
            {0.42f, 0.36f, 0.42f});
    // Coconuts hang under the crown.
    const glm::vec3 nuts[] = {{0.18f, -0.2f, 0.1f}, {-0.16f, -0.22f, 0.12f}, {0.02f, -0.24f, -0.17f}, {-0.05f, -0.3f, 0.2f}};
    for (glm::vec3 n : nuts)
        addPart(e, root, "Coconut", modelkit::ball(), {0.38f, 0.26f, 0.12f}, top + n, {0, 0, 0},
                glm::vec3(0.22f));
    Mesh frond = modelkit::cachedMesh("palm-frond", [] { return modelkit::frondMesh(18); });
    const int fronds = 9;
    for (int i = 0; i < fronds; ++i) {
        // Steps of 40 degrees with a wobble of up to 17 either way; frond 1, for example, lands
        // near 40 + 12.7 = 52.7. The wobble, lift, length and tint are sines of the index, not
        // random numbers, so every palm has the same crown and differs only by its yaw and scale.
        float heading = 360.f * static_cast<float>(i) / static_cast<float>(fronds) + 17.f * std::sin(static_cast<float>(i) * 2.3f);
        float lift = -18.f + 14.f * std::sin(static_cast<float>(i) * 1.7f);  // some reach up, some droop
        // Between 2.1 and 2.9, used as the scale of the one shared frond mesh.
        float length = 2.5f + 0.4f * std::cos(static_cast<float>(i) * 2.9f);
        glm::vec3 tint = glm::vec3(0.3f, 0.6f, 0.22f) * (0.9f + 0.12f * std::sin(static_cast<float>(i) * 3.1f));
        GameObject& f = addPart(e, root, "Frond", frond, tint, top + glm::vec3(0, 0.12f, 0), {lift, heading, 0},
                                glm::vec3(length));
        setDoubleSided(f);
    }
    // Two young fronds standing up in the middle.
    for (int i = 0; i < 2; ++i) {
        GameObject& f = addPart(e, root, "Frond", frond, {0.42f, 0.68f, 0.26f}, top + glm::vec3(0, 0.15f, 0),
                                {-55.f, 90.f + 180.f * static_cast<float>(i), 0}, glm::vec3(1.5f));
        setDoubleSided(f);
    }
    return finishSmall(root);
}

GameObject& buildUmbrella(Engine& e, glm::vec3 position, float yaw, float scale, int colors) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Umbrella", position, yaw, scale);
    const glm::vec3* c = pair(colors);
    // Leaning a little, as umbrellas pushed into sand do.
    GameObject& pole = addPivot(e, root, "Pole", {0, 0, 0}, {0, 0, 7});
    addPart(e, pole, "Stick", modelkit::rod(), kWhite, {0, 1.15f, 0}, {0, 0, 0}, {0.05f, 1.15f, 0.05f});
    // The key holds the wrapped colour number, so colours -1 and 3 share one mesh instead of
    // making two equal ones.
    Mesh canopy = modelkit::cachedMesh("umbrella-" + std::to_string(((colors % 4) + 4) % 4), [c] {
        return modelkit::stripedCone(1.25f, 0.45f, 8, 3, glm::vec4(c[0], 1), glm::vec4(c[1], 1), false);
    });
    GameObject& top = addPart(e, pole, "Canopy", canopy, glm::vec3(1.f), {0, 2.05f, 0});
    setDoubleSided(top);
    addPart(e, pole, "Finial", modelkit::ball(), kWhite, {0, 2.52f, 0}, {0, 0, 0}, glm::vec3(0.08f));
    // Hung on the root and not on the pole, so the sand stays level while stick, canopy and finial
    // lean together.
    addPart(e, root, "Mound", modelkit::ball(), kSand, {0, -0.02f, 0}, {0, 0, 0}, {0.34f, 0.1f, 0.34f});
    return finishSmall(root);
}

GameObject& buildTowel(Engine& e, glm::vec3 position, float yaw, float scale, int colors) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Towel", position, yaw, scale);
    const glm::vec3* c = pair(colors);
    int k = ((colors % 4) + 4) % 4;
    Mesh towel = modelkit::cachedMesh("towel-" + std::to_string(k), [c] {
        // The middle stripe is the average of the pair: red and white of row 0 give about (0.93,
        // 0.56, 0.55). The stripe list reads the same from both ends.
        glm::vec4 a(c[0], 1), b(c[1], 1), mid(glm::mix(c[0], c[1], 0.5f), 1);
        return modelkit::stripedSlab({1.8f, 0.02f, 0.9f}, {a, b, a, mid, a, b, a}, 7);
    });
    // Long side along Z; the stripes run across it.
    addPart(e, root, "Cloth", towel, glm::vec3(1.f), {0, 0.012f, 0}, {0, 90, 0});
    return finishSmall(root);
}

GameObject& buildDeckChair(Engine& e, glm::vec3 position, float yaw, float scale, int colors) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "DeckChair", position, yaw, scale);
    const glm::vec3* c = pair(colors);
    int k = ((colors % 4) + 4) % 4;
    Mesh box = modelkit::block();
    Mesh canvas = modelkit::cachedMesh("deckchair-" + std::to_string(k), [c] {
        glm::vec4 a(c[0], 1), b(c[1], 1);
        // Made 1 long so that one cached mesh serves both seat and back, which scale it along z to
        // 0.48 and 0.72. Their x scale stays 1, so both are equally wide.
        return modelkit::stripedSlab({0.5f, 0.015f, 1.f}, {a, b}, 5);
    });
    // s mirrors each side part across the middle of the chair.
    for (float s : {-1.f, 1.f}) {
        // Front legs, the long back frame, the arm rest.
        addPart(e, root, "FrontLeg", box, kWood, {s * 0.29f, 0.3f, 0.28f}, {-18, 0, 0}, {0.045f, 0.66f, 0.045f});
        addPart(e, root, "BackFrame", box, kWood, {s * 0.31f, 0.5f, -0.2f}, {-38, 0, 0}, {0.045f, 1.15f, 0.045f});
        addPart(e, root, "ArmRest", box, kDarkWood, {s * 0.31f, 0.5f, 0.12f}, {4, 0, 0}, {0.07f, 0.035f, 0.55f});
    }
    addPart(e, root, "Rail", box, kWood, {0, 0.04f, -0.62f}, {0, 0, 0}, {0.66f, 0.04f, 0.04f});
    addPart(e, root, "Rail", box, kWood, {0, 0.38f, 0.33f}, {0, 0, 0}, {0.62f, 0.04f, 0.04f});
    // The canvas sags from the front rail up the back frame.
    addPart(e, root, "Seat", canvas, glm::vec3(1.f), {0, 0.31f, 0.1f}, {-8, 0, 0}, {1, 1, 0.48f});
    addPart(e, root, "Back", canvas, glm::vec3(1.f), {0, 0.62f, -0.3f}, {-52, 0, 0}, {1, 1, 0.72f});
    return finishSmall(root);
}

GameObject& buildRocks(Engine& e, glm::vec3 position, float yaw, float scale, int seed) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Rocks", position, yaw, scale);
    struct Stone {
        glm::vec3 at, size;
        float heading;
    };
    const Stone stones[] = {{{0, 0.3f, 0}, {1.6f, 1.2f, 1.4f}, 0},
                            {{1.05f, 0.18f, 0.35f}, {0.9f, 0.7f, 0.85f}, 40},
                            {{-0.8f, 0.12f, 0.55f}, {0.7f, 0.5f, 0.65f}, 75},
                            {{0.35f, 0.08f, -0.9f}, {0.55f, 0.35f, 0.5f}, 130},
                            {{-0.35f, 0.05f, 1.05f}, {0.32f, 0.22f, 0.3f}, 15}};
    int i = 0;
    for (const Stone& s : stones) {
        // The five stones take five different shapes out of six. Seed 1 gives 5, 0, 1, 2, 3; the
        // second wrap keeps negative seeds in range, so seed -1 starts at -5 + 6 = 1.
        int shape = ((seed * 5 + i) % 6 + 6) % 6;
        Mesh rock = modelkit::cachedMesh("rock-" + std::to_string(shape), [shape] { return modelkit::rockMesh(shape); });
        // For seeds from zero up the tones are 0.74, 0.80 and 0.86 in turn, so neighbouring stones
        // stand apart.
        float tone = 0.74f + 0.06f * static_cast<float>((i + seed) % 3);
        GameObject& o = addPart(e, root, "Rock", rock, glm::vec3(tone, tone * 0.98f, tone * 0.93f), s.at,
                                {0, s.heading + 30.f * static_cast<float>(seed), 0}, s.size);
        o.getComponent<engine::MeshRenderer>()->material.texture = "noise";
        ++i;
    }
    return finishSmall(root);
}

GameObject& buildBuoy(Engine& e, glm::vec3 position, float yaw, float scale) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Buoy", position, yaw, scale);
    // The pivot is what floats. FloatOnWater overwrites the position and rotation of its own node,
    // so on the root it would take over the placement given by the caller.
    GameObject& body = addPivot(e, root, "Float", {0, 0, 0});
    auto& floater = body.addComponent<FloatOnWater>();
    floater.draft = 0.15f;
    // Taken from the position so that neighbours do not sway in step: two buoys 10 apart in x
    // differ by 7 radians. It counts only where no water surface is near, since on the sea the
    // waves set height and tilt.
    floater.phase = position.x * 0.7f + position.z * 0.3f;
    Mesh cyl = modelkit::rod();
    addPart(e, body, "Hull", modelkit::ball(), kRed, {0, 0.05f, 0}, {0, 0, 0}, {0.9f, 0.7f, 0.9f});
    addPart(e, body, "Band", cyl, kWhite, {0, 0.42f, 0}, {0, 0, 0}, {0.62f, 0.1f, 0.62f});
    addPart(e, body, "Top", modelkit::spike(), kRed, {0, 0.78f, 0}, {0, 0, 0}, {0.56f, 0.55f, 0.56f});
    addPart(e, body, "Mast", cyl, {0.2f, 0.2f, 0.22f}, {0, 1.25f, 0}, {0, 0, 0}, {0.05f, 0.22f, 0.05f});
    GameObject& lamp = addPart(e, body, "Lamp", modelkit::ball(), {1.f, 0.85f, 0.2f}, {0, 1.5f, 0}, {0, 0, 0},
                               glm::vec3(0.14f));
    lamp.getComponent<engine::MeshRenderer>()->material.emissive = {0.6f, 0.45f, 0.05f};
    return finishSmall(root);
}

GameObject& buildPier(Engine& e, glm::vec3 position, float yaw, float scale, float length) {
    Engine::BuildScope scope(e);
    // The negated range also catches NaN. Without an upper limit a huge length would make that
    // many planks, each an object of its own.
    if (!(length > 1.f && length < 500.f)) {
        engine::log::error("buildPier: length " + std::to_string(length) + " is not usable; using 16");
        length = 16.f;
    }
    GameObject& root = propRoot(e, "Pier", position, yaw, scale);
    Mesh box = modelkit::block();
    const float width = 2.6f, plank = 0.24f, gap = 0.035f;
    // Rounded down, so the deck never overshoots the beams: a length of 16 gives 16 / 0.275 = 58
    // planks, which cover 15.95.
    const int planks = static_cast<int>(length / (plank + gap));
    for (int i = 0; i < planks; ++i) {
        float shade = 0.9f + 0.1f * std::sin(static_cast<float>(i) * 2.7f) + 0.04f * std::sin(static_cast<float>(i) * 7.1f);
        // Planks are 0.06 thick and centred at -0.03, which puts the walking surface at the root's
        // own height. The pier runs from the root along +Z.
        addPart(e, root, "Plank", box, kWood * shade, {0.02f * std::sin(static_cast<float>(i) * 5.3f), -0.03f,
                                                        (plank + gap) * (static_cast<float>(i) + 0.5f)},
                {0, 0, 0}, {width, 0.06f, plank});
    }
    for (float s : {-1.f, 1.f}) {
        addPart(e, root, "Beam", box, kDarkWood, {s * (width * 0.5f - 0.2f), -0.16f, length * 0.5f}, {0, 0, 0},
                {0.14f, 0.2f, length});
        addPart(e, root, "HandRail", box, kWood, {s * (width * 0.5f - 0.04f), 0.92f, length * 0.5f}, {0, 0, 0},
                {0.08f, 0.06f, length});
        addPart(e, root, "MidRail", box, kWood, {s * (width * 0.5f - 0.04f), 0.5f, length * 0.5f}, {0, 0, 0},
                {0.05f, 0.05f, length});
    }
    Mesh post = modelkit::rod();
    // Posts stand at a fixed spacing, not one fitted to the length. A length of 10 gives pairs at
    // 0.4, 3.0, 5.6 and 8.2, and what is left over falls at the far end.
    for (float z = 0.4f; z < length; z += 2.6f)
        for (float s : {-1.f, 1.f}) {
            addPart(e, root, "Pile", post, kDarkWood, {s * (width * 0.5f - 0.05f), -2.f, z}, {0, 0, 0}, {0.22f, 2.1f, 0.22f});
            addPart(e, root, "RailPost", box, kWood, {s * (width * 0.5f - 0.04f), 0.47f, z}, {0, 0, 0}, {0.09f, 0.94f, 0.09f});
        }
    // Returned without finishSmall, so the parts keep the layer they were made on; the lifeguard
    // tower does the same.
    return root;
}

GameObject& buildLifeguardTower(Engine& e, glm::vec3 position, float yaw, float scale) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "LifeguardTower", position, yaw, scale);
    Mesh box = modelkit::block();
    // Nearly every height below is measured from deck, so the hut, rails and roof follow when it
    // changes. The ramp's length and the braces do not.
    const float deck = 2.3f, half = 1.0f;
    const glm::vec3 hutRed{0.86f, 0.2f, 0.16f}, trim{0.96f, 0.96f, 0.94f}, roofBlue{0.16f, 0.42f, 0.7f};
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            addPart(e, root, "Stilt", box, kWhite, {sx * half, deck * 0.5f, sz * half}, {0, 0, 0}, {0.14f, deck, 0.14f});
        }
    for (float sz : {-1.f, 1.f})
        addPart(e, root, "Brace", box, kWhite, {0, deck * 0.45f, sz * half}, {0, 0, 48}, {0.08f, 2.8f, 0.08f});
    for (float sx : {-1.f, 1.f})
        addPart(e, root, "Brace", box, kWhite, {sx * half, deck * 0.45f, 0}, {48, 0, 0}, {0.08f, 2.8f, 0.08f});
    // The deck sticks out in front of the hut, with a rail round it.
    addPart(e, root, "Deck", box, kWood, {0, deck, 0.35f}, {0, 0, 0}, {2.6f, 0.12f, 3.1f});
    addPart(e, root, "Hut", box, hutRed, {0, deck + 0.85f, -0.25f}, {0, 0, 0}, {2.f, 1.6f, 1.8f});
    addPart(e, root, "Trim", box, trim, {0, deck + 1.0f, -0.25f}, {0, 0, 0}, {2.04f, 0.14f, 1.84f});
    // The hut's front wall is at -0.25 + 0.9 = 0.65. Window and door reach 0.665, just proud of
    // it, so their faces do not flicker against the wall; the trim at 0.67 passes in front of the
    // window.
    addPart(e, root, "Window", box, {0.12f, 0.2f, 0.3f}, {0, deck + 1.15f, 0.655f}, {0, 0, 0}, {1.3f, 0.5f, 0.02f});
    addPart(e, root, "Door", box, {0.7f, 0.16f, 0.12f}, {0.0f, deck + 0.5f, 0.655f}, {0, 0, 0}, {0.6f, 0.8f, 0.02f});
    // Four segments turn the cone into a pyramid, and the turn of 45 degrees squares it to the
    // hut's walls.
    GameObject& roof = addPart(e, root, "Roof", Mesh::cone(0.5f, 1.f, 4), roofBlue, {0, deck + 2.0f, -0.25f}, {0, 45, 0},
                               {3.3f, 0.8f, 3.1f});
    (void)roof;
    for (float sx : {-1.f, 1.f}) {
        addPart(e, root, "Rail", box, kWhite, {sx * 1.27f, deck + 0.55f, 0.35f}, {0, 0, 0}, {0.06f, 0.06f, 3.1f});
        addPart(e, root, "RailPost", box, kWhite, {sx * 1.27f, deck + 0.28f, 1.85f}, {0, 0, 0}, {0.07f, 0.56f, 0.07f});
    }
    // Spans x 0.1 to 1.3 only, which leaves the left of the front open for the ramp at -1.05 to
    // -0.25.
    addPart(e, root, "Rail", box, kWhite, {0.7f, deck + 0.55f, 1.87f}, {0, 0, 0}, {1.2f, 0.06f, 0.06f});
    // A ramp down to the sand on the left of the front.
    const float rampLen = 3.6f, rampAngle = 38.f;
    // Hinged at the deck's edge. The board drops 3.6 * sin(38) = 2.22 of the deck's 2.3, so its
    // foot ends just above the root's ground level; a new deck height needs a new length or angle.
    GameObject& ramp = addPivot(e, root, "Ramp", {-0.65f, deck, 1.85f}, {rampAngle, 0, 0});
    addPart(e, ramp, "Board", box, kWood, {0, 0, rampLen * 0.5f}, {0, 0, 0}, {0.8f, 0.06f, rampLen});
    // Eight cleats, 0.4 apart from 0.4 to 3.2, leaving both ends of the board bare.
    for (int i = 1; i < 9; ++i)
        addPart(e, ramp, "Cleat", box, kDarkWood, {0, 0.04f, rampLen * static_cast<float>(i) / 9.f}, {0, 0, 0},
                {0.78f, 0.04f, 0.05f});
    // A lifebuoy on the hut's front and a red flag on top.
    Mesh ring = modelkit::cachedMesh("lifebuoy", [] {
        return modelkit::torusMesh(0.5f, 0.15f, 32, 8, 8, glm::vec4(kRed, 1), glm::vec4(kWhite, 1));
    });
    addPart(e, root, "Lifebuoy", ring, glm::vec3(1.f), {0.8f, deck + 1.15f, 0.7f}, {90, 0, 0}, glm::vec3(0.55f));
    addPart(e, root, "FlagPole", modelkit::rod(), kWhite, {0.9f, deck + 2.35f, -0.9f}, {0, 0, 0},
            {0.05f, 0.9f, 0.05f});
    Mesh flag = modelkit::cachedMesh("flag", [] {
        return modelkit::finMesh({{0, 0}, {0, 0.45f}, {-0.7f, 0.3f}, {-0.72f, 0.05f}}, {0, 0.2f}, 0.01f, 0.01f);
    });
    addPart(e, root, "Flag", flag, kRed, {0.9f, deck + 2.75f, -0.9f}, {0, 90, 0});
    return root;
}

GameObject& buildTube(Engine& e, glm::vec3 position, float yaw, float scale, int colors) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "Tube", position, yaw, scale);
    int k = ((colors % 4) + 4) % 4;
    const glm::vec3 tubePairs[][2] = {{{0.98f, 0.42f, 0.62f}, {0.98f, 0.98f, 0.96f}},
                                      {{0.98f, 0.8f, 0.12f}, {0.98f, 0.5f, 0.12f}},
                                      {{0.12f, 0.7f, 0.9f}, {0.98f, 0.98f, 0.96f}},
                                      {{0.4f, 0.85f, 0.3f}, {0.98f, 0.9f, 0.2f}}};
    Mesh ring = modelkit::cachedMesh("tube-" + std::to_string(k), [&] {
        // The lambda refers to locals of this call, tubePairs and k, so it is only good while
        // buildTube is running and must not be kept for later.
        return modelkit::torusMesh(0.42f, 0.17f, 48, 14, 8, glm::vec4(tubePairs[k][0], 1), glm::vec4(tubePairs[k][1], 1));
    });
    GameObject& body = addPivot(e, root, "TubeRing", {0, 0, 0});
    auto& floater = body.addComponent<FloatOnWater>();
    floater.draft = 0.06f;
    floater.phase = position.x * 0.5f - position.z * 0.4f;
    addPart(e, body, "Ring", ring, glm::vec3(1.f), {0, 0, 0});
    // At 0.59 = 0.42 + 0.17, the outer edge of the ring, and laid on its side to point outwards.
    addPart(e, body, "Valve", modelkit::rod(), {0.95f, 0.95f, 0.95f}, {0.59f, 0.03f, 0}, {0, 0, 90},
            {0.05f, 0.03f, 0.05f});
    return finishSmall(root);
}

GameObject& buildSandCastle(Engine& e, glm::vec3 position, float yaw, float scale) {
    Engine::BuildScope scope(e);
    GameObject& root = propRoot(e, "SandCastle", position, yaw, scale);
    Mesh box = modelkit::block();
    Mesh tower = modelkit::rod();
    Mesh roof = modelkit::spike();
    // The texture goes on each part's own material, so the block, rod and spike meshes stay shared
    // with the other props.
    auto sandy = [](GameObject& o) {
        auto* r = o.getComponent<engine::MeshRenderer>();
        r->material.texture = "sand";
        r->material.textureScale = {0.6f, 0.6f};
    };
    const glm::vec3 wet{0.8f, 0.66f, 0.45f}, dry{0.88f, 0.76f, 0.54f};
    sandy(addPart(e, root, "Base", box, wet, {0, 0.06f, 0}, {0, 0, 0}, {1.3f, 0.12f, 1.3f}));
    const float w = 0.46f;
    // Walls between four corner towers, with battlements.
    for (int side = 0; side < 4; ++side) {
        // One wall is built facing +Z at distance w and its pivot turned by 0, 90, 180 and 270
        // degrees. The blocks are 0.9 long and the towers at the corners hide where they meet.
        float heading = 90.f * static_cast<float>(side);
        GameObject& wall = addPivot(e, root, "Wall", {0, 0, 0}, {0, heading, 0});
        sandy(addPart(e, wall, "WallBlock", box, dry, {0, 0.24f, w}, {0, 0, 0}, {0.9f, 0.26f, 0.1f}));
        // Five merlons 0.17 apart, from -0.34 to 0.34. Their centre at 0.41 sets them on the
        // wall's top: 0.24 + 0.13 = 0.37, plus half of 0.08.
        for (int b = -2; b <= 2; ++b)
            sandy(addPart(e, wall, "Merlon", box, dry, {0.17f * static_cast<float>(b), 0.41f, w}, {0, 0, 0},
                          {0.08f, 0.08f, 0.1f}));
    }
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f}) {
            sandy(addPart(e, root, "Tower", tower, dry, {sx * w, 0.3f, sz * w}, {0, 0, 0}, {0.24f, 0.3f, 0.24f}));
            sandy(addPart(e, root, "TowerTop", roof, wet, {sx * w, 0.72f, sz * w}, {0, 0, 0}, {0.3f, 0.24f, 0.3f}));
        }
    sandy(addPart(e, root, "Keep", tower, dry, {0, 0.42f, 0}, {0, 0, 0}, {0.42f, 0.42f, 0.42f}));
    sandy(addPart(e, root, "KeepTop", roof, wet, {0, 1.0f, 0}, {0, 0, 0}, {0.5f, 0.34f, 0.5f}));
    // The wall's face is at w + 0.05, so the gate stands out by 0.007 and is not lost in it.
    addPart(e, root, "Gate", box, {0.35f, 0.28f, 0.2f}, {0, 0.2f, w + 0.052f}, {0, 0, 0}, {0.16f, 0.2f, 0.01f});
    addPart(e, root, "FlagStick", modelkit::rod(), {0.9f, 0.9f, 0.88f}, {0, 1.3f, 0}, {0, 0, 0},
            {0.015f, 0.2f, 0.015f});
    Mesh flag = modelkit::cachedMesh("pennant", [] {
        return modelkit::finMesh({{0, 0}, {0, 0.12f}, {-0.2f, 0.06f}}, {0, 0.06f}, 0.006f, 0.006f);
    });
    addPart(e, root, "Pennant", flag, kRed, {0, 1.37f, 0}, {0, 90, 0});
    // A bucket and spade left beside it.
    addPart(e, root, "Bucket", tower, {0.2f, 0.5f, 0.9f}, {0.95f, 0.11f, 0.35f}, {0, 0, 0}, {0.2f, 0.11f, 0.2f});
    addPart(e, root, "Spade", box, {0.98f, 0.8f, 0.1f}, {0.85f, 0.02f, -0.4f}, {0, 35, 0}, {0.12f, 0.02f, 0.4f});
    return finishSmall(root);
}

// ----- floating

void FloatOnWater::onCreate() { home_ = transform().localPosition(); }

// Works out the place afresh each frame from the home position in the parent's frame, never from
// last frame's result, so the bobbing cannot build up into drift, and a parent that is moved takes
// the float along.
void FloatOnWater::onFrame() {
    double t = engine().time().time();
    GameObject* parent = gameObject().parent();
    glm::vec3 base = parent ? parent->transform().transformPoint(home_) : home_;
    glm::vec3 up(0, 1, 0);
    float y = base.y + bob * std::sin(static_cast<float>(t) * 1.3f + phase);
    // Water counts only within 1.5 of the home height, so a float set well above or below the sea
    // sways on the spot instead of jumping to it. On the sea the home height is dropped and the
    // surface alone decides y.
    if (auto* sea = engine::WaterSurface::find(engine()); sea && std::abs(base.y - sea->level()) < 1.5f) {
        y = sea->heightAt(base.x, base.z, t);
        up = sea->normalAt(base.x, base.z, t);
    } else {
        // A made-up swell with slightly different speeds for x and z; the lean stays under five
        // degrees.
        up = glm::normalize(glm::vec3(0.06f * std::sin(static_cast<float>(t) * 0.9f + phase), 1.f,
                                      0.06f * std::cos(static_cast<float>(t) * 1.1f + phase)));
    }
    // The draft sinks the node's origin below the surface in both cases: a wave height of 0.1 with
    // a draft of 0.15 gives y = -0.05.
    transform().setPosition({base.x, y - draft, base.z});
    // Lean with the swell, in the parent's frame.
    glm::vec3 lean = glm::normalize(glm::mix(glm::vec3(0, 1, 0), up, std::clamp(tilt, 0.f, 1.f)));
    // For unit vectors the length of the cross product is the sine of the angle between them and
    // lean.y is the cosine, which is what atan2 gets. A lean of (0.1, 0.995, 0) gives the axis (0,
    // 0, -0.1) and about 5.7 degrees.
    glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), lean);
    float sine = glm::length(axis);
    // When the float is upright the axis has no length and dividing by it would give NaN, so no
    // turn is used instead.
    glm::quat world = sine > 1e-6f ? glm::angleAxis(std::atan2(sine, lean.y), axis / sine) : glm::quat(1, 0, 0, 0);
    glm::quat parentRot = parent ? parent->transform().rotation() : glm::quat(1, 0, 0, 0);
    // The parent's rotation is applied first and the lean after it, about world axes, so a yawed
    // prop still leans with the waves. This replaces the node's whole rotation, so a turn of its
    // own belongs on the parent or on a child.
    transform().setRotation(world * parentRot);
}

}  // namespace apex
