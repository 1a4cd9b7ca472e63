#pragma once
// An object's entry on a minimap: what it shows as, and the switch that
// turns its marker off (a sunk boat, a collected prize). The minimap reads
// every MapMarker in the scene; nothing here draws.
#include <string>

#include "platform/core/Component.h"

namespace engine {

class MapMarker : public Component {
public:
    std::string icon;  // which symbol the map draws for it
    bool active = true;
};

}  // namespace engine
