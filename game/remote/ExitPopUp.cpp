/*
 * Decides what a press of Back does: it goes to WebViewController when that can take it and an
 * exit link is configured, otherwise it opens or closes the in-game pop-up. onFrame polls the key,
 * and BackPressed can also be called from outside when readsBackKey is off. isNativeExtiOpened
 * records whether the in-game pop-up is open; openPopUp sets it and NoClick clears it.
 */
#include "game/remote/ExitPopUp.h"

#include "game/remote/RemoteAdSettings.h"
#include "game/remote/WebViewController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweener.h"

namespace apex {

ExitPopUp* ExitPopUp::instance = nullptr;

void ExitPopUp::onCreate() {
    instance = this;
    bind("YesClick", &ExitPopUp::YesClick);
    bind("NoClick", &ExitPopUp::NoClick);
    if (ExitInNoNet) ExitInNoNet->setActive(false);
}

void ExitPopUp::onRemoved() {
    if (instance == this) instance = nullptr;
}

void ExitPopUp::onFrame() {
    if (readsBackKey && engine().input().keyDown(engine::Key::Back)) BackPressed();
}

void ExitPopUp::BackPressed() {
    WebViewController* web = WebViewController::instance;
    // A native view that is already open gets the key even when the connection has gone.
    const bool nativeOpen = web && (web->showWebView || web->showExitView);
    const bool online = RemoteAdSettings::current().isWifi_OR_Data_Availble();
    // While the in-game pop-up is open it keeps the key, so a connection that returns in the
    // meantime does not leave it stuck on screen.
    if (web && (online || nativeOpen) && !isNativeExtiOpened &&
        !RemoteAdSettings::current().readAdFields().ExitLink.empty()) {
        web->BackPressedAction();
        return;
    }
    if (isNativeExtiOpened) NoClick();
    else openPopUp();
}

void ExitPopUp::openPopUp() {
    if (ExitInNoNet) ExitInNoNet->setActive(true);
    auto* tweens = engine::Tweener::of(engine());
    if (PopUp) {
        // A slide still running from an earlier opening would fight the new starting position.
        if (tweens) tweens->stop(*PopUp.get());
        PopUp->transform().setLocalPosition({0, 1000, 0});
        if (tweens) {
            engine::TweenArgs slide;
            slide.duration = 0.4f;
            slide.ease = engine::Ease::spring;
            slide.local = true;
            tweens->moveTo(*PopUp.get(), glm::vec3(0, 0, 0), slide);
        } else {
            PopUp->transform().setLocalPosition({0, 0, 0});
        }
    }
    // The buttons wait for the 0.4 slide to end: Yes grows from 0.4 to 0.9 and No from 0.5 to 1.0.
    float delay = 0.4f;
    for (engine::ObjectRef* b : {&YesBtn, &NoBtn}) {
        if (*b) {
            if (tweens) tweens->stop(*b->get());
            (*b)->transform().setLocalScale({1, 1, 1});
            // Scale is zeroed only when a tweener can bring it back; without one the buttons stay
            // at full size.
            if (tweens) {
                (*b)->transform().setLocalScale({0, 0, 1});
                engine::TweenArgs pop;
                pop.duration = 0.5f;
                pop.delay = delay;
                pop.ease = engine::Ease::spring;
                tweens->scaleTo(*b->get(), glm::vec3(1, 1, 1), pop);
            }
        }
        delay += 0.1f;
    }
    isNativeExtiOpened = true;
}

void ExitPopUp::YesClick() { engine().quit(); }

void ExitPopUp::NoClick() {
    if (ExitInNoNet) ExitInNoNet->setActive(false);
    isNativeExtiOpened = false;
}

void ExitPopUp::writeState(engine::StateWriter& w) const {
    w.set("isNativeExtiOpened", isNativeExtiOpened);
}

}  // namespace apex
