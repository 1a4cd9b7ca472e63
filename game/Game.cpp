#include "game/Game.h"
namespace apex {
void registerGame(engine::Engine&) {}
}  // namespace apex
