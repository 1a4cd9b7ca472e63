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

// Soft round interface pictures ("ui_disc", "ui_ring") the stick and round
// buttons use; made once per run.
void addInterfacePictures(engine::Engine& engine);
}  // namespace apex
