/*
 * Keeps balance labels in step with StaticVariables::mi_TotalCoins by polling it: one component
 * rewrites its text on every frame, the other first compares the balance with the last value it
 * showed. The button highlight works between enable and disable instead: enabling trims its list
 * and draws an index, and disabling looks that index up again to undo the pulse. The list and the
 * index must therefore stay as they are while it is enabled.
 */
#include "game/menus/CoinLabels.h"

#include <algorithm>
#include <string>

#include "game/core/StaticVariables.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/tween/Tweener.h"

namespace apex {

void UpdateCoins::onFirstFrame() { Text_TotalCoins = gameObject().getComponent<engine::Text>(); }

void UpdateCoins::onFrame() {
    if (engine::Text* t = Text_TotalCoins.get()) t->text = std::to_string(StaticVariables::mi_TotalCoins.get());
}

void UpdateCoinCount::OnAwake() {
    _CoinText = gameObject().getComponent<engine::Text>();
    currentCoinVal = StaticVariables::mi_TotalCoins;
    if (engine::Text* t = _CoinText.get()) t->text = std::to_string(currentCoinVal);
}

void UpdateCoinCount::onFrame() {
    const int coins = StaticVariables::mi_TotalCoins;
    // An unchanged balance ends here, so no string is built on frames without a coin change.
    if (coins == currentCoinVal) return;
    currentCoinVal = coins;
    if (engine::Text* t = _CoinText.get()) t->text = std::to_string(coins);
}

engine::GameObject* StoreBtnHighlight::chosen() const {
    return _rnd >= 0 && static_cast<std::size_t>(_rnd) < mlist_Btns.size() ? mlist_Btns[static_cast<std::size_t>(_rnd)].get()
                                                                            : nullptr;
}

void StoreBtnHighlight::onEnable() {
    // Hidden and dead entries leave the list for good, so the draw covers visible buttons: of four
    // with two hidden, the index is drawn for a list of two.
    mlist_Btns.erase(std::remove_if(mlist_Btns.begin(), mlist_Btns.end(),
                                    [](const engine::ObjectRef& b) { return !b || !b->activeInHierarchy(); }),
                     mlist_Btns.end());
    // Cleared before the early return, so an empty list makes chosen() null and onDisable has
    // nothing to undo.
    _rnd = -1;
    if (mlist_Btns.empty()) return;
    _rnd = engine().random().range(0, static_cast<int>(mlist_Btns.size()));
    engine::log::info("---- Highlight :::: " + std::to_string(_rnd));
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!tw) return;
    engine::TweenArgs a;
    a.duration = 0.25f;
    a.ease = engine::Ease::spring;
    a.loop = engine::Loop::PingPong;
    tw->scaleTo(*chosen(), 1.1f, 1.1f, std::nullopt, a);
}

void StoreBtnHighlight::onDisable() {
    engine::GameObject* b = chosen();
    if (!b) return;
    // The pulse may stop at a size between 1 and 1.1, so the scale is put back after the stop; the
    // other way round a running tween could overwrite it.
    if (engine::Tweener* tw = engine::Tweener::of(engine())) tw->stop(*b);
    b->transform().setLocalScale({1, 1, 1});
}

void StoreBtnHighlight::writeState(engine::StateWriter& w) const {
    std::vector<std::string> names;
    for (auto& b : mlist_Btns)
        if (b) names.push_back(b->name());
    w.set("mlist_Btns", names);
    w.set("_rnd", _rnd);
    engine::GameObject* b = chosen();
    w.set("chosen", b ? b->name() : std::string());
}

}  // namespace apex
