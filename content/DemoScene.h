#pragma once
namespace engine {
class Engine;
}
namespace apex {
// A small scene that shows the engine working without the game: a few
// objects that turn, pulse on a timer and report their state.
void registerDemoScene(engine::Engine& engine);
}  // namespace apex
