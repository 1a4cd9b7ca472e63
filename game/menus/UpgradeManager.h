#pragma once
// The shark store: the sharks as 3D models in a sliding row, the shown
// shark's name, ratings and price, buying with coins, and play, which starts
// the chosen level with the shown shark.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace apex {

class UpgradeManager : public engine::Component {
public:
    static UpgradeManager* _instance;

    // Where the previous, shown and next sharks swim to.
    static constexpr float kPrevX = -45.f, kShownX = 1.f, kNextX = 45.f;
    // How much of a shark at x is drawn: all of it near the shown place,
    // fading to nothing as it leaves, so a neighbour never peeks in past the
    // arrows on a wide screen. Drawing only: the row moves as before.
    static float shownShare(float x);

    std::vector<engine::ObjectRef> mg_Sharks;
    std::vector<std::string> ms_SharkNames;
    std::vector<float> mf_SwimSpeed;
    std::vector<float> mf_KillPower;
    std::vector<float> mf_ImmunityPower;
    std::vector<int> mi_SharkCost;

    engine::Ref<engine::Text> Text_SharkName, Text_SwimSpeed, Text_KillPower, Text_ImmunityPower;
    engine::Ref<engine::Text> Text_SharkCost;
    engine::ObjectRef mg_BtnBuy;
    engine::ObjectRef mg_BtnPlay;
    engine::ObjectRef mg_BtnNextS, mg_BtnPrevS;
    engine::ObjectRef mg_BtnYoutube;
    engine::ObjectRef mg_WarnPanel;
    engine::Ref<engine::Text> Text_Warnmsg;
    std::vector<engine::ObjectRef> mg_UIObjs;

    int mi_SharkID = 1;

    void OnBtnClick(const std::string& name);
    void SelectShark(int ID);
    void MakeIntaractableTrue();
    void Dispaly_Shark(float delay);
    void Assign_Details();
    void Check_Availability();
    void Check_Warn();
    void PurchaseCheck();
    void OnYoutube();
    void LoadLevel();
    void Enable_UIObj(int ID);
    void Disable();

    int sharkCount() const { return static_cast<int>(mg_Sharks.size()); }
    bool shownOwned() const;

    const char* stateName() const override { return "UpgradeManager"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onRemoved() override;
    void onBeforeDraw() override;

private:
    // Each shark's renderers with the alpha and blending they were made with.
    struct DrawnPart {
        engine::Ref<engine::MeshRenderer> renderer;
        float alpha = 1;
        bool transparent = false, enabled = true;
    };
    std::vector<std::vector<DrawnPart>> drawnParts_;
    engine::Sequence DisplaySequence(float delay);
    engine::Sequence EnableSequence(int ID);
    void setArrowsInteractable(bool on);
    int priceOf(int shark) const;
    int shownPage_ = -1;
};

// A rating as the store shows it: up to 7 significant digits and " %".
std::string ratingText(float value);

}  // namespace apex
