#pragma once
// The full-screen blood flash shown when the player's shark is hurt.
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

namespace apex {

class FadeInOut : public engine::Component {
public:
    static FadeInOut* _instance;

    engine::ObjectRef FadeImage;  // a full-screen Image, transparent at rest

    // One flash after _delay seconds: up to 0.7 alpha in 0.25 s, then back to 0.
    void Call_Fade(float _delay);
    void SpriteFade(float _val);
    void OnFadeComplete();

    float alpha() const;

    void onCreate() override;
    void onRemoved() override;

private:
    engine::Sequence Flash(float delay);
};

}  // namespace apex
