/*
 * Plays the part of three ad networks inside the engine. A load is decided when it is requested;
 * its event is booked through answer, which takes a main-thread ticket and queues the event, and
 * the worker thread passes it on to the engine's main-thread queue. Shows go through openPage,
 * which allows one page at a time across all networks, stops the game's time and tells the pause
 * listener. The networks share the service's settings and random generator, so the order of their
 * requests affects which loads fill.
 */
#include "platform/services/ads/LocalAdService.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/os/LinkOpener.h"

namespace engine::ads {

namespace {

// An event nobody assigned is an empty std::function, and calling that would throw, so it is
// skipped.
template <class F, class... A>
void fire(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

enum class Outcome { Fill, NoFill, Error };

}  // namespace

// Decides a load's outcome on the main thread (so the seeded order of
// decisions is the order of requests) and delivers it after the latency.
class LocalNetwork {
public:
    LocalNetwork(LocalAdService& s, Network n) : s_(s), n_(n) {}
    const NetworkBehaviour& behaviour() const { return s_.settings().of(n_); }
    // A failing or offline network returns before fills is asked, so it takes no number from the
    // shared generator. Being online counts at the moment of the request, not when the answer
    // arrives.
    Outcome decide() {
        if (behaviour().failLoad || !s_.engine().online()) return Outcome::Error;
        return s_.fills(n_) ? Outcome::Fill : Outcome::NoFill;
    }
    void say(const std::string& line) { log::info(std::string("[") + networkName(n_) + "] " + line); }

protected:
    // An AdMob-style load: decided now, answered after the latency with the
    // object's loaded or failed event; `state` becomes `loaded` or `idle` again.
    template <class Sdk, class State>
    void answerLoad(Sdk& sdk, State& state, State loaded, State idle) {
        const Outcome o = decide();
        // The sdk and state references point into the network object, so alive is tested before
        // either is used. The state changes before the event fires: a handler that asks IsLoaded
        // sees the new value, and after a failure it can call LoadAd again at once.
        s_.answer(behaviour().latency, [&sdk, &state, alive = alive_, o, loaded, idle] {
            if (!*alive) return;
            if (o == Outcome::Fill) {
                state = loaded;
                fire(sdk.OnAdLoaded);
            } else {
                state = idle;
                fire(sdk.OnAdFailedToLoad, std::string(o == Outcome::NoFill ? "No fill" : "Internal error"));
            }
        });
    }

    LocalAdService& s_;
    Network n_;
    // Booked answers hold their own copy of this pointer, so the flag can still be read once the
    // network object is gone. Setting it to false turns those answers into no-ops.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ----- AdMob

class LocalAdmobInterstitial : public AdmobInterstitial, LocalNetwork {
public:
    explicit LocalAdmobInterstitial(LocalAdService& s) : LocalNetwork(s, Network::Admob) {}
    ~LocalAdmobInterstitial() override { *alive_ = false; }

    void LoadAd(const AdRequest&) override {
        // One object gives one ad: a call while loading, loaded or used is ignored without an
        // event. Only a failed load leads back to Idle.
        if (state_ != State::Idle) return;
        state_ = State::Loading;
        answerLoad(*this, state_, State::Loaded, State::Idle);
    }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override {
        if (state_ != State::Loaded) {
            say("interstitial show ignored: not loaded");
            return;
        }
        // Used is final and is set before the show is tried, so a failed show also spends the ad
        // and the game needs a new object.
        state_ = State::Used;
        auto closed = [this, alive = alive_] {
            if (*alive) fire(OnAdClosed);
        };
        if (behaviour().failShow || !s_.openPage(AdPageKind::Interstitial, n_, nullptr,
                                                 [this, closed](bool) { s_.answer(0, closed); },
                                                 [this, alive = alive_] {
                                                     s_.answer(0, [this, alive] {
                                                         if (*alive) fire(OnAdLeavingApplication);
                                                     });
                                                 })) {
            say("interstitial failed to show");
            // A failed show has no event of its own here; the game hears only OnAdClosed, without
            // OnAdOpening before it.
            s_.answer(0, closed);
            return;
        }
        s_.answer(0, [this, alive = alive_] {
            if (*alive) fire(OnAdOpening);
        });
    }
    void Destroy() override {
        *alive_ = false;
        state_ = State::Used;
    }

private:
    enum class State { Idle, Loading, Loaded, Used };
    State state_ = State::Idle;
};

class LocalAdmobVideo : public AdmobRewardBasedVideo, LocalNetwork {
public:
    explicit LocalAdmobVideo(LocalAdService& s) : LocalNetwork(s, Network::Admob) {}
    ~LocalAdmobVideo() override { *alive_ = false; }

    void LoadAd(const AdRequest&, const std::string&) override {
        if (state_ == State::Loading || state_ == State::Shown) return;
        // An ad already loaded is announced again, so a caller waiting for OnAdLoaded still gets
        // its answer. While loading or shown, the call is dropped without an event.
        if (state_ == State::Loaded) {
            s_.answer(0, [this, alive = alive_] {
                if (*alive) fire(OnAdLoaded);
            });
            return;
        }
        state_ = State::Loading;
        answerLoad(*this, state_, State::Loaded, State::Idle);
    }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override {
        if (state_ != State::Loaded) {
            say("rewarded video show ignored: not loaded");
            return;
        }
        auto later = [this](auto member) {
            s_.answer(0, [this, alive = alive_, member] {
                if (*alive) fire(this->*member);
            });
        };
        auto closed = [this] {
            s_.answer(0, [this, alive = alive_] {
                if (!*alive) return;
                // Idle comes before the event so that an OnAdClosed handler can call LoadAd right
                // away; in Shown that call would be ignored.
                state_ = State::Idle;
                fire(OnAdClosed);
            });
        };
        state_ = State::Shown;
        if (behaviour().failShow ||
            !s_.openPage(
                AdPageKind::RewardedVideo, n_,
                [this] {
                    s_.answer(0, [this, alive = alive_] {
                        if (*alive) fire(OnAdRewarded, AdReward{"coins", 1});
                    });
                },
                [closed](bool) { closed(); }, [later] { later(&LocalAdmobVideo::OnAdLeavingApplication); })) {
            // The network opens nothing and closes at once, with no reward.
            say("rewarded video failed to show");
            closed();
            return;
        }
        later(&LocalAdmobVideo::OnAdOpening);
        later(&LocalAdmobVideo::OnAdStarted);
    }

private:
    enum class State { Idle, Loading, Loaded, Shown };
    State state_ = State::Idle;
};

class LocalAdmob : public AdmobSdk {
public:
    // video_ is built from the parameter because it is declared before s_, which is not bound yet
    // at that point.
    explicit LocalAdmob(LocalAdService& s) : video_(s), s_(s) {}
    void Initialize(const std::string& appId) override {
        initialized_ = true;
        log::info("[admob] initialised for " + appId);
    }
    std::unique_ptr<AdmobInterstitial> CreateInterstitial(const std::string&) override {
        return std::make_unique<LocalAdmobInterstitial>(s_);
    }
    AdmobRewardBasedVideo& RewardBasedVideo() override { return video_; }
    bool initialized_ = false;
    LocalAdmobVideo video_;

private:
    LocalAdService& s_;
};

// ----- IronSource

class LocalIronSource : public IronSourceSdk, LocalNetwork {
public:
    explicit LocalIronSource(LocalAdService& s) : LocalNetwork(s, Network::IronSource) {}
    ~LocalIronSource() override { *alive_ = false; }

    void init(const std::string&, IronSourceAdUnit unit) override {
        if (unit == IronSourceAdUnit::Interstitial) {
            interstitialUnit_ = true;
            return;
        }
        videoUnit_ = true;
        fetchVideo();
    }
    void shouldTrackNetworkState(bool track) override { tracking_ = track; }

    void loadInterstitial() override {
        if (!interstitialUnit_ || loading_ || ready_) return;
        loading_ = true;
        const Outcome o = decide();
        s_.answer(behaviour().latency, [this, alive = alive_, o] {
            if (!*alive) return;
            loading_ = false;
            if (o == Outcome::Fill) {
                ready_ = true;
                fire(InterstitialAdReadyEvent);
            } else {
                fire(InterstitialAdLoadFailedEvent, o == Outcome::NoFill ? IronSourceError{509, "Load failed: no fill"}
                                                                        : IronSourceError{510, "Load failed: internal error"});
            }
        });
    }
    bool isInterstitialReady() const override { return ready_; }
    void showInterstitial() override {
        if (!ready_ || behaviour().failShow) {
            ready_ = false;
            later(&IronSourceSdk::InterstitialAdShowFailedEvent, IronSourceError{520, "Show failed: no ad to show"});
            return;
        }
        ready_ = false;
        if (!s_.openPage(AdPageKind::Interstitial, n_, nullptr,
                         [this](bool) { later(&IronSourceSdk::InterstitialAdClosedEvent); },
                         [this] { later(&IronSourceSdk::InterstitialAdClickedEvent); })) {
            later(&IronSourceSdk::InterstitialAdShowFailedEvent, IronSourceError{520, "Show failed: another ad is showing"});
            return;
        }
        later(&IronSourceSdk::InterstitialAdOpenedEvent);
        later(&IronSourceSdk::InterstitialAdShowSucceededEvent);
    }

    bool isRewardedVideoAvailable() const override { return available_; }
    void showRewardedVideo() override {
        // The old value is kept because setAvailable clears it. Clearing first also books the
        // change to unavailable ahead of the show's own events.
        const bool had = available_;
        setAvailable(false);
        if (!had || behaviour().failShow ||
            !s_.openPage(
                AdPageKind::RewardedVideo, n_,
                [this] {
                    later(&IronSourceSdk::RewardedVideoAdEndedEvent);
                    later(&IronSourceSdk::RewardedVideoAdRewardedEvent, IronSourcePlacement{"DefaultRewardedVideo", "Coins", 1});
                },
                [this](bool) {
                    later(&IronSourceSdk::RewardedVideoAdClosedEvent);
                    // Starts the next load as soon as the page closes; the new video is announced
                    // through the availability event.
                    fetchVideo();
                },
                nullptr)) {
            later(&IronSourceSdk::RewardedVideoAdShowFailedEvent, IronSourceError{520, "Show failed: no video to show"});
            fetchVideo();
            return;
        }
        later(&IronSourceSdk::RewardedVideoAdOpenedEvent);
        later(&IronSourceSdk::RewardedVideoAdStartedEvent);
    }
    void onApplicationPause(bool isPaused) override { say(isPaused ? "application paused" : "application resumed"); }
    void validateIntegration() override {
        say("integration: interstitial unit " + std::string(interstitialUnit_ ? "on" : "off") + ", rewarded-video unit " +
            (videoUnit_ ? "on" : "off") + ", network-state tracking " + (tracking_ ? "on" : "off"));
    }

private:
    template <class M, class... A>
    void later(M member, A... args) {
        // The arguments are copied into the closure, because the event runs after this call has
        // returned. There is no delay, but the event still goes through the queue, so the handler
        // does not run inside the SDK call that caused it.
        s_.answer(0, [this, alive = alive_, member, args...] {
            if (*alive) fire(this->*member, args...);
        });
    }
    void setAvailable(bool on) {
        if (available_ == on) return;
        available_ = on;
        later(&IronSourceSdk::RewardedVideoAvailabilityChangedEvent, on);
    }
    // Rewarded videos load by themselves and try again after a miss.
    void fetchVideo() {
        if (fetching_ || available_ || !videoUnit_) return;
        fetching_ = true;
        const Outcome o = decide();
        // The outcome is known now and only its delivery waits. With latency 0.5 and retrySeconds
        // 10, a fill arrives after 0.5 s, and a miss is tried again after 10.5 s with a new
        // decision.
        const float wait = o == Outcome::Fill ? behaviour().latency : behaviour().latency + s_.settings().retrySeconds;
        s_.answer(wait, [this, alive = alive_, o] {
            if (!*alive) return;
            // Must be cleared before fetchVideo is called below, or its guard would return and the
            // retries would end.
            fetching_ = false;
            if (o == Outcome::Fill) {
                // Set directly and not through setAvailable, since this already runs as a
                // delivered answer and needs no second trip through the queue.
                available_ = true;
                fire(RewardedVideoAvailabilityChangedEvent, true);
            } else {
                fetchVideo();
            }
        });
    }

public:
    bool interstitialUnit_ = false, videoUnit_ = false, tracking_ = false;
    // loading_ and ready_ are never true together, nor are fetching_ and available_: a load starts
    // only with both off, and its flag is cleared before the result is set.
    bool loading_ = false, ready_ = false, fetching_ = false, available_ = false;
};

// ----- Kestrel

class LocalKestrel : public KestrelSdk, LocalNetwork {
public:
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    explicit LocalKestrel(LocalAdService& s) : LocalNetwork(s, Network::Kestrel) {}
    ~LocalKestrel() override { *alive_ = false; }

    bool isSupported() const override { return true; }
    void Initialize(const std::string& gameId) override {
        if (initialized_) return;
        initialized_ = true;
        log::info("[kestrel] initialised for game " + gameId);
        fetch(kDefaultPlacement);
        fetch(kRewardedPlacement);
    }
    bool IsReady(const std::string& placement) const override {
        auto it = placements_.find(placement.empty() ? kDefaultPlacement : placement);
        return it != placements_.end() && it->second.ready;
    }
    void Show(const std::string& placement, std::function<void(ShowResult)> cb) override {
        const std::string name = placement.empty() ? kDefaultPlacement : placement;
        // The result goes through the queue even when the failure is known at once, so the
        // callback does not run inside Show. An empty callback is allowed.
        auto result = [this, cb](ShowResult r) {
            s_.answer(0, [alive = alive_, cb, r] {
                if (*alive && cb) cb(r);
            });
        };
        auto it = placements_.find(name);
        if (!initialized_ || it == placements_.end() || !it->second.ready || behaviour().failShow) {
            say("show of '" + name + "' failed");
            // Only a forced failure gets here with a ready placement. It spends the ad and fetches
            // a new one; an unknown name or a placement still loading gets just the failed result.
            if (it != placements_.end() && it->second.ready) {
                it->second.ready = false;
                fetch(name);
            }
            result(ShowResult::Failed);
            return;
        }
        it->second.ready = false;
        const AdPageKind kind = name == kDefaultPlacement ? AdPageKind::Interstitial : AdPageKind::RewardedVideo;
        if (!s_.openPage(kind, n_, nullptr,
                         [this, result, name](bool completed) {
                             result(completed ? ShowResult::Finished : ShowResult::Skipped);
                             fetch(name);
                         },
                         nullptr)) {
            result(ShowResult::Failed);
            // Another page is up. The ready flag was already cleared, so without this fetch the
            // placement would stay empty.
            fetch(name);
        }
    }

    struct Placement {
        bool ready = false, fetching = false;
    };
    // These two names are the whole set: Show and IsReady look names up with find, and fetch is
    // only called with a name already in the map.
    std::map<std::string, Placement> placements_{{kDefaultPlacement, {}}, {kRewardedPlacement, {}}};
    bool initialized_ = false;

private:
    void fetch(const std::string& name) {
        Placement& p = placements_[name];
        if (p.fetching || p.ready) return;
        p.fetching = true;
        const Outcome o = decide();
        const float wait = o == Outcome::Fill ? behaviour().latency : behaviour().latency + s_.settings().retrySeconds;
        s_.answer(wait, [this, alive = alive_, o, name] {
            if (!*alive) return;
            Placement& q = placements_[name];
            q.fetching = false;
            if (o == Outcome::Fill) q.ready = true;
            else fetch(name);
        });
    }
};

// ----- the service

LocalAdService::LocalAdService(Engine& engine)
    : engine_(engine),
      rng_(0x5eedadu),
      admob_(std::make_unique<LocalAdmob>(*this)),
      ironSource_(std::make_unique<LocalIronSource>(*this)),
      kestrel_(std::make_unique<LocalKestrel>(*this)) {
    // Started in the body, when the initialisers are done, because work uses mutex_, wake_ and
    // jobs_ at once.
    worker_ = std::thread([this] { work(); });
    engine_.registerGlobalState("AdNetworks", [this](StateWriter& w) { writeState(w); });
}

LocalAdService::~LocalAdService() {
    *alive_ = false;
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between its
        // test and its wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a fulfil already in progress. After it the worker no longer touches jobs_, so the
    // loop below reads it without the lock.
    worker_.join();
    // Answers still booked would call into networks that are going away.
    for (auto& j : jobs_) engine_.mainThread().drop(j.ticket);
}

AdmobSdk& LocalAdService::admob() { return *admob_; }
IronSourceSdk& LocalAdService::ironSource() { return *ironSource_; }
KestrelSdk& LocalAdService::kestrel() { return *kestrel_; }

// A seed of 0 gives 0 ^ 0x5eedad, the same start the constructor uses.
void LocalAdService::seed(std::uint64_t s) { rng_.seed(s ^ 0x5eedadu); }

bool LocalAdService::loadSettingsFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        log::info("Ad networks: no settings file at " + path + "; built-in behaviour (all fill, 0.5 s)");
        // A missing file is a normal case and counts as success.
        return true;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    // Parsing works on a copy that starts from the current settings, so keys the file leaves out
    // keep their values. The valid part is taken over even when errors make the result false.
    AdSettings read = settings_;
    parseAdSettings(text.str(), read, errors);
    for (auto& e : errors) log::error("Ad settings " + path + ": " + e);
    settings_ = read;
    if (settings_.seed) seed(settings_.seed);
    return errors.empty();
}

// Hands events on in the order they were queued. It does not wait out the delay, which is in the
// ticket already.
void LocalAdService::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // The network's answer leaves the worker for the main thread here.
        engine_.mainThread().fulfil(job.ticket, std::move(job.event));
        lock.lock();
    }
}

void LocalAdService::answer(float delay, std::function<void()> event) {
    // Uses unscaled time because an open page sets the time scale to 0, and a delay in scaled time
    // would not pass while it is up. A negative delay counts as 0.
    const auto ticket = engine_.mainThread().expect(engine_.time().unscaledTime() + std::max(0.f, delay));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({ticket, std::move(event)});
    }
    wake_.notify_one();
}

bool LocalAdService::fills(Network n) {
    const float fill = settings_.of(n).fill;
    // A number is drawn even for a fill of 1, so changing the fill rate does not shift the
    // sequence for later loads. With a fill of 0.3, a draw of 0.25 fills and one of 0.4 does not.
    // The second test covers a draw rounded up to 1.
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng_) < fill || fill >= 1.f;
}

AdPage* LocalAdService::openPage(AdPageKind kind, Network n, std::function<void()> onFinished,
                                 std::function<void(bool)> onClosed, std::function<void()> onInstall) {
    // The limit holds across networks; each caller turns the null into its own kind of failed
    // show.
    if (page_) return nullptr;
    AdCreative creative;
    // Creatives are taken in turn and start over after the last. With none supplied, the page
    // shows the defaults of AdCreative.
    if (!creatives.empty()) creative = creatives[nextCreative_++ % creatives.size()];
    static const char* const labels[] = {"", "IronSource", "AdMob", "Kestrel Ads"};
    AdPage& page = AdPage::create(engine_, kind, creative, labels[static_cast<int>(n)]);
    page.closeAfter = settings_.closeAfter;
    page.videoSeconds = settings_.videoSeconds;
    const bool video = kind == AdPageKind::RewardedVideo;
    switch (settings_.player) {
        // With the default times a video closes at 10.5 s and an interstitial at 3.5 s, half a
        // second after its close button shows.
        case PlayerAction::Watch: page.autoCloseAt = (video ? settings_.videoSeconds : settings_.closeAfter) + 0.5f; break;
        // A 10 s video closes at 1 s. Taking half the length keeps a short one unfinished: a 1 s
        // video closes at 0.5 s.
        case PlayerAction::Close: page.autoCloseAt = video ? std::min(1.f, settings_.videoSeconds / 2) : settings_.closeAfter; break;
        case PlayerAction::Human: page.autoCloseAt = -1; break;
    }
    page.onFinished = std::move(onFinished);
    // The network's handler runs before pageGone, so its closing event is booked ahead of the
    // answer that lets the game run again.
    page.onClosed = [this, onClosed = std::move(onClosed)](bool completed) {
        if (onClosed) onClosed(completed);
        pageGone();
    };
    page.onInstall = [this, link = creative.link, onInstall = std::move(onInstall)] {
        if (onInstall) onInstall();
        if (LinkOpener* opener = LinkOpener::of(engine_); opener && !link.empty()) opener->open(link);
    };
    page_ = &page;
    ++pagesShown_;
    log::info(std::string("[") + networkName(n) + "] " + (video ? "rewarded video" : "interstitial") + " on screen: " +
              creative.title);
    savedTimeScale_ = engine_.time().timeScale();
    engine_.time().setTimeScale(0);
    if (pauseListener) pauseListener(true);
    return &page;
}

void LocalAdService::pageGone() {
    page_ = nullptr;
    // After the page's own closing events, which were booked first.
    answer(0, [this, alive = alive_] {
        if (!*alive || page_) return;
        if (engine_.time().timeScale() == 0) engine_.time().setTimeScale(savedTimeScale_);
        if (pauseListener) pauseListener(false);
    });
}

std::string LocalAdService::closePage() {
    AdPage* p = page_.get();
    if (!p) return "ads close: no ad is on screen";
    // page_ is not cleared here: that happens in pageGone, which the page's onClosed handler
    // calls.
    p->Close();
    return "";
}

std::string LocalAdService::watchPage() {
    AdPage* p = page_.get();
    if (!p) return "ads watch: no ad is on screen";
    p->WatchToEnd();
    return "";
}

void LocalAdService::writeState(StateWriter& w) const {
    w.set("player", playerActionName(settings_.player));
    w.set("closeAfter", settings_.closeAfter);
    w.set("videoSeconds", settings_.videoSeconds);
    for (Network n : {Network::IronSource, Network::Admob, Network::Kestrel}) {
        const NetworkBehaviour& b = settings_.of(n);
        const std::string p = networkName(n) + std::string(".");
        w.set(p + "fill", b.fill);
        w.set(p + "latency", b.latency);
        w.set(p + "failLoad", b.failLoad);
        w.set(p + "failShow", b.failShow);
    }
    w.set("admob.videoLoaded", admob_->video_.IsLoaded());
    w.set("ironsource.interstitialReady", ironSource_->ready_);
    w.set("ironsource.videoAvailable", ironSource_->available_);
    w.set("kestrel.interstitialReady", kestrel_->IsReady(KestrelSdk::kDefaultPlacement));
    w.set("kestrel.videoReady", kestrel_->IsReady(LocalKestrel::kRewardedPlacement));
    AdPage* p = page_.get();
    w.set("page", p ? (p->kind == AdPageKind::RewardedVideo ? "RewardedVideo" : "Interstitial") : "none");
    w.set("pageSeconds", p ? p->elapsed() : 0.f);
    // Asked of the main-thread queue, because jobs_ holds only events the worker has not yet
    // handed on.
    w.set("pendingAnswers", static_cast<int>(engine_.mainThread().pending()));
}

}  // namespace engine::ads
