/*
 * Puts a red banner at the top of the screen for four seconds each time the store's count of
 * failed writes rises. The watch polls that count before each frame and, at the first failure,
 * builds the banner once and stops polling. From then on the component compares the count with the
 * last one it saw, so the two share nothing but the store's counter.
 */
#include "game/core/SaveNotice.h"

#include "platform/core/Engine.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

void SaveNotice::onCreate() {
    engine().keepOnLoad(gameObject());
    if (panel) panel->setActive(false);
}

void SaveNotice::onFrame() {
    engine::KeyValueStore* s = engine().store();
    const int failures = s ? s->failedWrites() : 0;
    // seenFailures_ starts at 0, so the failure that caused the notice to be built is shown too. A
    // rise from 1 to 2 with 1.5 s left puts the time back to 4 s.
    if (failures > seenFailures_) {
        seenFailures_ = failures;
        left_ = kShownSeconds;
        if (panel) panel->setActive(true);
        return;
    }
    if (left_ <= 0) return;
    // Real time: the notice also goes away over a paused game.
    left_ -= engine().time().unscaledDeltaTime();
    if (left_ <= 0 && panel) panel->setActive(false);
}

void SaveNotice::writeState(engine::StateWriter& w) const {
    w.set("shown", shown());
    w.set("failures", seenFailures_);
}

void SaveNoticeWatch::beforeFrame() {
    if (made_) return;
    engine::KeyValueStore* s = engine_.store();
    if (!s || s->failedWrites() == 0) return;
    made_ = true;
    createSaveNotice(engine_);
}

void watchSaves(engine::Engine& e) { e.addSystem<SaveNoticeWatch>(e); }

SaveNotice& createSaveNotice(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    auto& root = e.createObject("SaveNotice");
    // Over every page and ad; it takes no clicks, so it hides nothing for long.
    engine::addScreenCanvas(root).sortOrder = 32000;
    auto& panel = e.createObject("SaveNotice_Panel", &root);
    auto& rt = panel.addComponent<engine::RectTransform>();
    rt.setAnchors({0.5f, 1.f}, {0.5f, 1.f});
    // With anchor and pivot both at top centre, -16 leaves a 16-unit gap above the panel.
    rt.setPivot({0.5f, 1.f});
    rt.setSizeDelta({560.f, 56.f});
    rt.setAnchoredPosition({0.f, -16.f});
    auto& bg = panel.addComponent<engine::Image>();
    bg.color = {0.55f, 0.08f, 0.08f, 0.9f};
    bg.raycastTarget = false;
    auto& label = e.createObject("SaveNotice_Text", &panel);
    auto& lrt = label.addComponent<engine::RectTransform>();
    // Stretched anchors with a zero size delta give the label the panel's full size.
    lrt.setAnchors({0.f, 0.f}, {1.f, 1.f});
    lrt.setSizeDelta({0.f, 0.f});
    auto& t = label.addComponent<engine::Text>();
    t.text = SaveNotice::kText;
    t.fontSize = 28;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    auto& notice = root.addComponent<SaveNotice>();
    notice.panel = &panel;
    return notice;
}

}  // namespace apex
