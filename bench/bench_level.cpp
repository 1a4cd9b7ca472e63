// A played level's frame: simulated only (the null renderer) as a real-time
// factor, next to a raw Bullet + Detour loop doing the same physics and crowd
// work; and drawn off screen, each frame waited for (glFinish), as wall time.
//
//   bench_level                      every level below, 9 interleaved repetitions
//   bench_level --benchmark_filter=Drawn
//   bench_level --benchmark_filter=ByApi   level 1 drawn on OpenGL core and on ES
//   bench_level --every-level        simulated and raw frames of every level, lowest factor first
//
// "x realtime" is seconds of game time played per second of wall time; the
// lines printed at the end give each level's ratio to its raw loop, from the
// separate runs (wall and CPU) and from paired rounds (BM_LevelOursToRaw: both
// sides alternating in the same rounds on the thread's CPU clock, the figure
// that holds on a loaded machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sys/resource.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <btBulletDynamicsCommon.h>
#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "bench/BenchMain.h"
#include "bench/GameLevel.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace {

struct Played {
    const char* scene;
    int level;
};
// The lightest and the heaviest level of each gameplay scene, by the survey of
// every level (--every-level).
const Played kLevels[] = {{"GamePlay_Surface", 1}, {"GamePlay_Surface", 14}, {"GamePlay_UnderWater", 15},
                          {"GamePlay_UnderWater", 2}};
const Played kEveryLevel[] = {{"GamePlay_Surface", 1},     {"GamePlay_Surface", 3},     {"GamePlay_Surface", 5},
                              {"GamePlay_Surface", 7},     {"GamePlay_Surface", 8},     {"GamePlay_Surface", 10},
                              {"GamePlay_Surface", 12},    {"GamePlay_Surface", 14},    {"GamePlay_UnderWater", 2},
                              {"GamePlay_UnderWater", 4},  {"GamePlay_UnderWater", 6},  {"GamePlay_UnderWater", 9},
                              {"GamePlay_UnderWater", 11}, {"GamePlay_UnderWater", 13}, {"GamePlay_UnderWater", 15}};

std::string labelOf(const Played& p) {
    std::string s = p.scene + 9;  // past "GamePlay_"
    s += '_';
    s += std::to_string(p.level);
    return s;
}

void BM_LevelFrameSimulated(benchmark::State& state, Played p) {
    bench_support::GameLevel level(false, p.scene, p.level);
    for (auto _ : state) level.e->runFrame(1.f / 60);
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

// The level's bodies, volumes and agents copied into Bullet and DetourCrowd
// used directly: the same shapes where they stand, the same fixed steps, the
// same crowd on the level's own mesh, walking between the agents' spots.
class RawLoop {
public:
    explicit RawLoop(engine::Engine& e) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        for (auto* c : e.findComponents<engine::Collider>()) {
            if (!c->enabled()) continue;
            btCollisionShape* shape = shapeOf(*c);
            if (!shape) continue;
            const glm::vec3 p = c->transform().position();
            const glm::quat q = c->transform().rotation();
            btTransform t(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            engine::RigidBody* rb = c->attachedRigidBody();
            const float mass = rb && !rb->isKinematic() ? rb->mass() : 0.f;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = t;
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            if (c->isTrigger()) bodies_.back()->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            if (rb && rb->isKinematic()) bodies_.back()->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            world_.addRigidBody(bodies_.back().get());
        }
        auto* nav = engine::Navigation::of(e);
        const dtNavMesh* mesh = nav ? nav->detourNavMesh() : nullptr;
        if (!mesh) return;
        crowd_ = dtAllocCrowd();
        crowd_->init(128, 2.f, const_cast<dtNavMesh*>(mesh));  // Detour reads it only
        for (auto* a : e.findComponents<engine::NavAgent>()) {
            const glm::vec3 p = a->transform().position();
            spots_.push_back(p);
            dtCrowdAgentParams ap{};
            ap.radius = a->radius;
            ap.height = a->height;
            ap.maxAcceleration = a->acceleration;
            ap.maxSpeed = a->speed;
            ap.collisionQueryRange = a->radius * 8.f;
            ap.pathOptimizationRange = a->radius * 30.f;
            ap.separationWeight = 2.f;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE;
            const float pos[3] = {p.x, p.y, p.z};
            crowd_->addAgent(pos, &ap);
        }
        const dtQueryFilter* filter = crowd_->getFilter(0);
        const float ext[3] = {3, 3, 3};
        for (std::size_t i = 0; i < spots_.size(); ++i) {
            const glm::vec3& to = spots_[(i + 1) % spots_.size()];
            const float target[3] = {to.x, to.y, to.z};
            dtPolyRef ref = 0;
            float nearest[3];
            crowd_->getNavMeshQuery()->findNearestPoly(target, ext, filter, &ref, nearest);
            if (ref) crowd_->requestMoveTarget(static_cast<int>(i), ref, nearest);
        }
    }
    ~RawLoop() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        dtFreeCrowd(crowd_);
    }
    // One frame of 1/60 s: the fixed steps due, then the crowd.
    void frame() {
        accumulator_ += 1.f / 60;
        while (accumulator_ >= 0.02f - 1e-5f) {
            accumulator_ -= 0.02f;
            world_.stepSimulation(0.02f, 1, 0.02f);
        }
        if (crowd_) crowd_->update(1.f / 60, nullptr);
    }
    int bodies() const { return static_cast<int>(bodies_.size()); }
    int agents() const { return static_cast<int>(spots_.size()); }

private:
    btCollisionShape* shapeOf(const engine::Collider& c) {
        const engine::ShapeDesc d = c.shape();
        const glm::vec3 s = glm::abs(c.transform().lossyScale());
        std::unique_ptr<btCollisionShape> shape;
        switch (d.kind) {
            case engine::ShapeDesc::Kind::Box:
                shape = std::make_unique<btBoxShape>(btVector3(d.size.x * s.x, d.size.y * s.y, d.size.z * s.z) * 0.5f);
                break;
            case engine::ShapeDesc::Kind::Sphere:
                shape = std::make_unique<btSphereShape>(d.radius * std::max(s.x, std::max(s.y, s.z)));
                break;
            case engine::ShapeDesc::Kind::Capsule: {
                const float r = d.radius * std::max(s.x, s.z);
                const float h = std::max(0.f, d.height * s.y - 2 * r);
                if (d.axis == engine::CapsuleAxis::X) shape = std::make_unique<btCapsuleShapeX>(r, h);
                else if (d.axis == engine::CapsuleAxis::Z) shape = std::make_unique<btCapsuleShapeZ>(r, h);
                else shape = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case engine::ShapeDesc::Kind::Mesh: {
                if (!d.vertices || !d.indices || d.indices->size() < 3) return nullptr;
                auto tris = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i + 2 < d.indices->size(); i += 3) {
                    auto v = [&](std::size_t k) {
                        const glm::vec3 p = (*d.vertices)[(*d.indices)[i + k]] * s;
                        return btVector3(p.x, p.y, p.z);
                    };
                    tris->addTriangle(v(0), v(1), v(2));
                }
                shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
                meshes_.push_back(std::move(tris));
                break;
            }
        }
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<glm::vec3> spots_;
    dtCrowd* crowd_ = nullptr;
    float accumulator_ = 0;
};

void BM_LevelFrameRawLoop(benchmark::State& state, Played p) {
    bench_support::GameLevel level(false, p.scene, p.level);
    RawLoop raw(*level.e);
    for (int i = 0; i < 90; ++i) raw.frame();
    for (auto _ : state) raw.frame();
    state.counters["bodies"] = raw.bodies();
    state.counters["agents"] = raw.agents();
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

// CPU time of every thread of the process so far.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

// The game's frame and its raw loop in the same rounds, alternating, each
// timed by the thread's CPU clock: the ratio a loaded machine cannot tilt.
// A round is 30 frames of each.
void BM_LevelOursToRaw(benchmark::State& state, Played p) {
    bench_support::GameLevel level(false, p.scene, p.level);
    RawLoop raw(*level.e);
    for (int i = 0; i < 90; ++i) raw.frame();
    bench_support::pairedRounds(
        state, [](long) {},
        [&] {
            for (int i = 0; i < 30; ++i) level.e->runFrame(1.f / 60);
        },
        [&] {
            for (int i = 0; i < 30; ++i) raw.frame();
        });
}

// Drawn at the window's default 1280x720 off screen; every frame is finished
// before the next, so the time is the frame's, not the time to queue it.
void drawnFrames(benchmark::State& state, const Played& p, const char* gl, int quality = -1) {
    bench_support::GameLevel level(true, p.scene, p.level, gl);
    if (!level.draws()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    auto* renderer = level.e->system<engine::Renderer>();
    if (quality >= 0) renderer->setQualityLevel(quality, false);  // else the default for this GPU
    level.e->runFrame(1.f / 60);
    glFinish();  // the set-up frames are done before timing starts
    const double cpuStart = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level.e->runFrame(1.f / 60);
        glFinish();
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuMs() - cpuStart;
    state.counters["draw calls"] = renderer->stats().drawCalls;
    state.counters["texture uploads"] = renderer->stats().textureUploads;
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["wall ms/frame"] = wall / frames;
    // The driver rasterises on threads of its own: their time counts too
    // (steadier than wall time on a loaded machine).
    state.counters["cpu ms/frame"] = cpu / frames;
}

std::string simulated(const Played& p) { return "BM_LevelFrameSimulated/" + labelOf(p) + "/real_time"; }
std::string raw(const Played& p) { return "BM_LevelFrameRawLoop/" + labelOf(p) + "/real_time"; }
std::string paired(const Played& p) { return "BM_LevelOursToRaw/" + labelOf(p) + "/"; }

// Level 1 drawn at each quality: 0 low, 1 medium, 2 high.
void BM_LevelOneDrawnByQuality(benchmark::State& state) {
    const int q = static_cast<int>(state.range(0));
    drawnFrames(state, kLevels[0], "", q);
    state.SetLabel(std::string("Surface_1 ") + engine::Renderer::levelName(q));
}
BENCHMARK(BM_LevelOneDrawnByQuality)->DenseRange(0, 2)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

// Level 1 drawn on each OpenGL the renderer speaks: 0 core 3.3, 1 ES 3.0.
void BM_LevelOneDrawnByApi(benchmark::State& state) {
    const bool es = state.range(0) == 1;
    drawnFrames(state, kLevels[0], es ? "es" : "core");
    state.SetLabel(es ? "Surface_1 OpenGL ES" : "Surface_1 OpenGL core");
}
BENCHMARK(BM_LevelOneDrawnByApi)->DenseRange(0, 1)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // --every-level: the simulated frame and its raw loop of every level of both scenes, to find the heaviest.
    bool every = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--every-level") every = true;
        else args.push_back(argv[i]);
    }
    std::vector<Played> played(std::begin(kLevels), std::end(kLevels));
    if (every) played.assign(std::begin(kEveryLevel), std::end(kEveryLevel));
    for (const Played& p : played)
        benchmark::RegisterBenchmark(("BM_LevelFrameSimulated/" + labelOf(p)).c_str(), BM_LevelFrameSimulated, p)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    for (const Played& p : played)
        benchmark::RegisterBenchmark(("BM_LevelFrameRawLoop/" + labelOf(p)).c_str(), BM_LevelFrameRawLoop, p)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    for (const Played& p : played)
        benchmark::RegisterBenchmark(("BM_LevelOursToRaw/" + labelOf(p)).c_str(), BM_LevelOursToRaw, p)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    if (!every)
        for (const Played& p : played)
            benchmark::RegisterBenchmark(("BM_LevelFrameDrawnOffscreen/" + labelOf(p)).c_str(),
                                         [p](benchmark::State& state) { drawnFrames(state, p, ""); })
                ->UseRealTime()
                ->MinTime(2)
                ->Unit(benchmark::kMillisecond);
    std::vector<std::string> defaults{"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true"};
    if (every) defaults.push_back("--benchmark_filter=Simulated|RawLoop|OursToRaw");
    bench_support::Results results = bench_support::run(static_cast<int>(args.size()), args.data(), defaults);
    if (!every) {
        // How the cost grows from the lightest level of a scene to its heaviest.
        bench_support::printRatio(results, simulated(kLevels[1]), simulated(kLevels[0]),
                                  "level frame Surface_14 to Surface_1");
        bench_support::printRatio(results, simulated(kLevels[2]), simulated(kLevels[3]),
                                  "level frame UnderWater_15 to UnderWater_2");
    }
    for (const Played& p : played)
        bench_support::printRatio(results, simulated(p), raw(p),
                                  "level frame " + labelOf(p) + ", game to raw Bullet + Detour");
    // The figure to quote: both sides timed in the same rounds, on the thread's CPU clock.
    for (const Played& p : played)
        bench_support::printCounter(results, paired(p), "A/B",
                                    "level frame " + labelOf(p) + ", game to raw Bullet + Detour, paired rounds, thread cpu");
    // The real-time factor each level reaches (median over the repetitions), lowest first.
    // A loaded machine stretches wall time: the CPU time's factor is given beside it.
    auto factor = [&](const std::string& run) {
        auto it = results.find(run);
        if (it == results.end() || it->second.empty()) return 0.0;
        std::vector<double> ns = it->second;
        std::sort(ns.begin(), ns.end());
        return 1e9 / 60.0 / ns[ns.size() / 2];
    };
    std::vector<std::tuple<double, double, std::string>> factors;
    for (const Played& p : played)
        if (const double wall = factor(simulated(p)); wall > 0)
            factors.emplace_back(wall, factor(simulated(p) + bench_support::kCpu), labelOf(p));
    std::sort(factors.begin(), factors.end());
    for (const auto& [wall, cpu, name] : factors)
        std::printf("level frame %s: %.0fx real time (wall, median), %.0fx on CPU time\n", name.c_str(), wall, cpu);
    bench_support::printRatio(results, "BM_LevelOneDrawnByApi/1/min_time:2.000/real_time",
                              "BM_LevelOneDrawnByApi/0/min_time:2.000/real_time",
                              "drawn level-1 frame, OpenGL ES to core");
    return 0;
}
