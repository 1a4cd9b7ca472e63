#pragma once
// Opens a link the way the platform does (browser, store); logged.
#include <string>

namespace engine {
class Engine;
}

namespace apex {

void OpenURL(engine::Engine& engine, const std::string& url);

}  // namespace apex
