#pragma once
// The match's AI rival, "AIShark_1": a mako-like shark in rival colours with
// its nickname floating above it.
namespace engine {
class Engine;
}

namespace apex {

struct SharkLook;
// The rival's look: purple-backed with orange fin tips and bars, unlike any player shark.
SharkLook rivalLook();
void registerRivalTemplates(engine::Engine& engine);

}  // namespace apex
