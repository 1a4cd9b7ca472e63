#pragma once
// The menu scene: its pages (main, settings, mode choice, and the leave
// confirmation at index 2), the mode choice that opens the level selection of
// that mode, the sound and music switches with their labels, and the buttons
// handed on to the ad orchestrator.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

namespace apex {

class MenuHandler : public engine::Component {
public:
    static MenuHandler* _instance;
    static inline bool menuAdshowd = false;

    static constexpr int kMainPage = 0, kSettingsPage = 1, kLeavePage = 2, kModePage = 3;

    std::vector<engine::ObjectRef> mg_UIObjs;
    engine::ObjectRef mg_LvlSelC;
    engine::ObjectRef mg_LvlSelT;
    engine::ObjectRef Text_SoundOn, Text_SoundOff;
    engine::ObjectRef Text_MusicOn, Text_MusicOff;

    void OnBtnClick(const std::string& name);
    void Enable_UIObj(int ID);
    void Call_LvlSel(bool isactive);
    void checkForSoundButtons();
    void checkForMusicButtons();
    void GotoUpgrade();
    void DisableObj(float delay, engine::ObjectRef obj);

    // The page on show: one of mg_UIObjs, or -1 while a level selection is.
    int shownPage() const { return shownPage_; }
    bool levelSelectionShown() const;

    const char* stateName() const override { return "MenuHandler"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onRemoved() override;

private:
    void showMusicLabels();  // the labels as the stored switch reads, changing nothing
    engine::Sequence EnableSequence(int ID);
    engine::Sequence DisableSequence(float delay, engine::ObjectRef obj);
    void Back();
    int shownPage_ = -1;
};

}  // namespace apex
