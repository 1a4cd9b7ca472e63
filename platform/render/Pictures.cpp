/*
 * Keeps finished pictures in pictures_ and promised ones in pending_. paintLater() queues a task
 * and keeps its future; a worker runs it, and the first find() moves the result across through
 * settle(). lock_ covers only the queue, the starting of workers and the stop flag. Both maps and
 * revision_ change without it, and even the const find() alters the maps, so these calls belong on
 * one thread. The textures at the end come from fixed seeds on wrapped lattices, which makes them
 * repeatable and tileable.
 */
#include "platform/render/Pictures.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "platform/core/Log.h"

namespace engine {

// revision_ starts at 1, so white gets version 2 and the three queued pictures 3, 4 and 5.
Pictures::Pictures() {
    Picture white = textures::white();
    white.version = ++revision_;
    pictures_.emplace("white", std::move(white));
    paintLater("sand", [] { return textures::sand(); });
    paintLater("caustics", [] { return textures::caustics(); });
    paintLater("noise", [] { return textures::noise(); });
}

Pictures::~Pictures() {
    {
        // Set under the lock, so a worker between testing the flag and falling asleep cannot miss
        // the wake-up. Queued paintings are discarded; one already running is finished before
        // join() returns.
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& w : workers_) w.join();
}

void Pictures::paintLater(const std::string& name, std::function<Picture()> painter) {
    // Without this an older painting of the same name could still be delivered. A finished picture
    // stays in pictures_ and is what find() returns if the new painting fails.
    drop(name);
    Pending& p = pending_[name];
    // Taken at request time, because settle() is const and cannot bump revision_.
    p.version = ++revision_;
    std::packaged_task<Picture()> task(std::move(painter));
    p.picture = task.get_future();
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.emplace_back(name, std::move(task));
        // A few workers at most: the pictures are small, the cores shared.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        // With 8 cores the limit is 3 workers; with an unknown count (0) cores becomes 2 and the
        // limit 1. A thread is added only while there are fewer threads than queued tasks.
        if (workers_.size() < std::min<std::size_t>(3, cores - 1) && workers_.size() < queue_.size())
            workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void Pictures::work() {
    pthread_setname_np(pthread_self(), "pictures");  // told apart from the main thread in a profile
    for (;;) {
        std::packaged_task<Picture()> task;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front().second);
            queue_.pop_front();
        }
        // Runs without the lock, so others can queue or take tasks meanwhile. An exception from
        // the painter is kept in the future and comes out in settle().
        task();
    }
}

// Removal under the lock means a task is run either by a worker or by the caller, not both. An
// empty result for a pending name means a worker already has it.
std::packaged_task<Picture()> Pictures::takeQueued(std::string_view name) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == name; });
    if (queued == queue_.end()) return {};
    std::packaged_task<Picture()> task = std::move(queued->second);
    queue_.erase(queued);
    return task;
}

void Pictures::settle(std::string_view name) const {
    auto it = pending_.find(name);
    if (it == pending_.end()) return;
    // Running the task here fulfils the same future that get() reads below; otherwise get() blocks
    // until the worker is done.
    if (std::packaged_task<Picture()> task = takeQueued(name); task.valid()) task();
    Picture p;
    try {
        p = it->second.picture.get();
    } catch (const std::exception& e) {
        log::error("Pictures: '" + std::string(name) + "' could not be painted: " + e.what());
        pending_.erase(it);
        return;
    }
    p.version = it->second.version;
    const std::string key(name);
    pending_.erase(it);
    // A rejected painting leaves an earlier picture of that name in place.
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4) {
        log::error("Pictures: '" + key + "' was painted with " + std::to_string(p.rgba.size()) + " bytes for " +
                   std::to_string(p.width) + "x" + std::to_string(p.height) + " pixels");
        return;
    }
    pictures_[key] = std::move(p);
}

void Pictures::drop(std::string_view name) {
    auto it = pending_.find(name);
    if (it == pending_.end()) return;
    // Destroying the unstarted task breaks its promise, which makes the future ready, so the wait
    // below returns at once. It blocks only for a painting that a worker has taken.
    takeQueued(name);
    if (it->second.picture.valid()) it->second.picture.wait();  // a worker may be painting it
    pending_.erase(it);
}

bool Pictures::set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba, bool repeat) {
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for an int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error("Pictures: '" + name + "' has " + std::to_string(rgba.size()) + " bytes for " +
                       std::to_string(width) + "x" + std::to_string(height) + " pixels");
        return false;
    }
    // A painting left pending would replace this picture at the next find().
    drop(name);
    Picture& p = pictures_[name];
    p.width = width;
    p.height = height;
    p.rgba = std::move(rgba);
    p.repeat = repeat;
    p.version = ++revision_;
    return true;
}

bool Pictures::decode(const std::string& name, const void* bytes, std::size_t size, bool repeat) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, hence the upper bound. The final 4 asks for RGBA
    // whatever the file holds, so the copy below can count on 4 bytes a pixel.
    stbi_uc* data = size > 0 && size < 0x7fffffff
                        ? stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h,
                                                &channels, 4)
                        : nullptr;
    if (!data) {
        log::error("Pictures: cannot read the image '" + name + "' (" + std::to_string(size) + " bytes)");
        return false;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return set(name, w, h, std::move(rgba), repeat);
}

bool Pictures::load(const std::string& name, const std::string& path, bool repeat) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Pictures: cannot open '" + path + "'");
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives size 0, which decode() rejects.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(name, bytes.data(), bytes.size(), repeat);
}

void Pictures::remove(const std::string& name) {
    // Read before drop() erases the entry; cancelling a mere painting also counts as a change,
    // since has() reported it.
    const bool painting = pending_.count(name) > 0;
    drop(name);
    if (pictures_.erase(name) || painting) ++revision_;
}

// True for a painting that may yet fail, after which find() can return null.
bool Pictures::has(std::string_view name) const {
    return pending_.find(name) != pending_.end() || pictures_.find(name) != pictures_.end();
}

// unordered_map does not move its elements, so the pointer survives the adding of other pictures.
// Replacing this one changes the contents behind it, and remove() ends it.
const Picture* Pictures::find(std::string_view name) const {
    if (!pending_.empty()) settle(name);
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

// ----- procedural textures

namespace textures {
namespace {

std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// A float holds 24-bit integers exactly, so the result spans 0 to 1, both included.
float rand01(int x, int y, std::uint32_t seed) { return static_cast<float>(hash2(x, y, seed) & 0xffffff) / 16777215.f; }

// In C++ % keeps the sign: for wrap(-1, 6) it gives -1, then 5 after adding the period.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise on a lattice of `period` cells over the unit square, tileable.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the blend so its slope is zero at cell borders, hiding the lattice: 0.25 becomes about
    // 0.16, 0.5 stays.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return rand01(wrap(i, period), wrap(j, period), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave has half the strength and twice the cells. Four octaves weigh 0.9375 together, and
// dividing by that restores the 0 to 1 range. At least one octave is needed, or this divides zero
// by zero.
float fbm(float u, float v, int basePeriod, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(u, v, period, seed + static_cast<std::uint32_t>(o) * 31u);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

// Distances to the nearest and second-nearest feature point of a tileable
// cell pattern.
void worley(float u, float v, int cells, std::uint32_t seed, float& f1, float& f2) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    f1 = f2 = 1e9f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            int wx = wrap(gx, cells), wy = wrap(gy, cells);
            // The random offset comes from the wrapped cell but the position from the unwrapped
            // one, so distances stay right across the picture's edge.
            float px = static_cast<float>(gx) + 0.15f + 0.7f * rand01(wx, wy, seed);
            float py = static_cast<float>(gy) + 0.15f + 0.7f * rand01(wx, wy, seed + 7u);
            float d = (px - x) * (px - x) + (py - y) * (py - y);  // squared until the end
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    f1 = std::sqrt(f1);
    f2 = std::sqrt(f2);
}

// The size is clamped, so callers must loop over the picture's own width and height.
Picture blank(int size) {
    Picture p;
    p.width = p.height = std::clamp(size, 4, 2048);
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    return p;
}

// x and y must lie inside the picture. Channels are clamped and rounded: 0.5 becomes 128.
void put(Picture& p, int x, int y, float r, float g, float b, float a = 1) {
    auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
    auto c = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); };
    p.rgba[i] = c(r);
    p.rgba[i + 1] = c(g);
    p.rgba[i + 2] = c(b);
    p.rgba[i + 3] = c(a);
}

}  // namespace

Picture sand(int size) {
    Picture p = blank(size);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(p.width);
            float v = static_cast<float>(y) / static_cast<float>(p.height);
            float broad = fbm(u, v, 4, 4, 11u);
            // Wind ripples, bent by the broad noise, and a fine grain.
            float ripple = 0.5f + 0.5f * std::sin((v * 10.f + broad * 1.6f) * 6.2831853f);
            float grain = rand01(x, y, 5u);
            // Shade stays within 0.76 and 1.06, so even red peaks at about 0.99 and nothing is
            // clipped.
            float shade = 0.80f + 0.16f * broad + 0.06f * ripple + 0.08f * (grain - 0.5f);
            put(p, x, y, 0.93f * shade, 0.82f * shade, 0.62f * shade);
        }
    return p;
}

Picture caustics(int size) {
    Picture p = blank(size);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(p.width);
            float v = static_cast<float>(y) / static_cast<float>(p.height);
            // Warp the cells a little so the lines wobble like refracted light.
            float wu = u + 0.03f * (fbm(u, v, 4, 2, 3u) - 0.5f);
            float wv = v + 0.03f * (fbm(u, v, 4, 2, 9u) - 0.5f);
            float f1, f2;
            worley(wu, wv, 6, 21u, f1, f2);
            // The two distances are equal on a cell border, giving 1 there; a gap of about 0.38
            // gives 0. The power then thins the line: 0.8 drops to 0.33.
            float edge = std::clamp(1.f - (f2 - f1) * 2.6f, 0.f, 1.f);
            float line = std::pow(edge, 5.f);
            worley(wu, wv, 11, 57u, f1, f2);
            float fine = std::pow(std::clamp(1.f - (f2 - f1) * 3.f, 0.f, 1.f), 6.f);
            float l = std::clamp(line + 0.45f * fine, 0.f, 1.f);
            put(p, x, y, l, l, l, l);
        }
    return p;
}

Picture white() {
    Picture p;
    p.width = p.height = 4;
    p.rgba.assign(4 * 4 * 4, 255);
    return p;
}

Picture noise(int size) {
    Picture p = blank(size);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(p.width);
            float v = static_cast<float>(y) / static_cast<float>(p.height);
            // Periods run from 8 to 128, so at the default 256 pixels the finest cells are 2
            // pixels wide.
            float n = fbm(u, v, 8, 5, 77u);
            put(p, x, y, n, n, n);
        }
    return p;
}

}  // namespace textures
}  // namespace engine
