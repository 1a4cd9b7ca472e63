/*
 * Drives the screen of a running level: target rows, health bar, height arrows, pause, the revive
 * offer and the two outcome pages with their payouts. Control arrives as button names, bound
 * messages and keys, and GameManager's m_GameState decides which of them may act. A revive offer
 * ends in CancelRevive or, once its countdown fills, in Call_LF. Each outcome page opens first and
 * pays from a call delayed by one second, with separate shown and paid flags so that neither step
 * repeats. Set_LevelTargets must come before UpdateTargetText, which reuses the row tables it
 * builds.
 */
#include "game/core/InGameUIHandler.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/FadeInOut.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectRefs.h"
#include "game/core/StaticVariables.h"
#include "game/core/TimerHandler.h"
#include "game/menus/SceneRoute.h"
#include "game/ui/TweenHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/tween/Tweener.h"

namespace apex {

InGameUIHandler* InGameUIHandler::_instance = nullptr;
// Filled at the first press of "ResumeGame" and reused from then on. The callback captures nothing
// and looks up GameManager when the video ends, so it does not depend on the handler that created
// it.
std::optional<RewardVideoCallback> InGameUIHandler::ReviveSuccessEvent;

namespace {

// Tween updates arrive as floats, while countUp's direct call passes an int. Floats are cut
// towards zero, so a label shows 299 at 299.9 and reaches 300 only at the end value. Other kinds
// of value count as 0.
int toInt(const engine::Value& v) {
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    if (auto* i = std::get_if<int>(&v)) return *i;
    return 0;
}

float toFloat(const engine::Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return 0;
}

// Empty pieces are kept, so a piece's index always matches its place in the string: "3__5" gives
// "3", "" and "5", and an empty string gives one empty piece. For the last piece the length wraps
// to a huge number, which substr cuts to what is left.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

std::string textOf(const engine::Ref<engine::Text>& label) {
    engine::Text* t = label.get();
    return t ? t->text : std::string();
}

// A page opens by its tween-in when it has page effects, else it simply shows.
void tweenIn(const engine::ObjectRef& page) {
    engine::GameObject* g = page.get();
    if (!g) return;
    g->setActive(true);
    g->sendMessage("Call_TweenIn");
}

// The gate is a stored setting, and only the value 1 lets the sound through.
void playSound(const char* source, const StoredInt& gate) {
    if (SoundPlayer* s = SoundPlayer::instance)
        if (gate == 1) s->Play(source);
}

// Added in 64 bits, so three int-sized parts cannot overflow, then held to the int range. A sum of
// 3,000,000,000 comes back as 2,147,483,647. Callers that multiply must widen before multiplying,
// as the level reward does.
int clampedSum(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t sum = a + b + c;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void InGameUIHandler::onCreate() {
    _instance = this;
    // These strings are used again by invoke, cancelInvoke, countUp and the tween's onUpdate. A
    // name changed at one end only would leave the delayed call or update without its target.
    bind("Call_LC", &InGameUIHandler::Call_LC);
    bind("Show_LCProperties", &InGameUIHandler::Show_LCProperties);
    bind("Call_LF", &InGameUIHandler::Call_LF);
    bind("Show_LFProperties", &InGameUIHandler::Show_LFProperties);
    bind("Call_Revive", &InGameUIHandler::Call_Revive);
    bind("CancelRevive", &InGameUIHandler::CancelRevive);
    bind("Set_LevelTargets", &InGameUIHandler::Set_LevelTargets);
    bind("UpdateTargetText", &InGameUIHandler::UpdateTargetText);
    bind("moveYBtnUp", &InGameUIHandler::moveYBtnUp);
    bind("moveYBtn", &InGameUIHandler::moveYBtn);
    bind("Call_Pause", &InGameUIHandler::Call_Pause);
    bind("On_BtnClick", &InGameUIHandler::On_BtnClick);
    bind("ReviveCountdownEnd", &InGameUIHandler::reviveCountdownEnd);
    // Tween updates carry floats; the counters show whole numbers.
    struct IntOp {
        const char* name;
        void (InGameUIHandler::*fn)(int);
    };
    // The member pointer is copied into each lambda because op lasts for just one turn of the
    // loop.
    for (IntOp op : {IntOp{"IncLvlScore", &InGameUIHandler::IncLvlScore}, IntOp{"IncTimerScore", &InGameUIHandler::IncTimerScore},
                     IntOp{"IncDamageScore", &InGameUIHandler::IncDamageScore}, IntOp{"IncTtlScore", &InGameUIHandler::IncTtlScore},
                     IntOp{"IncLFLvlScore", &InGameUIHandler::IncLFLvlScore}, IntOp{"IncLFTtlScore", &InGameUIHandler::IncLFTtlScore}})
        bindOperation(op.name, [this, fn = op.fn](const engine::Value& v) { (this->*fn)(toInt(v)); });
    bindOperation("ImageFill", [this](const engine::Value& v) { ImageFill(toFloat(v)); });
    bindOperation("Call_BloodEffect", [this](const engine::Value& v) { Call_BloodEffect(toFloat(v)); });
}

// Placed by kind and not by row order, so the table may list the kinds in any order. A kind with
// no row keeps an empty label.
std::array<std::string, kTargetKinds> InGameUIHandler::hudLabels() {
    std::array<std::string, kTargetKinds> labels;
    for (const TargetKindRow& row : targetKinds()) labels[static_cast<std::size_t>(row.kind)] = row.hudLabel;
    return labels;
}

void InGameUIHandler::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

// ----- HUD set-up

void InGameUIHandler::onFirstFrame() {
    // Returning here also skips the reading of the maximum health, so in a match Call_BloodEffect
    // takes it at the first hit.
    if (StaticVariables::m_GameMode == e_GameMode::Multiplayer) {
        setActive(mg_TargetsObj, false);
        return;
    }
    setActive(mg_TimerPanel, StaticVariables::m_GameMode == e_GameMode::TimerAttack);
    const bool surface = StaticVariables::m_GamePlay == e_GamePlay::Surface;
    setActive(mg_BtnJump, surface);
    GameManager* gm = GameManager::_instance;
    // The health on the first frame becomes the full bar, so this has to be read before any damage
    // is dealt.
    if (PlayerShark* shark = gm ? gm->playerShark() : nullptr) _fMaxHealth = shark->healthValue();
    const int level = StaticVariables::mi_CurrentLevel;
    // Each help page belongs to one level and shows until its own flag is set by "Btn_Help" or
    // "Btn_HelpU". Opening one hides the other.
    if (level == 1 && StaticVariables::_iHelpDone == 0) {
        setActive(mg_SurfaceHelp, true);
        setActive(mg_UnderWaterHelp, false);
    }
    if (level == 2 && StaticVariables::_iHelpDoneU == 0) {
        setActive(mg_UnderWaterHelp, true);
        setActive(mg_SurfaceHelp, false);
    }
    // The exact opposite of the jump button: surface play jumps, the other mode steers height with
    // the arrows.
    setActive(YArrowsParent, !surface);
}

// Turns the level's underscore-separated counts into panel rows, leaving out kinds with a count of
// 0. For "3_0_5", TargetID becomes 0 and 2: the first row shows kind 0 with " 3" and the second
// kind 2 with " 5". The tables are cleared first, so a second call rebuilds them instead of adding
// to them.
void InGameUIHandler::Set_LevelTargets() {
    TargetID.clear();
    TargetDoneCount.clear();
    GameManager* gm = GameManager::_instance;
    LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr;
    if (!level) {
        engine::log::error("---- No level is being played: the targets panel stays empty");
        return;
    }
    _str = level->remainingString();
    engine::log::info("---- DATA :::: " + _str);
    _strSplit = split(_str, '_');
    for (auto& piece : _strSplit) engine::log::info("Split:::" + piece);
    // Bounded by both the known kinds and the pieces received, since the string may hold fewer or
    // more than kTargetKinds.
    for (int i = 0; i < kTargetKinds && i < static_cast<int>(_strSplit.size()); ++i)
        if (_strSplit[i] != "0") {
            TargetID.push_back(i);
            TargetDoneCount.push_back(i);
        }
    // Targets beyond the available row objects stay in TargetID but are not drawn, and row objects
    // beyond the targets keep the state they had.
    for (std::size_t r = 0; r < TargetID.size() && r < mg_TargetObjs.size(); ++r) {
        setActive(mg_TargetObjs[r], true);
        setText(Text_TaragetNames[r], _strTargets[static_cast<std::size_t>(TargetID[r])]);
        setText(Text_TargetCounts[r], " " + _strSplit[static_cast<std::size_t>(TargetID[r])]);
    }
}

// Rewrites the counts of the rows Set_LevelTargets chose. The total is the piece stored at set-up,
// so it stays fixed while the done part moves: with "3_0_5" at set-up and "1_0_2" now, the second
// row reads "2 / 5".
void InGameUIHandler::UpdateTargetText() {
    GameManager* gm = GameManager::_instance;
    LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr;
    if (!level) return;
    setText(Text_TotalTargetCount, std::to_string(level->_iTargetDoneCount) + " / " + std::to_string(level->_iTotatlTargets));
    _currentStr = level->destroyedString();
    _currentstrSplit = split(_currentStr, '_');
    for (std::size_t r = 0; r < TargetID.size() && r < Text_TargetCounts.size(); ++r) {
        const auto done = static_cast<std::size_t>(TargetDoneCount[r]);
        const auto total = static_cast<std::size_t>(TargetID[r]);
        // A string with too few pieces leaves the row's old text in place.
        if (done >= _currentstrSplit.size() || total >= _strSplit.size()) continue;
        setText(Text_TargetCounts[r], _currentstrSplit[done] + " / " + _strSplit[total]);
    }
}

// The counts come in as arguments, so no LevelInfo is needed. The separate rows are not touched.
void InGameUIHandler::UpdateTargetText_Multiplayer(int destroyed, int total) {
    setText(Text_TotalTargetCount, std::to_string(destroyed) + " / " + std::to_string(total));
}

// _val is the health that remains, not the damage: 40 out of a maximum of 100 sets the bar to 0.4.
// The flash comes before the checks, so it shows even when the bar cannot be set.
void InGameUIHandler::Call_BloodEffect(float _val) {
    if (FadeInOut* fade = FadeInOut::_instance) fade->Call_Fade(0.1f);
    if (_fMaxHealth <= 0) {
        // No maximum read at start (a match): take the shark's now, or leave the bar.
        GameManager* gm = GameManager::_instance;
        if (PlayerShark* shark = gm ? gm->playerShark() : nullptr) _fMaxHealth = shark->healthValue();
        // Without a positive maximum the division below has no meaning, so the bar keeps its last
        // value.
        if (_fMaxHealth <= 0) return;
    }
    if (engine::Image* bar = im_HealthBar.get()) bar->setFillAmount(_val / _fMaxHealth);
}

// False means up, not released: one of the two flags is always set after this call, never both.
// Letting go is moveYBtnUp, which clears them together.
void InGameUIHandler::moveYBtn(bool isdown) {
    MoveDown = isdown;
    MoveUp = !isdown;
}

void InGameUIHandler::moveYBtnUp() {
    MoveDown = false;
    MoveUp = false;
}

// The flag and the arrow flip even when there is no panel to move. Only the local x changes, to
// -617 for open and -403 for closed; without a tweener the panel jumps there at once.
void InGameUIHandler::slideTargets() {
    const bool was = _isTargetsopen;
    _isTargetsopen = !was;
    const float x = was ? -403.f : -617.f;
    setText(Text_TargetPlacementInfo, was ? "<" : ">");
    engine::GameObject* panel = mg_TargetsObj.get();
    if (!panel) return;
    if (engine::Tweener* tw = engine::Tweener::of(engine())) {
        engine::TweenArgs a;
        a.duration = 0.5f;
        a.ease = engine::Ease::easeOutQuint;
        a.local = true;
        tw->moveTo(*panel, x, std::nullopt, std::nullopt, a);
    } else {
        glm::vec3 p = panel->transform().localPosition();
        p.x = x;
        panel->transform().setLocalPosition(p);
    }
}

// ----- level complete

void InGameUIHandler::Call_LC() {
    // However many completion checks come due, the page opens and pays once.
    if (outcomeShown()) {
        engine::log::info("---- Level already ended: level-complete page not opened again");
        return;
    }
    // Set before the rest, so a further completion check that comes in from here on is turned away
    // above.
    lcShown_ = true;
    GameManager* gm = GameManager::_instance;
    if (gm) {
        gm->m_GameState = e_Gamestate::LC;
        if (engine::ParticleEffect* bubbles = gm->WaterBubbles.get()) bubbles->play();
    }
    engine::log::info("<color=magenta>---- STATE :::: LC</color>");
    // The clock must stop now, because Show_LCProperties reads TimeInSec a second later and a
    // running clock would change the time reward.
    if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = false;
    tweenIn(Obj_LC);
    if (SoundPlayer* s = SoundPlayer::instance) {
        // Stopped before the jingle starts, since the other order would cut the jingle too.
        s->Stop_AllSounds();
        playSound("Sound_Levelcomplete", StaticVariables::MusicOn);
    }
    invoke("Show_LCProperties", 1.f);
}

// The same operation name serves the tween's updates and the direct call, so the label ends at the
// same value either way. If there is no tweener, or it starts no tween, the final number appears
// at once.
void InGameUIHandler::countUp(const char* operation, int value, float duration, float delay) {
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!tw || !tw->valueTo(gameObject(), 0.f, static_cast<float>(value),
                            engine::TweenArgs{duration, delay, engine::Ease::linear, engine::Loop::None, false, false,
                                              operation, "", nullptr, nullptr}))
        callOperation(operation, value);  // no counting animation: show the value at once
}

void InGameUIHandler::Show_LCProperties() {
    if (lcPaid_) return;
    // Set before any work, so a second call can neither unlock nor pay again.
    lcPaid_ = true;
    const int current = StaticVariables::mi_CurrentLevel;
    // The unlock and the reward are one save: a run stopped between them
    // must not leave the next level open and the reward unpaid.
    StoredInt* counter = nullptr;
    // In modes other than Career and TimerAttack the counter stays null, and the level pays coins
    // without unlocking anything.
    int totalLevels = 0;
    if (StaticVariables::m_GameMode == e_GameMode::Career) {
        counter = &StaticVariables::mi_UnlockedLevelsCr;
        totalLevels = StaticVariables::mi_TotalLevelsC;
    } else if (StaticVariables::m_GameMode == e_GameMode::TimerAttack) {
        counter = &StaticVariables::mi_UnlockedLevelsTa;
        totalLevels = StaticVariables::mi_TotalLevelsT;
    }
    TimerHandler* timer = TimerHandler::_instance;
    const float t = timer ? timer->TimeInSec : 0.f;
    engine::Random& rnd = engine().random();
    int timeReward;
    // The limits are strict: exactly 30 falls in the middle band, and exactly 15, or having no
    // timer, in the last.
    if (t > 30)
        timeReward = rnd.range(200, 250);
    else if (t > 15)
        timeReward = rnd.range(150, 100);
    else
        timeReward = rnd.range(100, 50);
    GameManager* gm = GameManager::_instance;
    // Each level is worth 300 times its number, widened first so the product cannot overflow.
    // Level 4 gives 1200; with 120 for time and 80 for damage the total is 1400.
    const int levelReward = clampedSum(static_cast<std::int64_t>(current) * 300, 0, 0);
    const int damage = gm ? gm->mi_DamageScore : 0;
    const int total = clampedSum(levelReward, timeReward, damage);
    // These fields start at the final values but are overwritten from 0 while the labels count up.
    // The amount really paid is kept apart in paidReward_, which the doubling uses.
    mi_LevelReward = levelReward;
    mi_TimerReward = timeReward;
    mi_DamageReward = damage;
    mi_TotalReward = total;
    const bool saved = StaticVariables::SaveTogether([&] {
        if (counter) {
            const int unlocked = *counter;
            // Only the newest open level unlocks another. With 5 of 10 open, finishing level 5
            // opens 6, while replaying level 3 changes nothing. If the counter cannot be set, the
            // coins are not added either.
            if (unlocked < totalLevels && current == unlocked && !counter->set(unlocked + 1)) return false;
        }
        return StaticVariables::AddTotalCoins(total);
    });
    if (!saved) engine::log::error("---- The level's reward and unlock could not be saved");
    // Doubling pays what was paid: nothing when the save did not go through.
    paidReward_ = saved ? total : 0;
    offerDoubleCoins(mg_DoubleCoinsLC);
    engine::log::info("<color=cyan>---- Total Reward ::::" + std::to_string(total) + "</color>");
    // The four counts overlap, with growing delays. The total starts last, at 0.5 s, and ends one
    // second after the first began.
    countUp("IncLvlScore", levelReward, 0.5f, 0.f);
    countUp("IncTimerScore", timeReward, 0.5f, 0.15f);
    countUp("IncDamageScore", damage, 0.5f, 0.35f);
    countUp("IncTtlScore", total, 0.5f, 0.5f);
    if (AdOrchestrator* ads = AdOrchestrator::instance) ads->RunActions(PageType::LC, current, StaticVariables::mi_TotalCoins);
}

// Called for each step of the count, so the field follows the label and writeState reports the
// number on screen. The other Inc methods work the same way.
void InGameUIHandler::IncLvlScore(int v) {
    mi_LevelReward = v;
    setText(Text_LevelReward, std::to_string(v));
}
void InGameUIHandler::IncTimerScore(int v) {
    mi_TimerReward = v;
    setText(Text_TimerReward, std::to_string(v));
}
void InGameUIHandler::IncDamageScore(int v) {
    mi_DamageReward = v;
    setText(Text_DamageReward, std::to_string(v));
}
void InGameUIHandler::IncTtlScore(int v) {
    mi_TotalReward = v;
    setText(Text_TotalReward, std::to_string(v));
}

// ----- level failed

void InGameUIHandler::Call_LF() {
    GameManager* gm = GameManager::_instance;
    if (gm && gm->m_GameState != e_Gamestate::Revive && gm->m_GameState != e_Gamestate::GamePlay) return;
    if (outcomeShown()) {
        // A retry from a pause over an outcome page: the level stays ended as it was.
        engine::log::info("---- Level already ended: level-failed page not opened again");
        // "Btn_PauseRetry" has just set GamePlay, so the state of the page that was already open
        // has to be put back.
        if (gm) gm->m_GameState = lcShown_ ? e_Gamestate::LC : e_Gamestate::LF;
        return;
    }
    lfShown_ = true;
    if (gm) {
        gm->m_GameState = e_Gamestate::LF;
        if (engine::ParticleEffect* bubbles = gm->WaterBubbles.get()) bubbles->play();
    }
    engine::log::info("<color=magenta>---- STATE :::: LF</color>");
    tweenIn(Obj_LF);
    if (SoundPlayer* s = SoundPlayer::instance) {
        s->Stop_AllSounds();
        playSound("Sound_LeveFail", StaticVariables::MusicOn);
    }
    invoke("Show_LFProperties", 1.f);
}

void InGameUIHandler::Show_LFProperties() {
    // As with the other page, the paid flag keeps a repeated call from paying twice.
    if (lfPaid_) return;
    lfPaid_ = true;
    GameManager* gm = GameManager::_instance;
    // A failed level pays a flat 50 plus the damage score, with no part for time or level number
    // and no unlock: a damage score of 120 gives 170.
    const int total = clampedSum(50, gm ? gm->mi_DamageScore : 0, 0);
    mi_LFLevelReward = 50;
    mi_LFTotalReward = total;
    StaticVariables::AddTotalCoins(total);
    paidReward_ = total;
    offerDoubleCoins(mg_DoubleCoinsLF);
    countUp("IncLFLvlScore", 50, 1.f, 0.f);
    countUp("IncLFTtlScore", total, 1.f, 0.15f);
    if (AdOrchestrator* ads = AdOrchestrator::instance)
        ads->RunActions(PageType::LF, StaticVariables::mi_CurrentLevel, StaticVariables::mi_TotalCoins);
}

void InGameUIHandler::IncLFLvlScore(int v) {
    mi_LFLevelReward = v;
    setText(Text_LFLevelReward, std::to_string(v));
}
void InGameUIHandler::IncLFTtlScore(int v) {
    mi_LFTotalReward = v;
    setText(Text_LFTotalReward, std::to_string(v));
}

// ----- pause

void InGameUIHandler::Call_Pause(bool _isactive) {
    setActive(mg_Pause, _isactive);
    GameManager* gm = GameManager::_instance;
    if (_isactive) {
        if (gm) {
            // A second pause while already paused must not record Pause itself as the state to
            // return to.
            if (gm->m_GameState != e_Gamestate::Pause) pausedFrom_ = gm->m_GameState;
            gm->m_GameState = e_Gamestate::Pause;
        }
        engine().time().setTimeScale(0);
    } else {
        // A pause over an ended level or a pending revive goes back to it, not to play.
        e_Gamestate back = e_Gamestate::GamePlay;
        if (pausedFrom_ && (*pausedFrom_ == e_Gamestate::LC || *pausedFrom_ == e_Gamestate::LF || *pausedFrom_ == e_Gamestate::Revive))
            back = *pausedFrom_;
        // An outcome page wins over the remembered state. Call_LC does not look at the game state,
        // so its page may have opened during the pause.
        if (outcomeShown()) back = lcShown_ ? e_Gamestate::LC : e_Gamestate::LF;
        // Forgotten after use, so an old state cannot steer a later resume.
        pausedFrom_.reset();
        if (gm) gm->m_GameState = back;
        engine().time().setTimeScale(1);
    }
}

void InGameUIHandler::onApplicationPause(bool paused) {
    // A phone call or another window takes the player away: coming back,
    // they find the pause page and resume when they choose.
    GameManager* gm = GameManager::_instance;
    // Only running play is paused. An outcome page, a revive offer or an existing pause stays as
    // it is, and coming back to the application resumes nothing by itself.
    if (!paused || !gm || gm->m_GameState != e_Gamestate::GamePlay) return;
    engine::log::info("---- Application paused: pausing play");
    Call_Pause(true);
}

void InGameUIHandler::onFrame() {
    GameManager* gm = GameManager::_instance;
    if (!gm) return;
    engine::Input& in = engine().input();
    // The height arrows' keys on a desktop: Q rises, E dives.
    if (StaticVariables::m_GamePlay == e_GamePlay::UnderWater) {
        if (in.keyDown(engine::Key::E)) moveYBtn(true);
        if (in.keyDown(engine::Key::Q)) moveYBtn(false);
        // Movement stops only when neither key is held any longer: hold Q, press E, let go of Q,
        // and the dive goes on.
        if ((in.keyUp(engine::Key::E) && !in.key(engine::Key::Q)) || (in.keyUp(engine::Key::Q) && !in.key(engine::Key::E)))
            moveYBtnUp();
    }
    if (!in.keyDown(engine::Key::Back)) return;
    // The chain must stay an else-if: Call_Pause(true) changes the state to Pause, so a separate
    // second test would resume in the same frame. During a revive offer the Back key does nothing.
    if (gm->m_GameState == e_Gamestate::GamePlay) Call_Pause(true);
    else if (gm->m_GameState == e_Gamestate::Pause) Call_Pause(false);
    else if (gm->m_GameState == e_Gamestate::LC) On_BtnClick("Btn_Next");
    else if (gm->m_GameState == e_Gamestate::LF) On_BtnClick("Btn_Home");
}

// ----- revive

void InGameUIHandler::scaleReviveHeight(float y) {
    engine::GameObject* panel = mg_ReviveObj.get();
    if (!panel) return;
    if (engine::Tweener* tw = engine::Tweener::of(engine())) {
        engine::TweenArgs a;
        a.duration = 0.01f;
        a.ease = engine::Ease::spring;
        tw->scaleTo(*panel, std::nullopt, y, std::nullopt, a);
    } else {
        glm::vec3 s = panel->transform().localScale();
        s.y = y;
        panel->transform().setLocalScale(s);
    }
}

// An active panel can still be squashed to zero height, so both conditions are needed.
bool InGameUIHandler::reviveShown() const {
    engine::GameObject* panel = mg_ReviveObj.get();
    return panel && panel->activeInHierarchy() && panel->transform().localScale().y > 0.f;
}

// Starts the offer only from play, so a second call while it is pending cannot restart the
// countdown. The state goes to Revive, which the video callback later checks, and the clock stops
// until a revive starts it again.
void InGameUIHandler::Call_Revive() {
    GameManager* gm = GameManager::_instance;
    if (!gm || gm->m_GameState != e_Gamestate::GamePlay) return;
    if (engine::Image* fill = im_ReviveFill.get()) fill->setFillAmount(0);
    gm->m_GameState = e_Gamestate::Revive;
    if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = false;
    scaleReviveHeight(1);
    engine::Tweener* tw = engine::Tweener::of(engine());
    engine::Image* fill = im_ReviveFill.get();
    engine::TweenArgs a;
    a.duration = 5.2f;
    a.delay = 0.1f;
    a.ease = engine::Ease::linear;
    // The tween runs on the fill image's object but reports to this one. CancelRevive relies on
    // that owner when it stops the countdown. Delay and duration add up to 5.3 s, the same wait as
    // the call used when no tween starts.
    a.onUpdate = "ImageFill";
    a.updateTarget = &gameObject();
    if (!tw || !fill || !tw->valueTo(fill->gameObject(), 0.f, 1.f, a))
        invoke("ReviveCountdownEnd", 5.3f);  // no bar to animate: the offer still ends on time
}

// Sends the end value down the same path as the tween, so both kinds of countdown finish alike.
void InGameUIHandler::reviveCountdownEnd() { ImageFill(1.f); }

void InGameUIHandler::ImageFill(float _val) {
    if (engine::Image* fill = im_ReviveFill.get()) fill->setFillAmount(_val);
    // The exact comparison works because 1 is the tween's end value and the constant
    // reviveCountdownEnd passes; smaller values only move the fill.
    if (_val == 1.f) {
        scaleReviveHeight(0);
        // The state stays at Revive during this quarter second, so Call_LF will accept it, and
        // CancelRevive can still call it off.
        invoke("Call_LF", 0.25f);
    }
}

// Stops whichever countdown is running: the tween on the fill image, which would otherwise reach 1
// and call for the failure, or the delayed call that replaces it.
void InGameUIHandler::CancelRevive() {
    scaleReviveHeight(0);
    if (engine::Image* fill = im_ReviveFill.get())
        if (engine::Tweener* tw = engine::Tweener::of(engine())) tw->stop(fill->gameObject());
    cancelInvoke("ReviveCountdownEnd");
    // A revive that lands just after the countdown ended still wins over the failure.
    cancelInvoke("Call_LF");
}

// ----- buttons

void InGameUIHandler::On_BtnClick(const std::string& name) {
    playSound("Sound_Button", StaticVariables::SoundOn);
    AdOrchestrator* ads = AdOrchestrator::instance;
    const bool timerAttack = StaticVariables::m_GameMode == e_GameMode::TimerAttack;
    if (name == "Btn_Help") {
        StaticVariables::_iHelpDone = 1;
        setActive(mg_SurfaceHelp, false);
        // In timer attack, closing the help page also lets the clock run.
        if (timerAttack)
            if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = true;
    } else if (name == "Btn_HelpU") {
        StaticVariables::_iHelpDoneU = 1;
        setActive(mg_UnderWaterHelp, false);
        if (timerAttack)
            if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = true;
    } else if (name == "Btn_FreeCash") {
        if (ads) ads->ShowRewardVideo(1000, RewardType::Coins);
    } else if (name == "Btn_TargetsOpen") {
        slideTargets();
    } else if (name == "Btn_Jump") {
        engine::log::info("---- Jump");
        GameManager* gm = GameManager::_instance;
        if (PlayerShark* shark = gm ? gm->playerShark() : nullptr) shark->jump();
    } else if (name == "ResumeGame") {
        if (!ads) {
            engine::log::info("---- No rewarded video to revive with");
            return;
        }
        if (!ReviveSuccessEvent)
            ReviveSuccessEvent = [](bool rewarded) {
                GameManager* gm = GameManager::_instance;
                if (!rewarded || !gm) return;
                // Only a pending offer is honoured: a video that ends after the
                // level was decided must not undo the outcome page.
                if (gm->m_GameState != e_Gamestate::Revive) {
                    engine::log::info("---- Revive video finished with no revive pending");
                    return;
                }
                gm->Call_VideoSuccessEvent();
            };
        ads->ShowRewardVideoWithCallback(*ReviveSuccessEvent);
    } else if (name == "Btn_PauseRetry") {
        engine().time().setTimeScale(1);
        setActive(mg_Pause, false);
        // Call_LF ignores a paused level, so the state has to be play again before the call.
        if (GameManager* gm = GameManager::_instance) gm->m_GameState = e_Gamestate::GamePlay;
        Call_LF();
    } else if (name == "Btn_Home") {
        // Remembered so that only a pause lifted here is put back when the menu cannot be opened.
        const bool paused = engine().time().timeScale() == 0;
        if (paused) engine().time().setTimeScale(1);
        StaticVariables::mb_ShowLevelsel = false;
        // The level stays in its paused state until the scene is replaced, and
        // stays paused if nothing could be opened.
        if (!GoThroughLoading(engine(), std::string(kMenuScene)) && paused) engine().time().setTimeScale(0);
    } else if (name == "Btn_Next") {
        // Opens the same scene as "Btn_Home"; this flag is the difference between the two.
        StaticVariables::mb_ShowLevelsel = true;
        GoThroughLoading(engine(), std::string(kMenuScene));
    } else if (name == "Btn_LFRetry") {
        GoThroughLoading(engine(), std::string(kUpgradeScene));
    } else if (name == "Btn_DoubleCoins") {
        // Nothing is offered once the reward is doubled, or while paidReward_ is 0, as it is after
        // a failed save on the completed page.
        if (!ads || doubled_ || paidReward_ <= 0) return;
        // The video may end after this handler is gone, so the callback holds a reference it can
        // test instead of a bare pointer.
        engine::Ref<InGameUIHandler> self = this;
        ads->ShowRewardVideoWithCallback([self](bool rewarded) {
            if (InGameUIHandler* h = self.get(); h && rewarded) h->DoubleCoins();
        });
    } else if (name == "Btn_FShare") {
        if (ads) ads->FacebookShare(0);
    } else if (name == "Btn_MG") {
        if (ads) ads->ShowMoreGames();
    }
}

void InGameUIHandler::offerDoubleCoins(const engine::ObjectRef& button) {
    engine::GameObject* b = button.get();
    if (!b) return;
    b->setActive(true);
    // Shown after its page played in: it plays its own entry.
    if (auto* t = b->getComponent<TweenHandler>()) t->Call_Anim();
}

void InGameUIHandler::DoubleCoins() {
    // Checked again here because two videos can be started before the first one ends. The flag is
    // set before paying, so only the first pays.
    if (doubled_ || paidReward_ <= 0) return;
    doubled_ = true;
    StaticVariables::AddTotalCoins(paidReward_);
    engine::log::info("---- Reward doubled: " + std::to_string(paidReward_) + " more coins");
    setActive(mg_DoubleCoinsLC, false);
    setActive(mg_DoubleCoinsLF, false);
    // With 1400 paid before, another 1400 is added and the label shows 2800. The label belongs to
    // whichever outcome page is open.
    const std::string shown = std::to_string(paidReward_ * 2);
    setText(lcShown_ ? Text_TotalReward : Text_LFTotalReward, shown);
}

// ----- state

void InGameUIHandler::writeState(engine::StateWriter& w) const {
    w.set("mi_LevelReward", mi_LevelReward);
    w.set("mi_TimerReward", mi_TimerReward);
    w.set("mi_DamageReward", mi_DamageReward);
    w.set("mi_TotalReward", mi_TotalReward);
    w.set("mi_LFLevelReward", mi_LFLevelReward);
    w.set("mi_LFTotalReward", mi_LFTotalReward);
    engine::Image* fill = im_ReviveFill.get();
    w.set("im_ReviveFill", fill ? fill->fillAmount() : 0.f);
    engine::Image* health = im_HealthBar.get();
    w.set("im_HealthBar", health ? health->fillAmount() : 0.f);
    w.set("Obj_LC", shown(Obj_LC));
    w.set("Obj_LF", shown(Obj_LF));
    w.set("mg_Pause", shown(mg_Pause));
    w.set("mg_ReviveObj", reviveShown());
    w.set("mg_SurfaceHelp", shown(mg_SurfaceHelp));
    w.set("mg_UnderWaterHelp", shown(mg_UnderWaterHelp));
    w.set("mg_TimerPanel", shown(mg_TimerPanel));
    w.set("mg_BtnJump", shown(mg_BtnJump));
    w.set("YArrowsParent", shown(YArrowsParent));
    w.set("mg_TargetsObj", shown(mg_TargetsObj));
    std::vector<std::string> rows, names, counts;
    for (std::size_t r = 0; r < mg_TargetObjs.size(); ++r) {
        // Only visible rows are listed by name, while the texts are listed for every row object.
        // With two of six rows showing, the first list has two entries and the others six.
        if (shown(mg_TargetObjs[r])) rows.push_back(mg_TargetObjs[r]->name());
        names.push_back(textOf(Text_TaragetNames[r]));
        counts.push_back(textOf(Text_TargetCounts[r]));
    }
    w.set("mg_TargetObjs", rows);
    w.set("Text_TaragetNames", names);
    w.set("Text_TargetCounts", counts);
    w.set("TargetID", TargetID);
    w.set("Text_TotalTargetCount", textOf(Text_TotalTargetCount));
    w.set("Text_TargetPlacementInfo", textOf(Text_TargetPlacementInfo));
    w.set("Text_LevelReward", textOf(Text_LevelReward));
    w.set("Text_TimerReward", textOf(Text_TimerReward));
    w.set("Text_DamageReward", textOf(Text_DamageReward));
    w.set("Text_TotalReward", textOf(Text_TotalReward));
    w.set("Text_LFLevelReward", textOf(Text_LFLevelReward));
    w.set("Text_LFTotalReward", textOf(Text_LFTotalReward));
    w.set("_isTargetsopen", _isTargetsopen);
    w.set("MoveUp", MoveUp);
    w.set("MoveDown", MoveDown);
}

}  // namespace apex
