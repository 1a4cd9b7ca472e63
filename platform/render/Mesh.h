#pragma once
// Triangle meshes on the CPU side, shared by every renderer that uses them;
// the drawing system uploads each one once and draws all its users with one
// instanced call per material kind.
//
// Winding: the world is left-handed (Y up, +Z forward, +X right), so a front
// face winds clockwise seen from the front: (b - a) x (c - a) points away
// from the viewer. The procedural shapes follow this; so must custom meshes.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0, 1, 0};
    glm::vec4 color{1.f};  // multiplied with the material colour
    glm::vec2 uv{0.f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    glm::vec3 boundsCenter{0.f};         // local bounding sphere
    float boundsRadius = 0;
    unsigned id = 0;  // unique for the run; the drawing system's key
    // A simpler stand-in the drawing system may use where the mesh covers
    // only a few pixels (the rounded shapes have one); null: none.
    std::shared_ptr<const MeshData> coarse;

    void computeBounds();
    // Smooth normals from the triangles (area weighted).
    void computeNormals();
};

class Mesh {
public:
    Mesh() = default;  // empty: draws nothing

    // Unit shapes centred on the origin, as game scenes expect them:
    // a cube of side 1, a sphere of diameter 1, a capsule and a cylinder of
    // height 2 and radius 0.5 along Y, a cone of height 1 with its tip up,
    // a plane of 10 x 10 in XZ facing +Y. Equal arguments share one mesh.
    static Mesh box(glm::vec3 size = {1, 1, 1});
    static Mesh sphere(float radius = 0.5f, int segments = 20, int rings = 12);
    static Mesh capsule(float radius = 0.5f, float height = 2.f, int segments = 16, int rings = 6);
    static Mesh cylinder(float radius = 0.5f, float height = 2.f, int segments = 20);
    static Mesh cone(float radius = 0.5f, float height = 1.f, int segments = 20);
    static Mesh plane(glm::vec2 size = {10, 10}, int cellsX = 1, int cellsZ = 1);
    // Your own triangles; with computeNormals the normals are derived from
    // them. Bad input (an index out of range, a count not a multiple of 3)
    // logs an error and gives an empty mesh.
    static Mesh custom(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                       bool computeNormals = false);

    const MeshData* data() const { return data_.get(); }
    const std::shared_ptr<const MeshData>& shared() const { return data_; }
    unsigned id() const { return data_ ? data_->id : 0; }
    bool empty() const { return !data_ || data_->indices.empty(); }
    explicit operator bool() const { return !empty(); }
    bool operator==(const Mesh& o) const { return data_ == o.data_; }

private:
    explicit Mesh(std::shared_ptr<const MeshData> d) : data_(std::move(d)) {}
    static Mesh finish(MeshData&& d);
    friend Mesh withCoarse(Mesh fine, const Mesh& coarse);
    std::shared_ptr<const MeshData> data_;
};

}  // namespace engine
