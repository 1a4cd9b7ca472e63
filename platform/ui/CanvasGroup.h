#pragma once
// Settings shared by a widget and everything below it: alpha multiplies the
// drawn colours, interactable false turns off the buttons below, and
// blocksRaycasts false lets presses pass through them. Groups nest; a group
// with ignoreParentGroups stops the walk upwards. Only enabled groups on
// active objects count.
#include "platform/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    void setAlpha(float a);  // clamped to 0..1

    // The combined effect of the groups on an object and its ancestors.
    static float groupAlpha(const GameObject& object);
    static bool groupsAllowInteraction(const GameObject& object);
    static bool groupsBlockRaycasts(const GameObject& object);

private:
    float alpha_ = 1.f;
};

}  // namespace engine
