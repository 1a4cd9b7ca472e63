#pragma once
// The engagement services of a run, on the framework's kept object: the
// reminder controller with its texts and rewards, and the notification banner.
namespace engine {
class Engine;
class GameObject;
}

namespace apex {

void buildEngagement(engine::Engine& e, engine::GameObject& root, engine::GameObject& canvas);

}  // namespace apex
