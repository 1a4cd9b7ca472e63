#pragma once
// The one seedable random source. Headless runs seed it from --seed so a
// script plays the same way every time.
#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }

    // First bound inclusive, second exclusive, in either order:
    // range(200, 250) gives 200..249, range(150, 100) gives 101..150.
    int range(int first, int second);
    // Both bounds inclusive, either order.
    float range(float first, float second);
    float value();  // 0..1 inclusive
    glm::vec3 insideUnitSphere();

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
