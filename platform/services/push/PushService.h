#pragma once
// A local push service: the operations a phone's push SDK offers, kept in
// the save's database (table "push_messages") and delivered by the wall
// clock. A message due while the game runs goes to the received handler and
// into the tray (the game shows the tray as a banner); one that came due
// while the game was closed is in the tray at the next launch, marked missed.
// Opening a tray entry runs the opened handler once and takes it out.
// Every answer comes back through the engine's main-thread queue.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace engine {
class WallClock;
}

namespace engine::push {

struct Notification {
    long long id = 0;
    std::string body;
    std::map<std::string, std::string> data;  // the message's "data" document
    std::int64_t sendAfter = 0;                // universal seconds
    bool delivered = false;
    bool missed = false;                       // came due while the game was closed
};

// The message document: "contents" {"en"}, optional "data", "include_player_ids", "send_after".
struct Message {
    std::string contentsEn;
    std::optional<std::map<std::string, std::string>> data;
    std::vector<std::string> includePlayerIds;
    std::string sendAfter;  // long universal date-and-time text
};

enum class Display { None, InAppAlert, Notification };
enum class LogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };

class PushService : public EngineSystem {
public:
    using Handler = std::function<void(const Notification&)>;
    using IdsCallback = std::function<void(const std::string& userId, const std::string& pushToken)>;

    PushService(Engine& e, WallClock& clock);
    static PushService* of(Engine& e) { return e.system<PushService>(); }

    // ----- start-up: startInit, the handlers, endInit
    void startInit(const std::string& appId, const std::string& senderId);
    void handleNotificationReceived(Handler h) { received_ = std::move(h); }
    void handleNotificationOpened(Handler h) { opened_ = std::move(h); }
    // False with an error line when the ids are unusable; nothing is delivered then.
    bool endInit();
    void inFocusDisplaying(Display d) { display_ = d; }
    Display display() const { return display_; }
    void setLogLevel(LogLevel device, LogLevel alert) { deviceLog_ = device; alertLog_ = alert; }

    bool initialised() const { return initialised_; }
    const std::string& appId() const { return appId_; }
    const std::string& senderId() const { return senderId_; }
    bool permissionGranted() const { return initialised_; }
    bool subscribed() const { return initialised_ && !tokenless; }
    const std::string& userId() const { return userId_; }

    // Asynchronous, as on a phone; the token is empty when the device has none.
    void idsAvailable(IdsCallback cb);
    // The message's row and the writes of `with` (the caller's keys) are kept
    // together or not at all; the answer comes at the next frame.
    void postNotification(const Message& m, std::function<bool()> with, std::function<void(long long id)> onSuccess,
                          std::function<void(const std::string& error)> onFailure);
    // Runs the opened handler once; false for an id not in the tray.
    bool open(long long id);
    void dismiss(long long id);
    // Takes every delivered notification out of the tray.
    void clearGameNotifications();

    std::vector<Notification> tray() const;       // delivered, oldest first
    // The same without copies, into a list the caller keeps (for every-frame readers);
    // the pointers hold until the tray next changes.
    void trayInto(std::vector<const Notification*>& out) const;
    std::vector<Notification> scheduled() const;  // not yet due, soonest first
    // The device has no push token (a phone without the push transport).
    bool tokenless = false;

    void beforeFrame() override;

    static constexpr const char* kTable = "push_messages";

private:
    void load();
    void deliverDue(bool atLaunch);
    bool writeRow(const Notification& n, const std::function<bool()>& with = {});
    static std::string rowKey(long long id);

    Engine& engine_;
    WallClock& clock_;
    Handler received_, opened_;
    std::string appId_, senderId_, userId_;
    bool starting_ = false, initialised_ = false, firstCheck_ = true;
    Display display_ = Display::InAppAlert;
    LogLevel deviceLog_ = LogLevel::Warn, alertLog_ = LogLevel::None;
    std::map<long long, Notification> messages_;
    long long nextId_ = 1;
};

}  // namespace engine::push
