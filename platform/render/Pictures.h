#pragma once
// Pictures by name, on the CPU side: the built-in procedural textures, files
// and downloaded images. Interface images and materials name a picture; the
// drawing system uploads each one when it is first used or has changed.
// Works without a window, so game code may add pictures in any run.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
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
    // Adds "white", and "sand", "caustics" and "noise" painted on workers.
    Pictures();
    ~Pictures() override;

    // False and an error line when the pixel count does not match.
    bool set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba, bool repeat = true);
    // PNG, JPEG, BMP, ... from memory or a file; false and an error line when unreadable.
    bool decode(const std::string& name, const void* bytes, std::size_t size, bool repeat = false);
    bool load(const std::string& name, const std::string& path, bool repeat = false);
    void remove(const std::string& name);
    // Paints `name` on a worker thread from now on, so a start does not wait
    // for it; the first find() of it waits, or paints it itself when no
    // worker has begun. `painter` must touch nothing that others change.
    void paintLater(const std::string& name, std::function<Picture()> painter);

    // Waits for a picture still being painted.
    const Picture* find(std::string_view name) const;
    // Whether `name` is there or being painted; never waits.
    bool has(std::string_view name) const;
    // Bumped by every change; lets users skip lookups while nothing changed.
    unsigned revision() const { return revision_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Pending {
        std::future<Picture> picture;
        unsigned version = 0;
    };
    // Takes a painted picture in, painting it here if no worker has begun.
    void settle(std::string_view name) const;
    void drop(std::string_view name);
    // Takes a painting no worker has started off the queue (an empty task if none).
    std::packaged_task<Picture()> takeQueued(std::string_view name) const;
    void work();

    mutable std::unordered_map<std::string, Picture, Hash, std::equal_to<>> pictures_;
    mutable std::unordered_map<std::string, Pending, Hash, std::equal_to<>> pending_;
    unsigned revision_ = 1;

    // The workers and what is left for them, by name.
    mutable std::mutex lock_;
    std::condition_variable wake_;
    mutable std::deque<std::pair<std::string, std::packaged_task<Picture()>>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// Tileable procedural textures, the same on every run.
namespace textures {
// Plain white, 4 x 4: what an untextured draw samples.
Picture white();
Picture sand(int size = 256);
Picture caustics(int size = 256);
Picture noise(int size = 256);
}  // namespace textures

}  // namespace engine
