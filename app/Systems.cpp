#include "app/Systems.h"

#include "app/Options.h"
#include "platform/core/Engine.h"

namespace apex {

std::string Backend::screenshot(const std::string&) {
    return "screenshot: nothing is drawn in this run (set SDL_VIDEODRIVER=offscreen for off-screen drawing)";
}

std::unique_ptr<Backend> installSystems(engine::Engine&, const Options&) { return std::make_unique<Backend>(); }

DriverHooks makeDriverHooks(engine::Engine&, Backend& backend) {
    DriverHooks hooks;
    if (backend.draws()) hooks.screenshot = [&backend](const std::string& f) { return backend.screenshot(f); };
    return hooks;
}

}  // namespace apex
