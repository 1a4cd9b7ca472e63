/*
 * Builds a navigation mesh from the scene's enabled surfaces and obstacles, then steers the
 * registered agents over it with Detour's crowd and writes the result back to their transforms.
 * rebuild gathers world-space input, takes tiles from the cache or builds them, sets up a query
 * and a crowd, and joins each agent. Impl owns the Detour objects; dropping the mesh frees them
 * together, so agents' crowd indices are reset first. An agent has two independent states:
 * registered (slot_ is 0 or more) and in the crowd (crowdIndex_ is 0 or more). Calls on an agent
 * outside the crowd return idle or failure values.
 */
#include "platform/nav/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavSurface.h"

namespace engine {
namespace {

// Doubles as the answer for "not known": the position of a search that found nothing, and a
// remaining distance that cannot be measured yet.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kQueryNodes = 4096;
// Corners one path query can return. remainingDistance bridges what lies beyond them with a
// straight line.
constexpr int kMaxStraightPath = 256;
constexpr float kArriveEpsilon = 0.05f;  // the crowd's own braking crawls the last bit

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Very large coordinates may not fit the buffer; snprintf then cuts the text short but still ends
// it with a null.
std::string describe(const glm::vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

// %g drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000".
std::string describe(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// The states between asking for a target and having a path to it. A replan of an existing path
// passes through them too, which is why callers also look at targetReplan.
bool pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The polygon nearest to a point by true distance, within a radius.
class NearestPolyQuery : public dtPolyQuery {
public:
    // Keeps a reference to the query and the bare pointer to the point, so both have to outlive
    // this object. best_ holds squared distances throughout.
    NearestPolyQuery(const dtNavMeshQuery& query, const float* point, float radius)
        : query_(query), point_(point), best_(radius * radius) {}
    // Detour may call this several times for one search, in batches, so the best so far lives in
    // the members.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float c[3];
            bool over = false;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], point_, c, &over))) continue;
            const float d = dtVdistSqr(c, point_);
            // The second test lets the first polygon count when it lies exactly at the radius,
            // which also makes a radius of 0 match a point lying on the mesh. After that only a
            // strictly nearer one wins, so ties go to the polygon visited first.
            if (d < best_ || (ref == 0 && d <= best_)) {
                best_ = d;
                ref = refs[i];
                dtVcopy(position, c);
            }
        }
    }
    dtPolyRef ref = 0;
    float position[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    const float* point_;
    float best_;
};

// ref 0 means nothing was found; position is then infinite, not a usable point.
struct Nearest {
    dtPolyRef ref = 0;
    glm::vec3 position{kInf};
};

}  // namespace

// Everything tied to Detour. The mesh, query and crowd live from one rebuild to the next, while
// the cache and the list of filter masks outlast them.
struct Navigation::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    nav::BuildResult info;
    // Left alone by clear(), so a rebuild from the same input can find its tiles again.
    nav::MeshCache cache;
    double buildMs = 0;
    std::vector<int> filterMasks{Navigation::kAllAreas};  // crowd filter i serves mask filterMasks[i]
    bool filtersFullLogged = false;
    // Scratch space for remainingDistance, mutable because that method is const. Each call
    // overwrites it, so two calls must not run at the same time.
    mutable std::vector<float> straight = std::vector<float>(kMaxStraightPath * 3);
    mutable std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxStraightPath);
    mutable std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxStraightPath);

    ~Impl() { clear(); }
    // The crowd goes first and the mesh last, since crowd and query both work on the mesh. Nulling
    // the pointers makes a second call harmless. filterMasks stays, so the filterIndex_ values
    // held by agents keep their meaning in the next crowd.
    void clear() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        capacity = 0;
        info = {};
    }

    // Depends on the areaFlags of the current mesh, so a result must not be kept across a rebuild.
    unsigned short flags(int mask) const { return nav::flagsForMask(info.areaFlags, mask); }

    // Finds the closest point of the mesh within radius, among polygons whose flags match. The
    // comparison is written as !(radius >= 0) so that NaN is refused along with negative values.
    Nearest nearest(const glm::vec3& p, float radius, unsigned short includeFlags) const {
        Nearest out;
        if (!query || includeFlags == 0 || !finite(p) || !(radius >= 0)) return out;
        const glm::vec3 margin(1.f, 1.f + 4.f, 1.f);
        const float point[3] = {p.x, p.y, p.z};
        dtQueryFilter filter;
        filter.setIncludeFlags(includeFlags);
        // Boxes growing from small: once the best polygon lies within the
        // box's half size, every polygon as near lies in the box too, and
        // Detour visits a box's polygons in the same order as a larger one's,
        // so the answer is the one the whole sphere's box would give.
        float half = std::min(radius, 2.f);
        for (;;) {
            // The query box, cut down to the mesh: tiles are visited one by one.
            const glm::vec3 lo = glm::max(p - glm::vec3(half), info.boundsMin - margin);
            // With the mesh's bounds as a limit, even a huge radius cannot make Detour walk
            // through endless empty tiles.
            const glm::vec3 hi = glm::min(p + glm::vec3(half), info.boundsMax + margin);
            // The box misses the mesh altogether: grow it, or give up once it already spans the
            // radius.
            if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
                if (half >= radius) return out;
                half = std::min(radius, half * 4.f);
                continue;
            }
            const glm::vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
            const float center[3] = {c.x, c.y, c.z}, ext[3] = {e.x, e.y, e.z};
            NearestPolyQuery q(*query, point, radius);
            query->queryPolygons(center, ext, &filter, &q);
            const float found = q.ref ? std::sqrt(dtVdistSqr(q.position, point)) : kInf;
            // A box also reaches into its corners, beyond half, where a nearer polygon just
            // outside a face could be missed. With radius 10 and half 2, a polygon found at 3 is
            // not accepted yet; the next box has half 8, and 3 is well within that.
            if (half >= radius || found <= half * 0.999f) {  // clear of rounding at the edge
                if (q.ref) {
                    out.ref = q.ref;
                    out.position = {q.position[0], q.position[1], q.position[2]};
                }
                return out;
            }
            // Grows fourfold, or straight to the distance found if that is more, but never past
            // the radius. For a radius of 10 with nothing found the halves are 2, 8 and 10.
            half = std::min(radius, q.ref ? std::max(found, half * 4.f) : half * 4.f);
        }
    }

    // A new crowd starts with Detour's default filters and a new mesh may map areas to other
    // flags, so this has to run after each crowd is created as well as when a mask is added.
    void setUpFilters() {
        if (!crowd) return;
        for (std::size_t i = 0; i < filterMasks.size(); ++i)
            crowd->getEditableFilter(static_cast<int>(i))->setIncludeFlags(flags(filterMasks[i]));
    }

    // Gives the crowd filter slot for an area mask, adding one on first use. Slots are never
    // released or reordered, because agents hold on to their index.
    int filterFor(int mask) {
        for (std::size_t i = 0; i < filterMasks.size(); ++i)
            if (filterMasks[i] == mask) return static_cast<int>(i);
        if (filterMasks.size() == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            if (!filtersFullLogged)
                log::error("Navigation: more than " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE) +
                           " different agent area masks; the others walk every area");
            filtersFullLogged = true;
            // Slot 0 holds kAllAreas from the start, so it is there to fall back on.
            return 0;
        }
        filterMasks.push_back(mask);
        setUpFilters();
        return static_cast<int>(filterMasks.size() - 1);
    }
};

namespace {

// Turns an agent's fields into Detour's parameters, with floors that keep zero or negative values
// out of the crowd. It is used both on joining and each frame, so a changed field takes effect at
// the next animate.
dtCrowdAgentParams paramsFor(const NavAgent& a, const NavSettings& s, float maxSpeed, int filterIndex) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.f, a.acceleration);
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * std::max(1.f, s.neighbourRange);
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidanceQuality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Quality 0 switches avoidance off through the flag above; 1 to 4 pick slots 0 to 3, the ones
    // recreateCrowd fills. Higher values stay at slot 3.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(a.avoidanceQuality - 1, 0, 3));
    p.queryFilterType = static_cast<unsigned char>(filterIndex);
    p.userData = nullptr;
    return p;
}

// Exact comparison is intended, as both sides come from the same arithmetic. separationWeight and
// userData are left out because paramsFor gives them constants; a parameter that starts to vary
// has to be added here or its changes won't reach the crowd.
bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType && a.queryFilterType == b.queryFilterType;
}

// Distance to the end of the path when the end is among the agent's next
// corners; infinity when it lies farther on.
float distanceToEnd(const dtCrowdAgent& ag) {
    if (ag.ncorners == 0) return 0.f;
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return kInf;
    // From the agent to its first corner, then corner to corner. Legs of 2, 3 and 1 give 6.
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

// ag may be null, as it is when joining; braking is then left as the crowd does it.
float maxSpeedFor(const NavAgent& a, const dtCrowdAgent* ag) {
    if (a.isStopped()) return 0.f;
    float speed = std::max(0.f, a.speed);
    if (!a.autoBraking && ag && ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // The crowd scales the speed by distance / (2 radius) near the end.
        const float slow = std::max(0.01f, a.radius) * 2.f;
        const float d = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
        // Raises the top speed by the inverse of the crowd's scaling, so the two cancel. With
        // radius 0.5, slow is 1; at distance 0.25 the crowd scales by 0.25 and this by 4. Closer
        // than that the factor stays at 4, so the agent does slow down over the last stretch.
        if (d < slow) speed *= std::min(4.f, slow / std::max(d, 1e-3f));
    }
    return speed;
}

}  // namespace

Navigation::Navigation(Engine& engine, NavSettings settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<Impl>()) {}

// Agents can outlive this object, so their link back to it is cut along with the indices that
// meant something only here.
Navigation::~Navigation() {
    for (NavAgent* a : agents_) {
        a->nav_ = nullptr;
        a->slot_ = -1;
        a->crowdIndex_ = -1;
    }
}

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
int Navigation::tileCount() const { return impl_->info.tiles; }
int Navigation::polygonCount() const { return impl_->info.polygons; }
double Navigation::lastBuildMilliseconds() const { return impl_->buildMs; }
void Navigation::setCacheFolder(std::filesystem::path folder) { impl_->cache.setFolder(std::move(folder)); }
void Navigation::setBakedFolder(std::filesystem::path folder) { impl_->cache.setBakedFolder(std::move(folder)); }
int Navigation::keptMeshUses() const { return impl_->cache.hits(); }
int Navigation::crowdCapacity() const { return impl_->capacity; }
// The pointer is good only until the mesh is next dropped, by a rebuild or a scene unload.
const dtNavMesh* Navigation::detourNavMesh() const { return impl_->mesh; }

// On a miss, hit is false and position is infinite.
NavHit Navigation::nearestPoint(const glm::vec3& point, float maxDistance, int areaMask) const {
    Nearest n = impl_->nearest(point, maxDistance, impl_->flags(areaMask));
    NavHit h;
    h.hit = n.ref != 0;
    h.position = n.position;
    return h;
}

// ----- building

namespace {

// Collects world-space geometry for the builder. A surface or obstacle that cannot be used is
// logged and skipped, so one bad object doesn't cost the scene its mesh. Each surface is assembled
// in local arrays and appended only after passing its checks.
void gather(Engine& engine, nav::BuildInput& in) {
    for (NavSurface* s : engine.findComponents<NavSurface>()) {
        if (!s->enabled()) continue;
        const std::string& name = s->gameObject().name();
        if (s->area < 0 || s->area > 31) {
            log::error("NavSurface on \"" + name + "\": area " + std::to_string(s->area) + " is not in 0..31; left out");
            continue;
        }
        const glm::mat4 m = s->transform().worldMatrix();
        std::vector<float> verts;
        std::vector<int> tris;
        if (s->shape == NavSurface::Shape::Box) {
            if (!finite(s->size) || !finite(s->center)) {
                log::error("NavSurface on \"" + name + "\": the box size is not a number; left out");
                continue;
            }
            // A negative size would mirror the box, so its absolute value is taken.
            nav::appendBox(m, glm::abs(s->size), s->center, verts, tris);
        } else {
            const int nv = static_cast<int>(s->vertices.size());
            // Indices are checked before anything reads through them, because the facing test
            // below uses them directly on verts.
            bool ok = s->indices.size() % 3 == 0;
            for (int i : s->indices) ok = ok && i >= 0 && i < nv;
            for (const glm::vec3& v : s->vertices) ok = ok && finite(v);
            if (!ok) {
                log::error("NavSurface on \"" + name + "\": triangle indices must come in threes within 0.." +
                           std::to_string(nv - 1) + " over finite vertices; left out");
                continue;
            }
            for (const glm::vec3& v : s->vertices) {
                glm::vec3 w(m * glm::vec4(v, 1.f));
                verts.insert(verts.end(), {w.x, w.y, w.z});
            }
            tris = s->indices;
            // Only for the message: a surface facing down throughout is still handed to the
            // builder.
            bool anyUp = false;
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                auto at = [&](int i) { return glm::vec3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]); };
                const glm::vec3 a = at(tris[t]), b = at(tris[t + 1]), c = at(tris[t + 2]);
                anyUp = anyUp || glm::cross(b - a, c - a).y > 0;
            }
            if (!tris.empty() && !anyUp)
                log::error("NavSurface on \"" + name +
                           "\": no triangle faces up (cross(b - a, c - a) points down); nothing of it is walkable");
        }
        bool ok = true;
        // Local values were checked above; this catches a transform that turns them into
        // infinities or NaN.
        for (float f : verts) ok = ok && std::isfinite(f);
        if (!ok) {
            log::error("NavSurface on \"" + name + "\": its transform is not finite; left out");
            continue;
        }
        // Indices are local to each surface, so they are shifted past the vertices already
        // gathered. With 8 vertices present, local index 2 becomes 10. areas gets one entry per
        // triangle to stay in step with triangles.
        const int base = static_cast<int>(in.vertices.size() / 3);
        in.vertices.insert(in.vertices.end(), verts.begin(), verts.end());
        for (int i : tris) in.triangles.push_back(base + i);
        in.areas.insert(in.areas.end(), tris.size() / 3, static_cast<unsigned char>(s->area));
    }

    for (NavObstacle* o : engine.findComponents<NavObstacle>()) {
        if (!o->enabled()) continue;
        const glm::mat4 m = o->transform().worldMatrix();
        const glm::vec3 h = glm::abs(o->size) * 0.5f;
        nav::BuildObstacle ob;
        std::vector<glm::vec3> corners;
        // Starts inside out, so the first corner sets both limits.
        ob.boundsMin = glm::vec3(kInf);
        ob.boundsMax = glm::vec3(-kInf);
        // The bits of i choose the side on each axis: i = 5 (bits 1 and 4) is +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            glm::vec3 local = o->center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            glm::vec3 w(m * glm::vec4(local, 1.f));
            corners.push_back(w);
            ob.boundsMin = glm::min(ob.boundsMin, w);
            ob.boundsMax = glm::max(ob.boundsMax, w);
        }
        if (!finite(ob.boundsMin) || !finite(ob.boundsMax)) {
            log::error("NavObstacle on \"" + o->gameObject().name() + "\": its box is not finite; left out");
            continue;
        }
        ob.footprint = nav::groundHull(corners);
        if (ob.footprint.size() < 3) continue;  // no area to cut
        ob.minY = ob.boundsMin.y;
        ob.maxY = ob.boundsMax.y;
        in.obstacles.push_back(std::move(ob));
    }
}

}  // namespace

// Runs from start to end in the call. Agents keep their destinations, and join asks for them again
// on the new mesh.
void Navigation::rebuild() {
    const auto start = std::chrono::steady_clock::now();
    nav::BuildInput in;
    gather(engine_, in);
    // Takes agents out of the crowd before it is freed. With their indices at -1, recreateCrowd
    // below finds nobody to move, and they join from their transforms instead.
    dropMesh();
    const std::uint64_t key = nav::buildKey(in, settings_);
    nav::BuildResult result = impl_->cache.find(key);
    if (!result.mesh) {
        result = nav::buildNavMesh(in, settings_);
        impl_->cache.keep(key, result);
    }
    // Covers gathering, the cache lookup and any build, but not setting up the crowd. It is set
    // even when no mesh comes out.
    impl_->buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result.mesh) return;  // nothing walkable: agents wait for a mesh
    impl_->info = result;
    // From here Impl owns the mesh, and clear() frees it.
    impl_->mesh = result.mesh;
    impl_->query = dtAllocNavMeshQuery();
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, kQueryNodes))) {
        log::error("Navigation: the mesh query could not be set up");
        impl_->clear();
        return;
    }
    // Room for every registered agent, so the joins below don't have to grow the crowd.
    recreateCrowd(std::max(settings_.maxAgents, static_cast<int>(agents_.size())));
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        join(*a, a->transform().position());
    }
}

void Navigation::dropMesh() {
    for (NavAgent* a : agents_) a->crowdIndex_ = -1;
    impl_->clear();
}

// Replaces the crowd on the same mesh, either for a new mesh or to make room. If it fails, crowd
// is null, capacity is 0 and no agent is in a crowd.
void Navigation::recreateCrowd(int capacity) {
    // Agents already in the old crowd move over where they stand.
    std::vector<std::pair<NavAgent*, glm::vec3>> moving;
    if (impl_->crowd)
        for (NavAgent* a : agents_)
            if (a->crowdIndex_ >= 0) {
                // Positions have to be copied out before the old crowd is freed, and the old
                // indices mean nothing in the new one.
                const float* p = impl_->crowd->getAgent(a->crowdIndex_)->npos;
                moving.emplace_back(a, glm::vec3(p[0], p[1], p[2]));
                a->crowdIndex_ = -1;
            }
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = dtAllocCrowd();
    impl_->capacity = 0;
    if (!impl_->crowd || !impl_->crowd->init(std::max(1, capacity), std::max(0.1f, settings_.maxAgentRadius), impl_->mesh)) {
        log::error("Navigation: the crowd could not be set up for " + std::to_string(capacity) + " agents");
        dtFreeCrowd(impl_->crowd);
        impl_->crowd = nullptr;
        return;
    }
    impl_->capacity = std::max(1, capacity);
    // init() gives every avoidance slot the same settings; these go from
    // coarse and cheap to fine.
    dtObstacleAvoidanceParams base = *impl_->crowd->getObstacleAvoidanceParams(0);
    const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = base;
        p.velBias = 0.5f;
        p.adaptiveDivs = quality[i][0];
        p.adaptiveRings = quality[i][1];
        p.adaptiveDepth = quality[i][2];
        impl_->crowd->setObstacleAvoidanceParams(i, &p);
    }
    impl_->setUpFilters();
    // join expects the object's position and takes baseOffset off again, while npos is at the
    // feet.
    for (auto& [a, p] : moving) join(*a, p + glm::vec3(0, a->baseOffset, 0));
}

// Puts an agent that is outside the crowd onto the mesh near objectPosition and resumes its
// destination if it has one. On false it stays registered with crowdIndex_ at -1, and animate
// passes over it; a later rebuild or warp can bring it in.
bool Navigation::join(NavAgent& a, const glm::vec3& objectPosition) {
    if (!impl_->crowd) return false;
    a.filterIndex_ = impl_->filterFor(a.areaMask);
    a.filterMask_ = a.areaMask;
    // The mesh is searched at the feet. With baseOffset 1, an object at height 2 has its feet at
    // 1; if the mesh there is at 0.9, the object is placed at 1.9.
    const glm::vec3 foot = objectPosition - glm::vec3(0, a.baseOffset, 0);
    Nearest n = impl_->nearest(foot, settings_.snapDistance, impl_->flags(a.areaMask));
    if (!n.ref) {
        log::error("NavAgent on \"" + a.gameObject().name() + "\": no navigation mesh within " +
                   describe(settings_.snapDistance) + " units of " + describe(objectPosition) +
                   "; it stays idle");
        return false;
    }
    const float pos[3] = {n.position.x, n.position.y, n.position.z};
    dtCrowdAgentParams params = paramsFor(a, settings_, maxSpeedFor(a, nullptr), a.filterIndex_);
    int idx = impl_->crowd->addAgent(pos, &params);
    if (idx < 0) {
        // No free place: double the crowd and try once more. The others rejoin inside this call.
        // pos and params still hold, since neither the mesh nor the filter slots change.
        recreateCrowd(impl_->capacity * 2);
        if (!impl_->crowd) return false;
        idx = impl_->crowd->addAgent(pos, &params);
        if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    const glm::vec3 placed = n.position + glm::vec3(0, a.baseOffset, 0);
    if (placed != a.transform().position()) a.transform().setPosition(placed);
    // Read back from the transform rather than taken from placed, because animate compares it
    // exactly with what the transform reports. A rounding difference would look like a move by
    // other code.
    a.written_ = a.transform().position();
    if (a.hasDestination_) {
        Nearest d = impl_->nearest(a.destination_, settings_.destinationSearch, impl_->flags(a.areaMask));
        if (d.ref && impl_->crowd->requestMoveTarget(idx, d.ref, &d.position.x)) {
            a.destination_ = d.position;
        } else {
            a.hasDestination_ = false;  // gone from the mesh: a new one is up to the caller
        }
        a.arrived_ = false;
    }
    return true;
}

// Can be called for an agent already outside the crowd. It stays registered and keeps its
// destination.
void Navigation::leaveCrowd(NavAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

// ----- agents

void Navigation::addAgent(NavAgent& a) {
    // Already registered: a second entry would break the link between slot_ and the place in
    // agents_.
    if (a.slot_ >= 0) return;
    a.slot_ = static_cast<int>(agents_.size());
    agents_.push_back(&a);
    a.hasDestination_ = false;
    a.arrived_ = false;
    if (impl_->crowd) join(a, a.transform().position());
}

void Navigation::removeAgent(NavAgent& a) {
    if (a.slot_ < 0) return;
    leaveCrowd(a);
    a.hasDestination_ = false;
    a.arrived_ = false;
    // Fills the gap with the last agent, so removal doesn't shift the rest, but the order of
    // agents_ changes. When a is itself the last, its slot_ is written once more here, so the
    // reset to -1 has to come at the end.
    NavAgent* last = agents_.back();
    agents_[static_cast<std::size_t>(a.slot_)] = last;
    last->slot_ = a.slot_;
    agents_.pop_back();
    a.slot_ = -1;
}

// The point is moved to the nearest place on the mesh the agent may walk, and that becomes
// destination_. On false the earlier destination stays as it was.
bool Navigation::setDestination(NavAgent& a, const glm::vec3& point) {
    if (!finite(point) || a.crowdIndex_ < 0 || !impl_->crowd) return false;
    if (a.areaMask != a.filterMask_) {
        a.filterIndex_ = impl_->filterFor(a.areaMask);
        a.filterMask_ = a.areaMask;
    }
    Nearest n = impl_->nearest(point, settings_.destinationSearch, impl_->flags(a.areaMask));
    if (!n.ref) return false;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
    // Written to the crowd at once, because the path is planned with this filter and animate would
    // pass it on only in the next frame.
    ag->params.queryFilterType = static_cast<unsigned char>(a.filterIndex_);
    if (!impl_->crowd->requestMoveTarget(a.crowdIndex_, n.ref, &n.position.x)) return false;
    a.destination_ = n.position;
    a.hasDestination_ = true;
    a.arrived_ = false;
    return true;
}

// Length of the path along its corners: 0 without a destination, infinity while no path is known.
// The path is worked out anew on each call.
float Navigation::remainingDistance(const NavAgent& a) const {
    if (!a.hasDestination_) return 0.f;
    if (a.crowdIndex_ < 0 || !impl_->crowd) return kInf;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    // While a path is replanned the old one still leads to the same place.
    const bool usable = ag->targetState == DT_CROWDAGENT_TARGET_VALID || (ag->targetReplan && pending(ag->targetState));
    const dtPathCorridor& c = ag->corridor;
    if (!usable || c.getPathCount() == 0) return kInf;
    int n = 0;
    dtStatus st = impl_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                                 impl_->straight.data(), impl_->straightFlags.data(),
                                                 impl_->straightRefs.data(), &n, kMaxStraightPath);
    if (dtStatusFailed(st) || n == 0) return kInf;
    const float* s = impl_->straight.data();
    float d = dtVdist(ag->npos, s);
    for (int i = 1; i < n; ++i) d += dtVdist(&s[(i - 1) * 3], &s[i * 3]);
    // The corners filled the buffer, so the rest is counted as a straight line, which may be
    // shorter than the real way.
    if (st & DT_BUFFER_TOO_SMALL) d += dtVdist(&s[(n - 1) * 3], c.getTarget());
    return d;
}

bool Navigation::hasPath(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0 || !impl_->crowd) return false;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    return (ag->targetState == DT_CROWDAGENT_TARGET_VALID || (ag->targetReplan && pending(ag->targetState))) &&
           ag->corridor.getPathCount() > 0;
}

bool Navigation::pathPending(const NavAgent& a) const {
    if (!a.hasDestination_ || a.crowdIndex_ < 0 || !impl_->crowd) return false;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    // A replan doesn't count as waiting, since hasPath still reports the old path. The two are
    // therefore never true together.
    return pending(ag->targetState) && !ag->targetReplan;
}

void Navigation::setStopped(NavAgent& a, bool stopped) {
    if (a.crowdIndex_ < 0 || !impl_->crowd) return;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
    // maxSpeedFor goes by a.isStopped(), so the agent has to report its new state before this is
    // called.
    ag->params.maxSpeed = maxSpeedFor(a, ag);
    if (stopped) {
        // Halt now rather than coast to a stop: the path stays for resuming.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

glm::vec3 Navigation::velocity(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !impl_->crowd) return glm::vec3(0.f);
    const float* v = impl_->crowd->getAgent(a.crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

bool Navigation::isOnMesh(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !impl_->crowd) return false;
    return impl_->crowd->getAgent(a.crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

// Moves an agent without walking. The destination is kept, and join plans a new path to it.
bool Navigation::warp(NavAgent& a, const glm::vec3& point) {
    if (!finite(point) || !impl_->crowd || a.slot_ < 0) return false;
    const glm::vec3 foot = point - glm::vec3(0, a.baseOffset, 0);
    // Tested before leaving the crowd, so a point off the mesh leaves the agent where it is.
    if (!impl_->nearest(foot, settings_.snapDistance, impl_->flags(a.areaMask)).ref) return false;
    leaveCrowd(a);
    return join(a, point);
}

// ----- the frame

void Navigation::animate(float dt, float) {
    // Held for the whole frame, so nothing below may replace the crowd.
    dtCrowd* crowd = impl_->crowd;
    if (!crowd || dt <= 0 || agents_.empty()) return;

    // Settings first: fields may have changed, objects may have been moved by code.
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        const glm::vec3 at = a.transform().position();
        // The position differs from the one last written here, so other code moved the object.
        // Leaving first frees a place, which the join then takes without growing the crowd.
        if (at != a.written_) {
            leaveCrowd(a);
            if (!join(a, at)) continue;
        }
        if (a.areaMask != a.filterMask_) {
            a.filterIndex_ = impl_->filterFor(a.areaMask);
            a.filterMask_ = a.areaMask;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        // An agent that has arrived is held at speed 0. arrived_ is worked out again after the
        // update, so one that gets pushed beyond its stopping distance starts walking again.
        const float maxSpeed = a.arrived_ ? 0.f : maxSpeedFor(a, ag);
        const dtCrowdAgentParams p = paramsFor(a, settings_, maxSpeed, a.filterIndex_);
        if (!sameParams(p, ag->params)) ag->params = p;
    }

    // Long frames in short steps so steering keeps up.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / 0.1f)), 1, 5);
    for (int s = 0; s < steps; ++s) crowd->update(dt / static_cast<float>(steps), nullptr);

    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
        // Only a valid path is judged; during planning the corners may belong to an earlier
        // target, so arrived_ keeps its value.
        if (a.hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID)
            a.arrived_ = distanceToEnd(*ag) <= std::max(a.stoppingDistance, kArriveEpsilon);

        Transform& t = a.transform();
        const glm::vec3 pos(ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]);
        if (pos != a.written_) {
            t.setPosition(pos);
            a.written_ = t.position();
        }
        // Turn only while really moving, and slower when slow: the avoidance
        // samples velocities on a grid sized by the top speed, which wobbles
        // the direction of a slow agent.
        const float vx = ag->vel[0], vz = ag->vel[2];
        const float v = std::sqrt(vx * vx + vz * vz);
        if (a.updateRotation && a.angularSpeed > 0 && v > std::max(0.05f, 0.1f * a.speed)) {
            const glm::quat r = t.rotation();
            const glm::vec3 f = r * glm::vec3(0, 0, 1);
            // Angle about the y axis, 0 along +z, which is the forward direction used for f. The
            // same convention in both atan2 calls makes the difference meaningful.
            const float want = std::atan2(vx, vz);
            // Looking straight up or down leaves no heading to compare, so no turn is made.
            const float have = f.x * f.x + f.z * f.z > 1e-8f ? std::atan2(f.x, f.z) : want;
            // Takes the short way round: from -170 to 170 degrees the difference is 340, which
            // becomes -20.
            float delta = std::remainder(want - have, 2.f * glm::pi<float>());
            // At 120 degrees per second, a dt of 0.1 and half the top speed, the turn is at most 6
            // degrees.
            const float step = glm::radians(a.angularSpeed) * dt * std::min(1.f, v / std::max(a.speed, 1e-3f));
            delta = std::clamp(delta, -step, step);
            // Multiplied from the left, so the turn is about the vertical axis and any tilt of the
            // object is kept.
            if (std::abs(delta) > 1e-6f) t.setRotation(glm::angleAxis(delta, glm::vec3(0, 1, 0)) * r);
        }
    }
}

// Agents still registered stay so, but lose their destinations; otherwise the next rebuild would
// send them to points of the old scene.
void Navigation::sceneUnloading() {
    for (NavAgent* a : agents_) {
        a->hasDestination_ = false;
        a->arrived_ = false;
    }
    dropMesh();
}

void Navigation::sceneLoaded() { rebuild(); }

}  // namespace engine
