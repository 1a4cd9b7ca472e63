// Navigation: mesh build time by area, and one agent update (Navigation::animate)
// of a wandering crowd next to the same crowd driven by Detour directly, on
// the same mesh, in the same run. Goal: ours at most 1.3x raw, growing linearly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "bench/BenchMain.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"

using namespace engine;

namespace {

// Both crowds advance by this same step, so one frame covers the same simulated time on either
// side of the comparison.
constexpr float kFrame = 1.f / 60;

// A square of ground with a grid of rocks, about 16 square units per agent.
void buildWorld(Engine& e, float side) {
    Engine::BuildScope scope(e);
    auto& g = e.createObject("Ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<NavSurface>().size = {side, 1, side};
    // Rocks stand 20 units apart, starting 10 in from the edge and ending more than 5 short of the
    // far one. With side 100, x runs -40, -20, 0, 20, 40, and so does z, giving 25 rocks.
    for (float x = -side / 2 + 10; x < side / 2 - 5; x += 20)
        for (float z = -side / 2 + 10; z < side / 2 - 5; z += 20) {
            auto& r = e.createObject("Rock");
            r.transform().setPosition({x, 1, z});
            r.addComponent<NavObstacle>().size = {3, 2, 3};
        }
}

// The side is the square root of 16 times the agent count, so density stays constant as the crowd
// grows: 100 agents give exactly 40, 10000 give 400. The floor of 40 matters only below 100
// agents.
float sideFor(long agents) { return std::max(40.f, std::sqrt(static_cast<float>(agents) * 16.f)); }

struct Lcg {
    std::uint32_t s;
    // The state wraps modulo 2^32 by unsigned arithmetic. Dropping the low 8 bits leaves 24, which
    // a float holds exactly, so the result is at least 0 and stays below 1.
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

// Points on the mesh both crowds wander between, in the same order.
std::vector<glm::vec3> wanderPoints(const Navigation& nav, float side, int count) {
    std::vector<glm::vec3> out;
    // The seed is fixed, so two worlds with the same side and mesh yield the same list of points.
    // The two crowds rely on this to walk comparable routes.
    Lcg r{12345};
    while (static_cast<int>(out.size()) < count) {
        glm::vec3 p((r.next() - 0.5f) * side, 0, (r.next() - 0.5f) * side);
        NavHit h = nav.nearestPoint(p, 3);
        // A miss is dropped and another point drawn, so the loop ends only after count hits and
        // needs a mesh that is already built. The snapped position is stored, not the random one.
        if (h.hit) out.push_back(h.position);
    }
    return out;
}

// A fresh build each time: a new engine (untimed) and its first rebuild.
void BM_BuildMesh(benchmark::State& state) {
    log::setConsoleEnabled(false);
    NavSettings s;
    s.buildThreads = static_cast<int>(state.range(1));
    int tiles = 0, polygons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new engine each round keeps rebuild() from finding a mesh kept from the round before.
        // Creating it and filling the world happen while the clock is stopped.
        auto e = std::make_unique<Engine>();
        auto& nav = e->addSystem<Navigation>(*e, s);
        buildWorld(*e, static_cast<float>(state.range(0)));
        state.ResumeTiming();
        nav.rebuild();
        state.PauseTiming();
        // The counts are read before e.reset(), because nav refers to a system inside that engine.
        tiles = nav.tileCount();
        polygons = nav.polygonCount();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["tiles"] = tiles;
    state.counters["polygons"] = polygons;
}
// The arguments are the side of the ground and the thread setting; the last two cases differ only
// in threads. Wall time is used so that work done off the main thread counts too.
BENCHMARK(BM_BuildMesh)->Args({100, 0})->Args({200, 0})->Args({400, 0})->Args({400, 1})->UseRealTime()->Unit(benchmark::kMillisecond);

// The same input again: the kept mesh is taken instead of a build.
void BM_KeptMesh(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Engine e;
    auto& nav = e.addSystem<Navigation>(e);
    buildWorld(e, static_cast<float>(state.range(0)));
    // This untimed rebuild does the real build, so each timed one below sees unchanged input.
    nav.rebuild();
    for (auto _ : state) nav.rebuild();
    state.counters["kept uses"] = nav.keptMeshUses();
}
BENCHMARK(BM_KeptMesh)->Arg(100)->Arg(400)->UseRealTime()->Unit(benchmark::kMillisecond);

// A wandering crowd of n agents through Navigation.
struct OurCrowd {
    // nav and agents point to things living in this engine and are not freed here.
    Engine e;
    Navigation* nav = nullptr;
    std::vector<glm::vec3> points;
    std::vector<NavAgent*> agents;
    // A running index into points, shared by all agents and wrapped by modulo where it is used.
    std::size_t next = 0;

    OurCrowd(long n, float neighbourRange) {
        const float side = sideFor(n);
        NavSettings s;
        s.maxAgents = static_cast<int>(n);
        s.neighbourRange = neighbourRange;
        nav = &e.addSystem<Navigation>(e, s);
        buildWorld(e, side);
        // The mesh has to exist before points can be sampled from it and walkers placed on them.
        nav->rebuild();
        points = wanderPoints(*nav, side, 4096);
        {
            Engine::BuildScope scope(e);
            for (long i = 0; i < n; ++i) {
                auto& o = e.createObject("Walker");
                o.transform().setPosition(points[static_cast<std::size_t>(i) % points.size()]);
                agents.push_back(&o.addComponent<NavAgent>());
            }
        }
        // Destinations continue after the starting points: with 100 agents, the first one handed
        // out is points[100], not some walker's own start.
        next = static_cast<std::size_t>(n);
        // Half a second of simulated time runs before any measuring, so the opening burst of path
        // requests starts outside the timed loop.
        for (int i = 0; i < 30; ++i) frame();
    }
    void frame() {
        // A walker gets a new destination once it is within 1 unit of the old one or has no path.
        // One whose path is still pending is left alone, or its request would be restarted every
        // frame.
        for (NavAgent* a : agents)
            if (glm::length(a->transform().position() - a->destination()) < 1.f || !a->hasPath())
                if (!a->pathPending()) a->setDestination(points[next++ % points.size()]);
        nav->animate(kFrame, kFrame);
    }
};

// The same crowd with Detour alone: the agent settings Navigation uses for a
// default NavAgent, the same avoidance presets, the same wandering, on a mesh
// built the same way.
struct RawCrowd {
    // This engine only supplies the mesh. No NavAgent is added to it and its Navigation is never
    // animated, so frame() costs Detour's work and the target choice alone.
    Engine e;
    Navigation* nav = nullptr;
    std::vector<glm::vec3> points;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<int> ids;
    std::vector<glm::vec3> targets;
    std::size_t next = 0;

    explicit RawCrowd(long n) {
        const float side = sideFor(n);
        nav = &e.addSystem<Navigation>(e);
        buildWorld(e, side);
        nav->rebuild();
        points = wanderPoints(*nav, side, 4096);
        // dtCrowd::init takes a non-const mesh, hence the cast.
        auto* mesh = const_cast<dtNavMesh*>(nav->detourNavMesh());
        crowd = dtAllocCrowd();
        crowd->init(static_cast<int>(n), 2.f, mesh);
        // Starting from Detour's own preset keeps its values for the fields not set below.
        dtObstacleAvoidanceParams base = *crowd->getObstacleAvoidanceParams(0);
        // Each row holds divisions, rings and depth for one avoidance preset.
        const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = base;
            p.velBias = 0.5f;
            p.adaptiveDivs = quality[i][0];
            p.adaptiveRings = quality[i][1];
            p.adaptiveDepth = quality[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
        query = dtAllocNavMeshQuery();
        query->init(mesh, 4096);

        // Never attached to an object; it is read only for its default field values, so a changed
        // default reaches this crowd too.
        const NavAgent defaults;
        dtCrowdAgentParams ap{};
        ap.radius = defaults.radius;
        ap.height = defaults.height;
        ap.maxAcceleration = defaults.acceleration;
        ap.maxSpeed = defaults.speed;
        ap.collisionQueryRange = ap.radius * NavSettings{}.neighbourRange;
        ap.pathOptimizationRange = ap.radius * 30;
        ap.separationWeight = 2;
        ap.updateFlags =
            DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
        // Quality counts from 1 and the presets from 0, so quality 4 selects the last row, {7, 3,
        // 3}.
        ap.obstacleAvoidanceType = static_cast<unsigned char>(defaults.avoidanceQuality - 1);
        for (long i = 0; i < n; ++i) {
            const glm::vec3& p = points[static_cast<std::size_t>(i) % points.size()];
            ids.push_back(crowd->addAgent(&p.x, &ap));
        }
        // A target this far off cannot pass the arrival test, so an agent's first request comes
        // from its target state not being valid.
        targets.assign(static_cast<std::size_t>(n), glm::vec3(1e9f));
        next = static_cast<std::size_t>(n);
        for (int i = 0; i < 30; ++i) frame();
    }
    // The body runs before the members are destroyed, so the crowd and query go while the engine
    // holding their mesh still exists.
    ~RawCrowd() {
        dtFreeNavMeshQuery(query);
        dtFreeCrowd(crowd);
    }
    void frame() {
        const float ext[3] = {5, 5, 5};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
            // In these three states Detour is still working on a request; asking again would
            // replace it.
            const bool pending = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                 ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                 ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
            if ((glm::length(pos - targets[i]) < 1.f || ag->targetState != DT_CROWDAGENT_TARGET_VALID) && !pending) {
                const glm::vec3& t = points[next++ % points.size()];
                dtPolyRef ref = 0;
                float nearest[3];
                query->findNearestPoly(&t.x, ext, crowd->getFilter(0), &ref, nearest);
                // When no polygon lies near the point, ref stays 0 and the target is unchanged, so
                // the agent tries the next point on the following frame.
                if (ref && crowd->requestMoveTarget(ids[i], ref, nearest)) targets[i] = {nearest[0], nearest[1], nearest[2]};
            }
        }
        crowd->update(kFrame, nullptr);
    }
};

void BM_NavigationAgents(benchmark::State& state) {
    log::setConsoleEnabled(false);
    OurCrowd c(state.range(0), NavSettings{}.neighbourRange);
    for (auto _ : state) c.frame();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavigationAgents)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the neighbour range (in agent radii) costs 1,000 agents.
void BM_NeighbourRange(benchmark::State& state) {
    log::setConsoleEnabled(false);
    // The crowd size is fixed, so only the range differs between cases.
    OurCrowd c(1000, static_cast<float>(state.range(0)));
    for (auto _ : state) c.frame();
}
BENCHMARK(BM_NeighbourRange)->Arg(4)->Arg(8)->Arg(12)->Arg(24)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawDetourAgents(benchmark::State& state) {
    log::setConsoleEnabled(false);
    RawCrowd c(state.range(0));
    for (auto _ : state) c.frame();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RawDetourAgents)->Arg(100)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Both crowds in the same rounds, alternating, each timed by the thread's CPU
// clock: the ratio a loaded machine cannot tilt. A round is 10 frames of each.
void BM_AgentsOursToRaw(benchmark::State& state) {
    log::setConsoleEnabled(false);
    OurCrowd ours(state.range(0), NavSettings{}.neighbourRange);
    RawCrowd raw(state.range(0));
    // Order matters: our crowd is passed first and raw second, matching the "A/B" counter that
    // main prints as ours to raw.
    bench_support::pairedRounds(
        state, [](long) {},
        [&] {
            for (int i = 0; i < 10; ++i) ours.frame();
        },
        [&] {
            for (int i = 0; i < 10; ++i) raw.frame();
        });
}
BENCHMARK(BM_AgentsOursToRaw)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const auto results = bench_support::run(argc, argv, {"--benchmark_repetitions=9",
                                                        "--benchmark_enable_random_interleaving=true",
                                                        "--benchmark_min_time=1"});
    // The closing slash keeps "/100/" from also being the start of the 1000 and 10000 names.
    for (const char* n : {"100", "1000", "10000"})
        bench_support::printCounter(results, std::string("BM_AgentsOursToRaw/") + n + "/", "A/B",
                                    std::string("agent update, ") + n +
                                        " agents, ours to raw DetourCrowd, paired rounds, thread cpu");
    // These ratios come from the two separately timed benchmarks in wall time, a second view
    // beside the paired CPU-time figures. The "/real_time" ending is what UseRealTime adds to a
    // benchmark's name.
    for (const char* n : {"100", "1000", "10000"})
        bench_support::printRatio(results, std::string("BM_NavigationAgents/") + n + "/real_time",
                                  std::string("BM_RawDetourAgents/") + n + "/real_time",
                                  std::string("agent update, ") + n + " agents, ours to raw DetourCrowd");
    return 0;
}
