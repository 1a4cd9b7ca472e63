#pragma once
// A page of the interface: plays the effects of its animated elements
// forward to show it and backward to hide it.
#include <vector>

#include "game/ui/TweenHandler.h"
#include "platform/core/Engine.h"

namespace apex {

class PageAnimHandler : public engine::Component {
public:
    // Configured, or collected from the page and its active descendants when
    // the page is created.
    std::vector<engine::Ref<TweenHandler>> Tween_Objs;
    bool mb_FstTime = false;

    void Call_TweenIn();
    void Call_TweenOut();

    void onCreate() override;
    void onEnable() override;
};

// A page that plays in by itself each time it is shown (once its elements
// have hidden themselves).
class TweenInOnEnable : public engine::Component {
public:
    void onCreate() override;
    void onEnable() override;
};

// Shows page: scale (1, 1, 1) and its tween-in; hides page: tween-out and
// scale (0, 0, 0). A page without a PageAnimHandler is only scaled; a
// CanvasGroup on the page takes input only while it is shown.
void showPage(engine::GameObject& page);
void hidePage(engine::GameObject& page);

}  // namespace apex
