#pragma once
// The program's window and its OpenGL context (SDL2 + libepoxy): 3.3 core on a
// desktop, or OpenGL ES 3.0 as a phone has it; the renderer runs on either.
// With SDL_VIDEODRIVER=offscreen there is no display: the context is a real
// one through EGL, nothing is shown, and screenshots still work.
//
// Keeps engine.screen() at the drawable size in pixels and honours its
// fullScreen switch (F11 flips it); window events feed engine.input().
#include <memory>
#include <string>
#include <vector>

#include "platform/render/InputEvents.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Engine;

// Which OpenGL the context speaks. Any: 3.3 core, else ES 3.0 where only that can be made.
enum class GlApi { Any, Core, Es };

struct WindowOptions {
    std::string title = "Apex Tide";
    int width = 0, height = 0;  // 0: engine.screen()'s size
    bool visible = true;        // false: a hidden window
    bool vsync = true;
    int samples = 0;            // multisampling of the window itself, with a depth buffer; the scene's own follows the renderer's quality
    bool offscreen = false;     // no display at all: SDL's off-screen driver (EGL); SDL_VIDEODRIVER still wins
    GlApi api = GlApi::Any;
};

class Window {
public:
    // Null and the reason in error when no window or GL context can be made.
    static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options = {},
                                        std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    // The system clipboard; false when it cannot be reached.
    bool setClipboardText(const std::string& text);
    Window& operator=(const Window&) = delete;

    // Window events into the engine; false once the window was closed.
    bool pumpEvents();
    void present();
    void makeCurrent();

    const std::string& videoDriver() const { return driver_; }
    bool offscreen() const { return driver_ == "offscreen"; }
    // Shown on a display (not hidden, not off-screen).
    bool visible() const { return visible_ && !offscreen(); }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    int samples() const { return samples_; }
    // The context is OpenGL ES (3.0 or later), not desktop core.
    bool es() const { return es_; }
    InputEvents& events() { return events_; }

    // Reads the drawable size into engine.screen() and applies its fullScreen switch.
    void syncScreen();

private:
    Window(Engine& engine);
    Engine& engine_;
    InputEvents events_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int samples_ = 0;
    bool es_ = false;
    bool fullScreen_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;
    bool visible_ = true;
    bool closed_ = false;
    bool padSubsystem_ = false;
    std::vector<SDL_GameController*> pads_;
};

}  // namespace engine
