// The driver's commands for the local ad networks: how each one answers, what
// the player does with an ad on screen.
#include "app/Commands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ads/LocalAdService.h"

namespace apex {
namespace {

using engine::ads::LocalAdService;
using engine::ads::NetworkBehaviour;

// readArg compares the word letter for letter, so "AdMob" is refused before a handler runs. The
// names here also have to be ones that parseNetwork knows.
const Arg kNetwork = Arg::choice("NETWORK", {"ironsource", "admob", "kestrel"});

// Runs `change` on the named network's behaviour; a build without the local
// networks says so in the log and the script goes on.
CommandHandler onNetwork(std::function<void(NetworkBehaviour&, CommandCall&)> change) {
    // `change` is captured by value because the handler is kept in the command table long after
    // this call has returned.
    return [change](CommandCall& c) -> std::string {
        LocalAdService* ads = LocalAdService::of(c.engine());
        engine::ads::Network n;
        // `n` has no value until parseNetwork succeeds, so it is read only past this test.
        if (!ads || !engine::ads::parseNetwork(c.text(0), n)) {
            engine::log::error("ads: there are no local ad networks in this run");
            return "";
        }
        change(ads->settings().of(n), c);
        return "";
    };
}

// Closing and watching differ only in the member function, so that is the parameter. A text that
// comes back from it is logged, and the handler still returns "" so that the script goes on.
CommandHandler onPage(std::string (LocalAdService::*act)()) {
    return [act](CommandCall& c) -> std::string {
        LocalAdService* ads = LocalAdService::of(c.engine());
        const std::string trouble = ads ? (ads->*act)() : "ads: there are no local ad networks in this run";
        if (!trouble.empty()) engine::log::error(trouble);
        return "";
    };
}

// `ads fill` replaces the whole behaviour but carries the latency over: after `ads latency admob
// 2` and `ads fill-rate admob 0.3`, it gives a fill of 1 and still 2 seconds. The other network
// rows write one field each, so `ads nofill` leaves an earlier fail-load switched on.
const CommandRows adRows{{
    {"ads fill", {kNetwork}, "the network fills every load and shows (undoes nofill, fail-load, fail-show)",
     onNetwork([](NetworkBehaviour& b, CommandCall&) { b = NetworkBehaviour{1.f, b.latency, false, false}; })},
    {"ads nofill", {kNetwork}, "the network has no ad for any load", onNetwork([](NetworkBehaviour& b, CommandCall&) { b.fill = 0; })},
    {"ads fill-rate", {kNetwork, Arg::number("RATE", 0, 1)}, "the share of loads that get an ad",
     onNetwork([](NetworkBehaviour& b, CommandCall& c) { b.fill = static_cast<float>(c.number(1)); })},
    {"ads fail-load", {kNetwork}, "every load fails with an error", onNetwork([](NetworkBehaviour& b, CommandCall&) { b.failLoad = true; })},
    {"ads fail-show", {kNetwork}, "every show fails", onNetwork([](NetworkBehaviour& b, CommandCall&) { b.failShow = true; })},
    {"ads latency", {kNetwork, Arg::number("SECONDS", 0, 60)}, "seconds from a request to the network's answer",
     onNetwork([](NetworkBehaviour& b, CommandCall& c) { b.latency = static_cast<float>(c.number(1)); })},
    {"ads player", {Arg::choice("ACTION", {"watch", "close", "human"})},
     "what happens to an ad nobody clicks: watched to the end, closed at once, or left to clicks",
     [](CommandCall& c) -> std::string {
         // parsePlayerAction is handed the setting itself, and readArg has already limited the
         // word to the three choices.
         if (LocalAdService* ads = LocalAdService::of(c.engine()))
             engine::ads::parsePlayerAction(c.text(0), ads->settings().player);
         return "";
     }},
    {"ads close", {}, "close the ad on screen now (a video closed early earns nothing)", onPage(&LocalAdService::closePage)},
    {"ads watch", {}, "watch the ad on screen to its end, then close it", onPage(&LocalAdService::watchPage)},
}};

}  // namespace
}  // namespace apex
