/*
 * Stores finished navigation meshes under a hash of everything they were built from, in a short
 * in-memory list and in checked files. find returns a fresh Detour mesh from the list or, failing
 * that, from one of two folders; on a miss its mesh is null, and the caller can build one and hand
 * it to keep under the same key. What is stored is the raw tile bytes, not a live mesh, so one
 * entry can serve many finds. Bytes read from a file pass through load, parsePayload and
 * tileLooksSound before Detour gets them.
 */
#include "platform/nav/NavMeshCache.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include "platform/core/Log.h"

namespace engine::nav {
namespace {

// FNV-1a, 64 bits: fast, and spreads small changes well enough for a key.
class Hash {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    // Hashes the bytes as they lie in memory, so T must have no padding and no pointers, or equal
    // values could give different keys.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    // The length goes in first so that neighbouring arrays cannot blur together: {1,2},{3} and
    // {1},{2,3} give different input.
    template <class T>
    void values(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t get() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Has no terminating zero, so it is written and compared by size, not as a string.
constexpr char kMagic[8] = {'A', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;  // also part of every key: a new format makes new files
constexpr std::uint64_t kMaxPayload = 256ull << 20;

// Rounds up to a multiple of 4, as Detour does between tile sections: 5 becomes 8 and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Appends and reads plain values; reading past the end fails, never overruns.
struct Writer {
    std::vector<unsigned char> out;
    template <class T>
    void put(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), b, b + sizeof v);
    }
};
// Only points into a buffer, which must outlive it.
struct Reader {
    const unsigned char* p;
    std::size_t left;
    template <class T>
    bool get(T& v) {
        // A failed read leaves both v and the position as they were.
        if (left < sizeof v) return false;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        left -= sizeof v;
        return true;
    }
};

std::uint64_t checksum(const std::vector<unsigned char>& b) {
    Hash h;
    h.bytes(b.data(), b.size());
    return h.get();
}

// The order and types of these fields are the file format and must match parsePayload step by
// step. Values are written as they lie in memory, so a change to MeshLayout changes the format
// too.
std::vector<unsigned char> payloadOf(const BuildResult& m) {
    Writer w;
    w.put(m.layout);
    w.put(m.boundsMin);
    w.put(m.boundsMax);
    w.put(m.tiles);
    w.put(m.polygons);
    w.put(m.areaFlags);
    w.put(static_cast<std::uint32_t>(m.tileData.size()));
    for (const auto& t : m.tileData) {
        w.put(static_cast<std::uint32_t>(t.size()));
        w.out.insert(w.out.end(), t.begin(), t.end());
    }
    // The move is spelled out because a member of a local object is not moved on return by itself.
    return std::move(w.out);
}

// Vets the numbers that go to dtNavMesh::init. NaN already fails the > 0 tests, but infinity would
// pass them, hence the finite checks.
bool layoutSound(const MeshLayout& l) {
    auto finite = [](float f) { return std::isfinite(f); };
    return finite(l.origin[0]) && finite(l.origin[1]) && finite(l.origin[2]) && l.tileWidth > 0 &&
           l.tileHeight > 0 && finite(l.tileWidth) && finite(l.tileHeight) && l.maxTiles > 0 &&
           l.maxTiles <= (1 << 22) && l.maxPolys > 0 && l.maxPolys <= (1 << 22);
}

// Fills m as it reads, so after a false return m may be half filled and must be discarded, as load
// does.
bool parsePayload(const unsigned char* p, std::size_t n, BuildResult& m) {
    Reader r{p, n};
    std::uint32_t count = 0;
    if (!r.get(m.layout) || !r.get(m.boundsMin) || !r.get(m.boundsMax) || !r.get(m.tiles) || !r.get(m.polygons) ||
        !r.get(m.areaFlags) || !r.get(count))
        return false;
    // keep does not store a mesh without tiles, so a count of zero means a damaged file.
    if (!layoutSound(m.layout) || count == 0 || static_cast<int>(count) != m.tiles ||
        static_cast<int>(count) > m.layout.maxTiles)
        return false;
    m.tileData.resize(count);
    for (auto& t : m.tileData) {
        std::uint32_t size = 0;
        // The size is checked against what is left before copying, so a bad length can neither
        // read past the end nor ask for a huge allocation.
        if (!r.get(size) || size > r.left) return false;
        // The copy also gives the tile an aligned start, which tileLooksSound needs; inside the
        // payload it may begin at any offset.
        t.assign(r.p, r.p + size);
        r.p += size;
        r.left -= size;
        if (!tileLooksSound(t.data(), t.size(), m.layout.maxPolys)) return false;
    }
    // Leftover bytes count as damage too.
    return r.left == 0;
}

}  // namespace

// Anything that changes the built mesh has to go into this key, or an old mesh would be returned
// for new input. buildThreads is left out because tiles are added in index order whatever the
// thread count. The order of vertices, triangles and obstacles matters.
std::uint64_t buildKey(const BuildInput& in, const NavSettings& s) {
    Hash h;
    h.value(kFormat);
    h.values(in.vertices);
    h.values(in.triangles);
    h.values(in.areas);
    h.value(in.obstacles.size());
    for (const BuildObstacle& o : in.obstacles) {
        h.values(o.footprint);
        h.value(o.minY);
        h.value(o.maxY);
        h.value(o.boundsMin);
        h.value(o.boundsMax);
    }
    // Fields are hashed one by one, which keeps padding and settings without influence on the mesh
    // out of the key.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.minRegionArea})
        h.value(f);
    h.value(s.tileSize);
    return h.get();
}

// Detour follows the offsets and indices in a tile without checking them, so they are checked here
// first. The header and total size come first, because the later loops rely on the sections lying
// inside the data.
bool tileLooksSound(const unsigned char* data, std::size_t size, int maxPolys) {
    if (size < sizeof(dtMeshHeader) || reinterpret_cast<std::uintptr_t>(data) % alignof(dtMeshHeader) != 0)
        return false;
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h->polyCount,      h->vertCount,      h->maxLinkCount, h->detailMeshCount,
                          h->detailVertCount, h->detailTriCount, h->bvNodeCount,  h->offMeshConCount};
    // A negative count would become enormous when cast to size_t below, and the upper limit keeps
    // the section sizes far from overflowing 64 bits.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    // Off-mesh connections have their own polygons, numbered from offMeshBase, so that range must
    // fit within polyCount.
    if (h->polyCount > maxPolys || h->offMeshBase < 0 || h->offMeshBase + h->offMeshConCount > h->polyCount)
        return false;
    // The same sections, in the same order, that Detour carves the data into.
    std::size_t at = align4(sizeof(dtMeshHeader));
    const std::size_t verts = at;
    at += align4(sizeof(float) * 3 * static_cast<std::size_t>(h->vertCount));
    const std::size_t polys = at;
    at += align4(sizeof(dtPoly) * static_cast<std::size_t>(h->polyCount));
    at += align4(sizeof(dtLink) * static_cast<std::size_t>(h->maxLinkCount));
    const std::size_t details = at;
    at += align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h->detailMeshCount));
    at += align4(sizeof(float) * 3 * static_cast<std::size_t>(h->detailVertCount));
    const std::size_t tris = at;
    at += align4(4 * static_cast<std::size_t>(h->detailTriCount));
    const std::size_t nodes = at;
    at += align4(sizeof(dtBVNode) * static_cast<std::size_t>(h->bvNodeCount));
    const std::size_t cons = at;
    at += align4(sizeof(dtOffMeshConnection) * static_cast<std::size_t>(h->offMeshConCount));
    // An exact match proves that each section computed above lies within the buffer.
    if (at != size) return false;
    (void)verts;

    const auto* poly = reinterpret_cast<const dtPoly*>(data + polys);
    const auto* detail = reinterpret_cast<const dtPolyDetail*>(data + details);
    const unsigned char* tri = data + tris;
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = poly[i];
        if (p.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h->vertCount) return false;
            const unsigned short nei = p.neis[j];
            // Neighbours inside the tile are stored as index plus one, with 0 for none, so a value
            // equal to polyCount is valid: with 10 polygons, 10 means polygon 9. Values with
            // DT_EXT_LINK name a tile side instead of a polygon.
            if (!(nei & DT_EXT_LINK) && nei > h->polyCount) return false;
        }
        // Off-mesh connection polygons have no detail mesh to check.
        if (p.getType() != DT_POLYTYPE_GROUND) continue;
        if (i >= h->detailMeshCount) return false;
        const dtPolyDetail& d = detail[i];
        if (static_cast<std::size_t>(d.vertBase) + d.vertCount > static_cast<std::size_t>(h->detailVertCount) ||
            static_cast<std::size_t>(d.triBase) + d.triCount > static_cast<std::size_t>(h->detailTriCount))
            return false;
        // Detail triangles take 4 bytes: three corners and a flag byte. Corners below the
        // polygon's vertCount are its own vertices and higher ones are detail vertices, so 4 plus
        // 2 vertices allow 0 to 5.
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tri[(d.triBase + t) * 4 + k] >= p.vertCount + d.vertCount) return false;
    }
    const auto* node = reinterpret_cast<const dtBVNode*>(data + nodes);
    for (int i = 0; i < h->bvNodeCount; ++i) {
        const int v = node[i].i;
        // A leaf holds a polygon index, while a negative value says how many nodes to skip when
        // the box is missed. Node 10 with -5 jumps to 15, which may equal the node count because
        // that ends the walk.
        if (v >= 0 ? v >= h->polyCount : i - static_cast<long>(v) > h->bvNodeCount) return false;
    }
    const auto* con = reinterpret_cast<const dtOffMeshConnection*>(data + cons);
    for (int i = 0; i < h->offMeshConCount; ++i)
        if (con[i].poly >= h->polyCount) return false;
    return true;
}

// The key is written as 16 hex digits with leading zeros, so 255 gives
// navmesh-00000000000000ff.bin; with the closing zero that is 29 characters, within the buffer.
std::filesystem::path MeshCache::fileIn(const std::filesystem::path& folder, std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return folder / name;
}

// The caller owns the returned mesh. Its tileData stays empty, so passing the result to keep does
// nothing.
BuildResult MeshCache::find(std::uint64_t key) {
    Entry* e = nullptr;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) {
            // Most recently used last.
            Entry hit = std::move(entries_[i]);
            entries_.erase(entries_.begin() + static_cast<long>(i));
            entries_.push_back(std::move(hit));
            e = &entries_.back();
            break;
        }
    if (!e) {
        Entry loaded{key, {}};
        // The baked folder is tried only when the first has no usable file. A damaged file counts
        // as a miss, so the second can still serve.
        if (!load(folder_, key, loaded) && !load(baked_, key, loaded)) return {};
        // Hits move to the back, so the front entry is the one unused for longest.
        if (entries_.size() == kKept) entries_.erase(entries_.begin());
        entries_.push_back(std::move(loaded));
        e = &entries_.back();
    }

    BuildResult out;
    out.layout = e->mesh.layout;
    out.boundsMin = e->mesh.boundsMin;
    out.boundsMax = e->mesh.boundsMax;
    out.tiles = e->mesh.tiles;
    out.polygons = e->mesh.polygons;
    out.areaFlags = e->mesh.areaFlags;
    dtNavMeshParams params{};
    std::memcpy(params.orig, e->mesh.layout.origin, sizeof params.orig);
    params.tileWidth = e->mesh.layout.tileWidth;
    params.tileHeight = e->mesh.layout.tileHeight;
    params.maxTiles = e->mesh.layout.maxTiles;
    params.maxPolys = e->mesh.layout.maxPolys;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return {};
    }
    // The same tiles in the same order as the build: the same references.
    for (const auto& t : e->mesh.tileData) {
        // Each mesh gets its own copy, since Detour links tiles in place and frees them with the
        // mesh. The kept bytes stay as they were built.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        if (!data) {
            dtFreeNavMesh(mesh);
            return {};
        }
        std::memcpy(data, t.data(), t.size());
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // The refused tile is still ours, while those added earlier go with the mesh.
            dtFree(data);
            dtFreeNavMesh(mesh);
            log::error("Navigation: a kept mesh tile would not go back in; the mesh is built again");
            // Both ways of finding the entry leave it at the back, so this drops just the bad one.
            entries_.pop_back();
            return {};
        }
    }
    out.mesh = mesh;
    ++hits_;
    return out;
}

// Takes the tile bytes out of result but leaves the mesh itself with the caller. A result without
// a mesh or tiles is ignored, so empty builds are not remembered.
void MeshCache::keep(std::uint64_t key, BuildResult& result) {
    if (!result.mesh || result.tileData.empty()) return;
    Entry e{key, {}};
    e.mesh.layout = result.layout;
    e.mesh.boundsMin = result.boundsMin;
    e.mesh.boundsMax = result.boundsMax;
    e.mesh.tiles = result.tiles;
    e.mesh.polygons = result.polygons;
    e.mesh.areaFlags = result.areaFlags;
    e.mesh.tileData = std::move(result.tileData);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    result.tileData.clear();
    if (!folder_.empty()) save(e);
    // Replaces an older entry with this key before the size check, so a replacement does not push
    // out another mesh. Keys are unique in the list, so at most one is erased.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) entries_.erase(entries_.begin() + static_cast<long>(i));
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    entries_.push_back(std::move(e));
}

bool MeshCache::load(const std::filesystem::path& folder, std::uint64_t key, Entry& out) const {
    if (folder.empty()) return false;
    const std::filesystem::path file = fileIn(folder, key);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r{bytes.data(), bytes.size()};
    char magic[8];
    std::uint32_t format = 0;
    std::uint64_t storedKey = 0, size = 0, sum = 0;
    // The reads depend on && running left to right, as each one moves the reader on. The order
    // must match save: magic, format, key, size, checksum, payload.
    bool ok = r.get(magic) && std::memcmp(magic, kMagic, sizeof magic) == 0 && r.get(format) && format == kFormat &&
              r.get(storedKey) && storedKey == key && r.get(size) && r.get(sum) && size == r.left &&
              size <= kMaxPayload;
    if (ok) {
        std::vector<unsigned char> payload(r.p, r.p + r.left);
        // The checksum is compared first, so accidental damage is caught before the payload is
        // interpreted.
        ok = checksum(payload) == sum && parsePayload(payload.data(), payload.size(), out.mesh);
    }
    if (!ok) {
        log::error("Navigation: the saved mesh " + file.string() + " is damaged; it is built again");
        out.mesh = {};
    }
    return ok;
}

// Failures are logged and otherwise ignored, since the mesh is still kept in memory. The header
// takes 36 bytes: 8 magic, 4 format, then 8 each for key, size and checksum.
void MeshCache::save(const Entry& e) const {
    const std::vector<unsigned char> payload = payloadOf(e.mesh);
    Writer w;
    w.out.insert(w.out.end(), kMagic, kMagic + sizeof kMagic);
    w.put(kFormat);
    w.put(e.key);
    w.put(static_cast<std::uint64_t>(payload.size()));
    w.put(checksum(payload));
    w.out.insert(w.out.end(), payload.begin(), payload.end());

    // Written aside and moved in place, so a crash never leaves half a file.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = fileFor(e.key);
    std::filesystem::path part = file;
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces an older file in one step.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.out.data()), static_cast<std::streamsize>(w.out.size()));
        if (!out) {
            log::error("Navigation: the mesh could not be saved to " + part.string());
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        log::error("Navigation: the mesh could not be saved to " + file.string() + " (" + ec.message() + ")");
        std::filesystem::remove(part, ec);
    }
}

}  // namespace engine::nav
