#pragma once
// An AI rival of the match: draws a person or a boat, follows it on the
// navigation mesh, consumes it on arrival, and meets what it touches as the
// player's shark does.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {
class Animator;
class NavAgent;
class TextLabel3D;
class Collider;
}  // namespace engine

namespace apex {

class SharkContacts;

class AISharkControlls : public engine::Component {
public:
    static AISharkControlls* _instance;

    AISharkControlls();
    ~AISharkControlls() override;

    std::string ms_SharkName;
    engine::Ref<engine::TextLabel3D> _displayName;
    engine::Animator* m_Animator = nullptr;
    engine::NavAgent* m_Agent = nullptr;
    engine::ObjectRef mg_BloodEffect;
    std::vector<std::string> AI_Sharknames{"My Shark", "Jaws",  "Razor",    "Bruce", "Chomper",
                                           "Fin",      "Bitey", "Deep Blue", "Sharky", "Nibbles"};
    float mf_HealthVal = 100;
    float mf_CurrentHeath = 100;
    float mf_DamageVal = 10;
    int _iKilledCount = 0;
    engine::ObjectRef _tTargetpos;
    int _Htarget = -1;
    int _Btarget = -1;
    int _rand = 0;
    bool _canTakeTarget = false;
    bool _isDead = false;

    void TakeTarget();
    void DamagetoOthers(engine::GameObject& victim);
    void DisableBlood();
    void HitByMine();
    // Touches an object as a physics contact would.
    void touchObject(engine::GameObject& other);

    void onCreate() override;
    void onRemoved() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onTriggerEnter(engine::Collider& other) override;
    const char* stateName() const override { return "AISharkControlls"; }
    void writeState(engine::StateWriter& w) const override;

private:
    engine::GameObject* currentTarget() const;
    std::unique_ptr<SharkContacts> contacts_;
};

}  // namespace apex
