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
    };

    // Pixels read back, rows from the bottom (screen points: origin bottom-left).
    struct Capture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        glm::u8vec4 at(int x, int y) const;
    };

    // Adds a Pictures system to the engine when it has none.
    Renderer(Engine& engine, std::unique_ptr<Window> window);
    ~Renderer() override;

    bool active() const;
    Window* window() const;
    // Draw every frame (a visible window) or only when a picture is asked for
    // (off-screen runs: nothing is shown, so frames cost nothing).
    bool drawEveryFrame = true;

    void draw() override;
    void sceneLoaded() override;

    // Draws the current state now, into the back buffer.
    void render();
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
};

}  // namespace engine
