/*
 * Defines the shared collaborator pointers, null until an owner installs itself.
 */
#include "game/core/Collaborators.h"

namespace apex {

AdOrchestrator* AdOrchestrator::instance = nullptr;
SoundPlayer* SoundPlayer::instance = nullptr;

}  // namespace apex
