// The driver's commands for the calendar clock and the local push service's tray.
#include "app/Commands.h"
#include "app/Driver.h"
#include "platform/core/Engine.h"
#include "platform/os/WallClock.h"
#include "platform/services/push/PushService.h"

namespace apex {
namespace {

using engine::WallClock;
using engine::push::PushService;

// Serves both tray commands; open picks which one. Returns an empty string once the call has been
// made, else a message that starts with the command's name. A run without a push service is read
// as an empty tray and gets the same message.
std::string onTray(CommandCall& c, bool open) {
    PushService* push = PushService::of(c.engine());
    const auto tray = push ? push->tray() : std::vector<engine::push::Notification>{};
    if (tray.empty()) return std::string(open ? "notification open" : "notification dismiss") + ": the tray is empty";
    // push cannot be null here: without a service the tray is the empty vector and the line above
    // has returned. The front entry is the one the commands call the oldest.
    if (open) push->open(tray.front().id);
    else push->dismiss(tray.front().id);
    return "";
}

const CommandRows engageRows{{
    {"clock set", {Arg::integer("EPOCH", 0, 253402300799)}, "the calendar clock reads EPOCH (seconds since 1970, UTC) from now on",
     [](CommandCall& c) -> std::string {
         WallClock* clock = WallClock::of(c.engine());
         if (!clock) return "clock set: this run has no calendar clock";
         // No frame is run here, unlike in clock advance.
         clock->set(c.integer(0));
         return "";
     }},
    {"clock advance", {Arg::number("HOURS", -876000, 876000)}, "move the calendar clock by HOURS (negative: back)",
     [](CommandCall& c) -> std::string {
         WallClock* clock = WallClock::of(c.engine());
         if (!clock) return "clock advance: this run has no calendar clock";
         // Hours become seconds and may be fractional or negative: -1.5 moves the clock back by
         // 5400.
         clock->advance(c.number(0) * 3600);
         c.driver().frames(1);  // due notifications are delivered at the frame's start
         return "";
     }},
    {"notification open", {}, "open the oldest notification in the tray, as the player tapping it",
     [](CommandCall& c) { return onTray(c, true); }},
    {"notification dismiss", {}, "swipe the oldest notification in the tray away",
     [](CommandCall& c) { return onTray(c, false); }},
}};

}  // namespace
}  // namespace apex
