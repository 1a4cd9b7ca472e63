/*
 * Schedules messages for this device and hands each over once its time has come. One map holds the
 * scheduled messages and the tray together, and the delivered flag alone tells them apart.
 * Start-up records the ids, derives the device id, reads the saved rows and puts overdue messages
 * in the tray; after that a check before each frame delivers what has come due. A post is written
 * to the store before it enters the map, and opening, dismissing or clearing removes entries from
 * both. Post results and ids go through the main-thread queue, while the received and opened
 * handlers are called directly.
 */
#include "platform/services/push/PushService.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/os/WallClock.h"

namespace engine::push {
namespace {

// Accepts bytes 33 to 126, so punctuation passes but spaces, control characters and non-ASCII text
// do not.
bool usableId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char ch : id)
        if (ch <= ' ' || ch >= 127) return false;
    return true;
}

std::string guidFrom(std::size_t a, std::size_t b) {
    char buf[40];
    // Low bits go first: a = 0x1122334455667788 and b = 0x99aabbccddeeff00 give
    // "55667788-3344-1122-ff00-99aabbccddee". That is 36 characters plus the terminator. No
    // version or variant bits are set, so it only has the shape of a GUID.
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a & 0xffffffffu),
                  static_cast<unsigned>((a >> 32) & 0xffffu), static_cast<unsigned>((a >> 48) & 0xffffu),
                  static_cast<unsigned>(b & 0xffffu), static_cast<unsigned long long>((b >> 16) & 0xffffffffffffull));
    return buf;
}

}  // namespace

PushService::PushService(Engine& e, WallClock& clock) : engine_(e), clock_(clock) {}

// Writing and removing must build the same key: id 42 is "000000000042". load reads the number
// back with stoll, which ignores the padding.
std::string PushService::rowKey(long long id) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%012lld", id);
    return buf;
}

// Only records the ids; they are checked in endInit.
void PushService::startInit(const std::string& appId, const std::string& senderId) {
    appId_ = appId;
    senderId_ = senderId;
    starting_ = true;
}

bool PushService::endInit() {
    if (!starting_) {
        log::error("push: endInit without startInit");
        return false;
    }
    // Cleared before the ids are checked, so another attempt after a failure has to begin with
    // startInit again.
    starting_ = false;
    if (!usableId(appId_) || !usableId(senderId_)) {
        log::error("push: the application id '" + appId_.substr(0, 40) + "' or sender id '" + senderId_.substr(0, 40) +
                   "' cannot be used; no notifications this run");
        return false;
    }
    // The device's id stays the same for one save and one application.
    const std::string where = engine_.store() ? engine_.store()->file().string() : std::string("memory");
    // The id is not saved but worked out again on each start from the application id, the sender
    // id and the path of the save's file. postNotification accepts only messages addressed to it.
    userId_ = guidFrom(std::hash<std::string>{}(appId_ + "|" + where), std::hash<std::string>{}(where + "|" + senderId_));
    initialised_ = true;
    load();
    // Runs before the log line so that overdue messages are already counted in the tray and not as
    // scheduled.
    deliverDue(true);
    log::info("push: ready for " + appId_ + ", device " + userId_ + ", " + std::to_string(scheduled().size()) +
              " scheduled, " + std::to_string(tray().size()) + " in the tray");
    return true;
}

void PushService::load() {
    messages_.clear();
    KeyValueStore* store = engine_.store();
    if (!store) return;
    for (const auto& row : store->rows(kTable)) {
        const auto j = nlohmann::json::parse(row.body, nullptr, false);
        long long id = 0;
        try {
            id = std::stoll(row.key);
        } catch (...) {
        }
        // An unparsable key leaves id at 0 and is rejected here, as real ids start at 1. The
        // object test comes first because contains and value are meant for objects.
        if (id <= 0 || !j.is_object() || !j.contains("send_after") || !j["send_after"].is_number_integer() ||
            !j.value("body", nlohmann::json()).is_string()) {
            log::error("push: the saved notification '" + row.key.substr(0, 20) + "' is damaged; it is skipped");
            continue;
        }
        Notification n;
        n.id = id;
        n.body = j["body"].get<std::string>();
        n.sendAfter = j["send_after"].get<std::int64_t>();
        n.delivered = j.value("delivered", false);
        n.missed = j.value("missed", false);
        // Values that are not strings are kept as their JSON text, so the number 5 becomes "5".
        if (j.contains("data") && j["data"].is_object())
            for (const auto& [k, v] : j["data"].items()) n.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
        messages_[id] = std::move(n);
        // Stays above every id taken in, so a new post does not overwrite one of those messages.
        nextId_ = std::max(nextId_, id + 1);
    }
}

// Returns false when the row or `with` fails; `with` runs only after the row has been put. Without
// a store there is nothing to write, so it returns true and `with` is not called.
bool PushService::writeRow(const Notification& n, const std::function<bool()>& with) {
    nlohmann::json j = {{"body", n.body}, {"send_after", n.sendAfter}, {"delivered", n.delivered}, {"missed", n.missed}};
    if (!n.data.empty()) j["data"] = n.data;
    KeyValueStore* store = engine_.store();
    if (!store) return true;
    const std::string body = j.dump();
    return store->writeTogether([&] { return store->putRow(kTable, rowKey(n.id), body) && (!with || with()); });
}

void PushService::deliverDue(bool atLaunch) {
    const std::int64_t now = clock_.now();
    for (auto& [id, n] : messages_) {
        // A message is due at its exact second: with now at 1000, one for 1000 is delivered and
        // one for 1001 waits. Messages due in the same check go in id order, not by time.
        if (n.delivered || n.sendAfter > now) continue;
        // The flags are set before the row is written, so the saved row records the delivery and
        // the next launch does not repeat it.
        n.delivered = true;
        n.missed = atLaunch;
        writeRow(n);
        // Messages found overdue at launch skip the received handler and only appear in the tray.
        if (!atLaunch && received_) received_(n);
    }
}

void PushService::beforeFrame() {
    if (initialised_) deliverDue(false);
}

void PushService::idsAvailable(IdsCallback cb) {
    // Copied now, so the callback sees the ids as they were at the call; before endInit has
    // succeeded both are empty.
    const std::string user = userId_, token = initialised_ && !tokenless ? "local-" + userId_ : std::string();
    engine_.mainThread().post([cb = std::move(cb), user, token] { cb(user, token); });
}

void PushService::postNotification(const Message& m, std::function<bool()> with, std::function<void(long long)> onSuccess,
                                   std::function<void(const std::string&)> onFailure) {
    std::string error;
    const auto due = clock_.parseLong(m.sendAfter);
    // The first failing test gives the error. Initialisation is tested before the recipient
    // because userId_ is still empty until then. A date in the past is accepted, and the next
    // frame's check delivers it.
    if (!initialised_) error = "the service is not initialised";
    else if (m.includePlayerIds.size() != 1 || m.includePlayerIds[0] != userId_) error = "the message is not for this device";
    else if (m.contentsEn.empty()) error = "the message has no text";
    else if (!due) error = "\"send_after\" = \"" + m.sendAfter.substr(0, 60) + "\" is not a date";

    Notification n;
    if (error.empty()) {
        n.id = nextId_;
        n.body = m.contentsEn;
        n.sendAfter = *due;
        if (m.data) n.data = *m.data;
        if (writeRow(n, with)) {
            // The id is used up only when the write succeeds; after a failure the next post takes
            // the same one.
            ++nextId_;
            messages_[n.id] = n;
        } else {
            error = "the message could not be saved";
        }
    }
    if (error.empty()) {
        engine_.mainThread().post([cb = std::move(onSuccess), id = n.id] {
            if (cb) cb(id);
        });
    } else {
        engine_.mainThread().post([cb = std::move(onFailure), error] {
            if (cb) cb(error);
        });
    }
}

bool PushService::open(long long id) {
    auto it = messages_.find(id);
    // A message that is still scheduled cannot be opened, even with a valid id.
    if (it == messages_.end() || !it->second.delivered) return false;
    // Out of the save first: a second open of the same notification finds nothing.
    Notification n = std::move(it->second);
    messages_.erase(it);
    if (KeyValueStore* store = engine_.store()) store->removeRow(kTable, rowKey(id));
    if (opened_) opened_(n);
    return true;
}

// Removes a tray entry without running the opened handler. It ignores a scheduled message, so it
// cannot be used to cancel one.
void PushService::dismiss(long long id) {
    auto it = messages_.find(id);
    if (it == messages_.end() || !it->second.delivered) return;
    messages_.erase(it);
    if (KeyValueStore* store = engine_.store()) store->removeRow(kTable, rowKey(id));
}

void PushService::clearGameNotifications() {
    std::vector<long long> gone;
    for (auto it = messages_.begin(); it != messages_.end();) {
        if (it->second.delivered) {
            gone.push_back(it->first);
            it = messages_.erase(it);
        } else {
            ++it;
        }
    }
    KeyValueStore* store = engine_.store();
    if (!store || gone.empty()) return;
    // The rows go as one group, and the first removal that fails ends it with false. Nothing is
    // started when the tray was empty.
    store->writeTogether([&] {
        for (long long id : gone)
            if (!store->removeRow(kTable, rowKey(id))) return false;
        return true;
    });
}

// The map is ordered by id, so entries come in the order they were posted: id 1 due at 500
// precedes id 2 due at 300.
std::vector<Notification> PushService::tray() const {
    std::vector<Notification> out;
    for (const auto& [id, n] : messages_)
        if (n.delivered) out.push_back(n);
    return out;
}

// Map entries do not move when others are added, so the pointers survive a new post; removing an
// entry invalidates the pointer to it.
void PushService::trayInto(std::vector<const Notification*>& out) const {
    out.clear();
    for (const auto& [id, n] : messages_)
        if (n.delivered) out.push_back(&n);
}

std::vector<Notification> PushService::scheduled() const {
    std::vector<Notification> out;
    for (const auto& [id, n] : messages_)
        if (!n.delivered) out.push_back(n);
    // The stable sort keeps messages with equal times in id order, which is also the order
    // deliverDue hands them over.
    std::stable_sort(out.begin(), out.end(), [](const Notification& a, const Notification& b) { return a.sendAfter < b.sendAfter; });
    return out;
}

}  // namespace engine::push
