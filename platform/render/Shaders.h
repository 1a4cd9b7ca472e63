#pragma once
// Internal to the drawing system: the GLSL sources, one body for GLSL 3.30
// core and GLSL ES 3.00 (gl::Program puts the version line in front).
#include <string>

namespace engine::shaders {

std::string meshVertex();
std::string meshFragment();
std::string skyVertex();
std::string skyFragment();
std::string waterVertex();
std::string waterFragment();
std::string flatVertex();
std::string flatFragment();

}  // namespace engine::shaders
