/*
 * Runs the shark shop around one piece of state, mi_SharkID, which counts from 1 while the model
 * and detail lists count from 0. Button names arrive in OnBtnClick, which changes the shark, buys
 * it, starts a level or leaves. A change of shark goes through SelectShark to DisplaySequence,
 * which after a short wait slides the models and refreshes arrows, texts and the buy button.
 * onBeforeDraw then fades each model by where it stands. Coins, ownership and the chosen level are
 * kept in StaticVariables, so they outlast this screen.
 */
#include "game/menus/UpgradeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/Collaborators.h"
#include "game/core/ObjectRefs.h"
#include "game/core/StaticVariables.h"
#include "game/menus/SceneRoute.h"
#include "game/menus/Sound_Manager.h"
#include "game/ui/PageAnimHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Button.h"

namespace apex {

UpgradeManager* UpgradeManager::_instance = nullptr;

namespace {

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

// Reads a per-shark list by the ID that counts from 1. A list shorter than the row of sharks gives
// T{}, an empty name or 0, instead of a read past its end: with two entries, shark 3 asks for
// index 2 and gets the default.
template <class T>
T entry(const std::vector<T>& list, int shark) {
    // Shark 0 becomes a huge index here, which does no harm because shark >= 1 is tested before
    // the list is read.
    const auto i = static_cast<std::size_t>(shark - 1);
    return shark >= 1 && i < list.size() ? list[i] : T{};
}

// The owned-sharks string as stored: 20 characters of 0 and 1.
bool wellFormed(const std::string& s) {
    if (s.size() != static_cast<std::size_t>(StaticVariables::kSharkSlots)) return false;
    for (char c : s)
        if (c != '0' && c != '1') return false;
    return true;
}

}  // namespace

// %g drops trailing zeros, so 85 gives "85 %" and 62.5 gives "62.5 %". Seven digits also hide the
// float's rounding: 0.1f prints as 0.1, not 0.1000000015.
std::string ratingText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g %%", static_cast<double>(value));
    return buf;
}

void UpgradeManager::onCreate() {
    _instance = this;
    // The invoke calls below pass these same strings, so renaming a binding means changing its
    // callers too.
    bind("OnBtnClick", &UpgradeManager::OnBtnClick);
    bind("MakeIntaractableTrue", &UpgradeManager::MakeIntaractableTrue);
    bind("Check_Warn", &UpgradeManager::Check_Warn);
    bind("OnYoutube", &UpgradeManager::OnYoutube);
    const std::string owned = StaticVariables::strUnlockedSharks;
    if (!wellFormed(owned))
        engine::log::error("---- Owned sharks \"" + owned +
                           "\" is not 20 characters of 0 and 1: anything but 1 reads as not owned");
    // Page 0 comes up after the two waits in EnableSequence, about 0.25 s from now, ahead of the
    // 0.5 s wait given to Dispaly_Shark below.
    Enable_UIObj(0);
    mi_SharkID = StaticVariables::mi_SelectedShark;
    // The fallback changes just the shown shark. The stored choice stays as it is until Btn_Play
    // is pressed on an owned shark.
    if (mi_SharkID < 1 || mi_SharkID > sharkCount() || !StaticVariables::IsSharkUnlocked(mi_SharkID)) {
        engine::log::error("---- Selected shark " + std::to_string(mi_SharkID) + " is not an owned shark: showing shark 1");
        mi_SharkID = 1;
    }
    // The row starts in place around the shown shark; the rest wait off stage.
    for (int n = 1; n <= sharkCount(); ++n)
        if (engine::GameObject* m = mg_Sharks[static_cast<std::size_t>(n - 1)].get()) {
            glm::vec3 p = m->transform().position();
            // With shark 3 shown, sharks 1 to 5 start at -90, -45, 1, 45 and 90. Those further out
            // share the doubled distance, since shownShare is 0 there anyway.
            p.x = n < mi_SharkID ? kPrevX * (n == mi_SharkID - 1 ? 1.f : 2.f)
                                 : (n == mi_SharkID ? kShownX : kNextX * (n == mi_SharkID + 1 ? 1.f : 2.f));
            m->transform().setPosition(p);
        }
    Dispaly_Shark(0.5f);
    if (Sound_Manager* sm = Sound_Manager::_instance) {
        // Stopping comes first so that sounds carried over from the last scene end even when music
        // is off. With music on, both menu tracks then play together.
        sm->Stop_AllSounds();
        if (StaticVariables::MusicOn == 1) {
            if (sm->Sound_Menu) sm->Sound_Menu->play();
            if (sm->Sound_MenuUnderWater) sm->Sound_MenuUnderWater->play();
        }
    }
}

void UpgradeManager::onEnable() {
    if (!_instance) _instance = this;
}

void UpgradeManager::onRemoved() { Disable(); }

// Clears the shared pointer only while it names this object, so removing an old manager does not
// drop a newer one.
void UpgradeManager::Disable() {
    if (_instance == this) _instance = nullptr;
}

float UpgradeManager::shownShare(float x) {
    // Distances from the shown place; gone before the middle of a slide, so
    // the two sharks on the move are never both ghosts at once.
    constexpr float kWhole = 8.f, kGone = 22.f;
    // At x = 16 the distance is 15, so t = (22 - 15) / 14 = 0.5 and the returned share is 0.25. Up
    // to a distance of 8 the share is 1, and from 22 on it is 0. A slide from 1 to 45 covers 44,
    // so the leaving shark is gone exactly halfway.
    const float t = std::clamp((kGone - std::abs(x - kShownX)) / (kGone - kWhole), 0.f, 1.f);
    return t * t;  // faint for most of the fade: a see-through model shows its insides
}

void UpgradeManager::onBeforeDraw() {
    // The made values are recorded once, before the loop below changes them. Reading the alpha
    // back each frame would multiply the fade into itself: at share 0.25 it would go 1, 0.25,
    // 0.0625. The test compares sizes alone, so a model swapped in place would keep the old one's
    // parts.
    if (drawnParts_.size() != mg_Sharks.size()) {
        drawnParts_.assign(mg_Sharks.size(), {});
        for (std::size_t i = 0; i < mg_Sharks.size(); ++i)
            if (engine::GameObject* m = mg_Sharks[i].get())
                for (engine::MeshRenderer* r : m->getComponentsInChildren<engine::MeshRenderer>(true))
                    drawnParts_[i].push_back({r, r->material.color.a, r->material.transparent, r->enabled()});
    }
    for (std::size_t i = 0; i < mg_Sharks.size(); ++i) {
        engine::GameObject* m = mg_Sharks[i].get();
        if (!m) continue;
        const float share = shownShare(m->transform().position().x);
        for (const DrawnPart& part : drawnParts_[i]) {
            engine::MeshRenderer* r = part.renderer.get();
            if (!r) continue;
            // A renderer that was made disabled stays so at any share, and setEnabled is called
            // just when the state really changes.
            if (const bool on = part.enabled && share > 0; r->enabled() != on) r->setEnabled(on);
            // Blended only while it fades, so the shown shark draws as it was made.
            r->material.transparent = part.transparent || share < 1;
            // Scaled from the recorded alpha, so a part made at 0.5 draws at 0.125 for share 0.25
            // and returns to 0.5 once the shark is in place.
            r->material.color.a = part.alpha * share;
        }
    }
}

void UpgradeManager::onFirstFrame() {
    if (AdOrchestrator* ads = AdOrchestrator::instance) ads->RunActions(PageType::Upgrade, 1, 0);
}

// Chooses the action by the button's name. The click sounds before the name is looked at, so an
// unknown name still clicks but does nothing else.
void UpgradeManager::OnBtnClick(const std::string& name) {
    if (SoundPlayer* s = SoundPlayer::instance)
        if (StaticVariables::SoundOn == 1) s->Play("Sound_Button");
    if (name == "Btn_NextUpgrade") {
        // The row does not wrap: at the last shark this press changes nothing, as Btn_PrevUpgrade
        // does at shark 1.
        if (mi_SharkID < sharkCount()) SelectShark(mi_SharkID + 1);
    } else if (name == "Btn_PrevUpgrade") {
        if (mi_SharkID > 1) SelectShark(mi_SharkID - 1);
    } else if (name == "Btn_Buy") {
        PurchaseCheck();
    } else if (name == "Btn_Play") {
        // On a shark not yet owned, play tries to buy it and stays in the shop; starting the level
        // takes another press. The shark is stored as selected before LoadLevel leaves the scene.
        if (shownOwned()) {
            StaticVariables::mi_SelectedShark = mi_SharkID;
            LoadLevel();
        } else {
            PurchaseCheck();
        }
    } else if (name == "Btn_Back") {
        StaticVariables::mb_ShowLevelsel = true;
        GoThroughLoading(engine(), std::string(kMenuScene));
    } else if (name == "Btn_Youtube") {
        if (AdOrchestrator* ads = AdOrchestrator::instance) ads->FacebookShare(0);
        invoke("OnYoutube", 1.f);
    }
}

void UpgradeManager::setArrowsInteractable(bool on) {
    for (const engine::ObjectRef* arrow : {&mg_BtnNextS, &mg_BtnPrevS})
        if (engine::GameObject* g = arrow->get())
            if (auto* b = g->getComponent<engine::Button>()) b->interactable = on;
}

// The arrows stay locked for 0.8 s, longer than the 0.15 s wait plus the 0.5 s slide, so a new
// slide cannot be started from them while models are still moving. If either time grows, the lock
// must grow with it. mi_SharkID changes at once, ahead of the texts, so buy and play already act
// on the new shark.
void UpgradeManager::SelectShark(int ID) {
    setArrowsInteractable(false);
    invoke("MakeIntaractableTrue", 0.8f);
    mi_SharkID = ID;
    Dispaly_Shark(0.15f);
}

void UpgradeManager::MakeIntaractableTrue() { setArrowsInteractable(true); }

void UpgradeManager::Dispaly_Shark(float delay) { startSequence(DisplaySequence(delay)); }

engine::Sequence UpgradeManager::DisplaySequence(float delay) {
    co_await engine::WaitSeconds{delay};
    // Read after the wait, so a sequence started earlier still shows the latest choice.
    const int s = mi_SharkID;
    const int n = sharkCount();
    for (auto& m : mg_Sharks) setActive(m, true);
    engine::Tweener* tw = engine::Tweener::of(engine());
    // Moves one model along x and ignores IDs outside the row. Without a tweener the model jumps
    // straight to its place, so the row still ends up right.
    auto slide = [&](int shark, float x) {
        engine::GameObject* m = shark >= 1 && shark <= n ? mg_Sharks[static_cast<std::size_t>(shark - 1)].get() : nullptr;
        if (!m) return;
        engine::TweenArgs a;
        a.duration = 0.5f;
        a.ease = engine::Ease::linear;
        if (tw) tw->moveTo(*m, x, std::nullopt, std::nullopt, a);
        else m->transform().setPosition({x, m->transform().position().y, m->transform().position().z});
    };
    // Three models at most are moved. Going from shark 2 to 3 sends 2 to -45, 3 to 1 and 4 to 45;
    // shark 1 is left where it stands, too far out to be drawn.
    if (s > 1) slide(s - 1, kPrevX);
    slide(s, kShownX);
    if (s < n) slide(s + 1, kNextX);
    // Waits as long as the slide lasts, so the warning appears when the shark has arrived.
    invoke("Check_Warn", 0.5f);
    if (s >= n) {
        setActive(mg_BtnNextS, false);
        setActive(mg_BtnPrevS, true);
    } else {
        setActive(mg_BtnNextS, true);
    }
    if (s <= 1) {
        setActive(mg_BtnPrevS, false);
        setActive(mg_BtnNextS, true);
    } else {
        setActive(mg_BtnPrevS, true);
    }
    Assign_Details();
    Check_Availability();
}

void UpgradeManager::Assign_Details() {
    setText(Text_SharkName, entry(ms_SharkNames, mi_SharkID));
    setText(Text_SwimSpeed, ratingText(entry(mf_SwimSpeed, mi_SharkID)));
    setText(Text_KillPower, ratingText(entry(mf_KillPower, mi_SharkID)));
    setText(Text_ImmunityPower, ratingText(entry(mf_ImmunityPower, mi_SharkID)));
}

bool UpgradeManager::shownOwned() const { return StaticVariables::IsSharkUnlocked(mi_SharkID); }

int UpgradeManager::priceOf(int shark) const { return entry(mi_SharkCost, shark); }

// Matches the buy button to the shown shark's ownership, so it must run after a change of shark
// and after an unlock. The cost text is written just for a shark not owned and otherwise keeps its
// last value.
void UpgradeManager::Check_Availability() {
    setActive(mg_BtnYoutube, false);
    if (shownOwned()) {
        setActive(mg_BtnBuy, false);
    } else {
        setActive(mg_BtnBuy, true);
        setText(Text_SharkCost, std::to_string(priceOf(mi_SharkID)));
    }
}

// On a listed level, warns when the recommended shark is missing. On level 7 that is shark 3, but
// owning shark 4 or 5 takes the panel away again, which is why that test comes second. Levels
// outside the table leave the panel as it was.
void UpgradeManager::Check_Warn() {
    struct Advice {
        int level, recommended, better1, better2;
    };
    static constexpr Advice kAdvice[] = {{4, 2, 3, 4}, {7, 3, 4, 5}, {11, 4, 5, 6}};
    const int level = StaticVariables::mi_CurrentLevel;
    for (const Advice& a : kAdvice) {
        if (a.level != level) continue;
        if (!StaticVariables::IsSharkUnlocked(a.recommended)) {
            setActive(mg_WarnPanel, true);
            setText(Text_Warnmsg, "Upgrade you'r Shark to Better Gameplay");
            if (level == 4) engine::log::info("---- Level 4: a better shark is recommended");
        }
        if (StaticVariables::IsSharkUnlocked(a.better1) || StaticVariables::IsSharkUnlocked(a.better2)) setActive(mg_WarnPanel, false);
    }
}

// Expects a shark not yet owned, as ownership is not tested here and the price would be taken
// again. Coins equal to the price are enough: 300 coins buy a shark at 300 and leave 0. Too few
// coins end the call without a message.
void UpgradeManager::PurchaseCheck() {
    const int s = mi_SharkID;
    const int price = priceOf(s);
    const int coins = StaticVariables::mi_TotalCoins;
    if (coins < price) return;
    // The price and the shark are one save: never paid without the shark.
    if (!StaticVariables::SaveTogether(
            [&] { return StaticVariables::mi_TotalCoins.set(coins - price) && StaticVariables::SetSharkUnlocked(s, true); })) {
        engine::log::error("---- The purchase of shark " + std::to_string(s) + " could not be saved");
        return;
    }
    engine::log::info("---- Bought shark " + std::to_string(s) + " for " + std::to_string(price));
    setActive(mg_WarnPanel, false);
    Check_Availability();
}

// Unlocks shark 2 whichever shark is on show, so the buy button changes here just when shark 2 is
// the shown one.
void UpgradeManager::OnYoutube() {
    StaticVariables::SetSharkUnlocked(2, true);
    setActive(mg_WarnPanel, false);
    Check_Availability();
}

// Checks the stored level before starting it and falls back to level 1, which is also written
// back. Multiplayer uses the mi_TotalLevelsC limit but skips the unlock test: with 5 of 20
// unlocked, level 8 plays there and becomes 1 in the other modes, while level 21 becomes 1 in all
// of them.
void UpgradeManager::LoadLevel() {
    int level = StaticVariables::mi_CurrentLevel;
    const int unlocked = StaticVariables::m_GameMode == e_GameMode::TimerAttack ? StaticVariables::mi_UnlockedLevelsTa.get()
                                                                                : StaticVariables::mi_UnlockedLevelsCr.get();
    const int total = StaticVariables::m_GameMode == e_GameMode::TimerAttack ? StaticVariables::mi_TotalLevelsT
                                                                             : StaticVariables::mi_TotalLevelsC;
    if (level < 1 || level > total || (StaticVariables::m_GameMode != e_GameMode::Multiplayer && level > unlocked)) {
        engine::log::error("---- Stored level " + std::to_string(level) + " is not a playable level (unlocked " +
                           std::to_string(unlocked) + " of " + std::to_string(total) + "): playing level 1");
        level = 1;
        StaticVariables::mi_CurrentLevel = 1;
    }
    const std::string_view scene = GamePlaySceneOf(level);
    // Derived from the scene name so that the mode and the loaded scene agree; a name other than
    // GamePlay_UnderWater counts as surface.
    StaticVariables::m_GamePlay = scene == "GamePlay_UnderWater" ? e_GamePlay::UnderWater : e_GamePlay::Surface;
    GoThroughLoading(engine(), std::string(scene));
}

void UpgradeManager::Enable_UIObj(int ID) { startSequence(EnableSequence(ID)); }

// Hides all pages before showing one, so two are not left up together. An ID outside the list
// leaves them all hidden, with shownPage_ at -1.
engine::Sequence UpgradeManager::EnableSequence(int ID) {
    co_await engine::WaitSeconds{0.1f};
    for (auto& page : mg_UIObjs)
        if (engine::GameObject* p = page.get()) hidePage(*p);
    shownPage_ = -1;
    co_await engine::WaitSeconds{0.15f};
    if (ID >= 0 && ID < static_cast<int>(mg_UIObjs.size()))
        if (engine::GameObject* p = mg_UIObjs[static_cast<std::size_t>(ID)].get()) {
            showPage(*p);
            shownPage_ = ID;
        }
}

void UpgradeManager::writeState(engine::StateWriter& w) const {
    w.set("mi_SharkID", mi_SharkID);
    w.set("page", shownPage_);
    w.set("Text_SharkName", Text_SharkName ? Text_SharkName->text : std::string());
    w.set("Text_SwimSpeed", Text_SwimSpeed ? Text_SwimSpeed->text : std::string());
    w.set("Text_KillPower", Text_KillPower ? Text_KillPower->text : std::string());
    w.set("Text_ImmunityPower", Text_ImmunityPower ? Text_ImmunityPower->text : std::string());
    w.set("Text_SharkCost", Text_SharkCost ? Text_SharkCost->text : std::string());
    w.set("mg_BtnBuy", shown(mg_BtnBuy));
    w.set("mg_BtnNextS", shown(mg_BtnNextS));
    w.set("mg_BtnPrevS", shown(mg_BtnPrevS));
    w.set("mg_WarnPanel", shown(mg_WarnPanel));
    std::vector<std::string> xs;
    // A missing model is written as 0.00 instead of being skipped, so position i in the list still
    // belongs to shark i + 1.
    for (auto& m : mg_Sharks) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%.2f", m ? static_cast<double>(m->transform().position().x) : 0.0);
        xs.emplace_back(buf);
    }
    w.set("sharkX", xs);
    bool locked = false;
    // The next arrow speaks for both, since setArrowsInteractable sets the two alike.
    if (engine::GameObject* a = mg_BtnNextS.get())
        if (auto* b = a->getComponent<engine::Button>()) locked = !b->interactable;
    w.set("arrowsLocked", locked);
}

}  // namespace apex
