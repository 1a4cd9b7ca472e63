/*
 * Mirrors the push service's tray once a frame: the front notification fills the banner, and new
 * arrivals are passed to the desktop. Two ids carry the state, the one on the banner and the
 * highest already considered for the desktop. The click handlers act on the banner's id and leave
 * the panel alone; the next frame reads the tray again and redraws from it.
 */
#include "game/engagement/NotificationBanner.h"

#include "platform/core/GameObject.h"
#include "platform/core/StateWriter.h"
#include "platform/os/DesktopNotifier.h"
#include "platform/services/push/PushService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {

using engine::push::PushService;

void NotificationBanner::onFrame() {
    PushService* push = PushService::of(engine());
    tray_.clear();
    if (push) push->trayInto(tray_);
    engine::GameObject* panel = Panel.get();
    if (!panel) return;
    // One that comes due while the game runs also goes to the desktop, once;
    // what the tray held at launch (earlier runs, or missed) does not.
    engine::DesktopNotifier* desktop = engine::DesktopNotifier::of(engine());
    // On the first pass desktopStarted_ is still false, so what is there only raises desktopId_.
    // Later, with desktopId_ at 7, ids 8 and 9 are each sent once unless missed, leaving it at 9.
    for (const engine::push::Notification* n : tray_)
        if (n->id > desktopId_) {
            if (desktop && desktopStarted_ && !n->missed) desktop->notify("Apex Tide", n->body);
            desktopId_ = n->id;
        }
    desktopStarted_ = true;
    if (tray_.empty()) {
        if (panel->activeSelf()) panel->setActive(false);
        // Zero stands for no notification, which the click handlers test before they call the
        // service.
        shownId_ = 0;
        return;
    }
    const engine::push::Notification& n = *tray_.front();
    const double now = engine().time().unscaledTime();
    // Texts and start time are set only when the id changes; doing it each frame would keep the
    // banner up for good.
    if (n.id != shownId_) {
        shownId_ = n.id;
        shownSince_ = now;
        if (engine::Text* t = Title.get()) t->text = n.missed ? "APEX TIDE  ·  while you were away" : "APEX TIDE  ·  now";
        if (engine::Text* b = Body.get()) b->text = n.body;
        if (engine::Image* i = Icon.get()) i->sprite = n.data.count("coins") ? "ui_coin" : "ui_fin";
    }
    // One that came up at 100 s shows until just before 108 s. shownId_ stays set after that, so
    // the same one does not come up again.
    const bool up = now - shownSince_ < kHeadsUpSeconds;
    if (panel->activeSelf() != up) panel->setActive(up);
}

void NotificationBanner::OpenClick() {
    if (PushService* push = PushService::of(engine()); push && shownId_) push->open(shownId_);
}

void NotificationBanner::DismissClick() {
    if (PushService* push = PushService::of(engine()); push && shownId_) push->dismiss(shownId_);
}

void NotificationBanner::writeState(engine::StateWriter& w) const {
    engine::GameObject* panel = Panel.get();
    w.set("shown", panel && panel->activeInHierarchy());
    w.set("notification", static_cast<long>(shownId_));
    if (engine::Text* b = Body.get()) w.set("text", b->text);
}

}  // namespace apex
