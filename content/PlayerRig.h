#pragma once
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace apex {
class GameManager;

// The player's controls of a gameplay scene: the follow camera and the
// layer distances on the main camera, and the on-screen stick at the lower
// left of the in-level canvas; both handed to the session controller.
void addPlayerRig(engine::Engine& engine, GameManager& manager, engine::GameObject& camera, engine::GameObject& canvas);

// Soft round interface pictures the stick uses ("ui_stickring" its base, a thin
// band over a faint fill; "ui_disc" its knob, unless there is one); made once per run.
void addInterfacePictures(engine::Engine& engine);
}  // namespace apex
