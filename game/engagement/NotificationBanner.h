#pragma once
// The push service's tray as the game shows it: a banner at the top of the
// screen with the oldest notification, tapped to open it or swiped away
// with its close button. One that came while the game was closed says so; one
// that comes while it runs also goes to the desktop's notification service.
// Like a phone's heads-up it shows for a few seconds, then leaves the screen
// (the HUD and the pages' top buttons) to the player; it stays in the tray.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
class Text;
namespace push {
struct Notification;
}
}

namespace apex {

class NotificationBanner : public engine::Component {
public:
    engine::ObjectRef Panel;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Body;
    engine::Ref<engine::Image> Icon;  // a coin for a reminder that pays, else the fin

    void OpenClick();
    void DismissClick();
    long long shownId() const { return shownId_; }
    static constexpr double kHeadsUpSeconds = 8;  // of real time, paused or not

    void onFrame() override;
    const char* stateName() const override { return "NotificationBanner"; }
    void writeState(engine::StateWriter& w) const override;

private:
    long long shownId_ = 0;
    double shownSince_ = 0;  // unscaled time the current one came up
    std::vector<const engine::push::Notification*> tray_;  // read each frame, kept to spare the copies
    long long desktopId_ = 0;  // the newest one the desktop has been told of, or skipped
    bool desktopStarted_ = false;
};

}  // namespace apex
