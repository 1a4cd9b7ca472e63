#pragma once
// The loading scene's page: waits 2 s, then loads the scene named in the
// profile's `_sSceneToLoad` in the background with a progress bar and a
// percentage until the new scene replaces this one.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {

class LoadingPage : public engine::Component {
public:
    static constexpr float kWait = 2.f;

    std::shared_ptr<engine::AsyncLoad> _async;
    engine::Ref<engine::Image> _ProgressBarSlider;
    engine::Ref<engine::Text> txt_Loading1;
    engine::Ref<engine::Text> txt_Loading;

    void RequestToLoadNextScene();
    // Bar and label for a load progress of 0..1.
    void ShowProgress(float progress);

    const char* stateName() const override { return "LoadingPage"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Sequence ieRequestToLoadNextScene();
};

}  // namespace apex
