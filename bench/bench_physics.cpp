// One physics step of boxes landing on a ground box in stacks of four, through
// our PhysicsWorld and through Bullet alone with the same world, side by side.
//
//   bench_physics --benchmark_filter=Step
//
// Each run builds the world, lets the boxes fall for a moment so that they
// touch the ground and each other, and then times steps while they settle
// (before any of them could fall asleep).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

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

void BM_OurStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::log::setConsoleEnabled(false);
    engine::Engine e;
    auto& world = e.addSystem<engine::PhysicsWorld>(e);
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
    for (int i = 0; i < kSettleSteps; ++i) world.physicsStep(kStep);
    for (auto _ : state) world.physicsStep(kStep);
    state.counters["pairs"] = world.contactPairCount();
    state.counters["us_per_body"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

// The same through the engine's frame loop: the physics step plus an
// otherwise empty frame.
void BM_OurFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::log::setConsoleEnabled(false);
    engine::Engine e;
    e.addSystem<engine::PhysicsWorld>(e);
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
    for (int i = 0; i < kSettleSteps; ++i) e.runFrame(kStep);
    for (auto _ : state) e.runFrame(kStep);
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
    const int n = static_cast<int>(state.range(0));
    auto raw = std::make_unique<RawWorld>(n);
    for (int i = 0; i < kSettleSteps; ++i) raw->world.stepSimulation(kStep, 1, kStep);
    for (auto _ : state) raw->world.stepSimulation(kStep, 1, kStep);
    state.counters["manifolds"] = raw->dispatcher.getNumManifolds();
    state.counters["us_per_body"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(BM_RawStep)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(kTimedSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurStep)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(kTimedSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurFrame)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(kTimedSteps)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
