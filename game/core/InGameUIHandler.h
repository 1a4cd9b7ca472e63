#pragma once
// The in-level page: the level-complete and level-failed pages with their
// rewards, pause, the revive offer and its countdown, the handler of every
// named button of the in-level interface, and the HUD (targets panel, grand
// line, health bar, help panels, timer panel, jump button, height arrows).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Collaborators.h"
#include "game/core/GameManager.h"
#include "game/core/TargetKinds.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {

class InGameUIHandler : public engine::Component {
public:
    static InGameUIHandler* _instance;

    // ----- outcome pages, pause, revive
    engine::ObjectRef Obj_LC;
    engine::ObjectRef Obj_LF;
    engine::ObjectRef mg_Pause;
    engine::ObjectRef mg_ReviveObj;  // shown by scaling its height from 0 to 1
    engine::Ref<engine::Text> Text_LevelReward, Text_TimerReward, Text_DamageReward, Text_TotalReward;
    engine::Ref<engine::Text> Text_LFLevelReward, Text_LFTotalReward;
    engine::Ref<engine::Image> im_ReviveFill;
    int mi_LevelReward = 0, mi_TimerReward = 0, mi_DamageReward = 0, mi_TotalReward = 0;
    int mi_LFLevelReward = 0, mi_LFTotalReward = 0;
    // "Btn_DoubleCoins" of each outcome page: a rewarded video pays the page's reward once more.
    engine::ObjectRef mg_DoubleCoinsLC, mg_DoubleCoinsLF;

    // ----- HUD
    engine::ObjectRef mg_TimerPanel;
    engine::ObjectRef mg_BtnJump;
    engine::Ref<engine::Image> im_HealthBar;
    engine::Ref<engine::Text> Text_TotalTargetCount;
    engine::ObjectRef mg_TargetsObj;
    std::array<engine::ObjectRef, kTargetKinds> mg_TargetObjs;
    std::array<engine::Ref<engine::Text>, kTargetKinds> Text_TaragetNames;
    std::array<engine::Ref<engine::Text>, kTargetKinds> Text_TargetCounts;
    engine::Ref<engine::Text> Text_TargetPlacementInfo;
    float _fMaxHealth = 0;
    engine::ObjectRef mg_SurfaceHelp;
    engine::ObjectRef mg_UnderWaterHelp;
    engine::ObjectRef YArrowsParent;
    std::vector<int> TargetID;
    std::vector<int> TargetDoneCount;
    const std::array<std::string, kTargetKinds> _strTargets = hudLabels();  // row name by kind index
    std::string _str;
    std::vector<std::string> _strSplit;
    std::string _currentStr;
    std::vector<std::string> _currentstrSplit;
    bool MoveDown = false;
    bool MoveUp = false;
    bool _isTargetsopen = false;

    // The revive video's success callback: made on first use, reused after.
    static std::optional<RewardVideoCallback> ReviveSuccessEvent;

    void Call_LC();
    void Show_LCProperties();
    void IncLvlScore(int v);
    void IncTimerScore(int v);
    void IncDamageScore(int v);
    void IncTtlScore(int v);
    void Call_LF();
    void Show_LFProperties();
    void IncLFLvlScore(int v);
    void IncLFTtlScore(int v);
    void Call_Pause(bool _isactive);
    void Call_Revive();
    void ImageFill(float _val);
    void CancelRevive();
    void On_BtnClick(const std::string& name);
    // Pays the outcome page's reward a second time; once per level.
    void DoubleCoins();

    void Set_LevelTargets();
    void UpdateTargetText();
    void UpdateTargetText_Multiplayer(int destroyed, int total);
    void Call_BloodEffect(float _val);
    void moveYBtn(bool isdown);
    void moveYBtnUp();

    // Whether the level-complete or level-failed page has opened in this scene.
    bool outcomeShown() const { return lcShown_ || lfShown_; }
    bool reviveShown() const;

    const char* stateName() const override { return "InGameUIHandler"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onApplicationPause(bool paused) override;
    void onRemoved() override;

private:
    // The state a pause was taken from, given back on resume.
    std::optional<e_Gamestate> pausedFrom_;
    static std::array<std::string, kTargetKinds> hudLabels();
    void slideTargets();
    void countUp(const char* operation, int value, float duration, float delay);
    void scaleReviveHeight(float y);
    void reviveCountdownEnd();
    bool lcShown_ = false;
    bool lfShown_ = false;
    bool lcPaid_ = false;
    bool lfPaid_ = false;
    void offerDoubleCoins(const engine::ObjectRef& button);
    int paidReward_ = 0;
    bool doubled_ = false;
};

}  // namespace apex
