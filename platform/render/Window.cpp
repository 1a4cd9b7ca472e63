/*
 * Opens an SDL window with an OpenGL context and keeps the engine's screen and input in step with
 * it. open() works through a list of context kinds until one passes the version check, and only
 * then hands out a Window. pumpEvents() drains the SDL queue into events_ and ends in
 * syncScreen(), which applies the full-screen switch and copies the drawable size to the engine's
 * screen; present() swaps the drawn picture in. The destructor undoes open(), also for a half-made
 * Window.
 */
#include "platform/render/Window.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

Window::Window(Engine& engine) : engine_(engine), events_(engine) {}

std::unique_ptr<Window> Window::open(Engine& engine, const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The left mouse button makes a touch of our own; SDL's made-up fingers would double it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Hints outlast a window, so without the reset a later on-screen open() would still pick the
    // off-screen driver.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Checked before the Window exists: its destructor gives this subsystem back, and a failed
    // start took nothing.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start the video system: ") + SDL_GetError());

    std::unique_ptr<Window> w(new Window(engine));
    // The driver SDL really chose, which the environment can decide; offscreen() goes by this name
    // and not by the options.
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // From here the destructor shuts the video system down again on failure.
    w->padSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    int width = options.width > 0 ? options.width : engine.screen().width;
    int height = options.height > 0 ? options.height : engine.screen().height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.visible || options.offscreen) flags |= SDL_WINDOW_HIDDEN;

    // Each kind of context asked for, best first; multisampling is dropped before the API is.
    struct Try {
        bool es;
        int samples;
    };
    GlApi api = options.api;
#ifdef __ANDROID__
    if (api == GlApi::Any) api = GlApi::Es;  // a phone has no desktop GL to try first
#endif
    std::vector<Try> tries;
    std::vector<bool> apis;
    if (api != GlApi::Es) apis.push_back(false);
    if (api != GlApi::Core) apis.push_back(true);
    // With api Any and 4 samples the order is core with 4, core with 0, ES with 4, ES with 0.
    for (bool es : apis) {
        if (options.samples > 0) tries.push_back({es, options.samples});
        tries.push_back({es, 0});
    }
    std::string why;
    for (const Try& t : tries) {
        // The pixel format is settled when the window is made, so each try sets its attributes
        // first and makes a window of its own.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The scene draws into a target of the renderer's own, so only a
        // multisampled window (which takes the scene straight) needs depth.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, t.samples > 0 ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples > 0 ? t.samples : 0);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (w->window_) {
            w->context_ = SDL_GL_CreateContext(w->window_);
            if (w->context_) {
                // A driver may hand back an older context than asked for, or the other API.
                const bool desktop = epoxy_is_desktop_gl();
                // Epoxy gives major * 10 + minor, so 33 is 3.3; it asks the current context, which
                // SDL_GL_CreateContext has just made current.
                const int version = epoxy_gl_version();
                if (desktop != t.es && version >= (t.es ? 30 : 33)) {
                    w->samples_ = t.samples;
                    w->es_ = t.es;
                    break;
                }
                why = std::string("the context made is ") + (desktop ? "OpenGL " : "OpenGL ES ") +
                      std::to_string(version / 10) + "." + std::to_string(version % 10);
                SDL_GL_DeleteContext(w->context_);
                w->context_ = nullptr;
            } else {
                why = SDL_GetError();
            }
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
        } else {
            why = SDL_GetError();
        }
        // Logged once, after the last core try and before ES takes over.
        if (api == GlApi::Any && !t.es && t.samples == 0)
            log::info("Window: no OpenGL 3.3 core context (" + why + "); trying OpenGL ES 3.0");
    }
    // After a last failed try both pointers are null again and why holds that try's reason;
    // dropping w shuts down what was started.
    if (!w->window_ || !w->context_) {
        const char* wanted = api == GlApi::Es     ? "an OpenGL ES 3.0"
                             : api == GlApi::Core ? "an OpenGL 3.3 core"
                                                          : "an OpenGL 3.3 core or ES 3.0";
        return fail(std::string("cannot make ") + wanted + " context (" + w->driver_ + "): " + why);
    }

    // -1 asks for adaptive sync, which shows a late frame at once; where that is refused, plain
    // sync (1) is tried.
    if (options.vsync && !w->offscreen() && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
        log::info(std::string("Window: no vertical sync (") + SDL_GetError() + ")");
    // syncScreen() compares the engine's switch with this, so a game that already wants full
    // screen gets it from the first sync below.
    w->fullScreen_ = false;
    w->visible_ = options.visible && !options.offscreen;
    w->syncScreen();
    log::info(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              std::to_string(w->pixelWidth_) + "x" + std::to_string(w->pixelHeight_) + " on " + w->driver_);
    return w;
}

Window::~Window() {
    // Gamepads close while their subsystem still runs, and the context goes before its window.
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

void Window::syncScreen() {
    Screen& s = engine_.screen();
    // Off screen there is no screen to fill: the picture keeps the size asked
    // for (SDL's off-screen display would make it 1024 x 768 over a 1280 x 720 surface).
    if (s.fullScreen != fullScreen_ && offscreen()) fullScreen_ = s.fullScreen;
    if (s.fullScreen != fullScreen_) {
        // Read before the switch, as afterwards the window has the desktop's size.
        if (s.fullScreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        if (SDL_SetWindowFullscreen(window_, s.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            log::error(std::string("Window: cannot switch full-screen mode: ") + SDL_GetError());
        // Without a window manager nothing puts the old size back.
        else if (!s.fullScreen && windowedWidth_ > 0)
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        fullScreen_ = s.fullScreen;  // asked once; not retried every frame
    }
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;  // minimised: keep the last size
    pixelWidth_ = pw;
    pixelHeight_ = ph;
    s.width = pw;
    s.height = ph;
    // Drawable pixels per window unit: 2560 pixels over a 1280-wide window give 2.
    events_.setPixelScale(ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f,
                          wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.f);
}

bool Window::pumpEvents() {
    events_.newFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            // An added event carries a device index, to be opened; a removed one carries the
            // instance id of an open pad.
            if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
                pads_.push_back(p);
                log::info(std::string("Window: gamepad ") + (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
            }
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            // An id with no open pad gives null, which pads_ never holds, so the search then finds
            // nothing to close.
            auto it = std::find(pads_.begin(), pads_.end(), gone);
            if (it != pads_.end()) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
            }
        }
        // closed_ is never cleared, so later calls return false as well.
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) closed_ = true;
        events_.handle(e);
    }
    // Done after the queue is empty, so a resize that came with these events already counts for
    // the coming frame.
    syncScreen();
    return !closed_;
}

void Window::present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::setClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

}  // namespace engine
