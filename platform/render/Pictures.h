#pragma once
// Pictures by name, on the CPU side: the built-in procedural textures, files
// and downloaded images. Interface images and materials name a picture; the
// drawing system uploads each one when it is first used or has changed.
// Works without a window, so game code may add pictures in any run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a pixel
    unsigned version = 0;            // changes whenever the picture is replaced
    bool repeat = true;              // tiles (textures) or clamps (interface pictures)
};

class Pictures : public EngineSystem {
public:
    // Adds "sand", "caustics", "noise" and "white".
    Pictures();

    // False and an error line when the pixel count does not match.
    bool set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba, bool repeat = true);
    // PNG, JPEG, BMP, ... from memory or a file; false and an error line when unreadable.
    bool decode(const std::string& name, const void* bytes, std::size_t size, bool repeat = false);
    bool load(const std::string& name, const std::string& path, bool repeat = false);
    void remove(const std::string& name);

    const Picture* find(std::string_view name) const;
    // Bumped by every change; lets users skip lookups while nothing changed.
    unsigned revision() const { return revision_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Picture, Hash, std::equal_to<>> pictures_;
    unsigned revision_ = 1;
};

// Tileable procedural textures, the same on every run.
namespace textures {
Picture sand(int size = 256);
Picture caustics(int size = 256);
Picture noise(int size = 256);
}  // namespace textures

}  // namespace engine
