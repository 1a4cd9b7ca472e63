/*
 * Turns a JSON settings document, and the short texts for networks and player actions, into typed
 * values, and turns those values back into names. parseAdSettings walks the document once and
 * hands its numbers and flags to a Reader, which checks type and range before it writes into the
 * caller's settings. A bad entry does not stop the walk: it adds a line to one shared error list
 * and costs only itself.
 */
#include "platform/services/ads/AdSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine::ads {

// Anything that is neither IronSource nor Admob gets the Kestrel block. The reference points into
// this object, so writing through it changes the settings.
NetworkBehaviour& AdSettings::of(Network n) {
    return n == Network::IronSource ? ironSource : n == Network::Admob ? admob : kestrel;
}
// The cast only lets both overloads share one choice; nothing is written on the way, and the
// caller gets a const reference.
const NetworkBehaviour& AdSettings::of(Network n) const { return const_cast<AdSettings*>(this)->of(n); }

bool parseNetwork(std::string_view t, Network& out) {
    if (t == "ironsource" || t == "1") out = Network::IronSource;
    else if (t == "admob" || t == "2") out = Network::Admob;
    else if (t == "kestrel" || t == "3") out = Network::Kestrel;
    else return false;
    return true;
}

const char* networkName(Network n) {
    return n == Network::IronSource ? "ironsource" : n == Network::Admob ? "admob" : "kestrel";
}

const char* playerActionName(PlayerAction a) {
    return a == PlayerAction::Watch ? "watch" : a == PlayerAction::Close ? "close" : "human";
}

bool parsePlayerAction(std::string_view t, PlayerAction& out) {
    if (t == "watch") out = PlayerAction::Watch;
    else if (t == "close") out = PlayerAction::Close;
    else if (t == "human") out = PlayerAction::Human;
    else return false;
    return true;
}

namespace {

using nlohmann::json;

class Reader {
public:
    explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

    // Both ends of the range are allowed, and an absent key is no error. If out holds 3, a
    // close_after of 45 gives: close_after: expected a number from 0 to 30, got 45; the default 3
    // stays.
    void number(const json& obj, const char* key, const std::string& where, float lo, float hi, float& out) {
        if (!obj.contains(key)) return;
        const json& v = obj[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
            errors_.push_back(where + key + ": expected a number from " + fmt(lo) + " to " + fmt(hi) + ", got " +
                              v.dump() + "; the default " + fmt(out) + " stays");
            return;
        }
        out = v.get<float>();
    }
    void flag(const json& obj, const char* key, const std::string& where, bool& out) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_boolean()) {
            errors_.push_back(where + key + ": expected true or false, got " + obj[key].dump() + "; the default stays");
            return;
        }
        out = obj[key].get<bool>();
    }
    void unknownKeys(const json& obj, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) errors_.push_back(where + it.key() + ": unknown setting, ignored");
        }
    }

private:
    static std::string fmt(float f) {
        std::string s = std::to_string(f);
        // std::to_string gives six decimals: 0.500000 becomes 0.5 here, while 30.000000 keeps its
        // point until the next step takes it off.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    std::vector<std::string>& errors_;
};

}  // namespace

void parseAdSettings(std::string_view document, AdSettings& out, std::vector<std::string>& errors) {
    // The false turns exceptions off, so broken text comes back as a discarded value that the next
    // test catches.
    json doc = json::parse(document, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("not a JSON object; the built-in defaults stay");
        return;
    }
    Reader r(errors);
    r.unknownKeys(doc, "", {"seed", "player", "close_after", "video_seconds", "retry_seconds", "networks"});
    if (doc.contains("seed")) {
        // -1, 1.5 and a quoted 7 are all refused, and the seed stays as it was.
        if (doc["seed"].is_number_unsigned()) out.seed = doc["seed"].get<std::uint64_t>();
        else errors.push_back("seed: expected a whole number of 0 or more, got " + doc["seed"].dump());
    }
    if (doc.contains("player")) {
        const json& p = doc["player"];
        // The string test has to come first, because get throws on a value of another type.
        if (!p.is_string() || !parsePlayerAction(p.get<std::string>(), out.player))
            errors.push_back("player: expected \"watch\", \"close\" or \"human\", got " + p.dump() + "; the default stays");
    }
    r.number(doc, "close_after", "", 0, 30, out.closeAfter);
    r.number(doc, "video_seconds", "", 1, 120, out.videoSeconds);
    r.number(doc, "retry_seconds", "", 1, 600, out.retrySeconds);
    if (!doc.contains("networks")) return;
    const json& nets = doc["networks"];
    if (!nets.is_object()) {
        errors.push_back("networks: expected an object of networks");
        return;
    }
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        Network n;
        if (!parseNetwork(it.key(), n)) {
            errors.push_back("networks." + it.key() + ": unknown network (ironsource, admob, kestrel), ignored");
            continue;
        }
        if (!it->is_object()) {
            errors.push_back("networks." + it.key() + ": expected an object");
            continue;
        }
        const std::string where = "networks." + it.key() + ".";
        // A name and its code reach the same block. With both admob and 2 in the document the two
        // entries add up, and where they set the same key the one visited later wins.
        NetworkBehaviour& b = out.of(n);
        r.unknownKeys(*it, where, {"fill", "latency", "fail_load", "fail_show"});
        r.number(*it, "fill", where, 0, 1, b.fill);
        r.number(*it, "latency", where, 0, 60, b.latency);
        r.flag(*it, "fail_load", where, b.failLoad);
        r.flag(*it, "fail_show", where, b.failShow);
    }
}

}  // namespace engine::ads
