#pragma once
// The drawing system: every frame it draws the scene from the main camera —
// sky, enabled MeshRenderers (instanced: one draw call per mesh and
// material kind, however many objects share them), the sea, 3D labels — and
// then the interface canvases on top. Animation follows game time only, so
// the same state gives the same picture.
//
// Given no window it is the null renderer: it draws nothing and costs nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Engine.h"

namespace engine {

class Window;

class Renderer : public EngineSystem {
public:
    struct FrameStats {
        int drawCalls = 0;
        int objects = 0;  // mesh renderers drawn
        int culled = 0;   // out of view, beyond their layer's distance or masked out
        int widgets = 0;  // interface quads and labels
        int textureUploads = 0;  // pictures and text blocks sent to the GPU this frame
    };

    // Pixels read back, rows from the bottom (screen points: origin bottom-left).
    struct Capture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        glm::u8vec4 at(int x, int y) const;
    };

    // How much the scene costs to draw. The interface is always drawn at
    // the window's full size.
    struct Quality {
        bool shadows = true;          // soft round shadows under what casts one
        bool particles = true;        // false: a third of each effect's particles
        int msaa = 0;                 // multisampling of the scene: 0, 2 or 4 samples
        float resolutionScale = 1.f;  // the scene's share of the window's pixels per side, 0.5..1
    };
    // Presets by level: 0 low, 1 medium, 2 high; medium draws the scene
    // smaller on a software rasteriser.
    static Quality preset(int level, bool software = false);
    static const char* levelName(int level);
    // The level chosen, kept in the store as "GraphicsQuality"; a missing
    // key means high on a real GPU and medium on a software rasteriser.
    int qualityLevel() const { return qualityLevel_; }
    // The short notice on show (the quality just chosen), or "".
    std::string notice() const;
    void setQualityLevel(int level, bool save = true);
    const Quality& quality() const { return quality_; }
    void setQuality(const Quality& q) { quality_ = q; }
    bool softwareRasterizer() const;
    // A short punch of the drawn view (a lunge forward and a shiver) that
    // fades within a quarter second of game time; the camera itself never moves.
    void kickView(float strength);

    // The frames-per-second readout in a corner (F3; kept as "ShowFps").
    bool showFps = false;
    // The readout's line as the last frame drew it ("" when off). Off screen
    // it gives the game time a frame steps, marked "headless".
    const std::string& fpsReadout() const;

    // Adds a Pictures system to the engine when it has none.
    Renderer(Engine& engine, std::unique_ptr<Window> window);
    ~Renderer() override;

    bool active() const;
    Window* window() const;
    // Draw every frame (a visible window) or only when a picture is asked for
    // (off-screen runs: nothing is shown, so frames cost nothing).
    bool drawEveryFrame = true;

    void draw() override;
    // Records where moving bodies and the camera stand after each step, so
    // frames between steps draw them in between (windowed runs only).
    void physicsStep(float dt) override;
    // The world matrix the next frame draws an object at: its own, or
    // between its last two physics steps when it moves with them.
    glm::mat4 drawnMatrix(const GameObject& object);
    void sceneLoaded() override;

    // Draws the current state now, into the back buffer.
    void render();
    // Waits until the GPU has done all the drawing asked of it so far.
    void waitUntilDrawn();
    // Draws the current state and reads it back; false when inactive.
    bool capture(Capture& out);
    // Draws the current state into a PNG; empty on success, else the reason.
    std::string screenshot(const std::string& path);
    const FrameStats& stats() const { return stats_; }

    struct Impl;

private:
    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
    Quality quality_;
    double kickAt_ = -1e9;
    float kickStrength_ = 0;
    int qualityLevel_ = 1;
    void handleKeys();
};

}  // namespace engine
