// One physics step of boxes landing on a ground box in stacks of four, through
// our PhysicsWorld and through Bullet alone with the same world, side by side.
//
//   bench_physics --benchmark_filter=Step
//
// Each round builds the world and lets the boxes fall for a moment so that
// they touch the ground and each other (untimed), then times 40 steps while
// they settle (before any of them could fall asleep). Rounds repeat until the
// time is long enough; the runs repeat 9 times, interleaved, and the end
// prints ours to raw Bullet with its spread. BM_OursToRaw runs both sides in
// the same rounds on the thread's CPU clock: on a shared, loaded machine that
// ratio holds within ±10 % where the separate runs' ratio does not.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kStack = 4;
constexpr int kSettleSteps = 30;
constexpr int kTimedSteps = 40;  // 30 + 40 steps stay under the 2 s a body needs to fall asleep

// Where box i starts: columns on a grid, each a stack with small gaps.
btVector3 startOf(int i, int count) {
    int columns = (count + kStack - 1) / kStack;
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(columns))));
    int column = i / kStack, level = i % kStack;
    float x = (column % side) * 1.5f - side * 0.75f;
    float z = (column / side) * 1.5f - side * 0.75f;
    return {x, 0.6f + level * 1.1f, z};
}

// The boxes on their ground in one engine; fresh for each round.
struct OurWorld {
    engine::Engine e;
    engine::PhysicsWorld& world = e.addSystem<engine::PhysicsWorld>(e);
    explicit OurWorld(int n) {
        auto& ground = e.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>(glm::vec3(0.f), glm::vec3(400, 1, 400));
        for (int i = 0; i < n; ++i) {
            auto& o = e.createObject("Box");
            btVector3 p = startOf(i, n);
            o.transform().setPosition({p.x(), p.y(), p.z()});
            o.addComponent<engine::BoxCollider>();
            o.addComponent<engine::RigidBody>();
        }
    }
};

// Rounds of kTimedSteps timed steps; setting up and settling are not timed.
template <class World, class Step>
void rounds(benchmark::State& state, Step step) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>(n);
        for (int i = 0; i < kSettleSteps; ++i) step(*w);
        state.ResumeTiming();
        for (int i = 0; i < kTimedSteps; ++i) step(*w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["us/step/body"] = benchmark::Counter(
        static_cast<double>(n) * kTimedSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OurStep(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    rounds<OurWorld>(state, [](OurWorld& w) { w.world.physicsStep(kStep); });
}

// The same through the engine's frame loop: the physics step plus an
// otherwise empty frame.
void BM_OurFrame(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    rounds<OurWorld>(state, [](OurWorld& w) { w.e.runFrame(kStep); });
}

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawWorld(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
        gi.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(gi));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &boxShape, inertia);
            ci.m_startWorldTransform.setIdentity();
            ci.m_startWorldTransform.setOrigin(startOf(i, n));
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            bodies.back()->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void BM_RawStep(benchmark::State& state) {
    rounds<RawWorld>(state, [](RawWorld& w) { w.world.stepSimulation(kStep, 1, kStep); });
}

// Ours and raw Bullet in the same rounds, alternating, each timed by the
// thread's CPU clock: the ratio a loaded machine cannot tilt. Each round
// builds and settles both worlds untimed. Second argument: 0 our physics
// step, 1 our engine frame.
void BM_OursToRaw(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    const int n = static_cast<int>(state.range(0));
    const bool frame = state.range(1) == 1;
    std::unique_ptr<OurWorld> ours;
    std::unique_ptr<RawWorld> raw;
    auto ourStep = [&] { frame ? ours->e.runFrame(kStep) : ours->world.physicsStep(kStep); };
    auto rawStep = [&] { raw->world.stepSimulation(kStep, 1, kStep); };
    bench_support::pairedRounds(
        state,
        [&](long) {
            ours.reset();
            raw.reset();
            ours = std::make_unique<OurWorld>(n);
            raw = std::make_unique<RawWorld>(n);
            for (int i = 0; i < kSettleSteps; ++i) ourStep(), rawStep();
        },
        [&] {
            for (int i = 0; i < kTimedSteps; ++i) ourStep();
        },
        [&] {
            for (int i = 0; i < kTimedSteps; ++i) rawStep();
        });
    state.SetLabel(frame ? "engine frame" : "physics step");
}

}  // namespace

BENCHMARK(BM_OursToRaw)->ArgsProduct({{100, 1000}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);
// 10,000 boxes make few rounds a second, and each feels the machine's memory traffic: more of them.
BENCHMARK(BM_OursToRaw)->ArgsProduct({{10000}, {0, 1}})->UseManualTime()->MinTime(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurStep)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurFrame)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const auto results = bench_support::run(argc, argv, {"--benchmark_repetitions=9",
                                                        "--benchmark_enable_random_interleaving=true",
                                                        "--benchmark_min_time=1"});
    for (const char* n : {"100", "1000", "10000"}) {
        // The figure to quote: both sides timed in the same rounds, on the thread's CPU clock.
        bench_support::printCounter(results, std::string("BM_OursToRaw/") + n + "/0/", "A/B",
                                    std::string("physics step, ") + n + " boxes, ours to raw Bullet, paired rounds, thread cpu");
        bench_support::printCounter(results, std::string("BM_OursToRaw/") + n + "/1/", "A/B",
                                    std::string("engine frame, ") + n + " boxes, ours to raw Bullet, paired rounds, thread cpu");
        const std::string raw = std::string("BM_RawStep/") + n + "/real_time";
        bench_support::printRatio(results, std::string("BM_OurStep/") + n + "/real_time", raw,
                                  std::string("physics step, ") + n + " boxes, ours to raw Bullet");
        bench_support::printRatio(results, std::string("BM_OurFrame/") + n + "/real_time", raw,
                                  std::string("engine frame, ") + n + " boxes, ours to raw Bullet");
    }
    return 0;
}
