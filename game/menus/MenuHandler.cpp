/*
 * Runs the menu as a page switcher driven by button names: OnBtnClick turns a name into a page, a
 * scene change, a switch or an ad call, and Back feeds it the same names. Ordinary pages change in
 * a delayed sequence that hides them all and then shows one, while Call_LvlSel switches a level
 * selection directly, picking it by StaticVariables::m_GameMode. shownPage_ names the ordinary
 * page and is -1 in the middle of a change or once a level selection opens. The switches live in
 * StaticVariables, and the labels are drawn from them.
 */
#include "game/menus/MenuHandler.h"

#include "game/core/Collaborators.h"
#include "game/core/ObjectRefs.h"
#include "game/core/StaticVariables.h"
#include "game/menus/LevelSelectionHandler.h"
#include "game/menus/SceneRoute.h"
#include "game/menus/Sound_Manager.h"
#include "game/remote/ExitPopUp.h"
#include "game/ui/PageAnimHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

MenuHandler* MenuHandler::_instance = nullptr;

namespace {

void play(engine::AudioSource* s) {
    if (s) s->play();
}

}  // namespace

void MenuHandler::onCreate() {
    _instance = this;
    // Binding gives a method the name that invoke looks up; the delayed label updates in
    // OnBtnClick depend on these exact texts.
    bind("OnBtnClick", &MenuHandler::OnBtnClick);
    bind("Enable_UIObj", &MenuHandler::Enable_UIObj);
    bind("checkForSoundButtons", &MenuHandler::checkForSoundButtons);
    bind("checkForMusicButtons", &MenuHandler::checkForMusicButtons);
    bind("GotoUpgrade", &MenuHandler::GotoUpgrade);
}

void MenuHandler::onRemoved() {
    // Cleared only by its holder, so a menu created before this one is removed keeps its own
    // registration.
    if (_instance == this) _instance = nullptr;
}

void MenuHandler::onFirstFrame() {
    engine::KeyValueStore* store = engine().store();
    if (store && !store->hasKey(StaticVariables::kSoundOn)) {
        StaticVariables::SoundOn = 1;
        StaticVariables::MusicOn = 1;
    }
    // Besides drawing the labels this copies iSoundStatus into SoundOn, the value tested before a
    // click sound is played.
    checkForSoundButtons();
    // The music labels start as the switch was saved, not as the scene was made.
    showMusicLabels();
    // Opens straight on the level selection of the mode already stored. The pages are hidden here
    // at once, because Enable_UIObj would end by showing one of them over the levels.
    if (StaticVariables::mb_ShowLevelsel) {
        for (auto& page : mg_UIObjs)
            if (engine::GameObject* p = page.get()) hidePage(*p);
        Call_LvlSel(true);
        if (LevelSelectionHandler* ls = LevelSelectionHandler::_instance) ls->Set_ScrollOnPosition();
    } else {
        Enable_UIObj(kMainPage);
    }
    if (Sound_Manager* sm = Sound_Manager::_instance)
        if (StaticVariables::MusicOn == 1) {
            play(sm->Sound_Menu);
            play(sm->Sound_MenuUnderWater);
        }
}

void MenuHandler::onFrame() {
    if (engine().input().keyDown(engine::Key::Back)) Back();
}

// Escape and the phone's Back key step back one page; from the main page they
// ask before leaving.
void MenuHandler::Back() {
    // The level selection is asked about first because shownPage_ is -1 while it is open. During a
    // page change shownPage_ is -1 as well, so with no level selection on show Back does nothing
    // until the new page is up.
    if (levelSelectionShown()) OnBtnClick("Btn_LSBack");
    else if (shownPage_ == kSettingsPage) OnBtnClick("Btn_SetBack");
    else if (shownPage_ == kModePage || shownPage_ == kLeavePage) OnBtnClick("Btn_MenuBack");
    else if (shownPage_ == kMainPage) {
        // The exit view or pop-up takes Back from the main page when present.
        if (ExitPopUp* exit = ExitPopUp::instance) exit->BackPressed();
        else OnBtnClick("Btn_Exit");
    }
}

bool MenuHandler::levelSelectionShown() const { return shown(mg_LvlSelC) || shown(mg_LvlSelT); }

void MenuHandler::OnBtnClick(const std::string& name) {
    if (SoundPlayer* s = SoundPlayer::instance)
        if (StaticVariables::SoundOn == 1) s->Play("Sound_Button");
    AdOrchestrator* ads = AdOrchestrator::instance;
    if (name == "Btn_Play") {
        Enable_UIObj(kModePage);
    } else if (name == "Btn_Career" || name == "Btn_Timer") {
        const bool career = name == "Btn_Career";
        // The mode page leaves by its own animation, if it has one; this branch does not hide it
        // directly.
        if (kModePage < static_cast<int>(mg_UIObjs.size()))
            if (engine::GameObject* p = mg_UIObjs[kModePage].get())
                if (auto* anim = p->getComponent<PageAnimHandler>()) anim->Call_TweenOut();
        // Has to be stored before Call_LvlSel and Set_ScrollOnPosition, which both read it to
        // choose the page, the locks and the buttons.
        StaticVariables::m_GameMode = career ? e_GameMode::Career : e_GameMode::TimerAttack;
        engine::log::info(career ? "---- Career Mode" : "---- TimerAttack Mode");
        Call_LvlSel(true);
        if (LevelSelectionHandler* ls = LevelSelectionHandler::_instance) ls->Set_ScrollOnPosition();
    } else if (name == "Btn_LSBack") {
        // The mode page returns through the delayed sequence, while the levels close at once.
        // m_GameMode still holds the mode they were opened with, so Call_LvlSel finds the right
        // page to close.
        Enable_UIObj(kModePage);
        Call_LvlSel(false);
    } else if (name == "Btn_Settings") {
        Enable_UIObj(kSettingsPage);
    } else if (name == "Btn_SetBack" || name == "Btn_MenuBack" || name == "Btn_Stay") {
        Enable_UIObj(kMainPage);
    } else if (name == "Btn_Exit") {
        Enable_UIObj(kLeavePage);
    } else if (name == "Btn_Quit") {
        engine::log::info("---- Leaving the game");
        engine().quit();
    } else if (name == "Btn_Sound") {
        // The state flips now, through the sound manager or directly without one, and the labels
        // follow a tenth of a second later.
        if (Sound_Manager* sm = Sound_Manager::_instance) sm->ChangeSoundState();
        else StaticVariables::iSoundStatus = StaticVariables::iSoundStatus.get() == 1 ? 0 : 1;
        invoke("checkForSoundButtons", 0.1f);
    } else if (name == "Btn_Music") {
        // Here the delayed call does the switching itself, so MusicOn keeps its old value for that
        // tenth of a second.
        invoke("checkForMusicButtons", 0.1f);
    } else if (name == "Btn_Upgrade") {
        GotoUpgrade();
    } else if (name == "Btn_LB") {
        if (ads) ads->ShowLeaderBoards();
    } else if (name == "Btn_Ach") {
        if (ads) ads->ShowAchievements();
    } else if (name == "Btn_MG") {
        if (ads) ads->ShowMoreGames();
    } else if (name == "Btn_FreeCash") {
        if (ads) ads->ShowRewardVideo(1000, RewardType::Coins);
    }
}

void MenuHandler::Enable_UIObj(int ID) { startSequence(EnableSequence(ID)); }

// Changes the page in two steps: all pages are hidden, then after 0.1 s the wanted one is shown.
// shownPage_ is set only once the page is up, so code reading it in between sees -1 and not the
// old page.
engine::Sequence MenuHandler::EnableSequence(int ID) {
    co_await engine::WaitSeconds{0};
    for (auto& page : mg_UIObjs)
        if (engine::GameObject* p = page.get()) hidePage(*p);
    shownPage_ = -1;
    co_await engine::WaitSeconds{0.1f};
    // Tested after the hiding, so an index outside the list or an empty entry is logged and leaves
    // no page on show.
    if (ID < 0 || ID >= static_cast<int>(mg_UIObjs.size()) || !mg_UIObjs[static_cast<std::size_t>(ID)]) {
        engine::log::error("---- The menu has no page " + std::to_string(ID));
        co_return;
    }
    showPage(*mg_UIObjs[static_cast<std::size_t>(ID)].get());
    shownPage_ = ID;
    // The flag is static and outlives the menu scene, so coming back from a level does not run the
    // menu's ad actions again. It is set only when an orchestrator exists; without one, a later
    // visit to the main page can still run them.
    if (ID == kMainPage && !menuAdshowd)
        if (AdOrchestrator* ads = AdOrchestrator::instance) {
            menuAdshowd = true;
            ads->RunActions(PageType::Menu, 1, 0);
        }
}

void MenuHandler::Call_LvlSel(bool isactive) {
    const engine::ObjectRef& page = StaticVariables::m_GameMode == e_GameMode::Career ? mg_LvlSelC : mg_LvlSelT;
    setActive(page, isactive);
    if (isactive) shownPage_ = -1;
    // Locks are brought up to date on each call, so levels unlocked since the last visit show as
    // open.
    if (LevelSelectionHandler* ls = LevelSelectionHandler::_instance) ls->Check_Locks();
    if (AdOrchestrator* ads = AdOrchestrator::instance) ads->RunActions(PageType::LvlSelection, 1, 0);
}

void MenuHandler::checkForSoundButtons() {
    const bool on = StaticVariables::iSoundStatus == 1;
    setActive(on ? Text_SoundOff : Text_SoundOn, false);
    setActive(on ? Text_SoundOn : Text_SoundOff, true);
    StaticVariables::SoundOn = on ? 1 : 0;
}

// Flips the switch as well as the labels: each call turns music on or off, and two calls cancel
// out. To redraw the labels alone use showMusicLabels, as onFirstFrame does. The sound manager is
// told last, when MusicOn already holds the new value.
void MenuHandler::checkForMusicButtons() {
    engine::log::info("music");
    if (StaticVariables::MusicOn == 1) {
        StaticVariables::MusicOn = 0;
        engine::log::info("musicoff");
    } else {
        StaticVariables::MusicOn = 1;
        engine::log::info("musicon");
    }
    showMusicLabels();
    if (Sound_Manager* sm = Sound_Manager::_instance) sm->checkMusic();
}

void MenuHandler::showMusicLabels() {
    const bool on = StaticVariables::MusicOn == 1;
    setActive(on ? Text_MusicOff : Text_MusicOn, false);
    setActive(on ? Text_MusicOn : Text_MusicOff, true);
}

void MenuHandler::GotoUpgrade() {
    engine::log::info("---- Selected_Lvl :::: " + std::to_string(StaticVariables::mi_CurrentLevel.get()));
    GoThroughLoading(engine(), std::string(kUpgradeScene));
}

void MenuHandler::DisableObj(float delay, engine::ObjectRef obj) { startSequence(DisableSequence(delay, obj)); }

// The reference is taken by value because the sequence goes on after DisableObj has returned; a
// reference to the caller's variable could be dangling by the end of the wait.
engine::Sequence MenuHandler::DisableSequence(float delay, engine::ObjectRef obj) {
    co_await engine::WaitSeconds{delay};
    setActive(obj, false);
}

void MenuHandler::writeState(engine::StateWriter& w) const {
    static const char* const kPages[] = {"main", "settings", "leave", "mode"};
    std::string page = "none";
    // The names in kPages follow the order of the page constants, so index 2 is the leave page; a
    // new page needs an entry there and a higher bound here.
    if (levelSelectionShown()) page = StaticVariables::m_GameMode == e_GameMode::Career ? "career levels" : "timer levels";
    else if (shownPage_ >= 0 && shownPage_ < 4) page = kPages[shownPage_];
    w.set("page", page);
    w.set("mg_LvlSelC", shown(mg_LvlSelC));
    w.set("mg_LvlSelT", shown(mg_LvlSelT));
    w.set("Text_SoundOn", shown(Text_SoundOn));
    w.set("Text_SoundOff", shown(Text_SoundOff));
    w.set("Text_MusicOn", shown(Text_MusicOn));
    w.set("Text_MusicOff", shown(Text_MusicOff));
    w.set("menuAdshowd", menuAdshowd);
}

}  // namespace apex
