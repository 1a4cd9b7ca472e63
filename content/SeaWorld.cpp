#include "content/SeaWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "content/LevelLayout.h"
#include "content/models/BeachProps.h"
#include "content/models/ModelKit.h"
#include "content/models/TargetModels.h"
#include "game/targets/ScrollUV_Caustics.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"

namespace apex {

float sea::beachHeight(float z) { return (z - kShoreZ) * std::tan(glm::radians(kBeachSlope)) - 0.6f; }

sea::Area sea::levelWater(e_GamePlay play) {
    if (play == e_GamePlay::Surface) return {-kBayHalfWidth, kBayHalfWidth, kBayFarZ, kBayNearZ};
    return {-kGroundHalfWidth, kGroundHalfWidth, kGroundMidZ - kGroundHalfWidth, kGroundMidZ + kGroundHalfWidth};
}

namespace {

using engine::GameObject;

GameObject& solid(engine::Engine& e, const char* name, const char* tag, glm::vec3 centre, glm::vec3 size,
                  glm::vec3 euler = {0, 0, 0}) {
    auto& o = e.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(centre);
    o.transform().setEulerAngles(euler);
    o.addComponent<engine::BoxCollider>(glm::vec3(0.f), size);
    return o;
}

void look(GameObject& o, glm::vec3 size, glm::vec4 color, const char* texture, glm::vec2 tiling) {
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = engine::Mesh::box(size);
    r.material.color = color;
    r.material.texture = texture;
    r.material.textureScale = tiling;
}

// The navigation surface of the level's water, its top at y + 0.5.
void swimArea(engine::Engine& e, e_GamePlay play, float y) {
    const sea::Area a = sea::levelWater(play);
    auto& swim = e.createObject("SwimArea");
    swim.transform().setPosition({0.5f * (a.minX + a.maxX), y, 0.5f * (a.minZ + a.maxZ)});
    swim.addComponent<engine::NavSurface>().setBox({a.maxX - a.minX, 1, a.maxZ - a.minZ});
}

void buildSurface(engine::Engine& e) {
    // The shark swims on this: invisible, just under the waves.
    const glm::vec3 floorSize{800, 2, 800};
    solid(e, "Water", "Water", {0, sea::kWaterFloor - 1, 0}, floorSize);

    // The beach: one long slab of sand tilted up out of the sea.
    const float depth = 140, thick = 6;
    const float slope = sea::kBeachSlope;
    const float centreZ = sea::kShoreZ + depth * 0.5f - 8;
    const float topY = sea::beachHeight(centreZ);
    glm::vec3 up{0, std::cos(glm::radians(slope)), -std::sin(glm::radians(slope))};
    glm::vec3 centre = glm::vec3(0, topY, centreZ) - up * (thick * 0.5f);
    auto& beach = solid(e, "Beach", "Grass", centre, {320, thick, depth}, {-slope, 0, 0});
    // Sand drags: a shark crawls on it at a third of its swimming speed, so
    // what is on the beach is caught with a jump or a lunge from the shallows.
    beach.getComponent<engine::BoxCollider>()->surfaceDrag = sea::kSandDrag;
    look(beach, {320, thick, depth}, {0.96f, 0.86f, 0.64f, 1}, "sand", {24, 10});
    beach.addComponent<engine::NavSurface>().setBox({320, thick, depth});
    beach.getComponent<engine::NavSurface>()->area = 3;

    // The bay for swimmers and boats: area 0, mask 1. Their random way points
    // land anywhere within 100-150 units, so wider water lets them wander far
    // out of the level.
    swimArea(e, e_GamePlay::Surface, sea::kWaterLine - 0.5f);

    // The sea floor seen through the water, sloping up to the shore.
    auto& bed = e.createObject("SeaBed");
    bed.transform().setPosition({0, -7, -40});
    bed.transform().setEulerAngles({-3, 0, 0});
    look(bed, {400, 1, 220}, {0.75f, 0.7f, 0.52f, 1}, "sand", {30, 18});

    // Scenery along the sand (drawn near the camera only) and a few landmarks.
    auto onSand = [](float x, float z) { return glm::vec3(x, sea::beachHeight(z), z); };
    const float palms[][2] = {{-34, 52}, {-20, 60}, {-6, 56}, {12, 62}, {27, 54}, {40, 64}, {-48, 66}, {55, 58}};
    for (int i = 0; i < 8; ++i) buildPalm(e, onSand(palms[i][0], palms[i][1]), i * 47.f, 0.9f + 0.05f * (i % 3));
    const float umbrellas[][2] = {{-16, 40}, {-2, 43}, {16, 41}, {30, 44}, {-30, 44}};
    for (int i = 0; i < 5; ++i) {
        buildUmbrella(e, onSand(umbrellas[i][0], umbrellas[i][1]), i * 30.f, 1, i % 4);
        buildTowel(e, onSand(umbrellas[i][0] + 1.6f, umbrellas[i][1] - 1.2f), 10.f * i, 1, i % 4);
    }
    buildDeckChair(e, onSand(-12, 39), 180, 1, 1);
    buildDeckChair(e, onSand(20, 39), 170, 1, 2);
    buildSandCastle(e, onSand(6, 37), 20);
    buildRocks(e, onSand(-60, 34), 15, 1.6f, 1);
    buildRocks(e, onSand(62, 36), 80, 1.8f, 2);
    buildLifeguardTower(e, onSand(-44, 46), 180);
    buildPier(e, {48, 1.2f, 24}, 180, 1, 30);
    const float buoys[][2] = {{-40, -10}, {-15, -25}, {15, -28}, {40, -12}};
    for (auto& b : buoys) buildBuoy(e, {b[0], sea::kWaterLine, b[1]}, 0);
}

// The wet sand the waves wash, on the slope's own axes (x along the shore,
// z up the slope from the edge of the sea at rest): growing in under the
// water (an edge there would show through it), full strength up to a wavy
// line above the highest run-up, then fading out.
engine::Mesh wetSandMesh(float below, float reach) {
    // Columns a metre apart along the bay, three beyond it, where the band
    // is seen from afar: a software rasteriser pays for every triangle.
    constexpr float kHalfLength = 160, kBay = 45, kFade = 2.2f;
    std::vector<float> xs;
    for (float x = -kHalfLength; x < -kBay; x += 3.f) xs.push_back(x);
    for (float x = -kBay; x < kBay; x += 1.f) xs.push_back(x);
    for (float x = kBay; x <= kHalfLength; x += 3.f) xs.push_back(x);
    std::vector<engine::Vertex> v;
    std::vector<std::uint32_t> idx;
    constexpr std::uint32_t kPerColumn = 4;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i];
        const float top = reach + 0.7f * std::sin(0.23f * x + 0.5f) + 0.4f * std::sin(0.61f * x + 2.1f) +
                          0.2f * std::sin(1.1f * x + 0.3f);
        v.push_back({{x, 0, -below}, {0, 1, 0}, glm::vec4(1, 1, 1, 0), {0, 0}});
        v.push_back({{x, 0, top - kFade}, {0, 1, 0}, glm::vec4(1.f), {0, 0}});
        v.push_back({{x, 0, top - 0.45f * kFade}, {0, 1, 0}, glm::vec4(1, 1, 1, 0.4f), {0, 0}});
        v.push_back({{x, 0, top}, {0, 1, 0}, glm::vec4(1, 1, 1, 0), {0, 0}});
        if (i == 0) continue;
        const auto b = static_cast<std::uint32_t>(i) * kPerColumn, a = b - kPerColumn;
        for (std::uint32_t j = 0; j + 1 < kPerColumn; ++j)
            idx.insert(idx.end(), {a + j, b + j, b + j + 1, a + j, b + j + 1, a + j + 1});
    }
    return engine::Mesh::custom(std::move(v), std::move(idx));
}

// The water's edge: the sea thins out and foams where it meets the sand
// (the drawing works it out per pixel), over sand darkened as far up as
// waves of this height run.
void buildShoreline(engine::Engine& e, engine::WaterSurface& water) {
    const float slope = glm::radians(sea::kBeachSlope);
    const float edgeZ = sea::kShoreZ + 0.6f / std::tan(slope);  // where the sand leaves the sea at rest
    const glm::vec3 up{0, std::cos(slope), -std::sin(slope)};
    water.shorePlane = glm::vec4(up, glm::dot(up, glm::vec3(0, sea::beachHeight(edgeZ), edgeZ)));
    water.shoreSpan = {-160, 160, sea::kShoreZ - 40, sea::kShoreZ + 70};
    float run = 0;  // how far up the slope the highest waves reach
    for (const engine::Wave& w : water.waves()) run += w.amplitude;
    run = 0.9f * run / std::tan(slope);
    auto& wet = modelkit::addPart(e, e.createObject("WetSands"), "WetSand", wetSandMesh(1.5f, run + 1.8f),
                                  glm::vec4(0.55f, 0.42f, 0.25f, 0.3f),
                                  {0, sea::beachHeight(edgeZ) + 0.025f, edgeZ}, {-sea::kBeachSlope, 0, 0});
    auto& film = wet.getComponent<engine::MeshRenderer>()->material;
    film.transparent = true;
    film.onGround = true;
}

void buildUnderWater(engine::Engine& e) {
    auto& bed = solid(e, "SeaBed", "Grass", {0, sea::kSeaBedDepth - 1, 0}, {600, 2, 600});
    look(bed, {600, 2, 600}, {0.62f, 0.6f, 0.45f, 1}, "sand", {40, 40});
    swimArea(e, e_GamePlay::UnderWater, sea::kSeaBedDepth - 0.5f);
    buildCaustics(e, {0, sea::kSeaBedDepth + 0.06f, 0}, {300, 300}).addComponent<ScrollUV_Caustics>();
    // The edges of the hunting ground: unseen walls a diver turns back at
    // (the shark and the fish pass through).
    const float edge = sea::kGroundHalfWidth, mid = sea::kGroundMidZ;
    const glm::vec3 walls[][2] = {{{-edge, 0, mid}, {2, 40, 2 * edge}}, {{edge, 0, mid}, {2, 40, 2 * edge}},
                                  {{0, 0, mid - edge}, {2 * edge, 40, 2}}, {{0, 0, mid + edge}, {2 * edge, 40, 2}}};
    for (auto& w : walls)
        solid(e, "SeaEdge", "Untagged", w[0], w[1]).getComponent<engine::BoxCollider>()->setTrigger(true);
    for (int i = 0; i < 14; ++i) {
        float a = i * 0.9f, r = 25.f + 9.f * (i % 4);
        buildRocks(e, {std::cos(a) * r, sea::kSeaBedDepth, std::sin(a) * r + 10}, i * 37.f, 1.5f + 0.3f * (i % 3), i);
    }
    // Weed in clumps by the rocks: tall thin green blades, leaning a little.
    auto& weed = e.createObject("SeaWeed");
    for (int i = 0; i < 40; ++i) {
        const float a = i * 0.9f * 0.5f + 0.2f, r = 23.f + 9.f * ((i / 2) % 4) + 2.5f * static_cast<float>(i % 3);
        const glm::vec3 at{std::cos(a) * r, sea::kSeaBedDepth, std::sin(a) * r + 10};
        for (int b = 0; b < 4; ++b) {
            const float tall = 1.6f + 0.5f * static_cast<float>((i + b) % 4);
            const glm::vec3 green = glm::mix(glm::vec3(0.18f, 0.5f, 0.22f), glm::vec3(0.35f, 0.62f, 0.2f), 0.3f * static_cast<float>(b % 3));
            modelkit::addPart(e, weed, "Blade", modelkit::spike(), green,
                              at + glm::vec3(0.35f * static_cast<float>(b % 2) - 0.2f, tall * 0.5f, 0.3f * static_cast<float>(b / 2) - 0.15f),
                              {8.f * static_cast<float>(b - 2), 30.f * static_cast<float>(b), 6.f * static_cast<float>(b % 3 - 1)},
                              {0.22f, tall, 0.22f});
        }
    }
    // Light shafts slanting down from the bright surface: pale, see-through, unlit.
    auto& shafts = e.createObject("LightShafts");
    for (int i = 0; i < 9; ++i) {
        const float x = -36.f + 9.f * static_cast<float>(i), z = 18.f + 11.f * static_cast<float>((i * 5) % 4);
        auto& shaft = modelkit::addPart(e, shafts, "Shaft", modelkit::block(), glm::vec4(0.75f, 0.95f, 1.f, 0.07f),
                                        {x, sea::kSeaBedDepth + 14.f, z}, {12.f, 20.f * static_cast<float>(i), 0},
                                        {2.2f + 0.6f * static_cast<float>(i % 3), 30.f, 0.6f});
        auto* mr = shaft.getComponent<engine::MeshRenderer>();
        mr->material.transparent = true;
        mr->material.unlit = true;
        mr->material.doubleSided = true;
    }
}

void buildProp(engine::Engine& e, e_GamePlay play, const PropLayout& p) {
    glm::vec3 at = p.position;
    if (p.onGround) at.y = play == e_GamePlay::Surface ? std::max(sea::beachHeight(at.z), -6.5f) : sea::kSeaBedDepth;
    const std::string& k = p.prop;
    if (k == "palm") buildPalm(e, at, p.yaw, p.scale);
    else if (k == "umbrella") buildUmbrella(e, at, p.yaw, p.scale, p.variant);
    else if (k == "towel") buildTowel(e, at, p.yaw, p.scale, p.variant);
    else if (k == "chair") buildDeckChair(e, at, p.yaw, p.scale, p.variant);
    else if (k == "rocks") buildRocks(e, at, p.yaw, p.scale, p.variant);
    else if (k == "buoy") buildBuoy(e, at, p.yaw, p.scale);
    else if (k == "tube") buildTube(e, at, p.yaw, p.scale, p.variant);
    else if (k == "tower") buildLifeguardTower(e, at, p.yaw, p.scale);
    else if (k == "pier") buildPier(e, at, p.yaw, p.scale);
    else if (k == "castle") buildSandCastle(e, at, p.yaw, p.scale);
}

void applyLook(const LevelLook& look, engine::Atmosphere& a, engine::WaterSurface& water, engine::GameObject& sun,
               engine::Light& light) {
    if (look.skyTop) a.skyTop = *look.skyTop;
    if (look.skyHorizon) a.skyHorizon = *look.skyHorizon;
    if (look.fog) a.fogColor = *look.fog;
    if (look.fogDensity) a.fogDensity = std::max(0.f, *look.fogDensity);
    if (look.ambient) a.ambient = *look.ambient;
    if (look.sunColor) a.sunColor = light.color = *look.sunColor;
    if (look.sunIntensity) light.intensity = std::clamp(*look.sunIntensity, 0.f, 3.f);
    if (look.shallow) water.shallowColor = *look.shallow;
    if (look.deep) water.deepColor = *look.deep;
    if (look.waves) water.waveHeight = std::clamp(*look.waves, 0.f, 2.f);
    glm::vec3 euler = sun.transform().eulerAngles();
    if (look.sunPitch) euler.x = std::clamp(*look.sunPitch, 5.f, 90.f);
    if (look.sunHeading) euler.y = *look.sunHeading;
    sun.transform().setEulerAngles(euler);
}

}  // namespace

void buildSeaWorld(engine::Engine& e, e_GamePlay play, const LevelLayout* layout) {
    auto& sun = e.createObject("Sun");
    sun.addComponent<engine::Light>();
    sun.transform().setEulerAngles({48, 35, 0});
    auto& settings = e.createObject("RenderSettings").addComponent<engine::RenderSettings>();
    auto& water = e.createObject("Sea");
    auto& surface = water.addComponent<engine::WaterSurface>();
    if (play == e_GamePlay::Surface) {
        buildSurface(e);
    } else {
        // Deep below the waves: the surface is a bright ceiling far above.
        settings.atmosphere = engine::Atmosphere::underwater();
        water.transform().setPosition({0, 24, 0});
        surface.waveHeight = 0.6f;
        buildUnderWater(e);
    }
    if (layout) applyLook(layout->look, settings.atmosphere, surface, sun, *sun.getComponent<engine::Light>());
    if (play == e_GamePlay::Surface) buildShoreline(e, surface);
    if (!layout) return;
    for (const PropLayout& p : layout->props) buildProp(e, play, p);
}

}  // namespace apex
