/*
 * Shows a promotional picture over the menu, fading it in and popping up a close button later.
 * Open schedules showMenuAd by name after the configured delay. Without an orchestrator the page
 * opens itself, either on its first frame or when SetMenuAdTexture brings the picture, whichever
 * first finds everything ready; the static shownThisRun keeps this to once a run.
 */
#include "game/remote/MenuAdPage.h"

#include "game/remote/OpenURL.h"
#include "game/remote/RemoteAdSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"

namespace apex {

MenuAdPage* MenuAdPage::instance = nullptr;
bool MenuAdPage::shownThisRun = false;

void MenuAdPage::onCreate() {
    instance = this;
    FrameworkPages::MenuAd = this;
    bind("showMenuAd", &MenuAdPage::showMenuAd);
    bind("MenuAdClick", &MenuAdPage::MenuAdClick);
    bind("Close", &MenuAdPage::Close);
    // Receives the fade's steps: showMenuAd gives the tween this name as its onUpdate. Values that
    // are not floats are ignored.
    bindOperation("FadeImage", [this](const engine::Value& v) {
        if (auto* a = std::get_if<float>(&v); a && MenuAdImg) MenuAdImg->color.a = *a;
    });
    if (Page) Page->setActive(false);
}

void MenuAdPage::onFirstFrame() {
    // A picture that is already set is kept.
    if (MenuAdImg && MenuAdImg->sprite.empty()) MenuAdImg->sprite = RemoteAdSettings::current().readAdFields().menuAdImg;
    openWithoutOrchestrator();
}

void MenuAdPage::openWithoutOrchestrator() {
    if (RemoteAdSettings::hasOrchestrator() || shownThisRun) return;
    const RemoteAdFields f = RemoteAdSettings::current().readAdFields();
    // Returning before shownThisRun is set leaves the chance open, so a picture that arrives later
    // can still open the page.
    if (f.AdInPages[0] != 1 || f.menuAdImg.empty()) return;
    shownThisRun = true;
    Open();
}

void MenuAdPage::onRemoved() {
    if (instance == this) instance = nullptr;
    if (FrameworkPages::MenuAd == this) FrameworkPages::MenuAd = nullptr;
}

void MenuAdPage::Open() { invoke("showMenuAd", RemoteAdSettings::current().readAdFields().menuAdDelay); }

void MenuAdPage::showMenuAd() {
    if (Page) Page->setActive(true);
    auto* tweens = engine::Tweener::of(engine());
    if (MenuAdImg) {
        MenuAdImg->color.a = 0;
        // The tween raises alpha from 0 to 1 over a duration of 1; without a tweener the picture
        // is made opaque at once.
        if (tweens) {
            engine::TweenArgs fade;
            fade.duration = 1;
            fade.unscaled = true;
            fade.ease = engine::Ease::linear;
            fade.onUpdate = "FadeImage";
            fade.updateTarget = &gameObject();
            tweens->valueTo(MenuAdImg->gameObject(), 0.f, 1.f, fade);
        } else {
            MenuAdImg->color.a = 1;
        }
    }
    if (CloseBtn) {
        // Full size is the fallback when there is no tweener. Otherwise the button starts at zero,
        // waits 2.5 and grows for 0.4, so it is complete at 2.9.
        CloseBtn->transform().setLocalScale({1, 1, 1});
        if (tweens) {
            CloseBtn->transform().setLocalScale({0, 0, 1});
            engine::TweenArgs pop;
            pop.duration = 0.4f;
            pop.delay = 2.5f;
            pop.ease = engine::Ease::spring;
            tweens->scaleTo(*CloseBtn.get(), glm::vec3(1, 1, 1), pop);
        }
    }
}

void MenuAdPage::SetMenuAdTexture() {
    if (MenuAdImg) MenuAdImg->sprite = RemoteAdSettings::current().readAdFields().menuAdImg;
    openWithoutOrchestrator();  // the picture came after the menu
}

void MenuAdPage::MenuAdClick() {
    // The link is read at the tap, so it reflects the settings as they are then, not as they were
    // when the page opened.
    const std::string link = RemoteAdSettings::current().readAdFields().MenuAdLinkTo;
    engine::log::info("MenuAdLink=" + link);
    OpenURL(engine(), link);
    Close();
}

void MenuAdPage::Close() {
    if (Page) Page->setActive(false);
}

void MenuAdPage::writeState(engine::StateWriter& w) const {
    w.set("open", Page && Page->activeSelf());
    w.set("MenuAdImg", MenuAdImg ? MenuAdImg->sprite : std::string());
}

}  // namespace apex
