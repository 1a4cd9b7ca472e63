#pragma once
// The score pop-up: every scoring hit of a shark adds its points to the
// level's hit score here and springs a copy of the pop-up template up over
// the in-level canvas, which flies up and to the left and is gone in 1 s.
#include "platform/core/Engine.h"

namespace apex {

class Text_Effect : public engine::Component {
public:
    static Text_Effect* _instance;

    engine::ObjectRef GameCanvas;  // receives the pop-ups
    engine::ObjectRef MainText;    // the template: an object with a Text
    engine::ObjectRef ClonedText;  // the last pop-up made

    void Instantaite_Text(int _scoreval);

    void onCreate() override;
    void onFrame() override;
    void onRemoved() override;

private:
    engine::GameObject* copyTemplate();
};

}  // namespace apex
