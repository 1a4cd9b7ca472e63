/*
 * Keeps reminders scheduled ahead on the push service and pays coins when one that carries them is
 * opened. initBeaconLocally picks the ids and initBeaconWithDisID starts the service;
 * GetTimeNSetNotification then compares the stored end of the queue with the clock and decides how
 * many to add. SetNotification and post add them one at a time, each success callback starting the
 * next. lasttime is the slot the next reminder is counted from, so it has to be set before
 * SetNotification runs. The store carries the queue's end and the next text's index from launch to
 * launch.
 */
#include "game/engagement/NotificationController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/ads/AdManager.h"
#include "game/ads/CallbacksController.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/os/WallClock.h"
#include "platform/services/push/PushService.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

using engine::WallClock;
using engine::push::PushService;

NotificationController* NotificationController::instance = nullptr;
// Static, so instances share it and it outlives the component; it moves one interval on with each
// slot filled or found taken.
std::int64_t NotificationController::lasttime = 0;
std::int64_t NotificationController::currentTime = 0;

namespace {
constexpr std::int64_t kHour = 3600;
constexpr int kMaxDuration = 24 * 365;  // a year between reminders is already no reminder
constexpr int kMaxCount = 64;
}  // namespace

void NotificationController::onCreate() { instance = this; }

void NotificationController::onRemoved() {
    // A newer instance may have taken the pointer in its onCreate; only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

PushService* NotificationController::service() const { return PushService::of(engine()); }

std::int64_t NotificationController::now() const {
    WallClock* c = WallClock::of(engine());
    return c ? c->now() : 0;
}

void NotificationController::onFirstFrame() {
    engine::log::info("NotificationController: now " + WallClock::format(now()) + " UTC");
    if (PushService* s = service()) s->setLogLevel(engine::push::LogLevel::Verbose, engine::push::LogLevel::None);
}

// GetTimeNSetNotification divides by the result and takes a remainder with it, so zero must not
// get through.
int NotificationController::safeDuration() const {
    if (duration >= 1 && duration <= kMaxDuration) return duration;
    engine::log::error("NotificationController: duration " + std::to_string(duration) + " h is outside 1.." +
                       std::to_string(kMaxDuration) + "; reminders are 48 h apart");
    return 48;
}

// Zero is a valid setting: SetNotification returns at once for it and no reminder is queued.
int NotificationController::safeCount() const {
    if (TotalNotivationsCount >= 0 && TotalNotivationsCount <= kMaxCount) return TotalNotivationsCount;
    engine::log::error("NotificationController: TotalNotivationsCount " + std::to_string(TotalNotivationsCount) +
                       " is outside 0.." + std::to_string(kMaxCount) + "; one reminder is kept");
    return 1;
}

// The two reward lists run parallel to the texts by index. A list that is too short, an unknown
// kind or an amount of zero or less all give None, with coins left at 0.
NotificationController::RewardType NotificationController::rewardOf(std::size_t index, int* coins) const {
    *coins = 0;
    if (index >= RewardTypeList.size()) return RewardType::None;
    const int kind = RewardTypeList[index];
    if (kind == static_cast<int>(RewardType::None)) return RewardType::None;
    if (kind != static_cast<int>(RewardType::Coins)) {
        engine::log::error("NotificationController: reward kind " + std::to_string(kind) + " of reminder " +
                           std::to_string(index) + " is unknown; it pays nothing");
        return RewardType::None;
    }
    if (index >= RewardCoins.size() || RewardCoins[index] <= 0) {
        engine::log::error("NotificationController: coin reminder " + std::to_string(index) +
                           " has no positive amount in RewardCoins; it pays nothing");
        return RewardType::None;
    }
    *coins = RewardCoins[index];
    return RewardType::Coins;
}

// The index must already be within LocalNotifications, as it is not checked here; both callers
// fall back to 0 before calling.
engine::push::Message NotificationController::message(int index, const std::string& userId, std::int64_t at) const {
    const auto i = static_cast<std::size_t>(index);
    engine::push::Message m;
    m.contentsEn = LocalNotifications[i];
    int coins = 0;
    // The data is filled only for a paying reminder. The "coins" key has to match the one
    // HandleNotificationOpened looks for.
    if (rewardOf(i, &coins) == RewardType::Coins) m.data = std::map<std::string, std::string>{{"coins", std::to_string(coins)}};
    m.includePlayerIds = {userId};
    m.sendAfter = WallClock::formatLong(at);
    return m;
}

void NotificationController::initBeaconLocally() {
    if (started_) return;  // one decision a launch
    if (!BeaconAppID.empty()) {
        initBeaconWithDisID(BeaconAppID, GoogleProjectID);
        return;
    }
    // A configured BeaconAppID has already won at this point. Without an AdManager the category
    // counts as Action, which gives slot 0.
    const GameCategory cat = AdManager::instance ? AdManager::instance->Game_Category : GameCategory::Action;
    int slot = -1;
    switch (cat) {
        case GameCategory::Action:
        case GameCategory::Tapping:
        case GameCategory::Other: slot = 0; break;
        case GameCategory::Casual: slot = 1; break;
        case GameCategory::Driving: slot = 2; break;
        case GameCategory::Match3: slot = 3; break;
        case GameCategory::Racing: slot = 4; break;
        case GameCategory::Simulation: slot = 5; break;
    }
    // The slot is still -1 when the category holds a value that none of the cases name.
    if (slot < 0) {
        engine::log::error("NotificationController: no push id for game category " + std::to_string(static_cast<int>(cat)));
        return;
    }
    initBeaconWithDisID(FallbackAppIDs[static_cast<std::size_t>(slot)], FallbackSenderID);
}

void NotificationController::initBeaconWithDisID(const std::string& appID, const std::string& googleId) {
    PushService* s = service();
    if (!s) {
        engine::log::error("NotificationController: this run has no push service");
        return;
    }
    // Set only once a service is found, so a launch without one leaves initBeaconLocally free to
    // try again.
    started_ = true;
    s->startInit(appID, googleId);
    // The callbacks hold a Ref instead of the bare pointer, since the service may call them after
    // this component has gone.
    engine::Ref<NotificationController> self = this;
    s->handleNotificationReceived([self](const engine::push::Notification& n) {
        if (NotificationController* c = self.get()) c->HandleNotificationReceived(n);
    });
    s->handleNotificationOpened([self](const engine::push::Notification& n) {
        if (NotificationController* c = self.get()) c->HandleNotificationOpened(n);
    });
    // If the service fails to start, the queue and the stored times stay as they were.
    if (!s->endInit()) return;
    s->inFocusDisplaying(engine::push::Display::Notification);
    engine::log::info(std::string("NotificationController: permission ") + (s->permissionGranted() ? "granted" : "denied") +
                      ", subscribed " + (s->subscribed() ? "true" : "false") + ", user " + s->userId());
    GetTimeNSetNotification();
}

// Works out how far ahead the queue's end lies, in hours h, and picks a case: first run or h at or
// below 0 queues the full count from now, more than one interval ahead tops up, and anything
// between adds nothing.
void NotificationController::GetTimeNSetNotification() {
    engine::KeyValueStore* store = engine().store();
    if (!store) return;
    const int d = safeDuration();
    const int c = safeCount();
    const std::int64_t t = now();

    std::optional<std::int64_t> stored;
    // Only the presence of this key tells a first run from a later one; its text is not read.
    if (store->hasKey(kFirstTime)) {
        const std::string text = store->getString(keyy, "");
        stored = WallClock::parse(text);
        if (!stored) {
            // Rebuild from what the service still holds, so nothing is queued twice.
            PushService* s = service();
            const auto queue = s ? s->scheduled() : std::vector<engine::push::Notification>{};
            engine::log::error("NotificationController: the stored \"" + keyy + "\" '" + text.substr(0, 40) +
                               "' is not a time; going by the " + std::to_string(queue.size()) + " reminders still queued");
            // With nothing queued the end becomes now, so h is 0 below and a full queue is set.
            stored = queue.empty() ? t : queue.back().sendAfter;
        }
    }

    if (!stored) {
        engine::log::info("NotificationController: first run, scheduling " + std::to_string(c) + " reminders");
        store->setString(kFirstTime, "false");
        NoOfNotificationsToSet = c;
        lasttime = currentTime = t;
        // Stored before anything is posted: if the chain never gets going, the next launch finds
        // an end already past and tries the full count again.
        store->setString(keyy, WallClock::format(lasttime));
        SetNotification(c);
        return;
    }

    currentTime = t;
    // Negative once the last reminder's time has gone by.
    const double h = static_cast<double>(*stored - t) / kHour;
    lasttime = *stored;
    // The extra 1 is an hour of slack: with 3 reminders 48 h apart, an end more than 145 h ahead
    // is refused.
    if (h > static_cast<double>(c) * d + 1) {
        // Only a clock set back puts the queue's end further than the queue is long.
        engine::log::warn("NotificationController: the last reminder is " + std::to_string(static_cast<long long>(h)) +
                          " h ahead, more than the whole queue; the clock was set back, nothing is added");
        NoOfNotificationsToSet = 0;
        return;
    }
    // Worked through with c = 3, d = 48 and h = 60.4: r is 60, m is 12, extra is 36 and k is (144
    // - 60) / 48 = 1. lasttime comes to t + (48 * 2 - 36) h, which is t + 60 h.
    if (h / d > 1) {
        const long long r = static_cast<long long>(std::nearbyint(h));  // halves to even
        const long long m = r % d;
        const long long extra = m != 0 ? d - m : 0;
        // Counts the whole intervals that still fit. The hour of slack can make it negative, as
        // with c = 3, d = 1 and h = 4, which gives -1; the clamp turns that into 0.
        const long long k = std::clamp<long long>((static_cast<long long>(c) * d - static_cast<long long>(h)) / d, 0, c);
        NoOfNotificationsToSet = static_cast<int>(k);
        lasttime = t + (static_cast<std::int64_t>(d) * (c - k) - extra) * kHour;
        // New reminders go after the queue, never onto one of its slots.
        lasttime = std::max(lasttime, *stored);
        SetNotification(static_cast<int>(k));
    } else if (h <= 0) {
        // The first new reminder comes one interval from now, not from the old end, which could
        // put it in the past.
        NoOfNotificationsToSet = c;
        lasttime = currentTime = t;
        SetNotification(c);
    } else {
        // The end is at most one interval away, so the reminder still to come is left alone until
        // a later launch.
        NoOfNotificationsToSet = 0;
    }
}

// Starts or continues the chain. The user id arrives through a callback, so posting may happen
// after this returns; lasttime must not be changed in between.
void NotificationController::SetNotification(int NotificationsCount) {
    if (NotificationsCount <= 0) return;
    PushService* s = service();
    if (!s || !s->initialised()) return;
    if (LocalNotifications.empty()) {
        engine::log::error("NotificationController: there are no reminder texts; nothing is scheduled");
        return;
    }
    chainRunning_ = true;
    engine::Ref<NotificationController> self = this;
    s->idsAvailable([self, NotificationsCount](const std::string& userId, const std::string& pushToken) {
        NotificationController* c = self.get();
        if (!c) return;
        // An empty token means the device cannot be addressed, so the chain ends before anything
        // is posted or stored.
        if (pushToken.empty()) {
            engine::log::info("Error Device not recognised");
            c->chainRunning_ = false;
            return;
        }
        c->post(NotificationsCount, userId);
    });
}

// Fills the slot one interval after lasttime. The remaining count includes this one and is handed
// on until it runs out.
void NotificationController::post(int remaining, const std::string& userId) {
    PushService* s = service();
    engine::KeyValueStore* store = engine().store();
    if (!s || !store) return;
    const int d = safeDuration();
    nextTime = lasttime + static_cast<std::int64_t>(d) * kHour;
    const auto finish = [this, store] {
        store->setString(keyy, WallClock::format(lasttime));
        chainRunning_ = false;
    };
    if (nextTime <= now()) {
        engine::log::error("NotificationController: the next reminder would be in the past; the queue stops here");
        finish();
        return;
    }
    // A taken slot counts as one of those remaining but uses up no text, so the rotation stays in
    // step with what is really posted.
    for (const auto& n : s->scheduled())
        if (n.sendAfter == nextTime) {  // that slot is queued already
            lasttime = nextTime;
            if (remaining > 1) post(remaining - 1, userId);
            else finish();
            // Leaving here is essential: the recursive call has dealt with the rest, and going on
            // would post this slot as well.
            return;
        }

    // Read from the store each time so the texts carry on in turn across launches. An index left
    // over from a longer list starts again at 0.
    NotificationIndex = store->getInt(kLastUsedNotificationID, 0);
    if (NotificationIndex < 0 || static_cast<std::size_t>(NotificationIndex) >= LocalNotifications.size())
        NotificationIndex = 0;
    // The slot itself, so a reminder never drifts by the frames the chain took.
    const engine::push::Message m = message(NotificationIndex, userId, nextTime);

    // With three texts, index 1 is followed by 2, and index 2 by 0.
    const int following = (NotificationIndex + 1) > static_cast<int>(LocalNotifications.size()) - 1 ? 0 : NotificationIndex + 1;
    const std::string slot = WallClock::format(nextTime);
    engine::Ref<NotificationController> self = this;
    // The first callback saves the next index and this slot together and reports whether both
    // writes succeeded. It holds copies of the values, since the members can change before it
    // runs.
    s->postNotification(
        m, [store, following, slot] { return store->setInt(kLastUsedNotificationID, following) && store->setString(keyy, slot); },
        [self, remaining, userId](long long) {
            NotificationController* c = self.get();
            if (!c) return;
            c->GoToNextNotification();
            // Must come before the next SetNotification, because post counts the following slot
            // from lasttime; otherwise it would find the same slot again.
            lasttime = c->nextTime;
            if (remaining - 1 > 0) {
                c->SetNotification(remaining - 1);
            } else {
                if (engine::KeyValueStore* st = c->engine().store()) st->setString(keyy, WallClock::format(lasttime));
                c->chainRunning_ = false;
            }
        },
        [self](const std::string& error) {
            NotificationController* c = self.get();
            if (!c) return;
            engine::log::error("NotificationController: a reminder could not be posted: " + error);
            // lasttime still names the last slot that was filled, so the next launch goes on from
            // there and not from the failed one.
            if (engine::KeyValueStore* st = c->engine().store()) st->setString(keyy, WallClock::format(lasttime));
            c->chainRunning_ = false;
        });
}

// Wraps to the first text after the last and saves the result; after a normal post this is the
// same index that was stored with the slot.
void NotificationController::GoToNextNotification() {
    NotificationIndex += 1;
    if (NotificationIndex > static_cast<int>(LocalNotifications.size()) - 1) NotificationIndex = 0;
    if (engine::KeyValueStore* store = engine().store()) store->setInt(kLastUsedNotificationID, NotificationIndex);
}

// Receipt is only logged; coins are paid in HandleNotificationOpened.
void NotificationController::HandleNotificationReceived(const engine::push::Notification& n) {
    std::string data;
    for (const auto& [k, v] : n.data) data += " " + k + "=" + v;
    engine::log::info("Notification received: " + n.body + " (shown as a notification)" +
                      (data.empty() ? std::string() : ", data" + data));
}

void NotificationController::HandleNotificationOpened(const engine::push::Notification& result) {
    engine::log::info("Notification opened: " + result.body);
    if (result.data.empty()) {
        engine::log::info("Notification opened without additional data");
    } else if (auto it = result.data.find("coins"); it != result.data.end()) {
        int coins = 0;
        const std::string& v = it->second;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), coins);
        // The whole text has to be a number: "50" passes, while "50x" stops early, "+50" does not
        // parse and a value too large for an int sets the error code.
        if (ec != std::errc() || end != v.data() + v.size() || coins <= 0) {
            engine::log::error("Notification opened with coins '" + v.substr(0, 20) + "', which is not a positive whole number; nothing is paid");
        } else if (CallbacksController* cc = CallbacksController::instance) {
            cc->AddCoins(coins, RewardDescType::WatchVideo, apex::RewardType::Coins);
        }
    }
    // Runs whatever the data held, so a reminder with a bad amount or none at all is cleared too.
    if (PushService* s = service()) s->clearGameNotifications();
}

// Sends the next text TimeValue seconds from now, with negative values taken as now. It moves the
// text rotation on but leaves lasttime and the stored end of the queue alone.
void NotificationController::sendTestNotification(int TimeValue) {
    PushService* s = service();
    engine::KeyValueStore* store = engine().store();
    if (!s || !store || LocalNotifications.empty()) return;
    engine::Ref<NotificationController> self = this;
    s->idsAvailable([self, TimeValue](const std::string& userId, const std::string& token) {
        NotificationController* c = self.get();
        PushService* svc = c ? c->service() : nullptr;
        engine::KeyValueStore* st = c ? c->engine().store() : nullptr;
        if (!svc || !st) return;
        if (token.empty()) {
            engine::log::info("Error Device not recognised");
            return;
        }
        int i = st->getInt(kLastUsedNotificationID, 0);
        if (i < 0 || static_cast<std::size_t>(i) >= c->LocalNotifications.size()) i = 0;
        const engine::push::Message m = c->message(i, userId, c->now() + std::max(0, TimeValue));
        // The empty second argument takes the place of the save that post passes, so no slot is
        // recorded.
        svc->postNotification(
            m, {},
            [self](long long) {
                if (NotificationController* cc = self.get()) cc->GoToNextNotification();
            },
            [](const std::string& e) { engine::log::error("NotificationController: the test reminder failed: " + e); });
    });
}

// The stored time is the queue's end, so the result is negative while reminders lie ahead: 48 h to
// go gives -172800. An unreadable time also gives 0.
std::int64_t NotificationController::GetFromLastTimer() const {
    engine::KeyValueStore* store = engine().store();
    if (!store || !store->hasKey(keyy)) return 0;
    const auto t = WallClock::parse(store->getString(keyy, ""));
    return t ? now() - *t : 0;
}

void NotificationController::writeState(engine::StateWriter& w) const {
    w.set("started", started_);
    w.set("NotificationIndex", NotificationIndex);
    w.set("lasttime", WallClock::format(lasttime));
    w.set("currentTime", WallClock::format(currentTime));
    w.set("nextTime", WallClock::format(nextTime));
    w.set("NoOfNotificationsToSet", NoOfNotificationsToSet);
    w.set("duration", duration);
    w.set("TotalNotivationsCount", TotalNotivationsCount);
    std::vector<std::string> queued, tray;
    if (PushService* s = service()) {
        w.set("userId", s->userId());
        for (const auto& n : s->scheduled()) queued.push_back(std::to_string(n.id) + " " + WallClock::format(n.sendAfter) + " " + n.body);
        for (const auto& n : s->tray()) tray.push_back(std::to_string(n.id) + (n.missed ? " missed " : " ") + n.body);
    }
    w.set("scheduled", queued);
    w.set("tray", tray);
    if (engine::KeyValueStore* store = engine().store()) {
        w.set("NotificationTime", store->getString(keyy, ""));
        w.set("LastUsedNotificationID", store->getInt(kLastUsedNotificationID, 0));
    }
}

}  // namespace apex
