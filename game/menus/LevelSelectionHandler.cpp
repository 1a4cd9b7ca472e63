/*
 * Turns the children of two content nodes into parallel lists of buttons, labels, locks and
 * pictures, one set for career and one for the timer mode. Enabling fills the lists, so it has to
 * come before Check_Locks and Set_ScrollOnPosition, which walk them. StaticVariables::m_GameMode
 * decides which set of buttons those two treat and which unlock count a choice is tested against.
 * An accepted level is stored in mi_CurrentLevel before the route through the loading scene to the
 * store begins.
 */
#include "game/menus/LevelSelectionHandler.h"

#include "game/core/Collaborators.h"
#include "game/core/StaticVariables.h"
#include "game/menus/SceneRoute.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/tween/Tweener.h"

namespace apex {

LevelSelectionHandler* LevelSelectionHandler::_instance = nullptr;

namespace {

// Finds a part of a level button by its position among the children. A missing child gives null,
// just as a child without that component does, and fill stores either as an empty reference.
template <class T>
T* component(engine::GameObject& button, std::size_t child) {
    const auto& kids = button.children();
    return child < kids.size() ? kids[child]->getComponent<T>() : nullptr;
}

}  // namespace

void LevelSelectionHandler::onCreate() { bind("Select_Level", &LevelSelectionHandler::Select_Level); }

// Appends one entry per button to all four lists, empty ones included, so index i means level i +
// 1 in each of them. The button's children are expected in the order picture, label, lock; another
// order in the scene would bind the wrong parts or none.
void LevelSelectionHandler::fill(engine::GameObject* content, std::vector<engine::ObjectRef>& buttons,
                                 std::vector<engine::Ref<engine::Text>>& labels, std::vector<engine::Ref<engine::Image>>& locks,
                                 std::vector<engine::Ref<engine::Image>>& pictures) {
    if (!content) return;
    int n = 0;
    for (engine::GameObject* button : content->children()) {
        ++n;
        buttons.emplace_back(button);
        engine::Text* label = component<engine::Text>(*button, 1);
        labels.emplace_back(label);
        locks.emplace_back(component<engine::Image>(*button, 2));
        pictures.emplace_back(component<engine::Image>(*button, 0));
        if (label) label->text = "LEVEL " + std::to_string(n);
    }
}

void LevelSelectionHandler::onEnable() {
    // The first handler enabled keeps the slot, and onDisable clears it only for its holder, so a
    // second handler cannot take it away.
    if (!_instance) _instance = this;
    fill(_contentC.get(), mlist_CareerLevels, mlist_LevelNumC, mlist_LocksC, mlist_LvlImagesC);
    fill(_contentT.get(), mlist_TimerLevels, mlist_LevelNumT, mlist_LocksT, mlist_LvlImagesT);
}

void LevelSelectionHandler::onDisable() {
    if (_instance == this) _instance = nullptr;
}

int LevelSelectionHandler::unlockedOfMode() {
    return StaticVariables::m_GameMode == e_GameMode::Career ? StaticVariables::mi_UnlockedLevelsCr.get()
                                                             : StaticVariables::mi_UnlockedLevelsTa.get();
}

// Opens the first levels of the current mode: with 3 unlocked, indices 0 to 2 lose their lock and
// get their picture. Locks are only removed here, never put back. A count outside the list is
// logged and then cut by the loop bounds, so 20 unlocked of 15 opens all 15 and 0 opens none.
void LevelSelectionHandler::Check_Locks() {
    const bool career = StaticVariables::m_GameMode == e_GameMode::Career;
    auto& locks = career ? mlist_LocksC : mlist_LocksT;
    auto& pictures = career ? mlist_LvlImagesC : mlist_LvlImagesT;
    auto& unlockedPictures = career ? mlist_sprULC : mlist_sprULT;
    const int unlocked = unlockedOfMode();
    const int count = static_cast<int>(locks.size());
    if (unlocked < 1 || unlocked > count)
        engine::log::error("---- Unlocked level count " + std::to_string(unlocked) + " is outside 1.." + std::to_string(count) +
                           ": showing what lies inside");
    for (int i = 0; i < unlocked && i < count; ++i)
        if (engine::Image* lock = locks[static_cast<std::size_t>(i)].get()) lock->gameObject().setActive(false);
    for (int i = 0; i < unlocked && i < static_cast<int>(pictures.size()); ++i)
        if (engine::Image* picture = pictures[static_cast<std::size_t>(i)].get()) {
            // A level without an entry in the picture names keeps the sprite it has, but is still
            // set to full white.
            if (static_cast<std::size_t>(i) < unlockedPictures.size()) picture->sprite = unlockedPictures[static_cast<std::size_t>(i)];
            picture->color = {1, 1, 1, 1};
        }
}

// Makes the current mode's buttons spring up from nothing over half a second. The zero scale is
// set first as the tween's starting point; without a tweener the buttons go straight to full size,
// or they would stay invisible.
void LevelSelectionHandler::Set_ScrollOnPosition() {
    const bool career = StaticVariables::m_GameMode == e_GameMode::Career;
    engine::Tweener* tw = engine::Tweener::of(engine());
    for (auto& b : career ? mlist_CareerLevels : mlist_TimerLevels) {
        engine::GameObject* button = b.get();
        if (!button) continue;
        button->transform().setLocalScale({0, 0, 0});
        engine::TweenArgs a;
        a.duration = 0.5f;
        a.ease = engine::Ease::spring;
        if (tw) tw->scaleTo(*button, glm::vec3(1.f), a);
        else button->transform().setLocalScale({1, 1, 1});
    }
    const int cr = StaticVariables::mi_UnlockedLevelsCr;
    const int ta = StaticVariables::mi_UnlockedLevelsTa;
    // Both scrollbars are set whatever the mode, each from its own count; below 4 unlocked levels
    // the bar is left where it is. The casts keep the fraction: 6 unlocked of 15 gives 0.4, where
    // integer division would give 0.
    if (cr >= 4)
        if (engine::Scrollbar* s = _scrollCareer.get())
            s->setValue(static_cast<float>(cr) / static_cast<float>(StaticVariables::mi_TotalLevelsC));
    if (ta >= 4)
        if (engine::Scrollbar* s = _scrollTimer.get())
            s->setValue(static_cast<float>(ta) / static_cast<float>(StaticVariables::mi_TotalLevelsT));
}

void LevelSelectionHandler::Select_Level(int n) {
    if (SoundPlayer* s = SoundPlayer::instance)
        if (StaticVariables::SoundOn == 1) s->Play("Sound_Button");
    // A locked level is turned down without a word after the click sound, since tapping one is
    // ordinary play; a number below 1 can come from no level button and is logged.
    if (n > unlockedOfMode()) return;
    if (n < 1) {
        engine::log::error("---- Level " + std::to_string(n) + " does not exist");
        return;
    }
    StaticVariables::mi_CurrentLevel = n;
    GotoUpgrade();
}

void LevelSelectionHandler::GotoUpgrade() {
    engine::log::info("---- Selected_Lvl :::: " + std::to_string(StaticVariables::mi_CurrentLevel.get()));
    GoThroughLoading(engine(), std::string(kUpgradeScene));
}

void LevelSelectionHandler::writeState(engine::StateWriter& w) const {
    auto locked = [](const std::vector<engine::Ref<engine::Image>>& locks) {
        std::vector<int> out;
        // Reports level numbers, not indices, so a lock at index 3 is listed as 4. The lock's own
        // active flag is read, which lets the page that is not on show be listed too.
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (engine::Image* l = locks[i].get(); l && l->gameObject().activeSelf()) out.push_back(static_cast<int>(i) + 1);
        return out;
    };
    w.set("lockedC", locked(mlist_LocksC));
    w.set("lockedT", locked(mlist_LocksT));
    w.set("levelsC", static_cast<int>(mlist_CareerLevels.size()));
    w.set("levelsT", static_cast<int>(mlist_TimerLevels.size()));
    engine::Scrollbar* c = _scrollCareer.get();
    engine::Scrollbar* t = _scrollTimer.get();
    w.set("_scrollCareer", c ? c->value() : 0.f);
    w.set("_scrollTimer", t ? t->value() : 0.f);
}

}  // namespace apex
