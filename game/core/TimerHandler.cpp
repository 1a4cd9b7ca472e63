/*
 * Runs the level clock from onFrame: each frame changes TimeInSec by the frame time, splits it
 * into whole display numbers and writes the label. TimerCanRun gates both directions, and
 * TimeInSec must be above zero for the clock to move. In the other game modes onFirstFrame leaves
 * both fields alone.
 */
#include "game/core/TimerHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/StaticVariables.h"
#include "platform/core/StateWriter.h"

namespace apex {

TimerHandler* TimerHandler::_instance = nullptr;

void TimerHandler::onCreate() {
    _instance = this;
    bind("TimerDec", &TimerHandler::TimerDec);
    bind("TimerInc", &TimerHandler::TimerInc);
    bind("Update_TimeText", &TimerHandler::Update_TimeText);
}

void TimerHandler::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

void TimerHandler::onFirstFrame() {
    if (StaticVariables::m_GameMode != e_GameMode::TimerAttack) return;
    GameManager* gm = GameManager::_instance;
    if (LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr) TimeInSec = level->mf_LevelTime;
    // Until the surface help has been closed its button starts the clock.
    if (StaticVariables::_iHelpDone == 1) TimerCanRun = true;
}

void TimerHandler::onFrame() {
    if (m_TimeType == e_TimeType::Decrement)
        TimerDec();
    else
        TimerInc();
}

// Seconds are rounded up, so a countdown reads zero only when the time is really out. For 59.25 s,
// whole is 60, giving min 1 and Sec 0; MilliSec is 59250 % 100 = 50.
void TimerHandler::SplitTime(float seconds) {
    // The step that crosses zero would show a negative remainder and leave it
    // on the label for good: show the clock at zero instead.
    const float t = std::max(seconds, 0.f);
    const int whole = static_cast<int>(std::ceil(t));
    min = whole / 60;
    Sec = whole % 60;
    MilliSec = static_cast<int>(std::ceil(t * 1000.f)) % 100;
}

// The frame that crosses zero still draws the label, at 0; the expiry is handled by the next call,
// in the second branch.
void TimerHandler::TimerDec() {
    if (TimeInSec > 0) {
        if (!TimerCanRun) return;
        TimeInSec -= engine().time().deltaTime();
        SplitTime(TimeInSec);
        Update_TimeText();
    } else if (TimerCanRun) {
        // Cleared first, so the revive offer opens once and not on every later frame. A new run
        // needs both TimeInSec above zero and TimerCanRun set.
        TimerCanRun = false;
        if (GameManager* gm = GameManager::_instance) gm->_isTimeBasedLF = true;
        if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->Call_Revive();
    }
}

// Counting up has to start above zero: at 0 the clock is switched off instead.
void TimerHandler::TimerInc() {
    if (TimeInSec > 0) {
        if (!TimerCanRun) return;
        TimeInSec += engine().time().deltaTime();
        SplitTime(TimeInSec);
        Update_TimeText();
    } else {
        TimerCanRun = false;
    }
}

std::string TimerHandler::FormatTime(e_TimeFormat format, int min, int Sec, int MilliSec) {
    char buf[48];
    switch (format) {
        case e_TimeFormat::SS: std::snprintf(buf, sizeof buf, "%02d", Sec); break;
        case e_TimeFormat::SS_MS: std::snprintf(buf, sizeof buf, "%02d:%ds", Sec, MilliSec); break;
        case e_TimeFormat::MM_SS: std::snprintf(buf, sizeof buf, "%02d:%02d", min, Sec); break;
        case e_TimeFormat::MM_SS_MS: std::snprintf(buf, sizeof buf, "%02d:%02d:%ds", min, Sec, MilliSec); break;
        case e_TimeFormat::Auto:
            // 75 s has min 1 and shows minutes; 45 s has min 0 and leaves them out. The nested
            // call gets a concrete format, so it goes one level deep.
            return FormatTime(min > 0 ? e_TimeFormat::MM_SS_MS : e_TimeFormat::SS_MS, min, Sec, MilliSec);
        default: return FormatTime(e_TimeFormat::MM_SS, min, Sec, MilliSec);
    }
    return buf;
}

void TimerHandler::Update_TimeText() {
    shown_ = FormatTime(m_TimeFormat, min, Sec, MilliSec);
    if (engine::Text* label = Text_Timer.get()) label->text = shown_;
}

// The label's own text wins, as other code can write to it; shown_ stands in when there is no
// label.
std::string TimerHandler::timeText() const {
    if (engine::Text* label = Text_Timer.get()) return label->text;
    return shown_;
}

void TimerHandler::writeState(engine::StateWriter& w) const {
    w.set("TimeInSec", TimeInSec);
    w.set("TimerCanRun", TimerCanRun);
    w.set("min", min);
    w.set("Sec", Sec);
    w.set("MilliSec", MilliSec);
    w.set("Text_Timer", timeText());
}

}  // namespace apex
