/*
 * Builds the objects that levels place as prey, pickups and hazards, and hands their makers to the
 * engine under template names. registerTargetTemplates has to run first, since placeHazards
 * creates mines and schools by those names. A typical maker sets up tag, physics, model and
 * behaviour, then wires the behaviour to nodes the model builder has just made, so the model comes
 * before the look-ups. configureTarget adjusts one finished target from its layout entry, while
 * placeHazards hangs mines, schools and their way-points under the level object.
 */
#include "content/TargetTemplates.h"

#include <cmath>
#include <string>

#include "content/LevelLayout.h"
#include "content/models/BeachProps.h"
#include "content/models/ModelKit.h"
#include "content/models/TargetModels.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/BulletScript.h"
#include "game/targets/FishBehavior.h"
#include "game/targets/HunterBehavior.h"
#include "game/targets/RotateObject.h"
#include "game/targets/ScubaDiver.h"
#include "game/targets/SeaMine.h"
#include "game/targets/StarHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/MapMarker.h"

namespace apex {
namespace {

using engine::Engine;
using engine::GameObject;

// Which look of a set the next one gets: how many the scene holds already,
// so a run looks the same whatever ran before it in the process.
template <class Behaviour>
int nextVariant(Engine& e) {
    // The makers ask before they add their own Behaviour, so the first object of a kind gets 0 and
    // the second 1. Asked afterwards, the new object would count itself and shift every look by
    // one.
    return static_cast<int>(e.findComponents<Behaviour>(true).size());
}

GameObject* makeHunter(Engine& e) {
    auto& o = e.createObject("Hunter");
    o.setTag("Hunter");
    // Sharks find hunters through a trigger; from the boots to the cap.
    const float H = kHunterHeight;
    o.addComponent<engine::CapsuleCollider>(glm::vec3(0, 0.5f * H, 0), 0.3f * H, 1.05f * H, engine::CapsuleAxis::Y)
        .setTrigger(true);
    o.addComponent<engine::Animator>();
    buildHunterModel(e, o, nextVariant<HunterBehavior>(e));
    modelkit::castShadow(o, 0.22f * H, 0.2f * H, 0.4f, 4.f);
    auto& hunter = o.addComponent<HunterBehavior>();
    // Where the muzzle is when he aims; a node of its own, so where shots
    // start does not hang on how (or whether) the rig poses the arms.
    auto& muzzle = e.createObject("BulletPos", &o);
    // The offset is in fractions of his height, so it follows kHunterHeight: 0.14 of it to the
    // side, 0.8 up and 0.83 ahead.
    muzzle.transform().setLocalPosition(glm::vec3(0.14f, 0.8f, 0.83f) * H);
    hunter.mt_BulletPos = &muzzle;
    hunter.mg_MuzzleFlash = o.findDescendant("MuzzleFlash");
    auto& shot = e.createObject("Sound_Shot", &o).addComponent<engine::AudioSource>();
    shot.clip = "gunshot";
    shot.volume = 0.7f;
    hunter.Sound_Shot = &shot;
    o.addComponent<engine::MapMarker>().icon = "Hunter";
    return &o;
}

GameObject* makeBullet(Engine& e) {
    auto& o = e.createObject("Bullet");
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    buildBulletModel(e, o);
    o.addComponent<BulletScript>();
    return &o;
}

GameObject* makeDiver(Engine& e) {
    auto& o = e.createObject("ScubaDiver");
    o.setTag("Scuba");
    auto& body = o.addComponent<engine::RigidBody>();
    // With no gravity he does not sink, and with rotation frozen a contact cannot roll him out of
    // the level pose the capsule below is shaped for.
    body.setUseGravity(false);
    body.setFreezeRotation(true);
    body.friction = 0;
    // Lying level in the water, head forward: a capsule along his length.
    const float H = kDiverHeight;
    o.addComponent<engine::CapsuleCollider>(glm::vec3(0, -0.02f * H, 0.05f * H), 0.25f * H, 1.2f * H, engine::CapsuleAxis::Z)
        .setTrigger(true);
    o.addComponent<engine::Animator>();
    buildDiverModel(e, o, nextVariant<ScubaDiver>(e));
    modelkit::castShadow(o, 0.2f * H, 0.55f * H, 0.45f, 10.f);
    auto& diver = o.addComponent<ScubaDiver>();
    // The script keeps the address of the body made above while more components are added, so a
    // component must stay put in memory once created.
    diver._rb = &body;
    o.addComponent<engine::MapMarker>().icon = "Diver";
    return &o;
}

GameObject* makeBoat(Engine& e, int kind) {
    auto& o = e.createObject("Boat_" + std::to_string(kind));
    o.setTag("Boat");
    // Kind 2 is the big boat; any other number gets the small size, and the mass further down
    // splits the same way.
    const float L = kind == 2 ? 8.f : 6.f, W = kind == 2 ? 3.f : 2.4f;
    // Carried by its agent until rammed; then the water lets it sink.
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    body.setMass(kind == 2 ? 60.f : 40.f);
    o.addComponent<engine::BoxCollider>(glm::vec3(0, 0.3f, 0), glm::vec3(W, 1.5f, L));
    auto& agent = o.addComponent<engine::NavAgent>();
    agent.speed = 4;
    // Half the beam: 1.5 for kind 2, otherwise 1.2. Bow and stern, at half of 8 or 6, reach well
    // past this circle.
    agent.radius = W * 0.5f;
    agent.height = 2;
    agent.acceleration = 4;
    agent.angularSpeed = 60;
    agent.areaMask = 1;
    auto& marker = o.addComponent<engine::MapMarker>();
    marker.icon = "Boat";
    buildBoatModel(e, o, kind);
    modelkit::castShadow(o, W * 0.6f, L * 0.55f, 0.35f, 4.f);
    auto& boat = o.addComponent<BoatHandler>();
    // These nodes come from buildBoatModel, so the look-ups must follow it, and renaming a node
    // there breaks the link here. child and findDescendant search by name.
    boat.mg_WaterEffect = o.child("Wake");
    boat.mg_SinkEffect = o.findDescendant("SinkSplash");
    boat.mg_MapMarker = &marker;
    return &o;
}

GameObject* makeStar(Engine& e) {
    auto& o = e.createObject("Star");
    o.setTag("Star");
    o.addComponent<engine::SphereCollider>(glm::vec3(0.f), 1.3f).setTrigger(true);
    buildStarModel(e, o);
    // Only the model's inner node is given the spin, so the root with the trigger and the map
    // marker keeps its heading.
    if (GameObject* spin = o.child("Spin")) spin->addComponent<RotateObject>().RoteationSpeed = 120;
    auto& core = e.createObject("StarCore", &o);
    core.addComponent<StarHandler>().mg_TakenEffect = "StarSparkle";
    o.addComponent<engine::MapMarker>().icon = "Star";
    return &o;
}

GameObject* makeSparkle(Engine& e) {
    auto& o = e.createObject("StarSparkle");
    buildStarSparkle(e, o);
    return &o;
}

GameObject* makeMine(Engine& e, bool moored) {
    auto& o = e.createObject(moored ? "SeaMine_Moored" : "SeaMine");
    // Listed by the driver's `dump objects`; no shark reacts to it (only to "Bomb").
    o.setTag("Mine");
    buildMineModel(e, o, moored);
    GameObject* ball = o.child("MineBody");
    ball->setTag("Bomb");
    // The collider sits on the ball and not on the root, so whatever touches it meets the "Bomb"
    // tag. FloatOnWater moves this same node, so the collider bobs with the ball while the root
    // stays where the level put it.
    ball->addComponent<engine::SphereCollider>(glm::vec3(0.f), 1.35f);
    // A floating mine rides the swell, half out of the water.
    if (!moored) ball->addComponent<FloatOnWater>().draft = 0.15f;
    o.addComponent<SeaMine>().mg_BlastEffect = o.child("Blast");
    o.addComponent<engine::MapMarker>().icon = "Mine";
    return &o;
}

GameObject* makeSchool(Engine& e) {
    const int made = nextVariant<FishBehavior>(e);
    auto& o = e.createObject("FishSchool");
    o.setTag("School");  // listed by `dump objects`; only its fish are "Fish"
    // A loose ball of fish round the root, all facing the same way.
    for (int i = 0; i < kFishPerSchool; ++i) {
        // Spread on a golden-angle spiral, staggered in height and length.
        const float a = 2.39996f * static_cast<float>(i), r = 0.7f + 1.6f * std::sqrt((static_cast<float>(i) + 0.5f) / kFishPerSchool);
        // The radius grows from 1.1 for the first fish to about 2.25 for the eighth (0.7 + 1.6 *
        // sqrt(7.5 / 8)); the square root keeps them evenly spread instead of crowded at the
        // middle. Two neighbouring looks alternate: a first school mixes 0 and 1, the next 1 and
        // 2.
        GameObject& fish = buildFishModel(e, o, {std::cos(a) * r, 0.9f * std::sin(1.7f * a), std::sin(a) * r * 1.3f},
                                          made + (i % 2));
        fish.setTag("Fish");
        fish.transform().setLocalScale(glm::vec3(1.3f + 0.1f * static_cast<float>(i % 3)));
        fish.addComponent<engine::SphereCollider>(glm::vec3(0, 0, 0.05f), 0.3f);
    }
    o.addComponent<FishBehavior>();
    o.addComponent<FishSwim>();
    o.addComponent<engine::MapMarker>().icon = "Fish";
    return &o;
}

}  // namespace

void registerTargetTemplates(Engine& engine) {
    engine.registerTemplate("Hunter", makeHunter);
    engine.registerTemplate("Bullet", makeBullet);
    engine.registerTemplate("ScubaDiver", makeDiver);
    // makeBoat and makeMine take a second argument, so each variant is bound in a lambda. Every
    // key here equals the name its maker gives the object.
    engine.registerTemplate("Boat_1", [](Engine& e) { return makeBoat(e, 1); });
    engine.registerTemplate("Boat_2", [](Engine& e) { return makeBoat(e, 2); });
    engine.registerTemplate("Star", makeStar);
    engine.registerTemplate("StarSparkle", makeSparkle);
    engine.registerTemplate("SeaMine", [](Engine& e) { return makeMine(e, false); });
    engine.registerTemplate("SeaMine_Moored", [](Engine& e) { return makeMine(e, true); });
    engine.registerTemplate("FishSchool", makeSchool);
}

void configureTarget(GameObject& target, const PlacedTarget& entry) {
    // A range of zero or less leaves the hunter's own default, and a target without a
    // HunterBehavior is left alone.
    if (entry.range > 0)
        if (auto* hunter = target.getComponent<HunterBehavior>()) hunter->mf_DistncetoShoot = entry.range;
}

void placeHazards(Engine& e, const LevelLayout& L, std::string_view source, GameObject& level) {
    const std::string at = "level layouts " + std::string(source) + ": level " + std::to_string(L.level);
    for (const PlacedTarget& m : L.mines) {
        // Both tests are needed: "Boat_1" is a known template but lacks the prefix, while a
        // misspelt "SeaMine_X" has the prefix but no template. Either way mine stays null, the
        // entry is logged and the loop goes on to the next one.
        GameObject* mine = m.templateName.rfind("SeaMine", 0) == 0 && e.hasTemplate(m.templateName)
                               ? e.instantiate(m.templateName, m.position, engine::Transform::fromEuler(m.rotation))
                               : nullptr;
        if (!mine) {
            engine::log::error(at + " mines " + std::to_string(m.entry) + ": \"" + m.templateName +
                               "\" is not a sea mine; left out");
            continue;
        }
        mine->setParent(&level, true);
        // Named by the layout's entry number, not by a running count, so names still match the
        // layout when an earlier mine was left out.
        mine->setName("Mine_" + std::to_string(m.entry));
    }
    for (const SchoolLayout& s : L.schools) {
        GameObject* school = e.instantiate("FishSchool", s.position);
        if (!school) continue;
        school->setParent(&level, true);
        school->setName("School_" + std::to_string(s.entry));
        // The points hang under the level beside the school, not under it; as its children they
        // would travel along with the fish that are swimming towards them.
        auto& points = e.createObject(school->name() + "_WayPoints", &level);
        std::vector<engine::ObjectRef> refs;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            auto& p = e.createObject("WayPoint_" + std::to_string(i + 1), &points);
            p.transform().setPosition(s.points[i]);
            refs.emplace_back(&p);
        }
        auto* roam = school->getComponent<FishBehavior>();
        if (s.speed > 0) {
            // A shuttling school: the second kind of mover in place of the first.
            roam->setEnabled(false);
            auto& shuttle = school->addComponent<FishBehavior1>();
            shuttle.speed = s.speed;
            shuttle.mt_MovePoints = std::move(refs);
        } else {
            // With a speed of zero or less the roaming mover from makeSchool stays on. The list is
            // moved into just one of the two movers, in the layout's order.
            roam->mt_MovePoints = std::move(refs);
        }
    }
}

}  // namespace apex
