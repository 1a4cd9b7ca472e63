#pragma once
// The level clock: counts the timer-attack limit down on the HUD and, at
// zero, opens the revive offer with time as the cause. It can also count up.
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace apex {

enum class e_TimeType : std::int32_t { Increment = 0, Decrement = 1 };
enum class e_TimeFormat : std::int32_t { SS = 0, SS_MS = 1, MM_SS = 2, MM_SS_MS = 3, Auto = 4 };

class TimerHandler : public engine::Component {
public:
    static TimerHandler* _instance;

    engine::Ref<engine::Text> Text_Timer;
    float TimeInSec = 0;
    e_TimeType m_TimeType = e_TimeType::Decrement;
    e_TimeFormat m_TimeFormat = e_TimeFormat::MM_SS;
    int min = 0;
    int Sec = 0;
    int MilliSec = 0;  // the last two digits of the rounded-up millisecond count
    bool TimerCanRun = false;

    void TimerDec();
    void TimerInc();
    void Update_TimeText();

    // The label for a split time in a format.
    static std::string FormatTime(e_TimeFormat format, int min, int Sec, int MilliSec);
    // min, Sec and MilliSec of a clock reading.
    void SplitTime(float seconds);
    // What the label shows now.
    std::string timeText() const;

    const char* stateName() const override { return "TimerHandler"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onRemoved() override;

private:
    std::string shown_;
};

}  // namespace apex
