#pragma once
// The player's shark: stick input becomes forces along the follow camera's
// heading; it jumps at the surface, climbs and dives underwater, destroys
// what it touches and takes damage from shots and mines.
#include <memory>

#include <glm/vec3.hpp>

#include "game/core/Collaborators.h"
#include "platform/core/Engine.h"

namespace engine {
class Animator;
class RigidBody;
class Collider;
class AudioSource;
}  // namespace engine

namespace apex {

class SharkContacts;

class SharkControlls_New : public engine::Component, public PlayerShark {
public:
    static SharkControlls_New* _instance;

    SharkControlls_New();
    ~SharkControlls_New() override;

    float _hor = 0, _ver = 0;
    engine::Animator* animator = nullptr;
    engine::RigidBody* _rigid = nullptr;
    engine::Collider* _collider = nullptr;
    engine::GameObject* mg_BloodEffect = nullptr;
    engine::GameObject* WaterEffect = nullptr;
    bool canJump = true;
    float mf_Speed = 4;
    float mf_Magnitudelimit = 4;
    float mf_HealthVal = 100;
    float mf_CurrentHeath = 100;
    float mf_Distval = 8;
    float mf_Heightval = 4;
    float mf_DamageVal = 10;
    engine::AudioSource* Sound_Swim = nullptr;
    engine::AudioSource* Sound_Jump = nullptr;
    glm::vec3 Cameraeulerangles{0.f};
    glm::vec3 Desiredeulerangle{0.f};

    void Jump();
    void ApplyDamage(float _val);
    void MakeJumpTrue();
    void DisableBlood();

    void onCreate() override;
    void onEnable() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onContactStay(const engine::Contact& contact) override;
    void onTriggerEnter(engine::Collider& other) override;
    const char* stateName() const override { return "SharkControlls_New"; }
    void writeState(engine::StateWriter& w) const override;

    float healthValue() const override { return mf_HealthVal; }
    float currentHealth() const override { return mf_CurrentHeath; }
    void setCurrentHealth(float health) override { mf_CurrentHeath = health; }
    void jump() override { Jump(); }

    // Touches an object exactly as a physics contact would (the driver's `touch`).
    void touchObject(engine::GameObject& other);

private:
    void waterOrGrass(engine::GameObject& other);
    std::unique_ptr<SharkContacts> contacts_;
};

}  // namespace apex
