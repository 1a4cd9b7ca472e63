#pragma once
// The two level-selection pages of the menu: 15 career and 10 timer-attack
// level buttons under scrolling content nodes. Levels up to the mode's unlock
// count show their picture and no lock; choosing one opens the store.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace apex {

class LevelSelectionHandler : public engine::Component {
public:
    static LevelSelectionHandler* _instance;

    std::vector<engine::ObjectRef> mlist_CareerLevels;
    std::vector<engine::Ref<engine::Text>> mlist_LevelNumC;
    std::vector<engine::Ref<engine::Image>> mlist_LocksC;
    std::vector<std::string> mlist_sprULC;  // picture names, in level order
    std::vector<engine::Ref<engine::Image>> mlist_LvlImagesC;
    std::vector<engine::ObjectRef> mlist_TimerLevels;
    std::vector<engine::Ref<engine::Text>> mlist_LevelNumT;
    std::vector<engine::Ref<engine::Image>> mlist_LocksT;
    std::vector<std::string> mlist_sprULT;
    std::vector<engine::Ref<engine::Image>> mlist_LvlImagesT;
    engine::ObjectRef _contentC;
    engine::ObjectRef _contentT;
    engine::Ref<engine::Scrollbar> _scrollCareer;
    engine::Ref<engine::Scrollbar> _scrollTimer;

    void Check_Locks();
    void Set_ScrollOnPosition();
    void Select_Level(int n);
    void GotoUpgrade();

    // The unlock count of the mode shown, read as the page uses it.
    static int unlockedOfMode();

    const char* stateName() const override { return "LevelSelectionHandler"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void fill(engine::GameObject* content, std::vector<engine::ObjectRef>& buttons, std::vector<engine::Ref<engine::Text>>& labels,
              std::vector<engine::Ref<engine::Image>>& locks, std::vector<engine::Ref<engine::Image>>& pictures);
};

}  // namespace apex
