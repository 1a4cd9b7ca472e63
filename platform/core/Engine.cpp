/*
 * Owns the scene objects and drives them through frames, scene loads and removal. Removal has two
 * stages: removeTree runs the closing hooks and marks everything removed, and collectGarbage frees
 * the memory later, at the end of a frame or during a scene load. destroy, loadScene and
 * loadSceneAsync only note a request, which runFrame carries out after the hooks, the scheduler
 * and animation. refreshHooks keeps the hook lists in step with each component's state, and it
 * must run whenever that state changes, because the frame loop visits nothing else.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"

namespace engine {
namespace {
// Engines may nest: each one remembers its predecessor and puts it back when destroyed, so they
// must be destroyed in the reverse order of their creation.
Engine* g_current = nullptr;
}

ObjectRef::ObjectRef(GameObject* o) : ptr_(o), id_(o ? o->id() : 0) {}

// The stored pointer is only compared, never followed, until the id is found among the live
// objects. If a new object takes the address of a freed one, its id differs and the old reference
// still gives null.
GameObject* ObjectRef::get() const {
    if (!ptr_ || !Engine::exists()) return nullptr;
    return Engine::current().findLive(id_) == ptr_ ? ptr_ : nullptr;
}

Engine::Engine() : previous_(g_current) { g_current = this; }

// The closing hooks run while the systems still exist and this engine is still the current one.
// Only roots are removed here, as removeTree takes the children along.
Engine::~Engine() {
    for (auto& o : objects_)
        if (!o->removed() && !o->parent()) removeTree(*o);
    collectGarbage();
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

GameObject* Engine::findLive(unsigned id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

// ----- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    o->id_ = nextId_++;
    GameObject& ref = *o;
    live_[ref.id_] = &ref;
    // The vector holds pointers, so the returned reference stays good when the vector grows.
    objects_.push_back(std::move(o));
    if (parent) ref.setParent(parent, false);
    return ref;
}

void Engine::componentAttached(Component& c) {
    // The order number must be set before refreshHooks, which files the component in the lists
    // under it.
    c.order_ = nextOrder_++;
    ++componentsVersion_;
    refreshHooks(c);
    if (c.object_->removed()) return;
    // While a scene or template is being built, onCreate is put off so that it finds the fields
    // configured. Otherwise it runs at once on an active object, and not here on an inactive one.
    if (building())
        pendingCreate_.push_back(&c);
    else if (c.object_->activeInHierarchy())
        runCreate(c);
}

void Engine::refreshHooks(Component& c) {
    const bool live = c.enabled_ && !c.removed_ && c.object_->activeInHierarchy();
    auto sync = [&](HookList& list, std::uint8_t bit, bool want) {
        want = want && (c.hooks_ & bit);
        // listed_ remembers which lists hold the component, so repeated calls change nothing. With
        // hooks_ 6 (first frame and frame), going live takes listed_ from 0 to 2 to 6; once
        // started_ is set, the first-frame entry is dropped and 4 remains.
        if (want == ((c.listed_ & bit) != 0)) return;
        if (want) list.add(c, c.order_);
        else list.drop(c.order_);
        c.listed_ = static_cast<std::uint8_t>(c.listed_ ^ bit);
    };
    sync(physicsHooks_, kHookPhysicsStep, live);
    sync(firstFrameHooks_, kHookFirstFrame, live && !c.started_);
    sync(frameHooks_, kHookFrame, live);
    sync(beforeDrawHooks_, kHookBeforeDraw, live);
}

void Engine::runCreate(Component& c) {
    if (c.created_ || c.removed_) return;
    // Set before the hook, so a call that comes back here from onCreate cannot create it twice.
    c.created_ = true;
    c.onCreate();
    // Asked after the hook, because onCreate may have disabled or removed the component or
    // deactivated its object.
    if (c.enabled_ && !c.removed_ && c.object_->activeInHierarchy()) runEnable(c);
}

void Engine::runEnable(Component& c) {
    if (c.liveEnabled_ || c.removed_) return;
    // Together with runDisable this pairs the hooks: no second onEnable without an onDisable
    // between them, and no onDisable without an earlier onEnable. The flag changes first, so a
    // nested call finds it up to date.
    c.liveEnabled_ = true;
    c.onEnable();
}

void Engine::runDisable(Component& c) {
    if (!c.liveEnabled_) return;
    c.liveEnabled_ = false;
    c.onDisable();
}

void Engine::flushCreates() {
    // Goes by index and asks for the size each time, since onCreate may attach components that
    // join the queue. Those on inactive objects leave the queue uncreated.
    for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        if (!c->created_ && !c->removed_ && c->object_->activeInHierarchy()) runCreate(*c);
    }
    pendingCreate_.clear();
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.removed()) return;
    // Kept by id, because the object may be removed some other way before its time comes. A
    // negative delay counts as 0.
    doomed_.push_back({object.id(), time_.time() + std::max(0.f, delay)});
}

void Engine::destroyNow(GameObject& object) {
    if (object.removed()) return;
    if (GameObject* p = object.parent()) {
        // The parent holds a plain pointer to the child, which would dangle once the child is
        // freed.
        auto& s = p->children_;
        s.erase(std::remove(s.begin(), s.end(), &object), s.end());
        object.parent_ = nullptr;
        object.refreshActive();
    }
    removeTree(object);
}

void Engine::removeTree(GameObject& o) {
    if (o.activeInHierarchy()) o.activationChanged(false);
    o.removed_ = true;
    o.refreshActive();
    // Children go before this object's own components. Both loops go by index because the hooks
    // may add to these vectors.
    for (std::size_t i = 0; i < o.children_.size(); ++i) removeTree(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->removed_) continue;
        runDisable(*c);
        scheduler_.cancelAll(*c);
        scheduler_.stopSequences(*c);
        // Only a component that had onCreate gets onRemoved. removed_ is set after the hook, so
        // the component can still call its own operations from it.
        if (c->created_) c->onRemoved();
        c->removed_ = true;
        ++componentsVersion_;
        refreshHooks(*c);
        scheduler_.cancelAll(*c);  // anything the removal hook queued
    }
    // From here on ObjectRef::get gives null, although the memory stays until collectGarbage.
    live_.erase(o.id_);
    garbage_ = true;
}

void Engine::keepOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // A scene load looks at this flag on roots only, so it goes on the topmost ancestor and the
    // whole tree is kept, not just the object passed in.
    root->keepOnLoad_ = true;
}

// Among several matches the one created first wins, as objects_ stays in order of creation.
// Inactive objects are not found.
GameObject* Engine::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->removed() && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->removed() && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->removed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void Engine::collectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    physicsHooks_.compact();
    firstFrameHooks_.compact();
    frameHooks_.compact();
    beforeDrawHooks_.compact();
    // The test reads each component, so it has to run before the objects that own them are freed
    // below.
    pendingCreate_.erase(
        std::remove_if(pendingCreate_.begin(), pendingCreate_.end(), [](Component* c) { return c->removed_; }),
        pendingCreate_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->removed_; }),
                   objects_.end());
}

// ----- scenes

void Engine::registerScene(std::string name, int buildIndex, SceneBuilder builder) {
    // A second registration of a name replaces the first (content layered over a base builder).
    for (auto& s : scenes_)
        if (s.name == name) {
            s.index = buildIndex;
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back({std::move(name), buildIndex, std::move(builder)});
}

const Engine::SceneEntry* Engine::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const Engine::SceneEntry* Engine::sceneByIndex(int index) const {
    for (auto& s : scenes_)
        if (s.index == index) return &s;
    return nullptr;
}

bool Engine::hasScene(std::string_view name) const { return sceneByName(name) != nullptr; }

bool Engine::loadScene(std::string_view name) {
    const SceneEntry* s = sceneByName(name);
    if (!s) {
        log::error("Scene \"" + std::string(name) + "\" is not registered");
        return false;
    }
    // A second call before runFrame gets to it replaces the first.
    pendingScene_ = s;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    const SceneEntry* s = sceneByIndex(buildIndex);
    if (!s) {
        log::error("No scene has build index " + std::to_string(buildIndex));
        return false;
    }
    pendingScene_ = s;
    return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    const SceneEntry* s = sceneByName(name);
    if (!s) {
        log::error("Scene \"" + std::string(name) + "\" is not registered");
        return nullptr;
    }
    // Shared between engine and caller: the caller may hold activation back through
    // allowActivation and read progress and done.
    auto load = std::make_shared<AsyncLoad>();
    asyncLoads_.emplace_back(s, load);
    return load;
}

// Does not wait for the end of the frame: on return the old objects, except kept ones, are already
// freed, so the caller must hold no plain pointers to them.
void Engine::loadSceneNow(std::string_view name) {
    if (const SceneEntry* s = sceneByName(name))
        performSceneLoad(*s);
    else
        log::error("Scene \"" + std::string(name) + "\" is not registered");
}

void Engine::performSceneLoad(const SceneEntry& s) {
    for (auto& sys : systems_) sys->sceneUnloading();
    // Objects that closing hooks create during the loop are appended and so removed as well,
    // unless they are kept or have a parent.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.removed() && !o.parent() && !o.keepOnLoad_) removeTree(o);
    }
    // Drops destroy requests for objects that just went; those for kept objects still come due at
    // their time.
    doomed_.erase(std::remove_if(doomed_.begin(), doomed_.end(), [&](const Doomed& d) { return !isLive(d.id); }),
                  doomed_.end());
    collectGarbage();
    sceneName_ = s.name;
    sceneIndex_ = s.index;
    {
        // The scope covers sceneLoaded too, so components the systems attach there also wait for
        // their onCreate.
        BuildScope scope(*this);
        s.builder(*this);
        for (auto& sys : systems_) sys->sceneLoaded();
    }
    auto listeners = loadedListeners_;  // a listener may unsubscribe
    // Working from the copy, a listener that an earlier one unsubscribed is still called this
    // once.
    for (auto& [id, fn] : listeners) fn(s.index, LoadMode::Single);
}

int Engine::addSceneLoadedListener(std::function<void(int, LoadMode)> fn) {
    loadedListeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void Engine::removeSceneLoadedListener(int id) {
    loadedListeners_.erase(std::remove_if(loadedListeners_.begin(), loadedListeners_.end(),
                                          [&](auto& l) { return l.first == id; }),
                           loadedListeners_.end());
}

// ----- templates

void Engine::registerTemplate(std::string name, TemplateFactory factory) { templates_[std::move(name)] = std::move(factory); }

bool Engine::hasTemplate(std::string_view name) const { return templates_.count(std::string(name)) != 0; }

GameObject* Engine::instantiate(std::string_view name, const glm::vec3& position, const glm::quat& rotation) {
    auto it = templates_.find(std::string(name));
    if (it == templates_.end()) {
        log::error("Object template \"" + std::string(name) + "\" does not exist");
        return nullptr;
    }
    // The object is placed inside the scope, so the put-off onCreate finds its final position and
    // rotation.
    BuildScope scope(*this);
    GameObject* o = it->second(*this);
    if (o) {
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
    }
    return o;
}

// ----- the frame

void Engine::setApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    log::info(paused ? "The application went to the background" : "The application came back to the foreground");
    for (auto& s : systems_) s->applicationPaused(paused);
    // Handlers may build or remove objects: walk what is there now. Removed
    // components stay in memory until the frame's garbage is collected.
    std::vector<Component*> listeners;
    for (auto& o : objects_)
        if (!o->removed() && o->activeInHierarchy())
            for (auto& c : o->components()) listeners.push_back(c.get());
    // Asked again for each one, since an earlier handler may have removed or disabled it.
    for (Component* c : listeners)
        if (!c->removed() && c->enabled() && c->gameObject().activeInHierarchy()) c->onApplicationPause(paused);
}

void Engine::prepareDraw(const ViewVolume* view) {
    Engine* outer = g_current;
    g_current = this;
    drawnView_ = view;
    beforeDrawHooks_.visit(nextOrder_, [](Component* c) {
        // A component that has not had its first frame is not prepared for drawing.
        if (c->started_ && c->isActiveAndEnabled()) c->onBeforeDraw();
    });
    drawnView_ = nullptr;
    g_current = outer;
}

void Engine::runFrame(float unscaledDelta) {
    Engine* outer = g_current;
    g_current = this;

    time_.beginFrame(unscaledDelta);
    mainThread_.drain(time_.unscaledTime());
    input_.beginFrame();
    for (auto& s : systems_) s->beforeFrame();

    // At time scale 0 no step runs, and the time left in the accumulator waits for later.
    if (time_.timeScale() > 0) {
        physicsAccumulator_ += time_.deltaTime();
        int steps = 0;
        // Time short of a whole step carries over: with 0.02 s steps, a frame of 0.05 s runs two
        // and leaves 0.01. The small tolerance stops rounding from putting off a step that is due.
        while (physicsAccumulator_ >= Time::kFixedStep - 1e-5f) {
            physicsAccumulator_ -= Time::kFixedStep;
            time_.setInPhysicsStep(true);
            // Components attached during the step wait for the next one.
            physicsHooks_.visit(nextOrder_, [](Component* c) {
                if (c->started_ && c->isActiveAndEnabled()) c->onPhysicsStep();
            });
            for (auto& s : systems_) s->physicsStep(Time::kFixedStep);
            time_.setInPhysicsStep(false);
            // A long stall must not turn into a spiral of catch-up steps.
            if (++steps == 8) {
                // Eight steps cover 0.16 s; whatever else had gathered is dropped, so game time
                // falls behind instead.
                physicsAccumulator_ = 0;
                break;
            }
        }
    }

    // Components attached from here on have their first frame next frame.
    const std::uint64_t limit = nextOrder_;
    firstFrameHooks_.visit(limit, [this](Component* c) {
        if (!c->started_ && c->created_ && c->isActiveAndEnabled()) {
            // Marked and taken off the first-frame list before the hook runs. The frame visit
            // below then finds it started, so onFirstFrame and the first onFrame fall in the same
            // frame.
            c->started_ = true;
            refreshHooks(*c);
            c->onFirstFrame();
        }
    });
    frameHooks_.visit(limit, [](Component* c) {
        if (c->started_ && c->isActiveAndEnabled()) c->onFrame();
    });

    scheduler_.run();
    for (auto& s : systems_) s->animate(time_.deltaTime(), time_.unscaledDeltaTime());

    if (!doomed_.empty()) {
        // A destroy without delay made by this frame's hooks is already due here, so the object
        // goes before this frame is drawn.
        const double now = time_.time() + Scheduler::kEpsilon;
        for (std::size_t i = 0; i < doomed_.size();) {
            if (doomed_[i].at <= now) {
                unsigned id = doomed_[i].id;
                // The last entry fills the gap, so i stays put to look at it next. The id is
                // copied out first because closing hooks may add to doomed_.
                doomed_[i] = doomed_.back();
                doomed_.pop_back();
                if (GameObject* o = findLive(id)) destroyNow(*o);
            } else {
                ++i;
            }
        }
    }
    for (std::size_t i = 0; i < asyncLoads_.size();) {
        auto& [scene, load] = asyncLoads_[i];
        // From 0 this goes 0.3, 0.6, 0.9 over three frames, then holds at 0.9 until activation is
        // allowed. A waiting plain load goes first.
        load->progress = std::min(0.9f, load->progress + 0.3f);
        if (load->progress >= 0.9f && load->allowActivation && !pendingScene_) {
            // Scene and load are copied out because erasing the entry ends the references to it.
            // done is set only after the new scene stands.
            const SceneEntry* s = scene;
            auto keep = load;
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            performSceneLoad(*s);
            keep->progress = 1;
            keep->done = true;
            continue;
        }
        ++i;
    }
    if (pendingScene_) {
        const SceneEntry* s = pendingScene_;
        // Cleared before the load, so a loadScene call made by the builder or a listener is kept
        // for the next frame.
        pendingScene_ = nullptr;
        performSceneLoad(*s);
    }
    // Frees only now that the visits are over, since the lists they walk point at the components.
    collectGarbage();

    for (auto& s : systems_) s->draw();
    g_current = outer;
}

}  // namespace engine
