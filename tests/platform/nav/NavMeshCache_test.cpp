// A navigation mesh is built once per layout: loading the scene again, or a
// later run with the same cache folder, takes the kept mesh, and agents walk
// exactly as on a freshly built one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// A yard of several tiles with a wall across it; agents walk round the wall.
void buildYard(Engine& e) {
    auto& ground = e.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<NavSurface>().setBox({60, 1, 60});
    auto& wall = e.createObject("Wall");
    wall.transform().setPosition({0, 1, 0});
    wall.transform().setEulerAngles({0, 20, 0});
    wall.addComponent<NavObstacle>().size = {30, 2, 1};
    for (int i = 0; i < 6; ++i) {
        auto& o = e.createObject("Walker" + std::to_string(i));
        o.transform().setPosition({-20.f + 8.f * static_cast<float>(i), 0, -15});
        o.addComponent<NavAgent>();
    }
}

// Where every walker is, every half second of a walk to the far side.
std::string walk(Engine& e) {
    for (auto* a : e.findComponents<NavAgent>()) {
        const glm::vec3 p = a->transform().position();
        EXPECT_TRUE(a->setDestination({-p.x * 0.8f, 0, 18}));
    }
    std::string trace;
    char line[96];
    for (int frame = 1; frame <= 600; ++frame) {
        e.runFrame(1.f / 60);
        if (frame % 30) continue;
        for (auto* a : e.findComponents<NavAgent>()) {
            const glm::vec3 p = a->transform().position();
            std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", p.x, p.y, p.z);
            trace += line;
        }
    }
    return trace;
}

struct YardRun {
    Engine e;
    Navigation& nav;
    explicit YardRun(const std::filesystem::path& folder = {}) : nav(e.addSystem<Navigation>(e)) {
        nav.setCacheFolder(folder);
        e.registerScene("Yard", 0, buildYard);
    }
    std::string load() {
        e.loadSceneNow("Yard");
        EXPECT_TRUE(nav.hasMesh());
        return walk(e);
    }
};

}  // namespace

TEST(NavMeshCache, ASceneLoadedAgainWalksAsOnAFreshMesh) {
    YardRun run;
    const std::string fresh = run.load();
    EXPECT_EQ(run.nav.keptMeshUses(), 0);
    const int tiles = run.nav.tileCount(), polygons = run.nav.polygonCount();
    EXPECT_GT(tiles, 4);
    EXPECT_EQ(run.load(), fresh);
    EXPECT_EQ(run.nav.keptMeshUses(), 1);
    EXPECT_EQ(run.nav.tileCount(), tiles);
    EXPECT_EQ(run.nav.polygonCount(), polygons);

    // Other input is another mesh: the wall moved is built anew.
    run.e.registerScene("Yard", 0, [](Engine& e) {
        buildYard(e);
        e.find("Wall")->transform().setPosition({3, 1, 0});
    });
    EXPECT_NE(run.load(), fresh);
    EXPECT_EQ(run.nav.keptMeshUses(), 1);
}

TEST(NavMeshCache, ALaterRunTakesTheSavedMeshAndADamagedOneIsBuiltAgain) {
    testing_support::TempDir dir;
    std::string fresh;
    {
        YardRun first(dir.path());
        fresh = first.load();
    }
    std::vector<std::filesystem::path> files;
    for (auto& f : std::filesystem::directory_iterator(dir.path())) files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    {
        YardRun later(dir.path());
        EXPECT_EQ(later.load(), fresh);
        EXPECT_EQ(later.nav.keptMeshUses(), 1);
    }

    const auto size = std::filesystem::file_size(files[0]);
    struct Damage {
        const char* what;
        std::uintmax_t at;  // where a byte is flipped; past the end: the file is cut short
    };
    for (const Damage& d : {Damage{"header", 3}, Damage{"tile", size / 2}, Damage{"cut short", size}}) {
        SCOPED_TRACE(d.what);
        {
            std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            if (d.at < bytes.size()) bytes[d.at] = static_cast<char>(bytes[d.at] ^ 0x5a);
            else bytes.resize(bytes.size() - 9);
            f.close();
            std::ofstream(files[0], std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        log::Capture logs;
        YardRun damaged(dir.path());
        EXPECT_EQ(damaged.load(), fresh);
        EXPECT_EQ(damaged.nav.keptMeshUses(), 0);
        bool told = false;
        for (auto& l : logs.lines()) told = told || l.find("is damaged; it is built again") != std::string::npos;
        EXPECT_TRUE(told);
        EXPECT_EQ(std::filesystem::file_size(files[0]), size);  // saved again, whole
    }
}

// Meshes baked with the program: taken when the player's folder has none,
// walked as a fresh build, and never written to.
TEST(NavMeshCache, ABakedMeshIsTakenAndLeftAsItIs) {
    testing_support::TempDir baked, player;
    std::string fresh;
    {
        YardRun bake(baked.path());
        fresh = bake.load();
    }
    const auto bakedFiles = [&] {
        std::vector<std::filesystem::path> files;
        for (auto& f : std::filesystem::directory_iterator(baked.path())) files.push_back(f.path());
        return files;
    };
    ASSERT_EQ(bakedFiles().size(), 1u);
    const auto bytes = std::filesystem::file_size(bakedFiles()[0]);
    {
        YardRun run(player.path() / "navmesh");
        run.nav.setBakedFolder(baked.path());
        EXPECT_EQ(run.load(), fresh);
        EXPECT_EQ(run.nav.keptMeshUses(), 1);
        // Other input is not baked: built, and saved in the player's folder only.
        run.e.registerScene("Yard", 0, [](Engine& e) {
            buildYard(e);
            e.find("Wall")->transform().setPosition({3, 1, 0});
        });
        run.load();
        EXPECT_EQ(run.nav.keptMeshUses(), 1);
    }
    EXPECT_EQ(bakedFiles().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(bakedFiles()[0]), bytes);
    std::size_t saved = 0;
    for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(player.path() / "navmesh")) ++saved;
    EXPECT_EQ(saved, 1u);
}

namespace {

std::vector<char> readAll(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The saved file: 8 magic bytes, format, key, payload size, checksum (FNV-1a
// of the payload), then the payload; its first tile starts 132 bytes in.
constexpr std::size_t kPayload = 36, kSumAt = 28, kFirstTile = kPayload + 132;

void writeWithChecksum(const std::filesystem::path& f, std::vector<char> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = kPayload; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    std::memcpy(bytes.data() + kSumAt, &h, sizeof h);
    std::ofstream(f, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// A file edited so that its checksum still fits: whatever the edit, loading
// it either refuses it (and builds again) or gives a mesh agents can walk;
// Detour is never taken outside a tile (the sanitizer build watches).
TEST(NavMeshCache, AnEditedFileNeverTakesNavigationOutsideIt) {
    testing_support::TempDir dir;
    { YardRun(dir.path()).load(); }
    std::filesystem::path file = std::filesystem::directory_iterator(dir.path())->path();
    const std::vector<char> good = readAll(file);
    ASSERT_GT(good.size(), kFirstTile + 400);
    std::vector<std::size_t> spots;
    for (std::size_t i = 0; i < 96; ++i) spots.push_back(kFirstTile + i);  // the tile's header and first rows
    for (std::size_t i = 1; i <= 48; ++i) spots.push_back(kPayload + (good.size() - kPayload) * i / 49);
    log::setConsoleEnabled(false);
    int refused = 0;
    for (std::size_t at : spots) {
        std::vector<char> bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x71);
        writeWithChecksum(file, bytes);
        log::Capture logs;
        YardRun run(dir.path());
        run.e.loadSceneNow("Yard");
        for (auto* a : run.e.findComponents<NavAgent>()) a->setDestination({0, 0, 18});
        for (int i = 0; i < 30; ++i) run.e.runFrame(1.f / 60);
        if (logs.contains("is damaged")) ++refused;
    }
    log::setConsoleEnabled(true);
    EXPECT_GT(refused, 10);  // counts and indices in the header are caught
}
