/*
 * Steers the player's shark, keeps its health and hands its contacts to SharkContacts. Each
 * physics step reads the stick, turns the follow camera's heading, takes the main camera's yaw as
 * the shark's own and pushes along the new forward direction. Pitch is carried from step to step
 * in Desiredeulerangle.x, while yaw is overwritten. onCreate must run before onEnable, which
 * writes into the contacts_ object made there. Mine hits come back from SharkContacts through a
 * callback into ApplyDamage.
 */
#include "game/shark/SharkControlls_New.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "game/core/Text_Effect.h"
#include "game/core/Collaborators.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/shark/MouseOrbitImproved.h"
#include "game/shark/SharkContacts.h"
#include "game/shark/Virtualjoystick.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "game/targets/HunterBehavior.h"
#include "game/targets/ScubaDiver.h"
#include "game/targets/SeaMine.h"
#include "game/targets/StarHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Camera.h"
#include "platform/store/KeyValueStore.h"
#include "platform/audio/AudioSource.h"

namespace apex {

SharkControlls_New* SharkControlls_New::_instance = nullptr;

namespace {

// A fraction above 1 lands on b, so a long step cannot overshoot the goal.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

engine::Collider* colliderOf(engine::GameObject& o) { return o.getComponent<engine::Collider>(); }

}  // namespace

SharkControlls_New::SharkControlls_New() = default;
// Defined here, where SharkContacts is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
SharkControlls_New::~SharkControlls_New() = default;

void SharkControlls_New::onCreate() {
    _instance = this;
    canJump = true;
    mf_Magnitudelimit = 4;
    // Delayed calls find their method by these strings: Jump uses MakeJumpTrue and SharkContacts
    // uses DisableBlood, so a renamed string must change in both places.
    bind("MakeJumpTrue", &SharkControlls_New::MakeJumpTrue);
    bind("DisableBlood", &SharkControlls_New::DisableBlood);
    bind("Jump", &SharkControlls_New::Jump);
    bind("ApplyDamage", &SharkControlls_New::ApplyDamage);
    SharkRules rules;
    rules.hitByMine = [this] { ApplyDamage(mf_DamageVal); };
    // Counts for the player only while a match exists; in other modes the callback does nothing.
    rules.tookTarget = [] {
        if (AIMultiPlayerSetup* match = AIMultiPlayerSetup::_instance) match->mi_PlayerCount += 1;
    };
    contacts_ = std::make_unique<SharkContacts>(*this, std::move(rules));
}

void SharkControlls_New::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

void SharkControlls_New::onEnable() {
    animator = gameObject().getComponent<engine::Animator>();
    contacts_->animator = animator;
    // The pointer is copied, so mg_BloodEffect must be set before the shark is enabled; a later
    // change reaches contacts_ only at the next enable.
    contacts_->blood = mg_BloodEffect;
    _rigid = gameObject().getComponent<engine::RigidBody>();
    _collider = gameObject().getComponent<engine::Collider>();
}

void SharkControlls_New::onFirstFrame() {
    const bool surface = StaticVariables::m_GamePlay == e_GamePlay::Surface;
    // Underwater there is no gravity, and depth changes through the up and down buttons in
    // onPhysicsStep.
    if (_rigid) _rigid->setUseGravity(surface);
    engine::log::info(surface ? "<color=magenta>----This is Surface GamePlay</color>"
                              : "<color=magenta>----This is UnderWater GamePlay</color>");
    mf_CurrentHeath = mf_HealthVal;
    if (Sound_Swim) Sound_Swim->play();
}

void SharkControlls_New::onFrame() {
    if (engine().input().keyDown(engine::Key::Space) && StaticVariables::m_GamePlay == e_GamePlay::Surface) Jump();
}

void SharkControlls_New::Jump() {
    // Needs the stick more than halfway forward, as read in the last physics step, and no jump
    // within the past 2 seconds. The surface test is made in onFrame for the key, not here.
    if (!(_ver > 0.5f && canJump)) return;
    canJump = false;
    if (_rigid) _rigid->addForce({0, 850, 0}, engine::ForceMode::Force);
    if (animator) animator->setTrigger("Jump");
    invoke("MakeJumpTrue", 2);
    if (GameManager::_instance) GameManager::_instance->SplashEffect(1.7f);
}

void SharkControlls_New::MakeJumpTrue() {
    canJump = true;
    if (Sound_Jump) Sound_Jump->play();
}

void SharkControlls_New::DisableBlood() {
    if (mg_BloodEffect) mg_BloodEffect->setActive(false);
}

void SharkControlls_New::onPhysicsStep() {
    const float step = engine().time().fixedDeltaTime();
    GameManager* gm = GameManager::_instance;
    engine::GameObject* stickObject = gm ? gm->scr_Joystick.get() : nullptr;
    Virtualjoystick* stick = stickObject ? stickObject->getComponent<Virtualjoystick>() : nullptr;
    // The stick falls back to the same axes by itself; the direct read serves scenes that have no
    // stick.
    _hor = stick ? stick->Horizontal() : engine().input().axis("Horizontal");
    _ver = stick ? stick->Vertical() : engine().input().axis("Vertical");
    if (animator) animator->setFloat("Vertical", std::abs(_ver));

    if (engine::Camera* cam = engine::Camera::main(engine())) Cameraeulerangles = cam->transform().eulerAngles();
    engine::GameObject* orbitObject = gm ? gm->scr_MouseOrbit.get() : nullptr;
    MouseOrbitImproved* orbit = orbitObject ? orbitObject->getComponent<MouseOrbitImproved>() : MouseOrbitImproved::_instance;
    // Full deflection adds 1.2 degrees a step, 60 degrees a second at 50 steps. The shark follows
    // the camera's actual yaw, so its turn is eased along with the camera.
    if (orbit) orbit->x += 1.2f * _hor;

    Desiredeulerangle.y = Cameraeulerangles.y;
    // Set before the force is computed, because forward() below has to point along the new
    // heading.
    transform().setEulerAngles(Desiredeulerangle);

    if (!_rigid) return;
    // Thrust, climbing and diving work only up to the speed limit. Above it, drag grows by 1 each
    // step until the shark is slow enough, and then the branches below set it afresh.
    if (_rigid->speed() <= mf_Magnitudelimit) {
        // Multiplying by mass makes the acceleration the same for any mass: 4 at full stick with
        // the default speed. A negative _ver pushes backward.
        glm::vec3 force = transform().forward() * (_rigid->mass() * mf_Speed * _ver);
        if (std::abs(_ver) > 0.8f) {
            _rigid->addForce(force, engine::ForceMode::Force);
            _rigid->setDrag(std::abs(_hor) < 0.3f ? 0.1f : 1.f);
        } else if (std::abs(_hor) > 0.3f) {
            // A turn with less forward stick gets 0.3 of the thrust: _ver 0.5 and _hor 0.6 give an
            // acceleration of 0.3 * 4 * 0.5 = 0.6.
            _rigid->addForce(0.3f * force, engine::ForceMode::Force);
            _rigid->setDrag(1);
        } else {
            _rigid->addForce(force, engine::ForceMode::Force);
            _rigid->setDrag(0.3f);
        }
        InGameUIHandler* hud = InGameUIHandler::_instance;
        const bool down = hud && hud->MoveDown, up = hud && hud->MoveUp;
        // Reaches 1 for any step of 0.00125 s or longer, so at 0.02 s the shark moves the full
        // 0.095 each step, about 4.75 units a second.
        const float moveFactor = std::min(1.f, step * 800);
        if (down) {
            glm::vec3 p = transform().position();
            p.y = lerp(p.y, p.y - 0.095f, moveFactor);
            transform().setPosition(p);
            // Pitch closes a fifth of the gap per 0.02 s step: 0, 3, 5.4 and on toward 15. It
            // shows in the next step, as the rotation was already set above.
            Desiredeulerangle.x = lerp(Desiredeulerangle.x, 15, step * 10);
        }
        if (up) {
            glm::vec3 p = transform().position();
            // Height is tested before the move, so the shark can end up to 0.095 above 20. The
            // nose still tilts up at the ceiling.
            if (p.y < 20) {
                p.y = lerp(p.y, p.y + 0.095f, moveFactor);
                transform().setPosition(p);
            }
            Desiredeulerangle.x = lerp(Desiredeulerangle.x, -15, step * 10);
        }
        if (!down && !up) Desiredeulerangle.x = lerp(Desiredeulerangle.x, 0, step * 10);
    } else {
        _rigid->setDrag(_rigid->drag() + 1);
    }
    // Runs last, so with the stick exactly centred it replaces whatever drag was set above: 1.9
    // for a step of 0.02 s.
    if (_ver == 0) _rigid->setDrag(lerp(1, 10, step * 5));
}

void SharkControlls_New::ApplyDamage(float) {
    if (mf_CurrentHeath > 0) {
        mf_CurrentHeath -= mf_DamageVal;
        engine::log::info("---- Health:::: " + std::to_string(static_cast<int>(mf_CurrentHeath)));
        if (InGameUIHandler::_instance) InGameUIHandler::_instance->Call_BloodEffect(mf_CurrentHeath);
    }
    // Stands outside the first test, so a hit at zero health asks for the revive again. With the
    // default values the tenth hit gets here. The screen effect above receives the value before it
    // is raised to 0, for instance -5 after a hit with 5 left.
    if (mf_CurrentHeath <= 0) {
        mf_CurrentHeath = 0;
        if (GameManager::_instance) GameManager::_instance->_isTimeBasedLF = false;
        if (InGameUIHandler::_instance) InGameUIHandler::_instance->Call_Revive();
    }
}

void SharkControlls_New::waterOrGrass(engine::GameObject& other) {
    if (!WaterEffect) return;
    // Tags must match in full here, unlike the part-of-name tests in SharkContacts.
    if (other.tag() == "Water") WaterEffect->setActive(true);
    else if (other.tag() == "Grass") WaterEffect->setActive(false);
}

void SharkControlls_New::onContactBegin(const engine::Contact& contact) {
    if (contact.other) contacts_->solidContact(*contact.other);
}

void SharkControlls_New::onContactStay(const engine::Contact& contact) {
    if (contact.other) waterOrGrass(*contact.other);
}

void SharkControlls_New::onTriggerEnter(engine::Collider& volume) {
    // Holds back water and grass volumes too; for solid contacts the same test sits in
    // SharkContacts, behind a rule.
    if (!inGamePlay()) return;
    if (!contacts_->triggerEnter(volume)) waterOrGrass(volume.gameObject());
}

void SharkControlls_New::touchObject(engine::GameObject& other) {
    engine::Collider* volume = colliderOf(other);
    // A volume switched off meets nothing: a bitten person or an eaten hunter
    // is not bitten again.
    if (volume && !volume->isActiveAndEnabled()) return;
    if (volume && volume->isTrigger()) {
        onTriggerEnter(*volume);
        return;
    }
    // An object without a collider also comes this way and counts as solid, with otherCollider
    // left null.
    engine::Contact c;
    c.other = &other;
    c.otherCollider = volume;
    c.ownCollider = _collider;
    onContactBegin(c);
}

void SharkControlls_New::writeState(engine::StateWriter& w) const {
    w.set("mf_CurrentHeath", mf_CurrentHeath);
    w.set("mf_HealthVal", mf_HealthVal);
    w.set("canJump", canJump);
    w.set("position", transform().position());
    w.set("speed", _rigid ? _rigid->speed() : 0.f);
    w.set("_hor", _hor);
    w.set("_ver", _ver);
}

}  // namespace apex
