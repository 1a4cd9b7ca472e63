/*
 * Defines the shared service pointers, null until an owner installs itself.
 */
#include "game/ads/FrameworkServices.h"

namespace apex {

GameServices* GameServices::instance = nullptr;
NativeBridge* NativeBridge::instance = nullptr;

}  // namespace apex
