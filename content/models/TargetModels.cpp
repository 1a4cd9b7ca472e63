#include "content/models/TargetModels.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "content/models/ModelKit.h"
#include "game/targets/BulletScript.h"
#include "platform/core/Engine.h"
#include "platform/media/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Pictures.h"
#include "platform/render/WaterSurface.h"

namespace apex {

using engine::Engine;
using engine::GameObject;
using engine::Mesh;
using modelkit::addPart;
using modelkit::addPivot;

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

const glm::vec3 kDangerRed{0.9f, 0.22f, 0.21f}, kDangerOrange{1.f, 0.48f, 0.1f}, kBlack{0.08f, 0.08f, 0.09f},
    kGold{1.f, 0.78f, 0.24f}, kWhite{0.95f, 0.95f, 0.93f}, kGunMetal{0.16f, 0.17f, 0.19f}, kWood{0.48f, 0.3f, 0.16f};

engine::MeshRenderer& rendererOf(GameObject& o) { return *o.getComponent<engine::MeshRenderer>(); }

void glow(GameObject& o, glm::vec3 light) {
    auto& r = rendererOf(o);
    r.material.emissive = light;
}

engine::ParticleEffect& particles(Engine& e, GameObject& parent, const char* name, glm::vec3 at) {
    GameObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o.addComponent<engine::ParticleEffect>();
}

// A burst that plays when its object is shown.
engine::ParticleEffect& burst(Engine& e, GameObject& parent, const char* name, glm::vec3 at, glm::vec4 colour,
                              float size, float speed, float life, int count) {
    auto& p = particles(e, parent, name, at);
    p.loop = false;
    p.playOnAwake = true;
    p.startColor = colour;
    p.startSize = size;
    p.startSpeed = speed;
    p.startLifetime = life;
    // An effect is drawn only while it plays: it plays as long as its particles
    // live, and sends them all out in the first third of that.
    p.duration = life;
    p.emissionRate = 3.f * static_cast<float>(count) / life;
    p.maxParticles = 3 * count;
    return p;
}

// A steady flow of particles, for as long as the object is shown.
engine::ParticleEffect& stream(Engine& e, GameObject& parent, const char* name, glm::vec3 at, glm::vec4 colour, float size,
                               float speed, float life, float perSecond, glm::vec3 gravity) {
    auto& p = particles(e, parent, name, at);
    p.loop = true;
    p.duration = std::max(1.f, life);
    p.startColor = colour;
    p.startSize = size;
    p.startSpeed = speed;
    p.startLifetime = life;
    p.emissionRate = perSecond;
    p.maxParticles = static_cast<int>(std::ceil(perSecond * life)) + 2;
    p.gravity = gravity;
    return p;
}

// Drawn blended and without light: glows, foam, flashes.
void seeThrough(GameObject& o) {
    auto& r = rendererOf(o);
    r.material.transparent = true;
    r.material.unlit = true;
}

// Gives the parts of those names, anywhere below o, another colour.
void recolour(GameObject& o, std::initializer_list<const char*> names, glm::vec3 colour) {
    for (const char* n : names)
        if (o.name() == n)
            if (auto* r = o.getComponent<engine::MeshRenderer>()) r->material.color = glm::vec4(colour, 1.f);
    for (GameObject* c : o.children()) recolour(*c, names, colour);
}

PersonPose standing(float t, float H) { return PersonRig::poseFor(PersonRig::Idle, t, H); }

}  // namespace

// ----- hunters

PersonPose hunterPose(int state, float t, float H) {
    if (state == 2) return PersonRig::poseFor(PersonRig::Dead, t, H);
    PersonPose p = standing(t, H);
    if (state == 1) {
        // Rifle shouldered and aimed level along the way he faces.
        p.spine = {2, -8, 0};
        p.head = {6, -6, 0};
        p.armR = {-78, 0, 8};
        p.elbowR = {-12, 0, 0};
        p.armL = {-84, 0, -26};
        p.elbowL = {-22, 0, 0};
        p.legL = {-6, 0, -6};
        p.legR = {8, 0, 6};
        p.kneeL = p.kneeR = {6, 0, 0};
    } else {
        // At ease, the rifle held across the body, muzzle up.
        p.armR = {-40, 0, 12};
        p.elbowR = {-70, 0, 0};
        p.armL = {-55, 0, -18};
        p.elbowL = {-60, 0, 0};
    }
    return p;
}

void buildHunterModel(Engine& e, GameObject& root, int variant) {
    Engine::BuildScope scope(e);
    PersonLook look;
    look.variant = variant;
    look.height = kHunterHeight;
    look.build = 1.08f;
    look.skin = variant % 2 ? glm::vec3(0.72f, 0.52f, 0.36f) : glm::vec3(0.92f, 0.72f, 0.58f);
    look.shirt = kDangerOrange;                    // a hunter's blaze-orange vest
    look.shorts = glm::vec3(0.26f, 0.3f, 0.18f);   // olive trousers
    look.accent = kDangerOrange;
    look.hairstyle = HairStyle::Cap;
    look.top = TopStyle::TShirt;
    look.longShorts = true;
    look.sunglasses = variant % 3 == 0;
    buildPersonModel(e, root, look);
    const float H = look.height;
    if (auto* rig = root.getComponent<PersonRig>()) {
        rig->customPose = &hunterPose;
        rig->customStates = 3;
    }
    // Boots over the shins, and the rifle in the right hand along the forearm.
    for (const char* knee : {"KneeL", "KneeR"})
        if (GameObject* k = root.findDescendant(knee))
            addPart(e, *k, "Boot", modelkit::pill(), glm::vec3(0.2f, 0.14f, 0.08f), glm::vec3(0, -0.22f, 0.01f) * H, {0, 0, 0},
                    glm::vec3(0.085f, 0.05f, 0.095f) * H);
    GameObject* hand = root.findDescendant("ElbowR");
    if (!hand) return;
    GameObject& rifle = addPivot(e, *hand, "Rifle", glm::vec3(0, -0.17f, 0.03f) * H);
    // Along the pivot's -Y: the stock back toward the elbow, the barrel out past the hand.
    addPart(e, rifle, "Stock", modelkit::block(), kWood, glm::vec3(0, 0.12f, 0) * H, {0, 0, 0},
            glm::vec3(0.035f, 0.2f, 0.07f) * H);
    addPart(e, rifle, "Receiver", modelkit::block(), kGunMetal, glm::vec3(0, -0.07f, 0.005f) * H, {0, 0, 0},
            glm::vec3(0.04f, 0.2f, 0.055f) * H);
    addPart(e, rifle, "Barrel", modelkit::rod(), kGunMetal, glm::vec3(0, -0.3f, 0.012f) * H, {0, 0, 0},
            glm::vec3(0.022f, 0.14f, 0.022f) * H);
    addPart(e, rifle, "Scope", modelkit::rod(), kBlack, glm::vec3(0, -0.07f, 0.05f) * H, {0, 0, 0},
            glm::vec3(0.03f, 0.06f, 0.03f) * H);
    GameObject& muzzle = addPivot(e, rifle, "Muzzle", glm::vec3(0, -0.45f, 0.012f) * H);
    auto& flash = burst(e, muzzle, "MuzzleFlash", {0, 0, 0}, {1.f, 0.8f, 0.3f, 1.f}, 0.8f, 4.f, 0.15f, 8);
    flash.playOnAwake = false;
}

// ----- divers

PersonPose diverPose(int state, float t, float H) {
    auto wave = [t](float hz, float shift = 0) { return std::sin(kTwoPi * hz * t + shift); };
    PersonPose p;
    if (state == 1) {
        // Limp, rolling slowly onto his back.
        p.bodyOffset = {0, -0.5f * H, 0};
        p.body = {-70, 0, 20};
        p.head = {20, 30, 0};
        p.armL = {-20, 0, -70};
        p.armR = {10, 0, 80};
        p.elbowL = p.elbowR = {-30, 0, 0};
        p.legL = {10, 0, -15};
        p.legR = {-20, 0, 12};
        p.kneeL = p.kneeR = {25, 0, 0};
        return p;
    }
    // Level and face down, arms folded back along the body, a steady flutter kick.
    p.bodyOffset = {0, -0.52f * H, -0.2f * H};
    p.body = {88, 0, 4 * wave(0.4f)};
    p.head = {-45, 0, 0};
    p.armL = {-10, 0, -12};
    p.armR = {-10, 0, 12};
    p.elbowL = p.elbowR = {-30, 0, 0};
    p.legL = {18 * wave(1.3f), 0, -4};
    p.legR = {-18 * wave(1.3f), 0, 4};
    p.kneeL = {14 + 10 * wave(1.3f, 1.f), 0, 0};
    p.kneeR = {14 - 10 * wave(1.3f, 1.f), 0, 0};
    p.breath = 0.5f + 0.5f * wave(0.3f);
    return p;
}

void buildDiverModel(Engine& e, GameObject& root, int variant) {
    Engine::BuildScope scope(e);
    const glm::vec3 suit = variant % 2 ? glm::vec3(0.16f, 0.2f, 0.34f) : glm::vec3(0.2f, 0.22f, 0.26f);
    const glm::vec3 skin{0.9f, 0.7f, 0.56f};
    PersonLook look;
    look.variant = variant;
    look.height = kDiverHeight;
    look.skin = suit;  // a full wetsuit; the face and hands get their skin back below
    look.shirt = suit;
    look.shorts = suit;
    look.hairstyle = HairStyle::Bald;
    look.top = TopStyle::Swimsuit;
    buildPersonModel(e, root, look);
    const float H = look.height;
    if (auto* rig = root.getComponent<PersonRig>()) {
        rig->customPose = &diverPose;
        rig->customStates = 2;
    }
    recolour(root, {"Face", "Nose", "Ear", "Mouth", "Hand"}, skin);
    const glm::vec3 stripe = variant % 2 ? glm::vec3(1.f, 0.78f, 0.1f) : glm::vec3(0.12f, 0.53f, 0.9f);
    if (GameObject* chest = root.findDescendant("Chest")) {
        // The tank on his back, bright so it reads against dark water.
        addPart(e, *chest, "Tank", modelkit::pill(), stripe, glm::vec3(0, 0.15f, -0.12f) * H, {0, 0, 0},
                glm::vec3(0.12f, 0.13f, 0.12f) * H);
        addPart(e, *chest, "Valve", modelkit::rod(), kGunMetal, glm::vec3(0, 0.3f, -0.12f) * H, {0, 0, 0},
                glm::vec3(0.03f, 0.02f, 0.03f) * H);
        addPart(e, *chest, "Harness", modelkit::block(), kBlack, glm::vec3(0, 0.17f, -0.04f) * H, {0, 0, 0},
                glm::vec3(0.22f, 0.03f, 0.16f) * H);
    }
    if (GameObject* head = root.findDescendant("Head")) {
        GameObject& mask = addPart(e, *head, "Mask", modelkit::block(), glm::vec3(0.25f, 0.55f, 0.75f),
                                   glm::vec3(0, 0.09f, 0.06f) * H, {0, 0, 0}, glm::vec3(0.09f, 0.045f, 0.02f) * H);
        glow(mask, {0.05f, 0.12f, 0.18f});
        addPart(e, *head, "MaskStrap", modelkit::rod(), kBlack, glm::vec3(0, 0.09f, 0.0f) * H, {90, 0, 0},
                glm::vec3(0.105f, 0.01f, 0.105f) * H);
        stream(e, *head, "Bubbles", glm::vec3(0, 0.06f, 0.08f) * H, {0.85f, 0.95f, 1.f, 0.8f}, 0.16f, 0.35f, 2.2f, 6,
               {0, 1.2f, 0});
    }
    for (const char* knee : {"KneeL", "KneeR"})
        if (GameObject* k = root.findDescendant(knee))
            addPart(e, *k, "Fin", modelkit::block(), stripe, glm::vec3(0, -0.33f, 0.08f) * H, {-20, 0, 0},
                    glm::vec3(0.11f, 0.012f, 0.26f) * H);
}

// ----- boats

void buildBoatModel(Engine& e, GameObject& root, int kind) {
    Engine::BuildScope scope(e);
    GameObject& hull = addPivot(e, root, "Hull", {0, 0, 0});
    const bool speedboat = kind != 2;
    const float L = speedboat ? 6.f : 8.f, W = speedboat ? 2.4f : 3.f;
    const glm::vec3 top = speedboat ? kWhite : glm::vec3(0.16f, 0.42f, 0.75f);
    const glm::vec3 band = speedboat ? kDangerRed : kWhite;
    Mesh body = modelkit::cachedMesh("boat-hull-" + std::to_string(kind), [=] {
        return modelkit::sweptBody(
            14, 18,
            [=](float u) {
                // Bow at +Z, a blunt stern at -Z, the keel deepest amidships.
                const float z = L * (0.5f - u);
                const float bow = std::clamp((1.f - u) * 3.2f, 0.f, 1.f);
                const float stern = std::clamp(u * 10.f, 0.f, 1.f);
                const float w = 0.5f * W * std::sqrt(bow) * (0.85f + 0.15f * stern);
                return modelkit::Section{z, w, 0.55f * std::sqrt(bow) * (speedboat ? 0.9f : 1.1f), 0.2f};
            },
            [=](float, float around) {
                // Deck colour above, a stripe at the waterline, dark bottom paint below it,
                // alike on both sides.
                const float a = around > glm::pi<float>() ? glm::two_pi<float>() - around : around;
                if (a < 1.45f) return glm::vec4(top, 1.f);
                if (a < 1.85f) return glm::vec4(band, 1.f);
                return glm::vec4(0.55f, 0.12f, 0.1f, 1.f);
            });
    });
    addPart(e, hull, "HullBody", body, glm::vec3(1.f), {0, 0, 0});
    addPart(e, hull, "Deck", modelkit::block(), speedboat ? glm::vec3(0.8f, 0.62f, 0.42f) : glm::vec3(0.6f, 0.45f, 0.3f),
            {0, 0.62f, -0.05f * L}, {0, 0, 0}, {W * 0.78f, 0.08f, L * 0.72f});
    if (speedboat) {
        addPart(e, hull, "Windshield", modelkit::block(), glm::vec3(0.35f, 0.6f, 0.8f), {0, 1.05f, 0.12f * L}, {-30, 0, 0},
                {W * 0.7f, 0.55f, 0.06f});
        addPart(e, hull, "Seat", modelkit::block(), kDangerRed, {0, 0.85f, -0.1f * L}, {0, 0, 0}, {W * 0.6f, 0.35f, 0.6f});
        GameObject& motor = addPart(e, hull, "Outboard", modelkit::block(), kBlack, {0, 0.75f, -0.52f * L}, {0, 0, 0},
                                    {0.5f, 0.8f, 0.55f});
        addPart(e, motor, "Cowl", modelkit::ball(), kDangerRed, {0, 0.55f, 0}, {0, 0, 0}, {1.1f, 0.6f, 1.1f});
        for (float s : {-1.f, 1.f})
            addPart(e, hull, "Rail", modelkit::rod(), glm::vec3(0.75f), {s * W * 0.42f, 0.95f, 0.15f * L}, {90, 0, 0},
                    {0.05f, 0.9f, 0.05f});
    } else {
        GameObject& cabin = addPart(e, hull, "Cabin", modelkit::block(), kWhite, {0, 1.3f, 0.05f * L}, {0, 0, 0},
                                    {W * 0.62f, 1.3f, L * 0.3f});
        addPart(e, cabin, "Roof", modelkit::block(), kDangerRed, {0, 0.55f, 0}, {0, 0, 0}, {1.15f, 0.12f, 1.15f});
        for (float s : {-1.f, 1.f})
            addPart(e, cabin, "Window", modelkit::block(), glm::vec3(0.3f, 0.55f, 0.75f), {s * 0.5f, 0.15f, 0.1f}, {0, 0, 0},
                    {0.02f, 0.35f, 0.55f});
        addPart(e, hull, "Mast", modelkit::rod(), glm::vec3(0.8f), {0, 2.6f, -0.12f * L}, {0, 0, 0}, {0.1f, 1.4f, 0.1f});
        addPart(e, hull, "Boom", modelkit::rod(), glm::vec3(0.8f), {0, 2.0f, -0.28f * L}, {70, 0, 0}, {0.08f, 1.1f, 0.08f});
        for (int i = 0; i < 3; ++i)
            addPart(e, hull, "Float", modelkit::ball(), i % 2 ? kWhite : kDangerOrange,
                    {W * 0.47f, 0.5f, (0.2f - 0.15f * static_cast<float>(i)) * L}, {0, 0, 0}, glm::vec3(0.35f));
    }
    // The wake: spray off the stern and a pale tongue of foam behind it.
    GameObject& wake = addPivot(e, root, "Wake", {0, 0.05f, -0.5f * L});
    stream(e, wake, "Spray", {0, 0.1f, 0}, {1, 1, 1, 0.85f}, 0.8f, 1.6f, 0.9f, 18, {0, -3.f, 0});
    // A flat wedge of foam, wide at the stern and narrowing behind.
    GameObject& foam = addPart(e, wake, "Foam", modelkit::spike(), glm::vec4(1, 1, 1, 0.35f), {0, 0, -0.45f * L},
                               {-90, 0, 0}, {W * 0.95f, L * 0.9f, 0.02f});
    seeThrough(foam);
    auto& splash = burst(e, root, "SinkSplash", {0, 0.4f, 0}, {1, 1, 1, 0.95f}, 1.6f, 6.f, 1.1f, 30);
    splash.playOnAwake = false;
    splash.gravity = {0, -7.f, 0};
    // Rammed: it blows up as it starts to sink.
    buildBlast(e, root, "Blast", 1.3f, true).getComponent<BlastFx>()->cue = &splash;
}

// ----- fish

GameObject& buildFishModel(Engine& e, GameObject& parent, glm::vec3 at, int variant) {
    static const glm::vec3 backs[] = {{0.98f, 0.72f, 0.1f}, {0.15f, 0.5f, 0.92f}, {0.95f, 0.42f, 0.2f}, {0.2f, 0.75f, 0.6f}};
    const glm::vec3 back = backs[static_cast<std::size_t>(std::abs(variant) % 4)];
    const std::string key = "fish-" + std::to_string(std::abs(variant) % 4);
    GameObject& fish = e.createObject("Fish", &parent);
    fish.transform().setLocalPosition(at);
    Mesh body = modelkit::cachedMesh(key, [=] {
        return modelkit::sweptBody(
            10, 12,
            [](float u) {
                const float z = 0.5f - u;
                const float r = std::sin(glm::pi<float>() * std::pow(u, 0.8f)) * 0.5f;
                return modelkit::Section{z, 0.16f * r, 0.38f * r, 0};
            },
            [=](float u, float a) {
                // Bright back, pale belly, a dark band behind the eye.
                glm::vec3 c = glm::mix(back, glm::vec3(0.96f, 0.96f, 0.9f), std::clamp((a - 1.4f) / 1.2f, 0.f, 1.f));
                if (u > 0.28f && u < 0.36f) c *= 0.35f;
                return glm::vec4(c, 1.f);
            });
    });
    addPart(e, fish, "FishBody", body, glm::vec3(1.f), {0, 0, 0});
    GameObject& tail = addPivot(e, fish, "Tail", {0, 0, -0.45f});
    // A flattened cone: its tip in the body, its base the fin's fork.
    addPart(e, tail, "TailFin", modelkit::spike(), back, {0, 0, -0.1f}, {90, 0, 0}, {0.03f, 0.26f, 0.42f});
    for (float s : {-1.f, 1.f})
        addPart(e, fish, "Eye", modelkit::ball(), kBlack, {s * 0.06f, 0.05f, 0.3f}, {0, 0, 0}, glm::vec3(0.06f));
    return fish;
}

void FishSwim::onFrame() {
    clock_ += engine().time().deltaTime();
    int i = 0;
    for (GameObject* fish : gameObject().children()) {
        if (GameObject* tail = fish->child("Tail"))
            tail->transform().setLocalEulerAngles({0, 28 * std::sin(kTwoPi * 2.2f * clock_ + 1.3f * static_cast<float>(i)), 0});
        ++i;
    }
}

// ----- mines

void buildMineModel(Engine& e, GameObject& root, bool moored) {
    Engine::BuildScope scope(e);
    GameObject& ball = addPivot(e, root, "MineBody", {0, 0, 0});
    addPart(e, ball, "Shell", modelkit::ball(), kBlack, {0, 0, 0}, {0, 0, 0}, glm::vec3(1.6f));
    GameObject& band = addPart(e, ball, "Band", modelkit::rod(), kDangerRed, {0, 0, 0}, {0, 0, 0}, {1.66f, 0.1f, 1.66f});
    glow(band, {0.35f, 0.05f, 0.03f});
    // Spikes all round: a ring of six about the middle, four above and below, one on each pole.
    auto horn = [&](glm::vec3 dir) {
        dir = glm::normalize(dir);
        const float pitch = glm::degrees(std::acos(std::clamp(dir.y, -1.f, 1.f)));
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        GameObject& pivot = addPivot(e, ball, "Horn", {0, 0, 0}, {pitch, yaw, 0});
        addPart(e, pivot, "Spike", modelkit::spike(), glm::vec3(0.55f, 0.55f, 0.58f), {0, 1.02f, 0}, {0, 0, 0},
                {0.32f, 0.6f, 0.32f});
        GameObject& tip = addPart(e, pivot, "Tip", modelkit::ball(), kDangerRed, {0, 1.3f, 0}, {0, 0, 0}, glm::vec3(0.13f));
        glow(tip, {0.6f, 0.08f, 0.05f});
    };
    for (int i = 0; i < 6; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / 6.f;
        horn({std::sin(a), 0, std::cos(a)});
    }
    for (int i = 0; i < 4; ++i) {
        const float a = kTwoPi * (static_cast<float>(i) + 0.5f) / 4.f;
        horn({std::sin(a), 1.1f, std::cos(a)});
        horn({std::sin(a), -1.1f, std::cos(a)});
    }
    horn({0, 1, 0});
    if (moored) {
        for (int i = 0; i < 8; ++i)
            addPart(e, root, "Chain", modelkit::rod(), glm::vec3(0.3f), {0, -1.25f - 0.45f * static_cast<float>(i), 0},
                    {0, 0, i % 2 ? 0.f : 90.f}, {0.08f, 0.2f, 0.08f});
        addPart(e, root, "Anchor", modelkit::block(), glm::vec3(0.25f, 0.24f, 0.22f), {0, -5.f, 0}, {0, 0, 0},
                {1.2f, 0.6f, 1.2f});
    } else {
        horn({0, -1, 0});
    }
    buildBlast(e, root, "Blast", 1.f, false).setActive(false);
}

// ----- blasts

namespace {

// A soft, slightly lumpy white cloud for smoke, fire and spray.
void paintPuff(Engine& e) {
    auto* pictures = e.system<engine::Pictures>();
    if (!pictures || pictures->find("puff")) return;
    constexpr int n = 64;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / (n * 0.5f) - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / (n * 0.5f) - 1.f;
            const float a = std::atan2(dy, dx);
            const float edge = 0.82f + 0.1f * std::sin(5.f * a) + 0.07f * std::sin(3.f * a + 1.f);
            const float t = std::clamp(1.f - std::sqrt(dx * dx + dy * dy) / edge, 0.f, 1.f);
            rgba[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(std::pow(t, 0.7f) * 255.f));
        }
    pictures->set("puff", n, n, std::move(rgba), false);
}

}  // namespace

GameObject& buildBlast(Engine& e, GameObject& parent, const char* name, float scale, bool hullBits) {
    paintPuff(e);
    GameObject& blast = addPivot(e, parent, name, {0, 0, 0});
    auto quiet = [](engine::ParticleEffect& p) -> engine::ParticleEffect& {
        p.playOnAwake = false;  // BlastFx sets them off
        return p;
    };
    // A white-hot ball that swells and fades.
    GameObject& flash = addPart(e, blast, "Fireball", modelkit::ball(), glm::vec4(1.f, 0.85f, 0.5f, 0.7f), {0, 0, 0},
                                {0, 0, 0}, glm::vec3(4.f * scale));
    seeThrough(flash);
    auto& ball = flash.addComponent<FlashBall>();
    ball.start = 1.5f * scale;
    ball.end = 7.f * scale;
    flash.setActive(false);
    // Fire thrown every way, slowing fast.
    auto& fire = quiet(burst(e, blast, "Fire", {0, 0, 0}, {1.f, 0.55f, 0.12f, 1.f}, 2.2f * scale, 10.f * scale, 0.5f, 36));
    fire.upBias = 0.5f;
    fire.drag = 5.f;
    fire.endSize = 1.6f;
    fire.texture = "puff";
    // Dark puffs that roll out, rise and grow.
    auto& smoke = quiet(burst(e, blast, "Smoke", {0, 0.5f * scale, 0}, {0.16f, 0.15f, 0.15f, 0.85f}, 2.4f * scale,
                              6.f * scale, 2.8f, 16));
    smoke.texture = "puff";
    smoke.upBias = 1.4f;
    smoke.drag = 1.2f;
    smoke.gravity = {0, 2.4f, 0};
    smoke.endSize = 3.2f;
    smoke.fadeIn = 0.15f;  // out of the fireball, not in front of it
    smoke.fadeFrom = 0.35f;
    smoke.speedSpread = 0.5f;
    // Pieces thrown high that fall back: small, since the shark that set the
    // blast off has the camera a few metres behind it and chips fly past it.
    auto chips = [&](const char* n, glm::vec4 colour, int count) {
        auto& d = quiet(burst(e, blast, n, {0, 0, 0}, colour, 0.24f * scale, 11.f * scale, 1.7f, count));
        d.hardEdged = true;
        d.upBias = 1.1f;
        d.gravity = {0, -15.f, 0};
        d.endSize = 1.f;
        d.fadeFrom = 0.75f;
        d.speedSpread = 0.6f;
        return &d;
    };
    if (hullBits) {
        chips("Debris", {0.45f, 0.29f, 0.16f, 1.f}, 14);
        chips("Debris", {0.74f, 0.76f, 0.78f, 1.f}, 10);  // painted hull, in the shade of the smoke
    } else {
        chips("Debris", {0.1f, 0.1f, 0.11f, 1.f}, 18);
    }
    // A column of white water thrown up at the surface (a boat has its own sinking splash).
    if (!hullBits) {
        auto& splash = quiet(burst(e, blast, "Splash", {0, 0, 0}, {0.95f, 0.98f, 1.f, 0.75f}, 0.8f * scale,
                                   12.f * scale, 1.2f, 36));
        splash.upBias = 4.f;
        splash.gravity = {0, -12.f, 0};
        splash.endSize = 1.5f;
        splash.speedSpread = 0.6f;
        splash.fadeFrom = 0.3f;
        splash.texture = "puff";
    }
    // Below it, bubbles boiling up.
    auto& bubbles = quiet(burst(e, blast, "Bubbles", {0, 0, 0}, {0.8f, 0.95f, 1.f, 0.75f}, 0.4f * scale, 3.f * scale, 2.6f, 30));
    bubbles.upBias = 1.f;
    bubbles.drag = 1.5f;
    bubbles.gravity = {0, 2.5f, 0};
    bubbles.endSize = 1.2f;
    bubbles.speedSpread = 0.5f;
    blast.addComponent<BlastFx>();
    return blast;
}

void BlastFx::onEnable() {
    if (auto* c = cue.get()) cuePlays_ = c->playCount();
}

void BlastFx::onFrame() {
    if (fired_) return;
    engine::ParticleEffect* c = cue.get();
    if (!c || c->playCount() != cuePlays_) fire();
}

void BlastFx::fire() {
    fired_ = true;
    GameObject& o = gameObject();
    o.setParent(nullptr);  // where it is now: the smoke stays behind
    // Splash at the sea's surface, bubbles below it, neither in the air or on land.
    const engine::WaterSurface* sea = engine::WaterSurface::find(engine());
    const float depth = sea ? sea->level() - transform().position().y : 1e9f;
    for (GameObject* child : o.children()) {
        if (child->name() == "Fireball") {
            child->setActive(true);
            continue;
        }
        auto* p = child->getComponent<engine::ParticleEffect>();
        if (!p) continue;
        if (child->name() == "Splash" && std::fabs(depth) > 2.5f) continue;
        const bool below = depth > 2.5f && depth < 1e8f;
        if (child->name() == "Bubbles" && !below) continue;
        if (child->name() == "Debris" && below) {
            p->gravity *= 0.3f;  // pieces sink slowly through water
            p->drag = 1.5f;
        }
        p->play(false);
    }
    engine().destroy(o, life);
}

// ----- stars

namespace {

// A fat five-pointed star in the XY plane, facing ±Z, with a bevelled edge.
Mesh starMesh() {
    return modelkit::cachedMesh("star", [] {
        std::vector<engine::Vertex> v;
        std::vector<std::uint32_t> idx;
        const glm::vec4 gold(kGold, 1.f), light(1.f, 0.93f, 0.6f, 1.f);
        const float depth = 0.22f;
        v.push_back({{0, 0, depth}, {0, 0, 1}, light, {0.5f, 0.5f}});
        v.push_back({{0, 0, -depth}, {0, 0, -1}, light, {0.5f, 0.5f}});
        for (int i = 0; i < 10; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / 10.f;
            const float r = i % 2 ? 0.48f : 1.f;
            v.push_back({{std::sin(a) * r, std::cos(a) * r, 0}, {0, 0, 1}, gold, {0, 0}});
        }
        for (std::uint32_t i = 0; i < 10; ++i) {
            const std::uint32_t a = 2 + i, b = 2 + (i + 1) % 10;
            idx.insert(idx.end(), {0, a, b});  // the front, toward +Z
            idx.insert(idx.end(), {1, b, a});
        }
        return Mesh::custom(std::move(v), std::move(idx), true);
    });
}

}  // namespace

void buildStarModel(Engine& e, GameObject& root) {
    Engine::BuildScope scope(e);
    GameObject& spin = addPivot(e, root, "Spin", {0, 0, 0});
    GameObject& star = addPart(e, spin, "StarBody", starMesh(), glm::vec3(1.f), {0, 0, 0}, {0, 0, 0}, glm::vec3(1.1f));
    glow(star, {0.45f, 0.32f, 0.05f});
    rendererOf(star).material.doubleSided = true;
    GameObject& halo = addPart(e, root, "Halo", modelkit::ball(), glm::vec4(1.f, 0.9f, 0.5f, 0.18f), {0, 0, 0}, {0, 0, 0},
                               glm::vec3(2.6f));
    seeThrough(halo);
    stream(e, root, "Sparkle", {0, 0, 0}, {1.f, 0.95f, 0.6f, 0.9f}, 0.25f, 0.9f, 0.8f, 10, {0, 0, 0});
}

void buildStarSparkle(Engine& e, GameObject& root) {
    Engine::BuildScope scope(e);
    // Sparks thrown every way that shrink to points as they fade, round a
    // quick flash that swells and is gone: not a clump of big gold discs.
    auto& fx = burst(e, root, "Burst", {0, 0, 0}, {1.f, 0.88f, 0.35f, 0.95f}, 0.34f, 6.f, 0.8f, 24);
    fx.gravity = {0, -2.f, 0};
    fx.upBias = 0.4f;
    fx.speedSpread = 0.45f;
    fx.endSize = 0.25f;
    fx.fadeFrom = 0.45f;
    auto& glint = burst(e, root, "Glint", {0, 0, 0}, {1.f, 1.f, 0.9f, 0.75f}, 0.9f, 0.5f, 0.25f, 3);
    glint.endSize = 2.4f;
}

// ----- bullets

void buildBulletModel(Engine& e, GameObject& root) {
    Engine::BuildScope scope(e);
    GameObject& slug = addPart(e, root, "Slug", modelkit::ball(), glm::vec3(1.f, 0.8f, 0.3f), {0, 0, 0}, {0, 0, 0},
                               glm::vec3(0.22f));
    glow(slug, {1.f, 0.7f, 0.2f});
    // The tracer: a unit rod along the pivot's +Z, which BulletTrail turns
    // toward the muzzle and stretches to reach it.
    GameObject& trail = addPivot(e, root, "Trail", {0, 0, 0});
    GameObject& streak = addPart(e, trail, "Streak", modelkit::rod(), glm::vec4(1.f, 0.85f, 0.4f, 0.85f), {0, 0, 0.5f},
                                 {90, 0, 0}, {0.07f, 0.5f, 0.07f});
    seeThrough(streak);
    root.addComponent<BulletTrail>();
}

void BulletTrail::onFirstFrame() { from_ = transform().position(); }

void BulletTrail::onFrame() {
    GameObject* trail = gameObject().child("Trail");
    if (!trail) return;
    auto* bullet = gameObject().getComponent<BulletScript>();
    if (bullet && bullet->arrived && sinceArrival_ < 0) sinceArrival_ = 0;
    if (sinceArrival_ >= 0) sinceArrival_ += engine().time().deltaTime();
    const float fade = sinceArrival_ < 0 ? 1.f : std::max(0.f, 1.f - sinceArrival_ / fadeTime);
    const glm::vec3 here = transform().position();
    const float length = glm::distance(here, from_);
    if (length > 1e-3f) {
        trail->transform().lookAt(from_);
        // The streak reaches back toward the muzzle, up to 12 units of it.
        trail->transform().setLocalScale({fade, fade, std::min(length, 12.f)});
    }
    if (GameObject* slug = gameObject().child("Slug")) slug->setActive(fade > 0);
    trail->setActive(fade > 0);
}

void FlashBall::onEnable() { age_ = 0; }

void FlashBall::onFrame() {
    age_ += engine().time().deltaTime();
    const float k = std::min(1.f, age_ / life);
    transform().setLocalScale(glm::vec3(start + (end - start) * std::sqrt(k)));
    if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) r->material.color.a = 0.85f * (1.f - k);
}

// ----- caustics

GameObject& buildCaustics(Engine& e, glm::vec3 centre, glm::vec2 size) {
    GameObject& o = e.createObject("Caustics");
    o.transform().setPosition(centre);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = Mesh::plane(size, 1, 1);
    r.material.texture = "caustics";
    // Faint and wide: the sea bed's own shading already carries the fine ripples.
    r.material.textureScale = size / 22.f;
    r.material.color = {0.8f, 1.f, 0.95f, 0.2f};
    r.material.transparent = true;
    r.material.unlit = true;
    return o;
}

}  // namespace apex
