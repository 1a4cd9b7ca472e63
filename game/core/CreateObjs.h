#pragma once
// A spawner of the level: on its first frame it creates one target from an
// object template and hangs it under the level root, never under a group, so
// the level's start-up counts are the same whichever starts first.
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"

namespace apex {

enum class e_ObjectType : std::int32_t { Hunters = 0, Peoples = 1, Boats = 2, Stars = 3, Scuba = 4 };
enum class e_PeopleBehaviorState : std::int32_t { SwimIdle = 0, Swim = 1, Idle = 2, Walk = 3, Run = 4, Dead = 5 };

class CreateObjs : public engine::Component {
public:
    e_ObjectType m_ObjectType = e_ObjectType::Peoples;
    std::string _str;           // the template name drawn for people and boats
    engine::ObjectRef _people;  // the person made
    e_PeopleBehaviorState m_PeopleBehaviorState = e_PeopleBehaviorState::Idle;
    engine::ObjectRef created;  // whatever was made

    void onFirstFrame() override;

private:
    engine::GameObject* levelRoot() const;
};

}  // namespace apex
