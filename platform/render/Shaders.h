#pragma once
// Internal to the drawing system: the GLSL sources, one body for GLSL 3.30
// core and GLSL ES 3.00 (gl::Program puts the version line in front).
#include <string>

namespace engine::shaders {

std::string meshVertex();
std::string meshFragment();
std::string skyVertex();
std::string skyFragment();
// shore: the variant whose water thins out and ends on a sloping shore.
std::string waterVertex(bool shore);
std::string waterFragment(bool shore);
std::string flatVertex();
std::string flatFragment();

}  // namespace engine::shaders
