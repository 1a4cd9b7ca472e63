#pragma once
// How the local ad networks behave: per network how often a load fills, how
// long an answer takes, and whether loads or shows fail; what the player does
// with an ad on screen; how long pages last. Read from "ads.json" in the data
// folder (format in the README); every value has a default and a bad value
// falls back to it with an error line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ads {

struct NetworkBehaviour {
    float fill = 1.f;      // chance a load gets an ad, 0..1
    float latency = 0.5f;  // seconds from a request to its answer, 0..60
    bool failLoad = false; // every load fails with an error
    bool failShow = false; // every show fails
};

// What happens to an ad on screen when nobody clicks.
enum class PlayerAction {
    Watch,  // interstitial: closed once its close button shows; video: watched to the end, then closed
    Close,  // closed as soon as it can be: a video is closed early and earns nothing
    Human,  // nobody acts: a person (or the driver) clicks the close button
};

enum class Network { IronSource = 1, Admob = 2, Kestrel = 3 };

struct AdSettings {
    std::uint64_t seed = 0;  // 0: the run's seed
    PlayerAction player = PlayerAction::Watch;
    float closeAfter = 3.f;     // seconds before an interstitial's close button shows, 0..30
    float videoSeconds = 10.f;  // a rewarded video's length, 1..120
    float retrySeconds = 10.f;  // networks that load by themselves try again after this, 1..600
    NetworkBehaviour ironSource, admob, kestrel;

    NetworkBehaviour& of(Network n);
    const NetworkBehaviour& of(Network n) const;
};

// "ironsource", "admob", "kestrel" or the codes "1", "2", "3"; false otherwise.
bool parseNetwork(std::string_view text, Network& out);
const char* networkName(Network n);
const char* playerActionName(PlayerAction a);
bool parsePlayerAction(std::string_view text, PlayerAction& out);

// Reads a settings document over `out` (which holds the defaults). Every
// problem is one line in `errors`; what could be read is kept, the rest stays
// at its default. A document that is not JSON leaves `out` untouched.
void parseAdSettings(std::string_view document, AdSettings& out, std::vector<std::string>& errors);

}  // namespace engine::ads
