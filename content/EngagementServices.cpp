#include "content/EngagementServices.h"

#include "content/MenuKit.h"
#include "game/engagement/NotificationBanner.h"
#include "game/engagement/NotificationController.h"
#include "game/remote/XMLReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace apex {

namespace {

// The local push service needs no network: when the remote configuration could
// not be reached (offline, or the fetch failed) it starts no push, so the
// reminders start here on the built-in ids once the reader has given up.
class LocalPushStart : public engine::Component {
public:
    void onFrame() override {
        NotificationController* n = NotificationController::instance;
        XMLReader* reader = XMLReader::instance;
        if (!n || n->started()) {
            setEnabled(false);
            return;
        }
        if (!reader) return;
        const std::string& s = reader->categoryState();
        if (s == "skipped" || s == "failed") {
            engine::log::info("NotificationController: no configuration reached; reminders start on the built-in ids");
            n->initBeaconLocally();
            setEnabled(false);
        }
    }
};

void configureReminders(NotificationController& n) {
    n.LocalNotifications = {
        "The beach is packed again. Time to hunt!",
        "Your shark is hungry: come back for 100 free coins!",
        "Divers spotted in the deep. Dive in!",
        "250 coins are waiting for you in the water!",
    };
    n.RewardTypeList = {0, 1, 0, 1};
    n.RewardCoins = {0, 100, 0, 250};
    n.duration = 48;
    n.TotalNotivationsCount = 3;
}

void buildBanner(engine::Engine& e, engine::GameObject& canvas) {
    MenuKit k(e);
    engine::GameObject& holder = k.node("NotificationBanner", canvas, ui::kCentre, {0, 0}, {10, 10}).gameObject();
    auto& banner = holder.addComponent<NotificationBanner>();
    engine::Ref<NotificationBanner> ref = &banner;
    // A light rim so the banner stands out over the navy pages.
    engine::GameObject& panel = k.panel("Notification_Panel", holder, ui::kCentre, {0, 270}, {928, 140}, ui::kTeal).gameObject();
    engine::GameObject& face = k.panel("Notification_Face", panel, ui::kCentre, {0, 0}, {920, 132}, ui::kNavySolid).gameObject();
    k.panel("Notification_Rim", face, ui::kCentre, {-454, 0}, {12, 132}, ui::kGold).raycastTarget = false;
    auto& icon = k.panel("Notification_Icon", face, ui::kCentre, {-390, 0}, {84, 84}, ui::kWhite);
    icon.sprite = "ui_coin";
    icon.raycastTarget = false;
    auto& title = k.label("Notification_Title", face, {-60, 34}, {560, 34}, "APEX TIDE", 22, ui::kGold, true, ui::kCentre);
    title.alignment = engine::TextAnchor::MiddleLeft;
    auto& body = k.label("Notification_Body", face, {-60, -14}, {560, 60}, "", 28, ui::kWhite, false, ui::kCentre);
    body.alignment = engine::TextAnchor::MiddleLeft;
    k.button("Btn_NotificationOpen", face, ui::kCentre, {330, 0}, {150, 72}, "OPEN", ui::kGreen, [ref] {
        if (NotificationBanner* b = ref.get()) b->OpenClick();
    }, 28, 0.f, false);
    k.button("Btn_NotificationClose", face, ui::kCentre, {436, 44}, {44, 44}, "X", ui::kRed, [ref] {
        if (NotificationBanner* b = ref.get()) b->DismissClick();
    }, 22, 0.f, false);
    banner.Panel = &panel;
    banner.Title = &title;
    banner.Body = &body;
    panel.setActive(false);
}

}  // namespace

void buildEngagement(engine::Engine& e, engine::GameObject& root, engine::GameObject& canvas) {
    auto& reminders = root.addComponent<NotificationController>();
    configureReminders(reminders);
    // The remote configuration gives the push ids and starts the reminders once it has read, or failed to read, its documents.
    XMLReader::SetPushIdentifiers = [](const std::string& appId, const std::string& senderId) {
        if (NotificationController* n = NotificationController::instance) {
            n->BeaconAppID = appId;
            n->GoogleProjectID = senderId;
        }
    };
    XMLReader::StartPush = [] {
        if (NotificationController* n = NotificationController::instance) n->initBeaconLocally();
    };
    root.addComponent<LocalPushStart>();
    buildBanner(e, canvas);
}

}  // namespace apex
