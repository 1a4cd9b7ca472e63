#include "game/ui/PageAnimHandler.h"

#include "platform/ui/CanvasGroup.h"

namespace apex {

void PageAnimHandler::onCreate() {
    bind("Call_TweenIn", &PageAnimHandler::Call_TweenIn);
    bind("Call_TweenOut", &PageAnimHandler::Call_TweenOut);
    if (!Tween_Objs.empty()) return;
    for (TweenHandler* t : gameObject().getComponentsInChildren<TweenHandler>()) Tween_Objs.emplace_back(t);
}

void PageAnimHandler::onEnable() { mb_FstTime = true; }

void PageAnimHandler::Call_TweenIn() {
    for (auto& t : Tween_Objs)
        if (TweenHandler* h = t.get()) h->Call_Anim();
}

void PageAnimHandler::Call_TweenOut() {
    for (auto& t : Tween_Objs)
        if (TweenHandler* h = t.get()) h->Reverse_Anim();
}

namespace {
// A collapsed page must not take presses, by pointer or by the driver's name.
void allowInput(engine::GameObject& page, bool on) {
    if (auto* g = page.getComponent<engine::CanvasGroup>()) {
        g->interactable = on;
        g->blocksRaycasts = on;
    }
}
}  // namespace

void TweenInOnEnable::onCreate() {
    bindOperation("PlayIn", [this](const engine::Value&) { gameObject().sendMessage("Call_TweenIn"); });
}

// A call due now runs after this frame's hooks, when every element has hidden itself.
void TweenInOnEnable::onEnable() { invoke("PlayIn", 0.f, true); }

void showPage(engine::GameObject& page) {
    page.transform().setLocalScale({1, 1, 1});
    allowInput(page, true);
    if (auto* p = page.getComponent<PageAnimHandler>()) p->Call_TweenIn();
}

void hidePage(engine::GameObject& page) {
    if (auto* p = page.getComponent<PageAnimHandler>()) p->Call_TweenOut();
    page.transform().setLocalScale({0, 0, 0});
    allowInput(page, false);
}

}  // namespace apex
