#pragma once
// Puts the platform's systems into the engine and owns the drawing backend
// of this run: a window, an off-screen GL context, or nothing at all.
#include <memory>
#include <utility>
#include <string>

#include "app/Driver.h"

namespace engine {
class Engine;
}

namespace apex {

struct Options;

class Backend {
public:
    // `notDrawn`: why this run draws nothing, the answer to every screenshot.
    explicit Backend(std::string notDrawn = kNotDrawnHeadless) : notDrawn_(std::move(notDrawn)) {}
    virtual ~Backend() = default;
    // Window events into the engine's input; false once the window closed.
    virtual bool pumpEvents() { return true; }
    virtual void present() {}
    virtual bool draws() const { return false; }
    // Draws the current state unless every frame is drawn anyway, then waits
    // until the GPU has finished it; false when nothing is drawn in this run.
    virtual bool drawAndWait() { return false; }
    // Empty on success, else the reason.
    virtual std::string screenshot(const std::string& file);
    const std::string& whyNotDrawn() const { return notDrawn_; }

private:
    std::string notDrawn_;
};

// Adds physics, navigation, interface, tweens, sound and drawing systems.
std::unique_ptr<Backend> installSystems(engine::Engine& engine, const Options& options);

// The driver's hooks for the widgets, the stick, contacts and screenshots.
DriverHooks makeDriverHooks(engine::Engine& engine, Backend& backend);

}  // namespace apex
