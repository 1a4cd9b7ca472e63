/*
 * Turns triangles, area codes and obstacle footprints into a tiled Detour mesh by way of Recast.
 * buildNavMesh fixes the voxel settings and the tile grid, sorts triangles and obstacles into
 * tiles, then lets worker threads call buildTile with separate contexts and result slots. Only
 * after the workers are joined does the calling thread log their errors and add the packed tiles
 * in index order, so the thread count does not change the order of addition. Tile bytes pass from
 * buildTile to the Detour mesh, or are freed by hand when it does not accept them. flagsForMask
 * and groundHull are helpers for callers.
 */
#include "platform/nav/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/core/Log.h"

namespace engine::nav {
namespace {

// Recast reports through its context; errors are kept and logged by the
// calling thread once the build is over.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::vector<std::string> errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A negative length is taken as zero, because the cast to an unsigned size would otherwise
        // make it huge.
        if (category == RC_LOG_ERROR) errors.emplace_back(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

// This and the next three deleters let unique_ptr return Recast objects through Recast's own free
// functions, which is what makes the many early returns in buildTile possible without cleanup
// code.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Tile layout shared read-only by the workers. Tiles are numbered row by row, so tile (x, z) has
// index z * tilesX + x.
struct Grid {
    float origin[3];
    float top;       // highest y of the field
    float tileWorld; // tile side in world units
    int tileSize;    // tile side in cells
    int tilesX, tilesZ;
};

// A packed tile on its way to the mesh. Null data means there is nothing to add; otherwise the
// buffer belongs to whoever holds this struct until addTile accepts it, as there is no destructor.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Runs the Recast pipeline for one tile. An empty result stands both for a tile without walkable
// ground and for a failed step; a failure shows only through the errors gathered in ctx. Shared
// input is only read here, which allows several threads to run it at once.
TileData buildTile(const BuildInput& in, const Grid& grid, const rcConfig& base, const NavSettings& s,
                   const std::array<unsigned short, 32>& areaFlags, int tx, int tz, const std::vector<int>& triIds,
                   const std::vector<int>& obstacleIds, BuildContext& ctx) {
    TileData out;
    if (triIds.empty()) return out;
    rcConfig cfg = base;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The field is wider than the tile by the border on both sides. With origin 0, tileWorld 16
    // and a border of 1.5, tile 2 covers 32 to 48 and its field runs from 30.5 to 49.5.
    cfg.bmin[0] = grid.origin[0] + static_cast<float>(tx) * grid.tileWorld - border;
    cfg.bmin[1] = grid.origin[1];
    cfg.bmin[2] = grid.origin[2] + static_cast<float>(tz) * grid.tileWorld - border;
    cfg.bmax[0] = grid.origin[0] + static_cast<float>(tx + 1) * grid.tileWorld + border;
    cfg.bmax[1] = grid.top;
    cfg.bmax[2] = grid.origin[2] + static_cast<float>(tz + 1) * grid.tileWorld + border;

    std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return out;

    const int nt = static_cast<int>(triIds.size());
    std::vector<int> tris(triIds.size() * 3);
    std::vector<unsigned char> areas(triIds.size());
    for (int k = 0; k < nt; ++k) {
        const int id = triIds[static_cast<std::size_t>(k)];
        for (int j = 0; j < 3; ++j) tris[static_cast<std::size_t>(k * 3 + j)] = in.triangles[static_cast<std::size_t>(id * 3 + j)];
        // Area codes are shifted up by one because Recast reserves 0 (RC_NULL_AREA) for unwalkable
        // ground. Code 0 travels as 1 and is shifted back once the polygons exist.
        areas[static_cast<std::size_t>(k)] = static_cast<unsigned char>(in.areas[static_cast<std::size_t>(id)] + 1);
    }
    const int nv = static_cast<int>(in.vertices.size() / 3);
    // Steep triangles get the null area and the others keep their code. The whole vertex array is
    // passed because the copied triangles still index into it.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
        return out;
    // The order matters: this filter can make low steps walkable again, and the next two then
    // remove ledges and spots without headroom from that result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return out;
    // The compact field holds its own data, so the large span field can go before the
    // memory-hungry steps that follow.
    hf.reset();

    // Carve before eroding so the agent radius keeps agents off the obstacles too.
    for (int id : obstacleIds) {
        const BuildObstacle& o = in.obstacles[static_cast<std::size_t>(id)];
        std::vector<float> poly;
        poly.reserve(o.footprint.size() * 3);
        // Recast reads only x and z of these points; the height range is given separately in the
        // call below.
        for (const glm::vec3& p : o.footprint) poly.insert(poly.end(), {p.x, o.minY, p.z});
        // Reach a little below the base so ground it rests on is cut as well.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.minY - s.agentMaxClimb, o.maxY,
                             RC_NULL_AREA, *chf);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;

    if (!rcBuildDistanceField(&ctx, *chf)) return out;
    // Border cells get regions of their own that produce no contours, so the overlap helps shape
    // the tile's edge without ending up in its polygons.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return out;
    // Ground that was all filtered or carved away is a normal empty tile, not an error.
    if (cset->nconts == 0) return out;

    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return out;
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return out;
    // Detour refuses to pack zero polygons, so without this check an empty tile would be reported
    // as a failure below.
    if (pmesh->npolys == 0) return out;

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Undoes the shift by one, so 6 becomes code 5 again. The clamp keeps the code a valid
        // index into areaFlags.
        const int code = std::clamp(static_cast<int>(pmesh->areas[i]) - 1, 0, 31);
        pmesh->areas[i] = static_cast<unsigned char>(code);
        // Recast leaves the flags at zero, and Detour's default query filter rejects polygons
        // without a matching flag, so they must be set before packing.
        pmesh->flags[i] = areaFlags[static_cast<std::size_t>(code)];
    }

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike their namesakes in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour's tile y is the second ground axis, which is z here.
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off the polygon mesh's bounds, so these are the bounds
    // of the tile itself; those in cfg would still include the border.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        ctx.errors.push_back("tile " + std::to_string(tx) + "," + std::to_string(tz) + " could not be packed");
        out = {};
        return out;
    }
    out.polygons = pmesh->npolys;
    return out;
}

// Smallest number of bits that can tell n values apart: 1 gives 0, 5 gives 3 and 16 gives 4.
int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

}  // namespace

// Codes missing from the mesh have flag 0 and add nothing, so a mask of only such codes yields 0.
// With codes 0, 3 and 7 holding flags 1, 2 and 4, a mask of areas 0 and 7 gives 5. The cast to
// unsigned lets bit 31 be tested as well, as in a mask of -1.
unsigned short flagsForMask(const std::array<unsigned short, 32>& areaFlags, int mask) {
    unsigned short flags = 0;
    for (int a = 0; a < 32; ++a)
        if (static_cast<unsigned>(mask) & (1u << a)) flags = static_cast<unsigned short>(flags | areaFlags[static_cast<std::size_t>(a)]);
    return flags;
}

// Monotone chain: sorts by x, then z, and builds one side of the hull going forward and the other
// going back. y is carried along but plays no part. Fewer than three points come back sorted, and
// points all on one line shrink to the two ends.
std::vector<glm::vec3> groundHull(std::vector<glm::vec3> pts) {
    std::sort(pts.begin(), pts.end(), [](const glm::vec3& a, const glm::vec3& b) {
        return a.x < b.x || (a.x == b.x && a.z < b.z);
    });
    if (pts.size() < 3) return pts;
    // Positive when o, a, b turn from x towards z. Zero means they lie on one line, so the <= 0
    // tests below also drop duplicates and points in the middle of an edge.
    auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<glm::vec3> hull(pts.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass starts at the last point but one, since the last is already on the hull. The
    // lower limit keeps it from popping points of the first pass: if that left 3 points, popping
    // needs at least 4.
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass ends on the starting point, which would otherwise appear twice.
    hull.resize(k - 1);
    return hull;
}

// The caller owns the returned mesh. It stays null for too little geometry, a failed setup or no
// accepted tile, so test mesh before using the other fields.
BuildResult buildNavMesh(const BuildInput& in, const NavSettings& s) {
    BuildResult result;
    const int nv = static_cast<int>(in.vertices.size() / 3);
    const int nt = static_cast<int>(in.triangles.size() / 3);
    if (nv < 3 || nt < 1) return result;

    // One polygon flag bit per area code present.
    std::array<bool, 32> present{};
    for (unsigned char a : in.areas) present[std::min<std::size_t>(a, 31)] = true;
    int nextBit = 0;
    for (int a = 0; a < 32; ++a) {
        if (!present[static_cast<std::size_t>(a)]) continue;
        // The counter passes 16 once, so the message appears once however many codes follow.
        if (nextBit == 16)
            log::error("Navigation: more than 16 area codes in one mesh; area " + std::to_string(a) +
                       " and above share one filter bit");
        // Bits go to the codes in use, in rising order, not to the code numbers themselves: codes
        // 0, 3 and 7 get flags 1, 2 and 4.
        result.areaFlags[static_cast<std::size_t>(a)] = static_cast<unsigned short>(1u << std::min(nextBit, 15));
        ++nextBit;
    }

    float bmin[3], bmax[3];
    rcCalcBounds(in.vertices.data(), nv, bmin, bmax);

    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.f, 89.f);
    // Height and radius round up and climb rounds down, so voxel rounding does not grant the agent
    // more room than it has. With cells 0.2 high, a height of 1.7 becomes 9 cells and a climb of
    // 0.5 becomes 2. Recast requires a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cfg.cs)));
    // World length turned into cells: a cell size of 0.25 gives 48.
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // The setting is a world area, so it is divided by the area of one cell: 2 at a cell size of
    // 0.25 is 32 cells. The merge limit below is already in cells.
    cfg.minRegionArea = std::max(0, static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs)));
    cfg.mergeRegionArea = 400;
    // Detour's own limit (DT_VERTS_PER_POLYGON); it refuses to pack tiles with more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    // Eroding also eats inward from the edge of the field. The border takes that loss, so walkable
    // ground reaches the seam between neighbouring tiles.
    cfg.borderSize = cfg.walkableRadius + 3;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    Grid grid{};
    rcVcopy(grid.origin, bmin);
    // Recast puts a span's top at the next cell boundary above a surface, and
    // a full cell up when the surface lies right on a boundary. Starting the
    // field just short of a cell below the lowest point keeps that ground (and
    // ground whole cells above it) at its own height instead of one cell up.
    grid.origin[1] -= cfg.ch * 0.999f;
    grid.top = bmax[1] + s.agentHeight;
    grid.tileSize = std::clamp(s.tileSize, 16, 4096);
    // Polygon refs have 32 bits: at most 2^22 tiles x polygons per tile.
    for (;;) {
        // Rounds up, so 100 cells in tiles of 64 make 2 tiles. Geometry thinner than half a cell
        // can give zero cells, hence the minimum of one.
        grid.tilesX = std::max(1, (gw + grid.tileSize - 1) / grid.tileSize);
        grid.tilesZ = std::max(1, (gh + grid.tileSize - 1) / grid.tileSize);
        // Stopping at 12 tile bits leaves at least 10 for polygons, or 1024 per tile. A grid of
        // 6400 by 6400 cells with 64-cell tiles has 10000 tiles and needs 14 bits; doubling to 128
        // gives 2500, which fit in 12.
        if (bitsFor(grid.tilesX * grid.tilesZ) <= 12) break;
        grid.tileSize *= 2;
    }
    grid.tileWorld = static_cast<float>(grid.tileSize) * cfg.cs;
    cfg.tileSize = grid.tileSize;
    cfg.width = cfg.height = grid.tileSize + cfg.borderSize * 2;

    const int tileCount = grid.tilesX * grid.tilesZ;
    const int tileBits = bitsFor(tileCount);
    const int polyBits = 22 - tileBits;

    // Every triangle and obstacle goes to each tile its bounds touch (border included).
    const float reach = static_cast<float>(cfg.borderSize) * cfg.cs;
    // First and last tile touched along one axis. With tiles of 10 and a reach of 1, the span 9.5
    // to 9.8 yields tiles 0 and 1, as it lies in the border of the second. The clamp guards
    // against rounding at the outer edges.
    auto tileRange = [&](float lo, float hi, int axis, int count) {
        const float o = grid.origin[axis];
        int a = static_cast<int>(std::floor((lo - reach - o) / grid.tileWorld));
        int b = static_cast<int>(std::floor((hi + reach - o) / grid.tileWorld));
        return std::pair<int, int>{std::clamp(a, 0, count - 1), std::clamp(b, 0, count - 1)};
    };
    std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tileCount));
    for (int t = 0; t < nt; ++t) {
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (int j = 0; j < 3; ++j) {
            const float* v = &in.vertices[static_cast<std::size_t>(in.triangles[static_cast<std::size_t>(t * 3 + j)] * 3)];
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        }
        auto [x0, x1] = tileRange(lo[0], hi[0], 0, grid.tilesX);
        auto [z0, z1] = tileRange(lo[2], hi[2], 2, grid.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) tileTris[static_cast<std::size_t>(z * grid.tilesX + x)].push_back(t);
    }
    std::vector<std::vector<int>> tileObstacles(static_cast<std::size_t>(tileCount));
    for (std::size_t i = 0; i < in.obstacles.size(); ++i) {
        const BuildObstacle& o = in.obstacles[i];
        // Without this test the clamp in tileRange would file far-off obstacles under the
        // outermost tiles.
        if (o.boundsMax.x < bmin[0] - reach || o.boundsMin.x > bmax[0] + reach || o.boundsMax.z < bmin[2] - reach ||
            o.boundsMin.z > bmax[2] + reach)
            continue;
        auto [x0, x1] = tileRange(o.boundsMin.x, o.boundsMax.x, 0, grid.tilesX);
        auto [z0, z1] = tileRange(o.boundsMin.z, o.boundsMax.z, 2, grid.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                tileObstacles[static_cast<std::size_t>(z * grid.tilesX + x)].push_back(static_cast<int>(i));
    }

    // Tiles are independent: build them side by side, add them in order.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    // hardware_concurrency may return 0 when it is unknown, which the clamp turns into one thread.
    int threads = s.buildThreads > 0 ? s.buildThreads
                                     : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    threads = std::clamp(threads, 1, tileCount);
    std::vector<BuildContext> contexts(static_cast<std::size_t>(threads));
    std::atomic<int> next{0};
    auto work = [&](BuildContext& ctx) {
        // The atomic increment hands each index to one worker, so a slow tile holds up only the
        // thread that builds it.
        for (int i = next++; i < tileCount; i = next++) {
            const auto idx = static_cast<std::size_t>(i);
            tiles[idx] = buildTile(in, grid, cfg, s, result.areaFlags, i % grid.tilesX, i / grid.tilesX, tileTris[idx],
                                   tileObstacles[idx], ctx);
        }
    };
    if (threads == 1) {
        work(contexts[0]);
    } else {
        std::vector<std::thread> pool;
        // std::ref is needed because std::thread copies its arguments, and the errors must land in
        // the shared vector. The calling thread takes context 0 and works too.
        for (int t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(contexts[static_cast<std::size_t>(t)]));
        work(contexts[0]);
        for (auto& t : pool) t.join();
    }
    for (auto& ctx : contexts)
        for (auto& e : ctx.errors) log::error("Navigation: mesh build: " + e);

    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.origin);
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    // Sizes are rounded up to powers of two to match the bit split: 15 tiles take 4 bits, giving
    // room for 16 tiles of 262144 polygons. The 10 bits left over are the minimum Detour accepts
    // for its salt.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        log::error("Navigation: the navigation mesh could not be set up");
        dtFreeNavMesh(mesh);
        // No tile has been handed to the mesh yet, so the buffers are still ours to free.
        for (auto& t : tiles) dtFree(t.data);
        return result;
    }
    rcVcopy(result.layout.origin, params.orig);
    result.layout.tileWidth = params.tileWidth;
    result.layout.tileHeight = params.tileHeight;
    result.layout.maxTiles = params.maxTiles;
    result.layout.maxPolys = params.maxPolys;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        TileData& t = tiles[i];
        if (!t.data) continue;
        // Copied before Detour links it up in place.
        std::vector<unsigned char> copy(t.data, t.data + t.size);
        // A polygon number beyond maxPolys would not fit its bits in a reference. With
        // DT_TILE_FREE_DATA the mesh owns the buffer only once addTile succeeds, so both failures
        // free it here.
        if (t.polygons > params.maxPolys ||
            dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            log::error("Navigation: a tile with " + std::to_string(t.polygons) + " polygons was left out");
            dtFree(t.data);
            continue;
        }
        result.tileData.push_back(std::move(copy));
        ++result.tiles;
        result.polygons += t.polygons;
    }
    if (result.tiles == 0) {
        dtFreeNavMesh(mesh);
        return result;
    }
    result.mesh = mesh;
    // Bounds of the input geometry, without the lowered origin or the added headroom.
    result.boundsMin = {bmin[0], bmin[1], bmin[2]};
    result.boundsMax = {bmax[0], bmax[1], bmax[2]};
    return result;
}

}  // namespace engine::nav
