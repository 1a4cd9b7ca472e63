#pragma once
// The push service's tray as the game shows it: a banner at the top of the
// screen with the oldest notification, tapped to open it or swiped away
// with its close button. One that came while the game was closed says so; one
// that comes while it runs also goes to the desktop's notification service.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
class Text;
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

    void onFrame() override;
    const char* stateName() const override { return "NotificationBanner"; }
    void writeState(engine::StateWriter& w) const override;

private:
    long long shownId_ = 0;
    long long desktopId_ = 0;  // the newest one the desktop has been told of, or skipped
    bool desktopStarted_ = false;
};

}  // namespace apex
