/*
 * Draws a game's scene and interface through OpenGL, once a frame for a visible window and on
 * request for a picture read back. render() sizes the output, gathers and culls what the camera
 * sees, sorts it into batches, and lays down opaque meshes, sea, sky and see-through things in
 * that order before the interface goes on top. The GL objects and frame lists live in Impl, which
 * needs the window's context to be current and is null when nothing can be drawn. physicsStep()
 * records poses between frames, so that render() can show bodies part of the way between two
 * steps.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include <malloc.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Pictures.h"
#include "platform/render/PngFile.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/Shaders.h"
#include "platform/render/WaterSurface.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/KeyValueStore.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/media/ParticleEffect.h"
#include "platform/ui/TextLabel3D.h"

namespace engine {
namespace {

// Hands a number to each Impl in init(). render() compares it with the owner noted on a mesh
// renderer, so a slot or texture name remembered for one GL context is not used in another.
std::atomic<unsigned> g_serial{1};

// Texture units every program agrees on.
constexpr GLint kUnitMain = 0, kUnitCaustics = 1, kUnitNoise = 2, kUnitRipples = 3;
// The largest picture drawn off screen: beyond a tablet's 4K it would take
// gigabytes between the picture, the scene's target and the read-back.
constexpr int kMostPictureSide = 8192;
constexpr long long kMostPicturePixels = 4096LL * 4096;  // as the error line says

// Shader time, wrapped at an hour because a float loses fine steps as it grows: just below 3600
// its steps are about 0.00024 s, while after a day they would be near 0.008 s. The picture's time
// jumps back to 0 at each wrap.
float wrappedTime(double t) { return static_cast<float>(std::fmod(t, 3600.0)); }

// Six planes facing inwards, with xyz the normal and w the offset. outside() is conservative: a
// sphere near a corner can miss the view and still pass, which costs a draw but loses nothing
// visible.
struct Frustum {
    glm::vec4 planes[6];
    bool outside(const glm::vec3& c, float r) const {
        // A sphere is out as soon as it lies wholly behind one plane. The normals must have length
        // 1, or the comparison with r would not be in world units.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

// Takes the planes out of a view-projection matrix. A point is in view when -w <= x <= w in clip
// space, and likewise for y and z, so each bound is the last row plus or minus another row.
Frustum frustumOf(const glm::mat4& m) {
    // glm stores columns, so a row has to be picked across the four of them.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f{{row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)}};
    // Scales the whole plane, offset included, so that a dot product gives a distance. The floor
    // keeps a degenerate matrix from dividing by zero.
    for (glm::vec4& p : f.planes) p /= std::max(1e-12f, glm::length(glm::vec3(p)));
    return f;
}

// The longest of the three axis columns, found on squared lengths so that one square root is
// enough. A mesh scaled by (1, 2, 3) gives 3, which keeps its bounding sphere around it however it
// is stretched along its axes.
float maxScale(const glm::mat4& m) {
    float a = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
    float b = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
    float c = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max(a, std::max(b, c)));
}

glm::vec4 v4(const glm::vec3& v, float w = 0) { return {v, w}; }

// Points attributes 4 to 10 at the instance numbered `first`, since glDrawElementsInstanced itself
// has no way to start further into the buffer. The mesh's vertex array and the instance buffer
// must both be bound. The seven vec4s are the matrix's four columns, the colour, the emissive
// colour with its unlit flag, and the texture offset and scale, so InstanceData must keep that
// order.
void setInstancePointers(std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(Renderer::Impl::InstanceData));
    const std::size_t base = first * sizeof(Renderer::Impl::InstanceData);
    for (GLuint i = 0; i < 7; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + static_cast<std::size_t>(i) * 16));
}

// The rows [first, last) of the sea's grid (row j spans z from the warped
// j / resolution - 0.5 to the next) where the water can come within reach of
// its shore's ground: the ground up to a metre and the waves' height below
// the surface, or above it by the waves' height. None without a shore; every
// row for a shore that does not run along x.
std::pair<int, int> shoreRows(const WaterSurface& water, const WaterSurface::Drawn& sea) {
    const int res = static_cast<int>(sea.cells);
    const glm::vec4 n = water.shorePlane;
    // The shore is the plane n.x * x + n.y * y + n.z * z = n.w, and a normal that does not point
    // upwards counts as no shore.
    if (n.y <= 0) return {0, 0};
    // zAt divides by n.z, so a ground that hardly slopes along z cannot be turned into a range of
    // rows.
    if (std::abs(n.z) < 1e-3f) return {0, res};
    float reach = 0;
    for (const Wave& w : sea.waves) reach += w.amplitude;
    const float level = sea.level, x0 = water.shoreSpan.x, x1 = water.shoreSpan.y;
    // z where the ground stands at height y, at a given x.
    auto zAt = [&](float x, float y) { return (n.w - n.x * x - n.y * y) / n.z; };
    float zLo = 1e30f, zHi = -1e30f;
    // zAt is linear in x and y, so its extremes lie at the four corners of this box and nothing
    // between them needs testing.
    for (float x : {x0, x1})
        for (float y : {level - reach - 1.2f, level + reach + 0.2f}) {
            zLo = std::min(zLo, zAt(x, y));
            zHi = std::max(zHi, zAt(x, y));
        }
    // The shore ends at its own span in z. If the water's reach falls wholly outside it, the
    // bounds cross over and no row is returned.
    zLo = std::max(zLo, water.shoreSpan.z);
    zHi = std::min(zHi, water.shoreSpan.w);
    if (zHi < zLo) return {0, 0};
    // Back through the warp 2v|v| to grid rows, a row more each side.
    auto row = [&](float z) {
        // Undoes buildWaterGrid's warp, so the two must change together. For t = 0.125 the root of
        // 0.0625 gives v = 0.25, and with 100 rows that is row 75; warping 0.25 again gives 2 *
        // 0.25 * 0.25 = 0.125.
        const float t = std::clamp((z - sea.centre.y) / sea.size, -0.5f, 0.5f);
        const float v = std::copysign(std::sqrt(std::abs(t) * 0.5f), t);
        return static_cast<int>(std::floor((v + 0.5f) * static_cast<float>(res)));
    };
    // The end is exclusive: one of the 2 makes the row of zHi itself count and the other is the
    // spare row. The clamps keep both ends within the grid when the shore reaches past it.
    return {std::clamp(row(zLo) - 1, 0, res), std::clamp(row(zHi) + 2, 0, res)};
}

// Built-in patterns sampled across the whole screen every frame (sea
// ripples, caustics, clouds) take the nearest mip level: half the cost of
// blending two levels on a software rasteriser, and it does not show.
bool sampledEverywhere(std::string_view name) { return name == "noise" || name == "caustics"; }

// The next mip level of a w x h RGBA picture: each pixel the mean of a 2x2
// block (the last row or column of an odd size is used twice).
void halve(const std::uint8_t* from, int w, int h, std::vector<std::uint8_t>& to) {
    // A side halves rounding down but stays at least 1, the sizes GL expects of a mip chain: 5 x 1
    // becomes 2 x 1.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    to.resize(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
    auto at = [&](int x, int y) { return from + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4; };
    std::uint8_t* out = to.data();
    for (int y = 0; y < nh; ++y) {
        // The clamps take effect when a side is 1: both reads then land on the same row or column,
        // and the mean is still taken over four samples.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
            // Adding 2 before dividing by 4 rounds to nearest. Values 10, 11, 11, 11 sum to 43 and
            // give 11, where plain division would give 10 and darken the picture level by level.
            for (int k = 0; k < 4; ++k) *out++ = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

// The mip levels are made here: a software rasteriser's own mipmap making
// is a blit whose shaders it compiles afresh in every process, ~50 ms at start.
void uploadPicture(GLuint id, const Picture& p, bool cheapMips = false) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // Two buffers taken in turn, because halve() reads the previous level while it writes the
    // next. Level 1 goes to level[1] from the picture itself, level 2 to level[0] from level[1],
    // and so on.
    std::vector<std::uint8_t> level[2];
    const std::uint8_t* from = p.rgba.data();
    // Goes down to 1 x 1, since a mipmapped filter needs the full chain for the texture to be
    // complete. An 8 x 2 picture gets 4 x 1, 2 x 1 and 1 x 1.
    for (int w = p.width, h = p.height, i = 1; w > 1 || h > 1; ++i) {
        std::vector<std::uint8_t>& to = level[i % 2];
        halve(from, w, h, to);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
        from = to.data();
    }
    GLint wrap = p.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, cheapMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

}  // namespace

// ----- Capture

glm::u8vec4 Renderer::Capture::at(int x, int y) const {
    // Coordinates outside the picture read its nearest edge pixel, and an empty capture reads as
    // transparent black. As filled by Renderer::capture(), y = 0 is the bottom row.
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// ----- set-up

Renderer::Renderer(Engine& engine, std::unique_ptr<Window> window) : engine_(engine), window_(std::move(window)) {
    // Without a window impl_ stays null, which the other methods test before they touch GL.
    if (!window_) return;
    drawEveryFrame = window_->visible();
    // The context has to be current before init() makes the first GL call.
    window_->makeCurrent();
    impl_ = std::make_unique<Impl>(engine);
    // Pictures must be there before init(), which makes the sea's ripple texture out of one of
    // them.
    impl_->pictures = engine.system<Pictures>();
    if (!impl_->pictures) impl_->pictures = &engine.addSystem<Pictures>();
    if (!impl_->init()) {
        log::error("Renderer: the shaders did not build; nothing will be drawn");
        impl_.reset();
        return;
    }
    int level = -1;
    if (KeyValueStore* store = engine.store()) {
        level = store->getInt("GraphicsQuality", -1);
        showFps = store->getInt("ShowFps", 0) == 1;
    }
    // -1 stands for no stored choice. That, or a stored value out of range, gives Medium on a
    // software rasteriser and High otherwise.
    if (level < 0 || level > 2) level = impl_->software ? 1 : 2;
    // Not saved, so a default picked for this machine does not become the player's stored choice.
    setQualityLevel(level, false);
    // A software rasteriser's threads fault in every page of a framebuffer
    // the first time they write it, tens of ms at full size: clear both now,
    // so that happens while the game loads rather than in the first frame.
    impl_->width = std::max(1, window_->pixelWidth());
    // Both sizes must be set before useSceneTarget(), which scales them to get the scene's size.
    impl_->height = std::max(1, window_->pixelHeight());
    int w = 0, h = 0;
    glClearColor(0, 0, 0, 1);
    if (impl_->useSceneTarget(quality_, window_->samples(), w, h)) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl_->width, impl_->height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
}

// The third value is the number of samples per pixel and the fourth the share of the window's
// width and height the scene is drawn at. A level out of range takes the nearest preset.
Renderer::Quality Renderer::preset(int level, bool software) {
    switch (std::clamp(level, 0, 2)) {
        case 0: return {false, false, 0, 0.75f};
        // A software rasteriser pays for every pixel of the scene: three
        // quarters per side look nearly the same and cost half.
        case 1: return {true, true, 0, software ? 0.75f : 1.f};
        default: return {true, true, 4, 1.f};
    }
}

const char* Renderer::levelName(int level) {
    static const char* names[] = {"Low", "Medium", "High"};
    return names[std::clamp(level, 0, 2)];
}

// Takes effect at the next render(), where the scene's framebuffer is rebuilt if its size or
// samples no longer match. The preset depends on impl_'s software flag, so the constructor calls
// this after init().
void Renderer::setQualityLevel(int level, bool save) {
    qualityLevel_ = std::clamp(level, 0, 2);
    quality_ = preset(qualityLevel_, softwareRasterizer());
    if (save)
        if (KeyValueStore* store = engine_.store()) store->setInt("GraphicsQuality", qualityLevel_);
}

// Starts a short jolt of the view that render() plays over a quarter of a second of game time. A
// new kick replaces one still running; strengths beyond 2 count as 2.
void Renderer::kickView(float strength) {
    kickAt_ = engine_.time().time();
    kickStrength_ = std::clamp(strength, 0.f, 2.f);
}

// Returns a reference into Impl, whose text render() rewrites each time it runs; copy it to keep
// it. The static empty string gives the reference something to bind to when nothing is drawn.
const std::string& Renderer::fpsReadout() const {
    static const std::string none;
    return impl_ ? impl_->fpsLine : none;
}

// The message set by F4, until its time on the unscaled clock runs out, then an empty string.
std::string Renderer::notice() const {
    return impl_ && engine_.time().unscaledTime() < impl_->overlayUntil ? impl_->overlay : std::string();
}

bool Renderer::softwareRasterizer() const { return impl_ && impl_->software; }

void Renderer::handleKeys() {
    Input& in = engine_.input();
    if (in.keyDown(Key::F3)) {
        showFps = !showFps;
        if (KeyValueStore* store = engine_.store()) store->setInt("ShowFps", showFps ? 1 : 0);
    }
    if (in.keyDown(Key::F4) && impl_) {
        // Steps Low, Medium, High and back to Low: from 2, (2 + 1) % 3 is 0.
        setQualityLevel((qualityLevel_ + 1) % 3);
        char line[96];
        std::snprintf(line, sizeof line, "Quality: %s (MSAA %s, %d%% resolution)", levelName(qualityLevel_),
                      quality_.msaa > 0 ? "on" : "off", static_cast<int>(std::lround(quality_.resolutionScale * 100)));
        impl_->overlay = line;
        impl_->overlayUntil = engine_.time().unscaledTime() + 2.0;
        log::notice(line);
    }
}

Renderer::~Renderer() {
    // Deleting GL objects acts on whichever context is current, and that may be another one by
    // now.
    if (window_) window_->makeCurrent();
    impl_.reset();  // GL objects go while the context is alive
    window_.reset();
}

bool Renderer::active() const { return impl_ != nullptr; }
Window* Renderer::window() const { return window_.get(); }

// Builds what lasts as long as the context: programs, shared buffers and fixed textures. On false
// the constructor drops the whole Impl, and its destructor frees whatever had been made by then.
bool Renderer::Impl::init() {
    serial = g_serial.fetch_add(1);
    es = !epoxy_is_desktop_gl();
    // A software rasteriser (llvmpipe) takes and frees vertex and binning
    // buffers on every draw (up to 2 MB at once with multisampling); with
    // glibc's defaults each one is a fresh mapping from the kernel, a third of
    // the frame. Those stay in the heap and freed memory is kept; larger
    // blocks (a sound being made, a picture at start) are mapped, and go back
    // to the system as soon as they are freed, from whichever thread.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        name && (std::string_view(name).find("llvmpipe") != std::string_view::npos ||
                 std::string_view(name).find("softpipe") != std::string_view::npos)) {
        // Also steers the default quality level and the scene's resolution at Medium.
        software = true;
        // These settings hold for the whole process, not just for GL. Setting the threshold by
        // hand also stops glibc from raising it by itself as large blocks are freed.
        mallopt(M_MMAP_THRESHOLD, 2 << 20);
        mallopt(M_TRIM_THRESHOLD, 24 << 20);  // enough for a frame's churn; the rest goes back to the system
    }
    if (!meshProgram.build("mesh", shaders::meshVertex().c_str(), shaders::meshFragment().c_str()) ||
        !skyProgram.build("sky", shaders::skyVertex().c_str(), shaders::skyFragment().c_str()) ||
        !openSea.program.build("water", shaders::waterVertex(false).c_str(), shaders::waterFragment(false).c_str()) ||
        !shoreSea.program.build("shore water", shaders::waterVertex(true).c_str(), shaders::waterFragment(true).c_str()) ||
        !flatProgram.build("flat", shaders::flatVertex().c_str(), shaders::flatFragment().c_str()))
        return false;
    // Every program is built: the compiler's own tables (megabytes in Mesa)
    // can go. A later build would only make them again.
    if (es || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();

    glGenBuffers(1, &frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    // Storage is made once at its full size; render() then refills it in place, so the programs
    // keep reading the same buffer at binding point 0.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);
    for (const gl::Program* p : {&meshProgram, &skyProgram, &openSea.program, &shoreSea.program}) {
        GLuint block = glGetUniformBlockIndex(p->id(), "Frame");
        // A program that does not use the block has no index for it, and binding an invalid index
        // would raise a GL error that init() reports as failure at its end.
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(p->id(), block, 0);
    }
    auto samplers = [](const gl::Program& p, std::initializer_list<std::pair<const char*, GLint>> units) {
        // gl::set writes to the program in use. Sampler values stay with their program, so setting
        // them once here is enough.
        p.use();
        for (auto& [name, unit] : units) gl::set(p.uniform(name), unit);
    };
    samplers(meshProgram, {{"uTex", kUnitMain}, {"uCaustics", kUnitCaustics}});
    samplers(skyProgram, {{"uNoise", kUnitNoise}});
    samplers(flatProgram, {{"uTex", kUnitMain}});
    meshHasTex = meshProgram.uniform("uHasTex");
    for (WaterProgram* w : {&openSea, &shoreSea}) {
        const gl::Program& p = w->program;
        samplers(p, {{"uRipples", kUnitRipples}});
        w->waveA = p.uniform("uWaveA");
        w->waveB = p.uniform("uWaveB");
        w->origin = p.uniform("uOrigin");
        w->size = p.uniform("uSize");
        w->shallow = p.uniform("uShallow");
        w->deep = p.uniform("uDeep");
        w->ceiling = p.uniform("uCeiling");
        w->opacity = p.uniform("uOpacity");
        w->resolution = p.uniform("uResolution");
        w->shore = p.uniform("uShore");
        w->shoreSpan = p.uniform("uShoreSpan");
    }
    flatMatrix = flatProgram.uniform("uMatrix");

    // A core profile refuses to draw without a vertex array bound. The sky reads no attributes and
    // draws with this empty one.
    glGenVertexArrays(1, &emptyVao);
    // Must exist before the first slotOf(), which ties each mesh's vertex array to it.
    glGenBuffers(1, &instanceVbo);

    // Sampled like the tiling pictures, so an untextured draw needs no
    // program variant of its own on a software rasteriser.
    glGenTextures(1, &whiteTexture);
    uploadPicture(whiteTexture, textures::white());

    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatVbo);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    // The attribute numbers here have to match the inputs of the flat shaders, and the offsets
    // follow FlatVertex through offsetof.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, radius)));
    glBindVertexArray(0);

    // The sea's small ripples: the noise picture's slope, ready to read.
    if (const Picture* n = pictures ? pictures->find("noise") : nullptr; n && n->width > 2 && n->height > 2) {
        Picture slope = *n;
        auto at = [&](int x, int y) {
            // Adding the size first keeps -1 from giving a negative remainder: in a picture 256
            // wide, x = -1 reads column 255. The slope therefore tiles without a seam.
            x = (x + n->width) % n->width;
            y = (y + n->height) % n->height;
            return static_cast<float>(n->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(n->width) + static_cast<std::size_t>(x)) * 4]) / 255.f;
        };
        for (int y = 0; y < n->height; ++y)
            for (int x = 0; x < n->width; ++x) {
                auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(n->width) + static_cast<std::size_t>(x)) * 4;
                // Half the difference between the two neighbours: the slope per pixel, centred on
                // this one.
                float gx = (at(x + 1, y) - at(x - 1, y)) * 0.5f, gy = (at(x, y + 1) - at(x, y - 1)) * 0.5f;
                // Level ground is stored as 128 and slopes are spread by 4 around it. A slope of
                // 0.05 gives 0.5 + 0.2 = 0.7, stored as 179; beyond 0.125 either way the value
                // saturates. The third channel keeps the height itself.
                slope.rgba[i] = static_cast<std::uint8_t>(std::clamp(0.5f + gx * 4.f, 0.f, 1.f) * 255.f + 0.5f);
                slope.rgba[i + 1] = static_cast<std::uint8_t>(std::clamp(0.5f + gy * 4.f, 0.f, 1.f) * 255.f + 0.5f);
                slope.rgba[i + 2] = n->rgba[i];
                slope.rgba[i + 3] = 255;
            }
        slope.repeat = true;
        glGenTextures(1, &rippleTexture);
        uploadPicture(rippleTexture, slope, true);
    }

    makeBlobTexture();
    raster = std::make_unique<TextRaster>();
    // GL keeps an error flag until it is read, so one failed call in the set-up above is noticed
    // here.
    return glGetError() == GL_NO_ERROR;
}

// Needs the context current, which ~Renderer and the constructor's failure path see to.
Renderer::Impl::~Impl() {
    for (GpuMesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [name, t] : textures)
        if (t.id) glDeleteTextures(1, &t.id);
    if (atlas) glDeleteTextures(1, &atlas);
    dropPictureTarget();
    GLuint buffers[] = {frameUbo, instanceVbo, waterVbo, waterIbo, flatVbo};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    GLuint arrays[] = {emptyVao, waterVao, flatVao};
    for (GLuint a : arrays)
        if (a) glDeleteVertexArrays(1, &a);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (rippleTexture) glDeleteTextures(1, &rippleTexture);
    if (blobTexture) glDeleteTextures(1, &blobTexture);
    dropSceneTarget();
}

void Renderer::Impl::dropSceneTarget() {
    GLuint fbos[] = {target.fbo, target.resolveFbo};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    GLuint rbs[] = {target.color, target.depth};
    for (GLuint r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    if (target.resolveColor) glDeleteTextures(1, &target.resolveColor);
    // Zeroing the names makes a second drop harmless and tells bindSceneTarget() to build afresh.
    // The drop also serves a target that was only partly made.
    target = {};
}

void Renderer::Impl::dropPictureTarget() {
    if (picture.fbo) glDeleteFramebuffers(1, &picture.fbo);
    if (picture.color) glDeleteRenderbuffers(1, &picture.color);
    picture = {};
}

// Settles this frame's output: width, height and windowFbo, where 0 is the window itself and
// another value is an off-screen picture of the screen's size. If that picture is refused or
// cannot be made, the window's own size stands.
void Renderer::Impl::bindWindow(const Window& window) {
    width = std::max(1, window.pixelWidth());
    height = std::max(1, window.pixelHeight());
    const Screen& s = engine.screen();
    int w = width, h = height;
    // A window on a display keeps the screen at its own size; only off screen
    // can the driver's size differ from the surface's.
    if (window.offscreen() && s.width > 0 && s.height > 0) {
        // The driver's limits do not change within a context, so they are asked for once. The
        // smallest of four bounds wins, and the floor of 1 keeps the result usable.
        if (mostPictureSide == 0) {
            GLint most = 0, viewport[2] = {0, 0};
            glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
            mostPictureSide = std::max(1, std::min({kMostPictureSide, static_cast<int>(most), static_cast<int>(viewport[0]),
                                                    static_cast<int>(viewport[1])}));
        }
        const int side = mostPictureSide;
        // Both tests are needed: 8192 x 2048 is exactly 4096 x 4096 pixels and passes on a driver
        // that allows that side, while 8192 x 4096 keeps to the side but has twice the pixels.
        const bool fits = s.width <= side && s.height <= side &&
                          static_cast<long long>(s.width) * s.height <= kMostPicturePixels;
        if (fits) {
            w = s.width;
            h = s.height;
            refusedWidth = refusedHeight = 0;
        } else if (s.width != refusedWidth || s.height != refusedHeight) {
            // Remembers the refused size, because this runs every rendered frame and the error
            // should be logged once per size. A size that fits clears the memory, so a later
            // refusal is logged again.
            refusedWidth = s.width;
            refusedHeight = s.height;
            log::error("Renderer: a " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                       " picture is too large to draw off screen (at most " + std::to_string(side) +
                       " a side and 4096 x 4096 pixels in all); it stays " +
                       std::to_string(width) + " x " + std::to_string(height));
        }
    }
    if (w == width && h == height) {
        // The sizes agree again, so the separate picture is not needed and its memory goes back.
        if (picture.fbo) dropPictureTarget();
        windowFbo = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (picture.fbo && (picture.width != w || picture.height != h)) dropPictureTarget();
    if (!picture.fbo) {
        glGenRenderbuffers(1, &picture.color);
        glBindRenderbuffer(GL_RENDERBUFFER, picture.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenFramebuffers(1, &picture.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture.color);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("Renderer: no " + std::to_string(w) + " x " + std::to_string(h) +
                       " picture can be made off screen; it stays " + std::to_string(width) + " x " +
                       std::to_string(height));
            // width and height have not been touched yet, so falling back to the window only takes
            // the framebuffer binding.
            dropPictureTarget();
            windowFbo = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        picture.width = w;
        picture.height = h;
    }
    // Set only once the picture is known to work; the rest of the frame takes its size and aspect
    // from these.
    width = w;
    height = h;
    windowFbo = picture.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
}

namespace {

// Stretched with linear filtering; at the window's size each pixel is read as it is.
GLuint makeTargetTexture(int w, int h, bool sameSize) {
    const GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, so the shrinking filter must be one without mipmaps; GL's
    // default expects a full chain and would make the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

// Makes the scene's framebuffer bound and current at w x h, building it when there is none or the
// shape has changed. On false the window's framebuffer is bound instead, and the caller must skip
// resolveSceneTarget().
bool Renderer::Impl::bindSceneTarget(int w, int h, int samples) {
    if (target.fbo && (target.width != w || target.height != h || target.samples != samples)) dropSceneTarget();
    if (!target.fbo) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, static_cast<int>(most));
        target.width = w;
        target.height = h;
        target.samples = samples;
        glGenFramebuffers(1, &target.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        // Samples need a renderbuffer that is resolved later. Without them the colour goes
        // straight into resolveColor, and resolveSceneTarget() can stretch it without a copy in
        // between.
        if (samples > 0) {
            glGenRenderbuffers(1, &target.color);
            glBindRenderbuffer(GL_RENDERBUFFER, target.color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
        } else {
            // Drawn straight into a texture that is then stretched over the window.
            target.resolveColor = makeTargetTexture(w, h, w == width && h == height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.resolveColor, 0);
        }
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        // Depth must have the same sample count as colour or the framebuffer is incomplete. A
        // count of 0 gives ordinary storage, so one call serves both cases.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // A multisampled scene at a smaller size is resolved first, then stretched.
        // ES resolves only into the very same format, which the window's may not be.
        if (complete && samples > 0 && (w != width || es)) {
            glGenFramebuffers(1, &target.resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, target.resolveFbo);
            target.resolveColor = makeTargetTexture(w, h, w == width && h == height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.resolveColor, 0);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            log::warn("Renderer: the scene's framebuffer cannot be made; drawing straight to the window");
            dropSceneTarget();
            glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, w, h);
    return true;
}

bool Renderer::Impl::useSceneTarget(const Renderer::Quality& q, int windowSamples, int& w, int& h) {
    // Keeps the scene between half and full size per side. At 0.75, a 1280 x 720 output has a 960
    // x 540 scene.
    const float scale = std::clamp(q.resolutionScale, 0.5f, 1.f);
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // A multisampled window smooths edges itself, and cannot take a stretched blit.
    return windowSamples == 0 && bindSceneTarget(w, h, q.msaa);
}

// Brings the finished scene to the output framebuffer. With samples it is resolved first, either
// straight onto the output or into resolveFbo; a scene in resolveColor is then drawn across the
// output as a textured rectangle.
void Renderer::Impl::resolveSceneTarget() {
    glViewport(0, 0, width, height);
    if (target.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFbo ? target.resolveFbo : windowFbo);
        // Source and destination rectangles are equal because a multisampled blit cannot stretch;
        // the change of size is left to the drawing below.
        glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        if (!target.resolveFbo) {  // the same size: resolved onto the window itself
            glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
            return;
        }
    }
    // Stretched by drawing, not by a blit: a software rasteriser compiles a
    // blit's shaders afresh in every process.
    glBindFramebuffer(GL_FRAMEBUFFER, windowFbo);
    // The rectangle must replace every pixel of the output, so nothing may blend with, hide or
    // cull it. Depth writing stays off afterwards, and render() turns it on again before its next
    // clear.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Borrows the vertex list that uploadFlat() sends. It is cleared before and after, so the
    // rectangle does not end up among other flat drawing.
    flat.clear();
    flatBatches.clear();
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // Texture corners 0 to 1 become clip positions -1 to 1 through c * 2 - 1, so the matrix below
    // can be the identity.
    for (const glm::vec2& c : corners) flat.push_back({glm::vec3(c * 2.f - 1.f, 0.f), c, glm::vec4(1.f), glm::vec4(0.f), 0.f});
    uploadFlat();
    flatProgram.use();
    gl::set(flatMatrix, glm::mat4(1.f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.resolveColor);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats->drawCalls;
    flat.clear();
}

// ----- resources

GLuint Renderer::Impl::texture(std::string_view name) {
    // Gives the GL texture for a picture's name, uploading it when it is new or its version has
    // changed, and 0 when there is no such picture. An upload binds the texture to the active
    // unit, so call this before setting up bindings that must last.
    const Picture* p = pictures ? pictures->find(name) : nullptr;
    auto it = textures.find(name);
    if (!p) {
        if (it == textures.end()) {
            log::info("Renderer: no picture named '" + std::string(name) + "'");
            // An entry without a texture is kept for the missing name, so the log line comes once
            // and not at each lookup.
            textures.emplace(std::string(name), GpuTexture{0, 0, true});
        } else if (it->second.id) {
            // The picture was there before and has gone: its texture is freed, and the entry stays
            // as missing.
            glDeleteTextures(1, &it->second.id);
            it->second = GpuTexture{0, 0, true};
        }
        return 0;
    }
    if (it == textures.end()) it = textures.emplace(std::string(name), GpuTexture{}).first;
    GpuTexture& g = it->second;
    if (!g.id || g.version != p->version) {
        // A changed picture is loaded into the same texture name, so names that mesh renderers
        // have remembered go on being right.
        if (!g.id) glGenTextures(1, &g.id);
        uploadPicture(g.id, *p, sampledEverywhere(name));
        ++uploadsThisFrame;
        g.version = p->version;
        g.missing = false;
    }
    return g.id;
}

// A change in the picture store moves the epoch on, and mesh renderers whose remembered epoch
// differs look their texture up again. While nothing changes, render() needs no lookup by name per
// object.
void Renderer::Impl::checkPictures() {
    unsigned r = pictures ? pictures->revision() : 0;
    if (r != picturesRevision) {
        picturesRevision = r;
        ++textureEpoch;
    }
}

// The slot remembered on the renderer is used only if it still fits: same mesh, index within the
// list, and the slot still holding that mesh. The last test matters because dropUnusedMeshes()
// frees slots and slotOf() gives them to other meshes.
int Renderer::Impl::meshSlot(MeshRenderer& r) {
    const unsigned id = r.mesh.id();
    if (r.meshId_ == id && r.meshSlot_ >= 0 && static_cast<std::size_t>(r.meshSlot_) < meshes.size() &&
        meshes[static_cast<std::size_t>(r.meshSlot_)].id == id)
        return r.meshSlot_;
    const int slot = slotOf(r.mesh.shared());
    r.meshId_ = id;
    r.meshSlot_ = slot;
    return slot;
}

// Finds the slot of a mesh by its id, or uploads the mesh into a freed slot, or a new one at the
// end. `data` must not be null.
int Renderer::Impl::slotOf(const std::shared_ptr<const MeshData>& data) {
    const unsigned id = data->id;
    int slot;
    auto it = meshSlots.find(id);
    if (it != meshSlots.end()) {
        slot = it->second;
    } else {
        const MeshData& d = *data;
        slot = -1;
        // Id 0 marks a freed slot. Its vertex array and buffers were kept, so they are refilled
        // below and not made again.
        for (std::size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].id == 0) slot = static_cast<int>(i);
        if (slot < 0) {
            slot = static_cast<int>(meshes.size());
            meshes.emplace_back();
        }
        GpuMesh& g = meshes[static_cast<std::size_t>(slot)];
        g.id = id;
        // Watched, not owned: the GPU copy does not keep the mesh alive, and dropUnusedMeshes()
        // can see when it has gone.
        g.source = data;
        g.count = static_cast<GLsizei>(d.indices.size());
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        // The index buffer's binding is recorded in the bound vertex array, so this has to come
        // while g.vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        // An attribute takes its buffer from the binding at the time its pointer is set, so the
        // instance buffer must be bound before setInstancePointers(). A divisor of 1 moves these
        // attributes on once per object, not per vertex.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint a = 4; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        setInstancePointers(0);
        glBindVertexArray(0);
        meshSlots[id] = slot;
    }
    return slot;
}

// Frees the slots of meshes that nothing owns any longer. The entries stay in place, because mesh
// renderers and sort keys refer to slots by index; the GL buffers keep their contents until the
// slot is filled again.
void Renderer::Impl::dropUnusedMeshes() {
    for (GpuMesh& g : meshes)
        if (g.id && g.source.expired()) {
            meshSlots.erase(g.id);
            g.id = 0;
            g.count = 0;
        }
}

// ----- the scene

void Renderer::sceneLoaded() {
    if (impl_) {
        window_->makeCurrent();
        impl_->dropUnusedMeshes();
        // No object count equals this value, so the next collectSceneParts() scans the new scene
        // even if it has as many objects as the old one.
        impl_->scannedObjects = static_cast<std::size_t>(-1);
    }
}

void Renderer::draw() {
    if (!impl_) return;
    // Keys are handled even when frames are drawn only on request, so settings can still change
    // off screen.
    handleKeys();
    if (drawEveryFrame) render();
}

void Renderer::render() {
    if (!impl_) return;
    Impl& I = *impl_;
    stats_ = {};
    I.stats = &stats_;
    I.uploadsThisFrame = 0;
    ++I.frame;
    // Comes first, because the viewport, the aspect ratio and the scene's size all derive from the
    // size chosen here.
    I.bindWindow(*window_);
    glViewport(0, 0, I.width, I.height);
    I.quality = &quality_;
    {
        using clock = std::chrono::steady_clock;
        static const clock::time_point start = clock::now();
        const double wall = std::chrono::duration<double>(clock::now() - start).count();
        // Starts a new measuring period with this frame as its zero point.
        if (I.fpsFrames == 0) I.fpsClock = wall;
        ++I.fpsFrames;
        if (wall - I.fpsClock >= 0.5) {
            // Counts the gaps between frames, one fewer than the frames: 31 frames over 0.5 s are
            // 30 gaps, so 60 fps.
            I.fpsShown = (I.fpsFrames - 1) / (wall - I.fpsClock);
            I.msShown = 1000.0 / std::max(I.fpsShown, 1e-6);
            I.fpsFrames = 0;
        }
        I.fpsLine.clear();
        if (showFps) {
            char line[64];
            // Off screen a frame is drawn only for a picture, so neither wall
            // time nor the last drawn frame's calls say anything: the rate is
            // the game time each frame steps.
            const float step = engine_.time().unscaledDeltaTime();
            if (drawEveryFrame)
                std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %d calls", I.fpsShown, I.msShown, I.lastDrawCalls);
            else if (step > 0)
                std::snprintf(line, sizeof line, "%.0f fps headless  %.1f ms", 1.0 / step, step * 1000.0);
            else
                std::snprintf(line, sizeof line, "headless");
            I.fpsLine = line;
        }
        // The notice goes by the game's unscaled clock: real time in a window,
        // the same frames every time in a headless run.
        I.now = engine_.time().unscaledTime();
    }
    // Texture lookups compare with the epoch set here, and the lists and interpolated poses must
    // be ready before the camera's own offset is looked up.
    I.checkPictures();
    I.collectSceneParts();
    I.prepareInterpolation(engine_.physicsFraction());

    // The end of the last frame may have left depth writing off, and glClear skips the depth
    // buffer while it is off.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Equal depth must pass: the sky is drawn at the far plane, at the very depth the buffer is
    // cleared to.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    Camera* cam = Camera::main(engine_);
    if (!cam) {
        // With no camera there is no view volume to pass on. The picture is black, but the
        // interface is still drawn.
        engine_.prepareDraw(nullptr);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        I.drawInterface();
        return;
    }

    // ----- the frame's light and air
    const float aspect = static_cast<float>(I.width) / static_cast<float>(I.height);
    const glm::mat4* camDelta = I.deltaFor(cam->gameObject());
    // The camera stands at delta * world for this frame. The inverse of that product is the usual
    // view matrix times the inverse of delta, in that order.
    glm::mat4 view = camDelta ? cam->viewMatrix() * glm::inverse(*camDelta) : cam->viewMatrix();
    if (const double since = engine_.time().time() - kickAt_; since >= 0 && since < 0.25) {
        // k runs from 0 to 1 over the quarter second. The forward lunge is half a sine wave, 0.5
        // units at its middle for strength 1, and the roll swings up to 1.5 degrees while it
        // fades. Both are zero at the two ends, so the view does not jump.
        const float k = static_cast<float>(since / 0.25), s = kickStrength_;
        const float lunge = s * 0.5f * std::sin(3.14159265f * k);
        const float shiver = s * 1.5f * std::sin(k * 40.f) * (1.f - k);
        // Multiplied in front of the view, so the jolt acts along the camera's own axes and not
        // the world's.
        view = glm::rotate(glm::mat4(1.f), glm::radians(shiver), glm::vec3(0, 0, 1)) *
               glm::translate(glm::mat4(1.f), glm::vec3(0, 0.15f * lunge, lunge)) * view;
    }
    const glm::mat4 proj = cam->projectionMatrix(aspect);
    const glm::mat4 viewProj = proj * view;
    const ViewVolume seen = ViewVolume::of(viewProj);
    // Given the volume of the matrix that the picture is drawn with, interpolation and kick
    // included.
    engine_.prepareDraw(&seen);
    const glm::vec3 camPos = camDelta ? glm::vec3(*camDelta * glm::vec4(cam->transform().position(), 1.f))
                                      : cam->transform().position();
    const double now = engine_.time().time();
    const float t = wrappedTime(now);

    WaterSurface* water = WaterSurface::find(engine_);
    // Compared with the height of the waves at the camera's own spot, so a crest can put the
    // camera under water although it is above the mean level.
    const bool under = water && camPos.y < water->heightAt(camPos.x, camPos.z, now);
    // The last one that applies wins: plain daylight, then the scene's own settings, then the
    // water's when the camera is below the surface.
    Atmosphere air = Atmosphere::daylight();
    if (RenderSettings* rs = RenderSettings::active(engine_)) air = rs->atmosphere;
    if (under) air = water->below;
    glm::vec3 sunDir = air.sunDirection, sunColor = air.sunColor;
    // A sun in the scene replaces the air's direction and colour; under water its light is tinted
    // by the water's sun colour on top.
    if (Light* sun = Light::sun(engine_)) {
        sunDir = sun->transform().forward();
        sunColor = sun->color * sun->intensity;
        if (under) sunColor *= air.sunColor;
    }
    // Normalising a zero vector would give NaN and spoil all lighting, so such a sun shines
    // straight down.
    if (glm::length(sunDir) < 1e-6f) sunDir = {0, -1, 0};
    sunDir = glm::normalize(sunDir);

    // Spare fourth components carry single values: the wrapped time sits with the camera's
    // position and the fog mode, as a float, with the fog colour. The order and packing must match
    // the Frame block in the shaders.
    FrameBlock fb;
    fb.viewProj = viewProj;
    fb.invViewProj = glm::inverse(viewProj);
    fb.camPos = v4(camPos, t);
    fb.sunDir = v4(sunDir);
    fb.sunColor = v4(sunColor);
    fb.ambient = v4(air.ambient);
    fb.fogColor = v4(air.fogColor, static_cast<float>(static_cast<int>(air.fogMode)));
    fb.fogParams = {air.fogDensity, air.fogStart, air.fogEnd, under || air.waterWorld ? 1.f : 0.f};
    fb.skyTop = v4(air.skyTop);
    fb.skyHorizon = v4(air.skyHorizon);
    fb.skyBottom = v4(air.skyBottom);
    if (water) fb.water = {water->level(), 1.f, under ? 1.f : 0.8f, under ? 1.f : 0.f};
    else if (air.waterWorld) fb.water = {air.surfaceHeight, 1.f, 1.f, 1.f};
    glBindBuffer(GL_UNIFORM_BUFFER, I.frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &fb);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, I.frameUbo);

    // Both are fetched before the units are set up, since an upload binds its texture to whatever
    // unit is active.
    GLuint caustics = I.texture("caustics"), noise = I.texture("noise");
    glActiveTexture(GL_TEXTURE0 + kUnitCaustics);
    glBindTexture(GL_TEXTURE_2D, caustics ? caustics : I.whiteTexture);
    glActiveTexture(GL_TEXTURE0 + kUnitNoise);
    glBindTexture(GL_TEXTURE_2D, noise ? noise : I.whiteTexture);
    glActiveTexture(GL_TEXTURE0 + kUnitRipples);
    glBindTexture(GL_TEXTURE_2D, I.rippleTexture ? I.rippleTexture : I.whiteTexture);
    // Left active on purpose: drawRuns binds its textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0 + kUnitMain);

    // ----- the scene, into its own framebuffer (the window has no depth buffer)
    int sceneW = 0, sceneH = 0;
    // An off-screen picture has no samples of its own, whatever the window has, so it counts as 0
    // and can use the scene's target.
    const bool ownTarget = I.useSceneTarget(quality_, I.windowFbo ? 0 : window_->samples(), sceneW, sceneH);

    // ----- background
    glm::vec3 background = cam->clearFlags == Camera::Clear::SolidColor ? glm::vec3(cam->clearColor) : air.fogColor;
    // Except with a solid colour, the clear uses the fog colour, so distant fogged objects merge
    // into whatever background stays uncovered.
    glClearColor(background.r, background.g, background.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // ----- what to draw: culled, then grouped by mesh and material kind
    I.solid.clear();
    I.onGround.clear();
    I.blended.clear();
    const Frustum frustum = frustumOf(viewProj);
    std::uint32_t order = 0;
    // Radius to distance under which a mesh is under kCoarsePixels in radius on screen.
    constexpr float kCoarsePixels = 10.f;
    // At distance d half the picture's height spans d * tan(fov / 2), so a radius r covers r / (d
    // * tan(fov / 2)) * sceneH / 2 pixels. With a 60 degree view and 720 rows the limit is about
    // 0.016, so a sphere of radius 1 turns coarse beyond some 62 units.
    const float coarseBelow =
        kCoarsePixels * 2.f * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / static_cast<float>(sceneH);
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        // The list of enabled renderers is shared between engines, so those of another engine are
        // passed over.
        if (&r->engine() != &engine_ || r->mesh.empty()) continue;
        const int layer = r->gameObject().layer();
        // Shifting by a negative number or by 32 and more is undefined. A layer outside 0 to 31
        // gets no bit, so no camera mask lets it through.
        const unsigned bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
        if (!(cam->cullingMask & bit)) {
            ++stats_.culled;
            continue;
        }
        const glm::mat4* delta = I.deltaFor(r->gameObject());
        const glm::mat4 m = delta ? *delta * r->worldMatrix() : r->worldMatrix();
        const MeshData& d = *r->mesh.data();
        const glm::vec3 centre = glm::vec3(m * glm::vec4(d.boundsCenter, 1.f));
        const float radius = d.boundsRadius * maxScale(m);
        const float distance = glm::length(centre - camPos);
        if (distance > cam->layerDistance(layer) || frustum.outside(centre, radius)) {
            ++stats_.culled;
            continue;
        }
        // What this renderer remembers came from another Impl, or from none: slots and texture
        // names mean nothing here, so both are forgotten.
        if (r->cacheOwner_ != I.serial) {
            r->cacheOwner_ = I.serial;
            r->meshSlot_ = -1;
            r->resolvedEpoch_ = 0;
        }
        const Material& mat = r->material;
        GLuint tex = mat.textureId;
        // A texture id set directly on the material goes before a texture name.
        if (!tex && !mat.texture.empty()) {
            // Looked up again only if the picture store or the material's texture name has changed
            // since last time.
            if (r->resolvedEpoch_ != I.textureEpoch || r->resolvedName_ != mat.texture) {
                r->resolvedName_ = mat.texture;
                r->resolvedTexture_ = I.texture(mat.texture);
                r->resolvedEpoch_ = I.textureEpoch;
            }
            tex = r->resolvedTexture_;
        }
        // A few pixels across: its stand-in, where the mesh has one.
        const bool coarse = d.coarse && radius < distance * coarseBelow;
        const auto slot = static_cast<std::uint64_t>(coarse ? I.slotOf(d.coarse) : I.meshSlot(*r));
        // One number for what must agree to share a draw call: bit 63 transparent, bit 62
        // double-sided, bits 32 to 61 the mesh slot, the low 32 bits the texture. Sorting by it
        // puts equal kinds side by side, and drawRuns takes the mesh and texture back out of it.
        const std::uint64_t key = (static_cast<std::uint64_t>(mat.transparent) << 63) |
                                  (static_cast<std::uint64_t>(mat.doubleSided) << 62) | (slot << 32) | tex;
        (mat.transparent ? (mat.onGround ? I.onGround : I.blended) : I.solid).push_back({key, distance, order++, r, delta});
    }
    // Ties go by the order of collection, because std::sort may swap equal items and the instance
    // order would then vary.
    std::sort(I.solid.begin(), I.solid.end(), [](const Impl::DrawItem& a, const Impl::DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    // Relies on the sort just done, since it takes neighbours with equal keys as one run.
    I.nearestFirst();
    for (auto* list : {&I.onGround, &I.blended})
        std::sort(list->begin(), list->end(), [](const Impl::DrawItem& a, const Impl::DrawItem& b) {
            return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
        });
    I.instances.clear();
    // The three lists lie one after another in a single buffer. drawRuns is given each list's
    // start, so this order, the base numbers passed later and the sorts above have to agree.
    for (auto* list : {&I.solid, &I.onGround, &I.blended})
        for (const Impl::DrawItem& item : *list) {
            const Material& mat = item.renderer->material;
            const glm::mat4& world = item.renderer->worldMatrix();
            I.instances.push_back({item.delta ? *item.delta * world : world, mat.color, v4(mat.emissive, mat.unlit ? 1.f : 0.f),
                                   glm::vec4(mat.textureOffset, mat.textureScale)});
        }
    stats_.objects = static_cast<int>(I.instances.size());
    glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
    const std::size_t bytes = I.instances.size() * sizeof(Impl::InstanceData);
    // At least doubles when it grows, so a slowly filling scene does not reallocate each frame:
    // needing 1100 bytes with room for 1000 makes room for 2000.
    if (bytes > I.instanceCapacity) {
        I.instanceCapacity = std::max(bytes, I.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(I.instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), I.instances.data());

    // Draws a sorted list as runs of equal keys, one instanced call per run. `base` is where the
    // list starts in the instance buffer.
    auto drawRuns = [&](const std::vector<Impl::DrawItem>& items, std::size_t base) {
        std::size_t i = 0;
        while (i < items.size()) {
            std::size_t j = i + 1;
            // Blended objects go far to near, so only neighbours of one kind share a call.
            while (j < items.size() && items[j].key == items[i].key) ++j;
            const std::uint64_t key = items[i].key;
            const Impl::GpuMesh& g = I.meshes[static_cast<std::size_t>((key >> 32) & 0x3fffffffu)];
            const auto tex = static_cast<GLuint>(key & 0xffffffffu);
            if ((key >> 62) & 1u) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, tex ? tex : I.whiteTexture);
            gl::set(I.meshHasTex, tex ? 1 : 0);
            glBindVertexArray(g.vao);
            // The vertex array does not store this binding, and setInstancePointers() reads it.
            glBindBuffer(GL_ARRAY_BUFFER, I.instanceVbo);
            setInstancePointers(base + i);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
            ++stats_.drawCalls;
            i = j;
        }
    };
    I.meshProgram.use();
    drawRuns(I.solid, 0);
    // Films on the ground go under the sea, so water thinning out over them still shows them.
    if (!I.onGround.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is tested but not written, so what is drawn later is not cut off by these films.
        glDepthMask(GL_FALSE);
        drawRuns(I.onGround, I.solid.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ----- the sea
    // The sea as drawn this frame: its grid (under the camera, where it is
    // finest, when it follows the camera) and waves, for the sea and for the
    // shadows on it. The waves are computed where the vertices are, and only
    // kept where the grid holds them well, so a sliding grid does not show.
    std::optional<WaterSurface::Drawn> sea;
    if (water) sea = water->drawn(now, camPos);
    if (water) {
        const int res = static_cast<int>(sea->cells);
        // Rebuilt only when the number of cells changes; moving and scaling the grid is left to
        // the uniforms.
        if (res != I.waterResolution) I.buildWaterGrid(res);
        const glm::vec3 origin{sea->centre.x, sea->level, sea->centre.y};
        glm::vec4 a[4], b[4];
        const auto& waves = sea->waves;
        for (std::size_t k = 0; k < 4; ++k) {
            // The shader gets its waves as two arrays of four vec4s, so exactly four are read
            // here.
            a[k] = {waves[k].direction, waves[k].number, waves[k].amplitude};
            b[k] = {waves[k].speed, waves[k].phase, 0, 0};
        }
        auto prepare = [&](const Impl::WaterProgram& w) {
            w.program.use();
            glUniform4fv(w.waveA, 4, &a[0].x);
            glUniform4fv(w.waveB, 4, &b[0].x);
            gl::set(w.origin, origin);
            gl::set(w.size, water->size);
            gl::set(w.resolution, static_cast<float>(res));
            gl::set(w.shallow, water->shallowColor);
            gl::set(w.deep, water->deepColor);
            gl::set(w.ceiling, water->ceilingColor);
            gl::set(w.opacity, water->opacity);
            gl::set(w.shore, water->shorePlane);
            gl::set(w.shoreSpan, water->shoreSpan);
        };
        // The surface is seen from below as well as from above.
        glDisable(GL_CULL_FACE);
        // Depth writing stays on although the sea blends, so the sky drawn next does not paint
        // over it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(I.waterVao);
        // The grid's rows (along x) that can meet the shore go through the
        // shore's program, the rest through the open sea's: the same colour
        // away from the shore, without its cost per pixel.
        const auto [first, last] = shoreRows(*water, *sea);
        // Each cell is two triangles, hence 6 indices. With 128 cells a side a row has 768, and
        // row 10 starts at byte 10 * 768 * 4 = 30720.
        const GLsizei perRow = static_cast<GLsizei>(res) * 6;
        auto rows = [&](int from, int to) {
            if (to <= from) return;
            glDrawElements(GL_TRIANGLES, (to - from) * perRow, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(from) * perRow * sizeof(std::uint32_t)));
            ++stats_.drawCalls;
        };
        if (first < last) {
            prepare(I.shoreSea);
            rows(first, last);
        }
        // Without a shore both bounds are 0: the first call draws nothing and the second the whole
        // grid. When the shore takes every row, this program is not even set up.
        if (first > 0 || last < res) {
            prepare(I.openSea);
            rows(0, first);
            rows(last, res);
        }
    }

    // ----- the sky, only where nothing was drawn (it sits on the far plane)
    if (cam->clearFlags == Camera::Clear::Sky) {
        glDisable(GL_BLEND);
        // The sky has to pass the depth test, but has no depth worth keeping.
        glDepthMask(GL_FALSE);
        I.skyProgram.use();
        // Three vertices without attributes: the shader must place them by their number alone.
        glBindVertexArray(I.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glDepthMask(GL_TRUE);
    }

    I.drawShadows(viewProj, seen, camPos, sea ? &*sea : nullptr);

    // ----- see-through objects, labels and particles, far to near
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!I.blended.empty()) {
        I.meshProgram.use();
        // Starts after the solid and the ground items, the order in which the instances were laid
        // out.
        drawRuns(I.blended, I.solid.size() + I.onGround.size());
    }
    glDisable(GL_CULL_FACE);
    I.drawLabels(viewProj, camPos, cam->transform().right(), cam->transform().up());
    I.drawParticles(viewProj, cam->transform().right(), cam->transform().up());
    glDepthMask(GL_TRUE);
    // If the scene went straight to the window there is nothing to bring over. The interface comes
    // after this step, so it keeps the output's full resolution when the scene is drawn smaller.
    if (ownTarget) I.resolveSceneTarget();

    // ----- the interface on top
    I.drawInterface();
    // Kept for the next frame's readout, which is written before that frame has made a call.
    I.lastDrawCalls = stats_.drawCalls;
    stats_.textureUploads = I.uploadsThisFrame;
    glBindVertexArray(0);
}

// Opaque runs (one instanced call each) nearest first, so what stands
// behind fails the depth test before its pixels are shaded.
void Renderer::Impl::nearestFirst() {
    // `solid` must already be sorted by key. If one run's objects stand 5 and 40 away and
    // another's at 12, the first run goes first, because its nearest object counts.
    runs.clear();
    for (std::size_t i = 0; i < solid.size();) {
        std::size_t j = i;
        float nearest = solid[i].distance;
        while (++j < solid.size() && solid[j].key == solid[i].key) nearest = std::min(nearest, solid[j].distance);
        runs.push_back({nearest, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        i = j;
    }
    if (runs.size() < 2) return;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        // Equal distances keep the key order, so the picture does not depend on how std::sort
        // treats ties.
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
    });
    sortedSolid.clear();
    for (const Run& r : runs) sortedSolid.insert(sortedSolid.end(), solid.begin() + r.first, solid.begin() + r.end);
    // Swapped, not copied, so both lists keep their storage for the next frame.
    solid.swap(sortedSolid);
}

// ----- drawing between physics steps

void Renderer::physicsStep(float) {
    // Poses are recorded only when frames are drawn continuously; without tracks, objects are
    // drawn where they stand.
    if (!impl_ || !drawEveryFrame) return;
    Impl& I = *impl_;
    I.collectSceneParts();
    ++I.physicsSteps;
    for (const Ref<RigidBody>& ref : I.bodies)
        if (RigidBody* b = ref.get(); b && !b->isKinematic() && b->isActiveAndEnabled()) I.recordStep(b->gameObject());
    if (Camera* cam = Camera::main(engine_)) I.recordStep(cam->gameObject());
    // Drops the tracks of objects not recorded in this step, such as bodies removed, disabled or
    // made kinematic. If one comes back it starts anew and is not drawn sliding from its old
    // place.
    for (auto it = I.tracks.begin(); it != I.tracks.end();)
        it = it->second.lastStep == I.physicsSteps ? std::next(it) : I.tracks.erase(it);
}

// Keeps the poses of the last two steps. The older one is taken over before the newer is
// overwritten; at the first step both are the current pose.
void Renderer::Impl::recordStep(GameObject& o) {
    Track& t = tracks[o.id()];
    const glm::vec3 p = o.transform().position();
    const glm::quat r = o.transform().rotation();
    t.p0 = t.steps ? t.p1 : p;
    t.r0 = t.steps ? t.r1 : r;
    t.p1 = p;
    t.r1 = r;
    ++t.steps;
    t.lastStep = physicsSteps;
}

// Works out, per tracked object, the matrix that takes it from where it stands to where it is
// drawn: `alpha` of the way from the last step but one to the last. The picture thus runs up to a
// step behind the physics, but moves evenly.
void Renderer::Impl::prepareInterpolation(float alpha) {
    drawnDelta.clear();
    if (tracks.empty()) return;
    for (const auto& [id, t] : tracks) {
        // One step alone gives no motion to draw.
        if (t.steps < 2) continue;
        const GameObject* o = engine.findLive(id);
        if (!o || o->removed()) continue;
        // Moved by code since the step, or a jump too long to be motion: drawn where it is.
        const glm::vec3 now = o->transform().position();
        // From x = 2 to x = 3 with alpha 0.25 the object is drawn at 2.25, which is 0.75 behind
        // where it stands.
        if (glm::length(now - t.p1) > 1e-4f || glm::length(t.p1 - t.p0) > 10.f) continue;
        const glm::quat r = glm::slerp(t.r0, t.r1, alpha);
        const glm::mat4 drawn = glm::translate(glm::mat4(1.f), glm::mix(t.p0, t.p1, alpha)) * glm::mat4_cast(r);
        // Neither matrix contains scale, so multiplying the delta in front of a world matrix
        // leaves the object's own scale alone. The same delta carries its children along.
        const glm::mat4 stands = glm::translate(glm::mat4(1.f), t.p1) * glm::mat4_cast(t.r1);
        drawnDelta.emplace(id, drawn * glm::inverse(stands));
    }
}

// Walks up from the object and takes the first delta found, so a part without a track follows its
// nearest moving ancestor. Deltas are in world space and replace one another; they are not
// multiplied up the chain. Null means drawn where it stands.
const glm::mat4* Renderer::Impl::deltaFor(const GameObject& o) const {
    if (drawnDelta.empty()) return nullptr;
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        auto it = drawnDelta.find(t->gameObject().id());
        if (it != drawnDelta.end()) return &it->second;
    }
    return nullptr;
}

glm::mat4 Renderer::drawnMatrix(const GameObject& object) {
    const glm::mat4 world = object.transform().worldMatrix();
    if (!impl_) return world;
    // Rebuilds the table that deltaFor() points into, so pointers obtained from it earlier must
    // not be used after this.
    impl_->prepareInterpolation(engine_.physicsFraction());
    const glm::mat4* d = impl_->deltaFor(object);
    return d ? *d * world : world;
}

// Makes a flat grid from -0.5 to 0.5 on both axes, res cells a side, for the shaders to place and
// scale. `res` must be above 0, as it divides.
void Renderer::Impl::buildWaterGrid(int res) {
    std::vector<glm::vec2> grid;
    std::vector<std::uint32_t> idx;
    grid.reserve(static_cast<std::size_t>((res + 1) * (res + 1)));
    // Cells shrink toward the middle (under the camera) where detail shows.
    auto warp = [](float u) { return 2.f * u * std::fabs(u); };
    for (int j = 0; j <= res; ++j)
        for (int i = 0; i <= res; ++i) {
            float u = static_cast<float>(i) / static_cast<float>(res) - 0.5f;
            float v = static_cast<float>(j) / static_cast<float>(res) - 0.5f;
            grid.emplace_back(warp(u), warp(v));
        }
    const auto row = static_cast<std::uint32_t>(res + 1);
    // Cells are written row by row, which lets render() draw a range of rows as one stretch of
    // indices.
    for (int j = 0; j < res; ++j)
        for (int i = 0; i < res; ++i) {
            // The cell's first corner. With 4 cells a side a row has 5 points, so cell i = 2 of
            // row j = 1 starts at 7 and uses 7, 8, 13 and 7, 13, 12.
            std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            idx.insert(idx.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    if (!waterVao) {
        glGenVertexArrays(1, &waterVao);
        glGenBuffers(1, &waterVbo);
        glGenBuffers(1, &waterIbo);
    }
    glBindVertexArray(waterVao);
    glBindBuffer(GL_ARRAY_BUFFER, waterVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(glm::vec2)), grid.data(), GL_STATIC_DRAW);
    // Bound while waterVao is, which records it for the later draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
    waterResolution = res;
    waterCount = static_cast<GLsizei>(idx.size());
}

// Lists the canvases, labels, effects and bodies, so that a frame or physics step need not search
// all objects. A component added to an existing object changes neither count nor newest id, and is
// picked up by the rescan after at most 30 frames.
void Renderer::Impl::collectSceneParts() {
    const std::size_t n = engine.objects().size();
    // An object made as another goes keeps the count: the newest id tells.
    const unsigned newest = n ? engine.objects().back()->id() : 0;
    if (n == scannedObjects && newest == scannedNewest && frame - scannedFrame < 30) return;
    scannedObjects = n;
    scannedNewest = newest;
    scannedFrame = frame;
    canvases.clear();
    labels.clear();
    effects.clear();
    bodies.clear();
    for (const auto& o : engine.objects()) {
        if (o->removed()) continue;
        for (const auto& c : o->components()) {
            if (c->removed()) continue;
            // The tests form a chain, so a component lands in the first list that fits it.
            Component* p = c.get();
            if (auto* cv = dynamic_cast<Canvas*>(p)) canvases.emplace_back(cv);
            else if (auto* l = dynamic_cast<TextLabel3D*>(p)) labels.emplace_back(l);
            else if (auto* fx = dynamic_cast<ParticleEffect*>(p)) effects.emplace_back(fx);
            else if (auto* b = dynamic_cast<RigidBody*>(p)) bodies.emplace_back(b);
        }
    }
}

// ----- reading the picture back

void Renderer::waitUntilDrawn() {
    if (impl_) glFinish();
}

// Draws a fresh frame and reads it back with rows from the bottom, as GL gives them. Size and
// pixels are valid only on true.
bool Renderer::capture(Capture& out) {
    if (!impl_) return false;
    render();
    // A picture drawn alone (off screen, now and then) must not lose the text
    // that overflowed the atlas: draw it again from the fresh atlas.
    if (impl_->atlasFull) render();
    // Read after render(), which may have changed the output's size.
    out.width = impl_->width;
    out.height = impl_->height;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->windowFbo);
    // A framebuffer object is read from its attachment, the window from its back buffer, since
    // nothing here has swapped it to the front.
    glReadBuffer(impl_->windowFbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
}

// Returns an empty string on success, else what went wrong.
std::string Renderer::screenshot(const std::string& path) {
    if (!impl_) return "screenshot: nothing is drawn in this run";
    Capture c;
    if (!capture(c)) return "screenshot: the picture could not be read back";
    // Blending leaves its own values in the alpha channel, and a viewer would show those parts as
    // see-through; the file is made opaque.
    for (std::size_t i = 3; i < c.rgba.size(); i += 4) c.rgba[i] = 255;
    if (std::string why = PngFile::write(path, c.width, c.height, c.rgba.data(), true); !why.empty())
        return "screenshot: " + why;
    return {};
}

}  // namespace engine
