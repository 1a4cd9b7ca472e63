/*
 * Every draw comes from gen_, so results depend on the seed and the order of calls.
 */
#include "platform/core/Random.h"

#include <glm/geometric.hpp>

namespace engine {

int Random::range(int first, int second) {
    // Equal bounds draw nothing from gen_.
    if (first == second) return first;
    if (first < second) return std::uniform_int_distribution<int>(first, second - 1)(gen_);
    return std::uniform_int_distribution<int>(second + 1, first)(gen_);
}

float Random::range(float first, float second) {
    if (first > second) std::swap(first, second);
    return first + (second - first) * value();
}

float Random::value() {
    // Float holds every integer up to 2^24 exactly, so both 0 and 1 can come out.
    return static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(gen_)) /
           static_cast<float>(1u << 24);
}

glm::vec3 Random::insideUnitSphere() {
    // Redraws points in the cube's corners, which keeps the spread even.
    for (;;) {
        glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace engine
