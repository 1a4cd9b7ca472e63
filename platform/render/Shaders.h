#pragma once
// Internal to the drawing system: the GLSL sources.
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
