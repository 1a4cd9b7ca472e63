#pragma once
// The settings page's drawing quality: each press steps Low, Medium, High
// (as F4 does, kept in "GraphicsQuality"), and the label always reads the
// level in use, whichever way it was chosen. A phone has no F4.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Text;
}

namespace apex {

class QualityButton : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    void Press();
    void onFrame() override;
};

}  // namespace apex
