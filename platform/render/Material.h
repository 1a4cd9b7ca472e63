#pragma once
// How a mesh looks. Colour, emission and the texture placement vary per
// object without costing a draw call; the texture and the transparent and
// double-sided switches group objects into draw calls.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Material {
    glm::vec4 color{1.f};       // rgba; alpha counts only when transparent
    std::string texture;        // a picture name: built-ins "sand", "caustics", "noise", "white",
                                // or one added to Pictures; empty: untextured
    unsigned textureId = 0;     // a GL texture made elsewhere; wins over the name
    glm::vec2 textureOffset{0.f};
    glm::vec2 textureScale{1.f};
    glm::vec3 emissive{0.f};    // light of its own, added after the sun and ambient
    bool transparent = false;   // blended, drawn after solid objects, far to near
    bool onGround = false;      // with transparent: a film lying on solid ground (wet sand, a
                                // stain), blended right after the solid objects, before the sea
    bool unlit = false;         // colour x texture only, no sun or ambient
    bool doubleSided = false;   // no back-face culling
};

}  // namespace engine
