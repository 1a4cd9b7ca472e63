#pragma once
// The engine: the world of scene objects, the frame loop, scenes, templates,
// time, input, random, the scheduler and the systems (physics, navigation,
// tweens, interface, drawing, sound) that plug into the frame.
//
// One frame (runFrame):
//   0. work handed back by other threads (mainThread(), on the unscaled clock)
//   1. input edges; systems' beforeFrame (pointer events to widgets)
//   2. fixed steps of 0.02 s scaled time: components' onPhysicsStep, then
//      systems' physicsStep (world step, contacts, triggers)
//   3. onFirstFrame of components that have not had it, then every onFrame
//   4. due delayed calls and sequences; systems' animate (tweens, agents,
//      animation parameters)
//   5. removals that have come due; a requested scene load
//   6. systems' draw
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HookList.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/ViewVolume.h"

namespace engine {

class KeyValueStore;
class StateWriter;

// Edges of the screen the system keeps for itself (a notch or camera
// cut-out, rounded corners, the gesture bar), in pixels. A phone's platform
// layer fills them; the desktop has none unless told to pretend.
struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The drawing surface in pixels (headless runs keep the default), the
// full-screen switch the window backend honours, the safe area and the pixel
// density (dots per inch; 0 when unknown, as on the desktop).
struct Screen {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    ScreenInsets safeArea;
    float dpi = 0;
};

// A piece of the platform that joins the frame loop.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beforeFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void animate(float /*dt*/, float /*unscaledDt*/) {}
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
    virtual void draw() {}
    // The application went to the background (true) or came back (false).
    virtual void applicationPaused(bool /*paused*/) {}
};

enum class LoadMode { Single, Additive };

// A background scene load. Progress runs from 0 to 1; the scene replaces
// the current one on a later frame.
struct AsyncLoad {
    float progress = 0;
    bool done = false;
    bool allowActivation = true;
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateFactory = std::function<GameObject*(Engine&)>;

// A reference to an object that may be removed: get() is null afterwards.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* o);  // NOLINT: implicit on purpose
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }

private:
    GameObject* ptr_ = nullptr;
    unsigned id_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c) : object_(c ? &c->gameObject() : nullptr), ptr_(c) {}  // NOLINT
    T* get() const {
        GameObject* o = object_.get();
        return o && ptr_ && !ptr_->removed() ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    ObjectRef object_;
    T* ptr_ = nullptr;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run; class-wide game code reaches it here.
    static Engine& current();
    static bool exists();

    Time& time() { return time_; }
    // How far scaled time has run past the last physics step, in steps (0..1):
    // drawing places moving bodies that far between their last two steps.
    float physicsFraction() const {
        float f = physicsAccumulator_ / Time::kFixedStep;
        return f < 0 ? 0 : f > 1 ? 1 : f;
    }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Screen& screen() { return screen_; }
    // Answers of workers (web requests, ad networks) run at the start of a frame.
    MainThreadQueue& mainThread() { return mainThread_; }

    KeyValueStore* store() const { return store_; }
    void setStore(KeyValueStore* s) { store_ = s; }

    // ----- objects
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Removed at the end of this frame, or once delay seconds of scaled time have passed.
    void destroy(GameObject& object, float delay = 0);
    // Hooks run now and the object is gone from every query; memory is freed later.
    void destroyNow(GameObject& object);
    void keepOnLoad(GameObject& object);
    bool isLive(unsigned id) const { return live_.count(id) != 0; }
    GameObject* findLive(unsigned id) const;

    GameObject* find(std::string_view name) const;  // active objects only
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->removed() && (includeInactive || o->activeInHierarchy()))
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->removed() && (includeInactive || o->activeInHierarchy()))
                o->appendComponents(out);
        return out;
    }
    // Moves on whenever a component is attached or removed (with its object):
    // a list from findComponents(true) is still whole while this reads the same.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

    // Objects made inside a build scope get onCreate/onEnable when the
    // outermost scope closes, so builders can configure fields first.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
        ~BuildScope() {
            if (--e_.buildDepth_ == 0) e_.flushCreates();
        }

    private:
        Engine& e_;
    };

    // ----- scenes
    // Registering a name again replaces its builder.
    void registerScene(std::string name, int buildIndex, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    bool loadScene(std::string_view name);  // at the end of this frame; false: unknown
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    void loadSceneNow(std::string_view name);  // program start and tests
    const std::string& sceneName() const { return sceneName_; }
    int sceneBuildIndex() const { return sceneIndex_; }
    int addSceneLoadedListener(std::function<void(int buildIndex, LoadMode)> fn);
    void removeSceneLoadedListener(int id);

    // ----- templates
    void registerTemplate(std::string name, TemplateFactory factory);
    bool hasTemplate(std::string_view name) const;
    // Null and an error line for an unknown name.
    GameObject* instantiate(std::string_view name, const glm::vec3& position,
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0));

    // ----- systems
    template <class T, class... Args>
    T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systemsByType_[std::type_index(typeid(T))] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // State shown by the driver's `dump state` that lives in no component
    // (class-wide settings, say), listed under its name.
    using StateProvider = std::function<void(StateWriter&)>;
    void registerGlobalState(std::string name, StateProvider provider) { globalState_.emplace_back(std::move(name), std::move(provider)); }
    const std::vector<std::pair<std::string, StateProvider>>& globalState() const { return globalState_; }

    // ----- the frame
    void runFrame(float unscaledDelta);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ----- the application's lifecycle
    // A phone sending the game to the background, a minimised or unfocused
    // window, or the driver's `app`: heard once per change, by every
    // system's applicationPaused, then every enabled component's
    // onApplicationPause.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

    // ----- drawing
    // A renderer calls this just before it draws a frame, with what its
    // camera takes in (null: everything may show): every started component's
    // onBeforeDraw runs. Runs that draw nothing never call it, so looks cost
    // them nothing.
    void prepareDraw(const ViewVolume* view);
    // Inside onBeforeDraw: whether a sphere may show in the frame drawn.
    bool maySee(const glm::vec3& center, float radius) const { return !drawnView_ || drawnView_->sees(center, radius); }

    // Reachability as the platform reports it: what setOnline said (the
    // --online/--offline options, the driver's `net`), else the probe (the
    // system's network state), else online.
    bool online() const { return onlineSet_ ? online_ : reachability_ ? reachability_() : true; }
    void setOnline(bool on) { online_ = on, onlineSet_ = true; }
    void setReachabilityProbe(std::function<bool()> probe) { reachability_ = std::move(probe); }
    // Developer keys and cheats answer only when this is on.
    bool debugInput() const { return debugInput_; }
    void setDebugInput(bool on) { debugInput_ = on; }

    // Called by GameObject and Component.
    void componentAttached(Component& c);
    void runCreate(Component& c);
    void runEnable(Component& c);
    void runDisable(Component& c);
    // Puts c on, or takes it off, the frame-loop lists after anything that
    // decides whether it runs changed (enabled, active, removed, started).
    void refreshHooks(Component& c);
    bool building() const { return buildDepth_ > 0; }

private:
    struct SceneEntry {
        std::string name;
        int index;
        SceneBuilder builder;
    };
    const SceneEntry* sceneByName(std::string_view name) const;
    const SceneEntry* sceneByIndex(int index) const;
    void flushCreates();
    void removeTree(GameObject& o);
    void performSceneLoad(const SceneEntry& s);
    void collectGarbage();

    Time time_;
    MainThreadQueue mainThread_;  // outlives the systems, whose workers post to it
    Input input_;
    Random random_;
    Scheduler scheduler_{time_};
    Screen screen_;
    KeyValueStore* store_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<unsigned, GameObject*> live_;
    // What each hook of the frame loop visits, in attachment order.
    HookList physicsHooks_, firstFrameHooks_, frameHooks_, beforeDrawHooks_;
    const ViewVolume* drawnView_ = nullptr;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t componentsVersion_ = 0;
    std::vector<Component*> pendingCreate_;
    struct Doomed {
        unsigned id;
        double at;
    };
    std::vector<Doomed> doomed_;
    bool garbage_ = false;
    int buildDepth_ = 0;
    unsigned nextId_ = 1;

    std::vector<SceneEntry> scenes_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    const SceneEntry* pendingScene_ = nullptr;
    std::vector<std::pair<const SceneEntry*, std::shared_ptr<AsyncLoad>>> asyncLoads_;
    std::vector<std::pair<int, std::function<void(int, LoadMode)>>> loadedListeners_;
    int nextListener_ = 1;

    std::unordered_map<std::string, TemplateFactory> templates_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    std::vector<std::pair<std::string, StateProvider>> globalState_;
    float physicsAccumulator_ = 0;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;
    bool online_ = true;
    bool onlineSet_ = false;
    std::function<bool()> reachability_;
    bool debugInput_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
