#pragma once
// One animated element of a page: it hides itself each time it is enabled and
// plays its effect forward (Call_Anim) or backward (Reverse_Anim) when its
// page asks. The parameters are scene configuration.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/ui/RectTransform.h"

namespace engine {
class Image;
class Text;
class Tweener;
}  // namespace engine

namespace apex {

enum class e_EffectType : std::int32_t { Slide = 0, Scale = 1, AlphaFade = 2, ImageFill = 3, Scale_X = 4, Scale_Y = 5 };
enum class e_SlideFrom : std::int32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

const char* effectTypeName(e_EffectType t);

class TweenHandler : public engine::Component {
public:
    // How far off screen a slid-out element waits, in interface units.
    static constexpr float kOffScreen = 1500.f;

    e_EffectType m_EffectType = e_EffectType::Scale;
    bool mb_WithAlphaFade = false;
    bool mb_isBG = false;
    bool mb_NeedRotation = false;
    e_SlideFrom m_SlideFrom = e_SlideFrom::None;
    engine::Ease effectType = engine::Ease::easeOutBack;
    engine::Loop loopType = engine::Loop::None;
    float mf_AlphaVal = 1.f;
    float mf_Time = 0.4f;
    float mf_Delay = 0.f;
    float mf_RevDelay = 0.f;
    float mf_XVal = 0.f, mf_YVal = 0.f;
    float mf_FillVal = 1.f;
    bool mb_IsText = false;
    glm::vec4 mc_Originalcolor{1.f, 1.f, 1.f, 1.f};
    engine::Rect m_rect;
    glm::vec2 mv_PosVec{0.f};
    // Plays on the real clock, for pages shown while the game stands still.
    bool mb_Unscaled = false;

    void Set_InitialPos();
    void Call_Anim();
    void Reverse_Anim();

    // Tween callbacks, by name on this object.
    void MoveToObj(glm::vec2 p);
    void ChangeVal(float v);
    void TextFade(float v);
    void SpriteFade(float v);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();
    void OnTextFadeReverseComplete();
    void OnSpriteFadeReverseComplete();

    void onCreate() override;
    void onEnable() override;

private:
    engine::Image* image() const;
    engine::Text* text() const;
    engine::RectTransform* rect() const;
    glm::vec2 anchored() const;
    glm::vec2 offScreen() const;
    void setAlpha(bool ofText, float a);
    float alphaOf(bool ofText) const;
    bool slides() const { return m_EffectType == e_EffectType::Slide && m_SlideFrom != e_SlideFrom::None; }
    void fade(engine::Tweener& tw, bool ofText, float to, float duration, float delay, const char* done);
    // Value tweens of the way the element plays now; the other way's are
    // stopped when it turns, so a quick page switch cannot bring it back.
    void turn(engine::Tweener& tw);
    std::vector<int> running_;
};

}  // namespace apex
