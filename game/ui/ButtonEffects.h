#pragma once
// Press feedback for buttons, a pulsing highlight and a two-colour gradient
// over a text or image.
#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class Image;
}

namespace apex {

// Squash and stretch of the pressed button itself.
class ButtonClickAnimation : public engine::Component, public engine::PointerDownHandler {
public:
    void onCreate() override;
    void onPointerDown(engine::PointerEvent& e) override;
    void onDisable() override;

private:
    void Widen();
    void Settle();
};

// Shrink to 0.9 in 0.1 s, then bounce back to 1 in 0.25 s.
class ShrinkAndBounce : public engine::Component {
public:
    void onCreate() override;

protected:
    void shrink(engine::GameObject* target);

private:
    void Bounce();
    engine::ObjectRef target_;
    int shrinkTween_ = 0;
};

// Shrinks the element's parent and bounces it back.
class ButtonClickEffect : public ShrinkAndBounce, public engine::PointerDownHandler {
public:
    engine::ObjectRef _obj;
    engine::Ref<engine::Image> _img;
    void onFirstFrame() override;
    void onPointerDown(engine::PointerEvent& e) override;
};

// Shrinks the element itself and bounces it back.
class UIButtonClickAnimation : public ShrinkAndBounce, public engine::PointerDownHandler {
public:
    void onPointerDown(engine::PointerEvent& e) override;
};

// Keeps pulsing to draw the eye, once the element stands at full size.
class ButtonHighLightScript : public engine::Component {
public:
    float changeAmount = 0.1f;
    float totalTime = 0.25f;
    float delayTime = 2.f;
    bool isLocal = false;
    bool pulsing() const { return pulsing_; }
    void onFirstFrame() override;

private:
    engine::Sequence Highlight();
    bool pulsing_ = false;
};

// Colours 0..255 per channel.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Gradient : public engine::MeshEffect {
public:
    enum class Type : std::int32_t { Vertical = 0, Horizontal = 1 };
    Type GradientType = Type::Vertical;
    float Offset = 0.f;
    Color32 StartColor{255, 255, 255, 255};
    Color32 EndColor{0, 0, 0, 255};
    void ModifyMesh(std::vector<engine::UiVertex>& vertices);
    void modifyMesh(std::vector<engine::UiVertex>& vertices) override { ModifyMesh(vertices); }
};

}  // namespace apex
