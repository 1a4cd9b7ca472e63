/*
 * Waits on the loading scene, then starts a background load and paints its progress until the
 * scene is replaced. The delayed call starts a sequence that settles the target name and stores
 * the load in _async. That pointer links the two halves: while it is null onFrame paints nothing,
 * and once set each frame copies its progress to the bar and label.
 */
#include "game/menus/LoadingPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/StaticVariables.h"
#include "game/menus/SceneRoute.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace apex {

void LoadingPage::onCreate() { bind("RequestToLoadNextScene", &LoadingPage::RequestToLoadNextScene); }

void LoadingPage::onFirstFrame() {
    if (engine::Image* bar = _ProgressBarSlider.get()) bar->setFillAmount(0);
    if (engine::Text* label = txt_Loading1.get()) label->text = "0 %";
    // Delayed calls go by name, so this text must match the one bound in onCreate.
    invoke("RequestToLoadNextScene", kWait);
}

void LoadingPage::RequestToLoadNextScene() { startSequence(ieRequestToLoadNextScene()); }

engine::Sequence LoadingPage::ieRequestToLoadNextScene() {
    std::string target = StaticVariables::_sSceneToLoad;
    if (target.empty()) co_return;
    // A name that opens nothing, or this page again, would leave the player
    // here for good: the menu is the way out.
    if (!engine().hasScene(target) || target == kLoadingScene) {
        engine::log::error("---- Scene to load \"" + target + "\" does not exist: loading the menu");
        target = std::string(kMenuScene);
        // The stored name is corrected as well, so the state dump shows the scene really being
        // loaded.
        StaticVariables::_sSceneToLoad = target;
    }
    _async = engine().loadSceneAsync(target);
    while (_async && !_async->done) co_await engine::NextFrame{};
}

// Shows a tenth more than the reported progress: 0 reads 10 % and 0.9 reads 100 %. The label takes
// its number from the bar's own fill when there is a bar, so the two agree; otherwise the clamped
// sum is used, and 0.95 still reads 100 %.
void LoadingPage::ShowProgress(float progress) {
    engine::Image* bar = _ProgressBarSlider.get();
    float fill = std::clamp(progress + 0.1f, 0.f, 1.f);
    if (bar) {
        bar->setFillAmount(progress + 0.1f);
        fill = bar->fillAmount();
    }
    // Rounded to a hundredth first, so 0.45 + 0.1 reads 55 and not 54.
    const int percent = static_cast<int>(std::floor(fill * 100.f + 1e-3f));
    if (engine::Text* label = txt_Loading1.get()) label->text = std::to_string(percent) + " %";
}

void LoadingPage::onFrame() {
    if (_async) ShowProgress(_async->progress);
}

void LoadingPage::writeState(engine::StateWriter& w) const {
    engine::Image* bar = _ProgressBarSlider.get();
    engine::Text* label = txt_Loading1.get();
    w.set("_sSceneToLoad", StaticVariables::_sSceneToLoad);
    w.set("loading", _async != nullptr);
    w.set("_ProgressBarSlider", bar ? bar->fillAmount() : 0.f);
    w.set("txt_Loading1", label ? label->text : std::string());
}

}  // namespace apex
