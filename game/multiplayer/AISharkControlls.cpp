/*
 * Drives one computer-controlled shark: TakeTarget draws a random person or boat from the lists in
 * AIMultiPlayerSetup, and onFrame sends the nav agent after it, destroys it on arrival and draws
 * again. _rand tells which list is in use (0 for people, otherwise boats), and _Htarget or
 * _Btarget is the position in that list, so the target is looked up afresh each frame. Collisions
 * are passed on to SharkContacts, which onCreate builds and onEnable then fills in, so onCreate
 * has to run first.
 */
#include "game/multiplayer/AISharkControlls.h"

#include <algorithm>

#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/shark/SharkContacts.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/ui/TextLabel3D.h"

namespace apex {

AISharkControlls* AISharkControlls::_instance = nullptr;

// Both are defined here because the header only forward-declares SharkContacts, and unique_ptr
// needs the complete type to delete it.
AISharkControlls::AISharkControlls() = default;
AISharkControlls::~AISharkControlls() = default;

void AISharkControlls::onCreate() {
    _instance = this;
    // The name must match the string given to invoke in onFirstFrame and TakeTarget.
    bind("TakeTarget", &AISharkControlls::TakeTarget);
    bind("DisableBlood", &AISharkControlls::DisableBlood);
    SharkRules rules;
    rules.fishPoints = 10;
    rules.diverVolumeOff = false;      // a rival's bite leaves the diver's volume on
    rules.solidOnlyInGamePlay = false;  // its solid contacts count in any state
    rules.hitByMine = [this] { HitByMine(); };
    contacts_ = std::make_unique<SharkContacts>(*this, std::move(rules));
}

void AISharkControlls::onRemoved() {
    // The pointer holds the rival created last, so removing an earlier one must not clear it.
    if (_instance == this) _instance = nullptr;
}

void AISharkControlls::onEnable() {
    m_Animator = gameObject().getComponent<engine::Animator>();
    m_Agent = gameObject().getComponent<engine::NavAgent>();
    contacts_->animator = m_Animator;
    contacts_->blood = mg_BloodEffect.get();
}

void AISharkControlls::onFirstFrame() {
    mf_CurrentHeath = mf_HealthVal;
    // By then the level's spawners have filled the match's lists.
    invoke("TakeTarget", 1);
    // The draw is used directly as an index, which relies on range leaving out its upper bound.
    if (!AI_Sharknames.empty()) {
        const int i = engine().random().range(0, static_cast<int>(AI_Sharknames.size()));
        ms_SharkName = AI_Sharknames[static_cast<std::size_t>(i)];
        AI_Sharknames.erase(AI_Sharknames.begin() + i);
    }
    if (engine::TextLabel3D* label = _displayName.get()) label->text = ms_SharkName;
}

void AISharkControlls::TakeTarget() {
    AIMultiPlayerSetup* match = AIMultiPlayerSetup::_instance;
    engine::Random& rnd = engine().random();
    // Of the possible draws 0, 1 and 2, only 0 means a person, so boats are favoured as long as
    // both lists have entries.
    _rand = rnd.range(0, 3);
    _isDead = false;
    if (!match) return;
    // Targets whose objects are gone are dropped first, and an empty list
    // sends the rival to the other one: a rival never waits on nothing.
    match->pruneTargets();
    const bool people = !match->mlist_Humans.empty(), boats = !match->mlist_Boats.empty();
    // With nothing to hunt, onFrame is switched off through _canTakeTarget and the draw is tried
    // again after a delay of 1.
    if (!people && !boats) {
        _canTakeTarget = false;
        _tTargetpos = {};
        invoke("TakeTarget", 1);
        return;
    }
    // At least one list has entries here. A draw of 2 with no boats becomes 0, and a draw of 0
    // with no people becomes 1.
    if ((_rand == 0 && !people) || (_rand != 0 && !boats)) _rand = people ? 0 : 1;
    engine::GameObject* target = nullptr;
    if (_rand == 0) {
        engine::log::info("---- People :::: " + std::to_string(match->mlist_Humans.size()));
        _Htarget = rnd.range(0, static_cast<int>(match->mlist_Humans.size()));
        // The entry is dereferenced without a check because pruneTargets has just dropped those
        // whose objects are gone.
        target = &match->mlist_Humans[static_cast<std::size_t>(_Htarget)]->gameObject();
    } else {
        _Btarget = rnd.range(0, static_cast<int>(match->mlist_Boats.size()));
        target = &match->mlist_Boats[static_cast<std::size_t>(_Btarget)]->gameObject();
    }
    _tTargetpos = target;
    if (m_Agent) m_Agent->setDestination(target->transform().position());
    _canTakeTarget = true;
}

engine::GameObject* AISharkControlls::currentTarget() const {
    AIMultiPlayerSetup* match = AIMultiPlayerSetup::_instance;
    if (!match) return nullptr;
    // The lists can shrink after the draw, so the stored position is checked against the current
    // size: position 4 in a list that now has 4 entries gives null, and onFrame then draws again.
    if (_rand == 0) {
        if (_Htarget < 0 || _Htarget >= static_cast<int>(match->mlist_Humans.size())) return nullptr;
        HumanBehaviorHandler* h = match->mlist_Humans[static_cast<std::size_t>(_Htarget)].get();
        return h ? &h->gameObject() : nullptr;
    }
    if (_Btarget < 0 || _Btarget >= static_cast<int>(match->mlist_Boats.size())) return nullptr;
    BoatHandler* b = match->mlist_Boats[static_cast<std::size_t>(_Btarget)].get();
    return b ? &b->gameObject() : nullptr;
}

void AISharkControlls::onFrame() {
    if (!_canTakeTarget || !m_Agent || !m_Agent->isActiveAndEnabled()) return;
    AIMultiPlayerSetup* match = AIMultiPlayerSetup::_instance;
    engine::GameObject* target = currentTarget();
    // Another rival took it, or it was removed after dying or sinking: draw again.
    if (!target || !match) {
        TakeTarget();
        return;
    }
    // The target may move, so the destination is renewed every frame until the remaining distance
    // is 3 or less; from there on it counts as reached.
    if (m_Agent->remainingDistance() > 3) {
        _tTargetpos = target;
        m_Agent->setDestination(target->transform().position());
        return;
    }
    // Set before the target is destroyed and cleared by the next TakeTarget, so one target is
    // counted only once.
    if (_isDead) return;
    _isDead = true;
    _iKilledCount += 1;
    // The entry leaves the list before its object is destroyed, so nothing that reads the list
    // meets a destroyed target. The position was checked by currentTarget earlier in this same
    // frame.
    if (_rand == 0)
        match->mlist_Humans.erase(match->mlist_Humans.begin() + _Htarget);
    else
        match->mlist_Boats.erase(match->mlist_Boats.begin() + _Btarget);
    _tTargetpos = {};
    engine().destroyNow(*target);
    TakeTarget();
}

void AISharkControlls::DamagetoOthers(engine::GameObject& victim) { contacts_->DamagetoOthers(victim); }

void AISharkControlls::DisableBlood() {
    if (engine::GameObject* blood = mg_BloodEffect.get()) blood->setActive(false);
}

void AISharkControlls::HitByMine() {
    // With the default values, ten hits take 100 down to 0. The clamp covers uneven amounts: 5
    // left minus 10 gives -5, which is stored as 0.
    if (mf_CurrentHeath > 0) mf_CurrentHeath -= mf_DamageVal;
    mf_CurrentHeath = std::max(0.f, mf_CurrentHeath);
}

void AISharkControlls::onContactBegin(const engine::Contact& contact) {
    if (contact.other) contacts_->solidContact(*contact.other);
}

void AISharkControlls::onTriggerEnter(engine::Collider& volume) {
    // The rival's own volume is a trigger, so a solid it overlaps is its contact.
    if (!volume.isTrigger()) {
        contacts_->solidContact(volume.gameObject());
        return;
    }
    // Trigger volumes count only during game play, whereas solids above are passed on in any
    // state, in line with solidOnlyInGamePlay being false.
    if (inGamePlay()) contacts_->triggerEnter(volume);
}

void AISharkControlls::touchObject(engine::GameObject& other) {
    engine::Collider* volume = other.getComponent<engine::Collider>();
    // A disabled collider makes no contact, so the touch is dropped. An object with no collider at
    // all is still treated as solid, below.
    if (volume && !volume->isActiveAndEnabled()) return;
    if (volume) {
        onTriggerEnter(*volume);
        return;
    }
    contacts_->solidContact(other);
}

void AISharkControlls::writeState(engine::StateWriter& w) const {
    w.set("ms_SharkName", ms_SharkName);
    w.set("mf_CurrentHeath", mf_CurrentHeath);
    w.set("_iKilledCount", _iKilledCount);
    w.set("_rand", _rand);
    // This is a position in the list that _rand selects, so it can only be read together with
    // _rand.
    w.set("target", _rand == 0 ? _Htarget : _Btarget);
    w.set("_canTakeTarget", _canTakeTarget);
    w.set("_isDead", _isDead);
    w.set("position", transform().position());
}

}  // namespace apex
