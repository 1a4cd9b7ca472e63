#pragma once
// Internal to platform/nav: meshes already built, found again by what they
// were built from, so loading a scene again (or starting the game again, with
// a folder) does not rebuild its mesh.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

namespace engine::nav {

// Every input vertex, triangle, area code and obstacle and the generation
// settings, boiled down to 64 bits.
std::uint64_t buildKey(const BuildInput& input, const NavSettings& settings);

class MeshCache {
public:
    // A mesh of its own for the caller, made from the tiles kept for key: in
    // memory, else in the folder. Mesh null when none is kept (or what the
    // folder holds is damaged, which is logged).
    BuildResult find(std::uint64_t key);
    // Keeps a fresh build's tiles (moved out of result) in memory and, with a
    // folder, on disk.
    void keep(std::uint64_t key, BuildResult& result);

    // Empty: memory only.
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(std::uint64_t key) const { return fileIn(folder_, key); }
    // Meshes baked when the program was built, looked at after the folder and never written.
    void setBakedFolder(std::filesystem::path folder) { baked_ = std::move(folder); }
    static std::filesystem::path fileIn(const std::filesystem::path& folder, std::uint64_t key);

    int hits() const { return hits_; }

private:
    struct Entry {
        std::uint64_t key;
        BuildResult mesh;  // mesh null; layout, tiles and counts
    };
    bool load(const std::filesystem::path& folder, std::uint64_t key, Entry& out) const;
    void save(const Entry& e) const;

    static constexpr std::size_t kKept = 8;  // scenes' meshes held in memory
    std::vector<Entry> entries_;              // the most recently used last
    std::filesystem::path folder_, baked_;
    int hits_ = 0;
};

// False when a tile's data could take Detour outside it (a damaged file).
bool tileLooksSound(const unsigned char* data, std::size_t size, int maxPolys);

}  // namespace engine::nav
