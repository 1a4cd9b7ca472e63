#pragma once
// What a camera takes in: six planes facing inwards, from a view-projection
// matrix (OpenGL clip space). Spheres are tested, so a caller passes a
// radius that holds the whole thing.
#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct ViewVolume {
    glm::vec4 planes[6];

    static ViewVolume of(const glm::mat4& viewProj) {
        auto row = [&](int i) { return glm::vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
        ViewVolume v{{row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2),
                      row(3) - row(2)}};
        for (glm::vec4& p : v.planes) p /= std::max(1e-12f, glm::length(glm::vec3(p)));
        return v;
    }
    bool sees(const glm::vec3& center, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace engine
