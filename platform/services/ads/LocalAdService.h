#pragma once
// The three local ad networks of the desktop build behind the AdMob-, 
// IronSource- and Kestrel-style interfaces. They fill or do not, answer after
// a latency, fail to load or to show as AdSettings says, and show real
// full-screen pages (AdPage).
//
// Threads: every answer is produced on the service's worker and handed to
// the main thread through the engine's MainThreadQueue, due `latency` seconds
// of unscaled time after the request (answers to a show are due at once), so
// each event reaches the game at a frame boundary. Headless runs drain the
// queue deterministically: the same seed and script give the same events on
// the same frames. Fill decisions come from the service's own seeded random
// source, apart from the game's.
//
// While a page is up the game's time scale is 0 (the ad covers the game as an
// ad activity covers it on a phone) and the pause listener hears true; the
// scale comes back once the page's closing events have been delivered.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/ads/AdPage.h"
#include "platform/services/ads/AdSettings.h"
#include "platform/services/ads/AdmobSdk.h"
#include "platform/services/ads/IronSourceSdk.h"
#include "platform/services/ads/KestrelSdk.h"

namespace engine::ads {

class LocalAdmob;
class LocalIronSource;
class LocalKestrel;

class LocalAdService : public EngineSystem {
public:
    explicit LocalAdService(Engine& engine);
    ~LocalAdService() override;
    static LocalAdService* of(Engine& e) { return e.system<LocalAdService>(); }

    AdmobSdk& admob();
    IronSourceSdk& ironSource();
    KestrelSdk& kestrel();

    AdSettings& settings() { return settings_; }
    // Reads a settings file; a missing file keeps the defaults quietly, a bad
    // one keeps them with error lines. False when anything was wrong.
    bool loadSettingsFile(const std::string& path);
    // Reseeds the fill decisions.
    void seed(std::uint64_t s);

    // What the ads promote; chosen in turn.
    std::vector<AdCreative> creatives;
    // Heard with true when a page covers the game and false when it is gone.
    std::function<void(bool covered)> pauseListener;

    // Pages opened in this run.
    long pagesShown() const { return pagesShown_; }
    // The page on screen, or null.
    AdPage* page() const { return page_.get(); }
    // The driver's "ads close" / "ads watch": empty on success, else why not.
    std::string closePage();
    std::string watchPage();

    // `dump state`: settings and each network's state.
    void writeState(StateWriter& w) const;

    // ----- used by the local networks
    // Runs `event` on the main thread `delay` seconds of unscaled time from
    // now, after passing through the worker.
    void answer(float delay, std::function<void()> event);
    // True with the network's fill rate (and never when its loads fail).
    bool fills(Network n);
    // Opens a page; null when one is already up.
    AdPage* openPage(AdPageKind kind, Network n, std::function<void()> onFinished,
                     std::function<void(bool finished)> onClosed, std::function<void()> onInstall);
    Engine& engine() { return engine_; }

private:
    struct Job {
        MainThreadQueue::Ticket ticket;
        std::function<void()> event;
    };
    void work();
    void pageGone();

    Engine& engine_;
    AdSettings settings_;
    std::mt19937_64 rng_;
    std::unique_ptr<LocalAdmob> admob_;
    std::unique_ptr<LocalIronSource> ironSource_;
    std::unique_ptr<LocalKestrel> kestrel_;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Ref<AdPage> page_;
    float savedTimeScale_ = 1;
    std::size_t nextCreative_ = 0;
    long pagesShown_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine::ads
