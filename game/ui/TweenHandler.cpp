/*
 * Plays one interface element's show and hide effect: a slide, scale, fade or fill, with an
 * optional image fade beside it. onEnable records the element's resting position or colour and
 * puts it in its hidden state; Call_Anim then tweens towards the shown state and Reverse_Anim
 * back. Enabling must therefore come before Call_Anim, which relies on the recorded values.
 * Slides, fades and fills are value tweens that report through methods bound by name, while scales
 * are left to the tweener. Both directions first stop the value tweens still listed in running_.
 */
#include "game/ui/TweenHandler.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {

const char* effectTypeName(e_EffectType t) {
    switch (t) {
        case e_EffectType::Slide: return "Slide";
        case e_EffectType::Scale: return "Scale";
        case e_EffectType::AlphaFade: return "AlphaFade";
        case e_EffectType::ImageFill: return "ImageFill";
        case e_EffectType::Scale_X: return "Scale_X";
        case e_EffectType::Scale_Y: return "Scale_Y";
    }
    // Reached only by a value outside the enumeration, such as a bad number cast to it.
    return "?";
}

// The tweens below name these methods as strings, so a renamed method needs its string changed
// here and in a.onUpdate or the done argument as well.
void TweenHandler::onCreate() {
    bind("MoveToObj", &TweenHandler::MoveToObj);
    bind("ChangeVal", &TweenHandler::ChangeVal);
    bind("TextFade", &TweenHandler::TextFade);
    bind("SpriteFade", &TweenHandler::SpriteFade);
    bind("OnTextFadeComplete", &TweenHandler::OnTextFadeComplete);
    bind("OnSpriteFadeComplete", &TweenHandler::OnSpriteFadeComplete);
    bind("OnTextFadeReverseComplete", &TweenHandler::OnTextFadeReverseComplete);
    bind("OnSpriteFadeReverseComplete", &TweenHandler::OnSpriteFadeReverseComplete);
}

void TweenHandler::onEnable() {
    if (engine::RectTransform* r = rect()) m_rect = r->rect();
    Set_InitialPos();
}

// Looked up afresh at each call and null when the object has no such component, so each use needs
// a check.
engine::Image* TweenHandler::image() const { return gameObject().getComponent<engine::Image>(); }
engine::Text* TweenHandler::text() const { return gameObject().getComponent<engine::Text>(); }
engine::RectTransform* TweenHandler::rect() const { return gameObject().getComponent<engine::RectTransform>(); }

glm::vec2 TweenHandler::anchored() const {
    engine::RectTransform* r = rect();
    return r ? r->anchoredPosition() : glm::vec2(0.f);
}

// Replaces only the coordinate on the slide's axis, so the element travels in a straight line:
// from the left, (120, -40) becomes (-kOffScreen, -40). With None it is the current position.
glm::vec2 TweenHandler::offScreen() const {
    glm::vec2 p = anchored();
    switch (m_SlideFrom) {
        case e_SlideFrom::Left: p.x = -kOffScreen; break;
        case e_SlideFrom::Right: p.x = kOffScreen; break;
        case e_SlideFrom::Up: p.y = kOffScreen; break;
        case e_SlideFrom::Down: p.y = -kOffScreen; break;
        case e_SlideFrom::None: break;
    }
    return p;
}

float TweenHandler::alphaOf(bool ofText) const {
    if (ofText) {
        engine::Text* t = text();
        return t ? t->color.a : 0.f;
    }
    engine::Image* i = image();
    return i ? i->color.a : 0.f;
}

void TweenHandler::setAlpha(bool ofText, float a) {
    if (ofText) {
        if (engine::Text* t = text()) t->color.a = a;
    } else if (engine::Image* i = image()) {
        i->color.a = a;
    }
}

void TweenHandler::Set_InitialPos() {
    engine::Transform& tr = transform();
    switch (m_EffectType) {
        case e_EffectType::Slide:
            // Wherever the element stands when enabled becomes the target of the slide in, so this
            // must be read before the element is moved away.
            mv_PosVec = anchored();
            if (m_SlideFrom != e_SlideFrom::None)
                if (engine::RectTransform* r = rect()) r->setAnchoredPosition(offScreen());
            break;
        case e_EffectType::Scale: tr.setLocalScale({0, 0, 0}); break;
        case e_EffectType::AlphaFade: {
            const glm::vec4 c = mb_IsText ? (text() ? text()->color : glm::vec4(1.f)) : (image() ? image()->color : glm::vec4(1.f));
            // The colour is saved before the alpha is cleared, as Reverse_Anim reads its alpha
            // later. White stands in when the element has no text or image.
            mc_Originalcolor = c;
            setAlpha(mb_IsText, 0.f);
            break;
        }
        case e_EffectType::ImageFill:
            if (engine::Image* i = image()) i->setFillAmount(0);
            break;
        case e_EffectType::Scale_X: tr.setLocalScale({0, 1, 1}); break;
        case e_EffectType::Scale_Y: tr.setLocalScale({1, 0, 1}); break;
    }
    if (mb_WithAlphaFade) {
        if (engine::Image* i = image()) {
            mc_Originalcolor = i->color;
            i->color.a = 0.f;
        }
    }
    // A background's image is switched off altogether until Call_Anim turns it on.
    if (mb_isBG)
        if (engine::Image* i = image()) i->setEnabled(false);
}

// Starts from the alpha the element has now, so a fade that cuts another short goes on without a
// jump. The caller must have called turn() first, or two tweens would write the same alpha.
void TweenHandler::fade(engine::Tweener& tw, bool ofText, float to, float duration, float delay, const char* done) {
    engine::TweenArgs a;
    a.duration = duration;
    a.delay = delay;
    a.ease = effectType;
    a.unscaled = mb_Unscaled;
    a.onUpdate = ofText ? "TextFade" : "SpriteFade";
    a.onComplete = done;
    running_.push_back(tw.valueTo(gameObject(), alphaOf(ofText), to, a));
}

// Stops the value tweens of the previous direction, which would otherwise keep writing against the
// new ones. Scale tweens are not listed in running_, because the tweener itself drops an object's
// old scale tween when a new one is made.
void TweenHandler::turn(engine::Tweener& tw) {
    for (int id : running_) tw.stop(id);
    running_.clear();
}

void TweenHandler::Call_Anim() {
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!tw) return;
    turn(*tw);
    engine::TweenArgs a;
    a.duration = mf_Time;
    a.delay = mf_Delay;
    a.ease = effectType;
    a.loop = loopType;
    a.local = true;
    a.unscaled = mb_Unscaled;
    switch (m_EffectType) {
        case e_EffectType::Slide:
            if (slides()) {
                a.onUpdate = "MoveToObj";
                // Starts from the current position, not from offScreen(), so a slide called back
                // halfway continues from there.
                running_.push_back(tw->valueTo(gameObject(), anchored(), mv_PosVec, a));
            }
            break;
        case e_EffectType::Scale: tw->scaleTo(gameObject(), 1.f, 1.f, std::nullopt, a); break;
        case e_EffectType::AlphaFade:
            fade(*tw, mb_IsText, mf_AlphaVal, mf_Time - 0.1f, mf_Delay, mb_IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete");
            break;
        case e_EffectType::ImageFill:
            a.onUpdate = "ChangeVal";
            // Unlike slides and fades, the fill starts at 0 each time, even when a reverse was
            // under way.
            running_.push_back(tw->valueTo(gameObject(), 0.f, mf_FillVal, a));
            break;
        case e_EffectType::Scale_X: tw->scaleTo(gameObject(), 1.f, std::nullopt, std::nullopt, a); break;
        case e_EffectType::Scale_Y: tw->scaleTo(gameObject(), std::nullopt, 1.f, std::nullopt, a); break;
    }
    // Runs beside the main effect with the same delay but ends 0.1 s sooner: an mf_Time of 0.5
    // gives a fade of 0.4 s.
    if (mb_WithAlphaFade) fade(*tw, false, mf_AlphaVal, mf_Time - 0.1f, mf_Delay, "OnSpriteFadeComplete");
    if (mb_isBG)
        if (engine::Image* i = image()) i->setEnabled(true);
}

// Hiding is mostly immediate: slides and single-axis scales keep the zero duration set below, a
// full scale takes 0.1 s, and fills and fades take mf_Time. The delay for showing is not used;
// only the AlphaFade effect waits, by mf_RevDelay.
void TweenHandler::Reverse_Anim() {
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!tw) return;
    turn(*tw);
    engine::TweenArgs a;
    a.duration = 0;
    a.delay = 0;
    a.ease = effectType;
    a.loop = loopType;
    a.local = true;
    a.unscaled = mb_Unscaled;
    switch (m_EffectType) {
        case e_EffectType::Slide:
            if (slides()) {
                a.onUpdate = "MoveToObj";
                running_.push_back(tw->valueTo(gameObject(), anchored(), offScreen(), a));
            }
            break;
        case e_EffectType::Scale:
            // Overrides the zero duration and the configured ease, so the element shrinks briefly
            // and evenly whatever curve it appeared with.
            a.duration = 0.1f;
            a.ease = engine::Ease::linear;
            tw->scaleTo(gameObject(), 0.f, 0.f, std::nullopt, a);
            break;
        case e_EffectType::AlphaFade:
            if (mb_IsText)
                fade(*tw, true, 0.f, mf_Time, mf_RevDelay, "OnTextFadeReverseComplete");
            else
                fade(*tw, false, mc_Originalcolor.a, mf_Time, mf_RevDelay, "OnSpriteFadeReverseComplete");
            break;
        case e_EffectType::ImageFill:
            a.duration = mf_Time;
            a.onUpdate = "ChangeVal";
            running_.push_back(tw->valueTo(gameObject(), mf_FillVal, 0.f, a));
            break;
        case e_EffectType::Scale_X: tw->scaleTo(gameObject(), 0.f, std::nullopt, std::nullopt, a); break;
        case e_EffectType::Scale_Y: tw->scaleTo(gameObject(), std::nullopt, 0.f, std::nullopt, a); break;
    }
    if (mb_WithAlphaFade) fade(*tw, false, mc_Originalcolor.a, mf_Time, 0.f, "OnSpriteFadeReverseComplete");
    // The image goes off at once, without waiting for the tweens started above.
    if (mb_isBG)
        if (engine::Image* i = image()) i->setEnabled(false);
}

// Receives each step of a slide; the fill and the fades have their own receivers below, which take
// a single number.
void TweenHandler::MoveToObj(glm::vec2 p) {
    if (engine::RectTransform* r = rect()) r->setAnchoredPosition(p);
}
void TweenHandler::ChangeVal(float v) {
    if (engine::Image* i = image()) i->setFillAmount(v);
}
void TweenHandler::TextFade(float v) { setAlpha(true, v); }
void TweenHandler::SpriteFade(float v) { setAlpha(false, v); }
// Sets the exact final alpha once the tween is done, whatever its last update wrote.
void TweenHandler::OnTextFadeComplete() { setAlpha(true, mf_AlphaVal); }
void TweenHandler::OnSpriteFadeComplete() { setAlpha(false, mf_AlphaVal); }
// Both reverse endings leave the alpha at 0, and since fade() starts from the current alpha, the
// next Call_Anim fades up from nothing.
void TweenHandler::OnTextFadeReverseComplete() { setAlpha(true, 0.f); }
void TweenHandler::OnSpriteFadeReverseComplete() { setAlpha(false, 0.f); }

}  // namespace apex
