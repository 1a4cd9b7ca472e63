#pragma once
// The first scene's step: opens the menu scene (build index 1) on its first
// frame, unless something else on the start scene takes the step over.
#include "platform/core/Component.h"

namespace apex {

class OpenMenuOnStart : public engine::Component {
public:
    void onFirstFrame() override;
};

}  // namespace apex
