#pragma once
// The argument of a named operation: what a delayed call, a tween's update or
// completion callback, or a message between objects carries.
#include <string>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, glm::vec2, glm::vec3, std::string>;

}  // namespace engine
