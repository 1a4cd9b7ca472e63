#pragma once
// Labels that keep showing the coin balance, and the pulse that draws the eye
// to one randomly chosen button of a page.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace apex {

// Writes the balance into the label on its object every frame.
class UpdateCoins : public engine::Component {
public:
    engine::Ref<engine::Text> Text_TotalCoins;
    void onFirstFrame() override;
    void onFrame() override;
};

// Writes the balance into its label whenever it differs from the last shown.
class UpdateCoinCount : public engine::Component {
public:
    engine::Ref<engine::Text> _CoinText;
    int currentCoinVal = -1;
    // Binds the label on its own object and shows the balance.
    void OnAwake();
    void onFrame() override;
};

class StoreBtnHighlight : public engine::Component {
public:
    std::vector<engine::ObjectRef> mlist_Btns;
    int _rnd = -1;

    engine::GameObject* chosen() const;
    const char* stateName() const override { return "StoreBtnHighlight"; }
    void writeState(engine::StateWriter& w) const override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace apex
