/*
 * Builds the meshes for procedural models and the object trees that carry them. The builders add
 * vertices with push and then join them with tri, which reads the stored positions and picks the
 * winding from a hint of which way is outside, so the vertices have to come first. Some builders
 * keep the normals they push, others have them computed from the finished triangles, and all hand
 * their arrays to Mesh::custom at the end. addPart rests on addPivot for naming, layer and
 * placement. The one state kept between calls is the map inside cachedMesh.
 */
#include "content/models/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"

namespace apex::modelkit {

using engine::Engine;
using engine::GameObject;
using engine::Mesh;
using engine::MeshData;
using engine::Vertex;

namespace {

constexpr float kPi = glm::pi<float>();
constexpr float kTwoPi = glm::two_pi<float>();

std::uint32_t push(std::vector<Vertex>& v, glm::vec3 p, glm::vec3 n, glm::vec4 c, glm::vec2 uv = {0, 0}) {
    float len = glm::length(n);
    // Normals may come in at any length. One too short to divide by becomes straight up, so no NaN
    // enters the mesh.
    v.push_back(Vertex{p, len > 1e-12f ? n / len : glm::vec3(0, 1, 0), c, uv});
    return static_cast<std::uint32_t>(v.size() - 1);
}

// Front faces wind clockwise seen from outside: (b - a) x (c - a) points
// inwards. outward says which side is outside.
void tri(std::vector<std::uint32_t>& idx, const std::vector<Vertex>& v, std::uint32_t a, std::uint32_t b,
         std::uint32_t c, glm::vec3 outward) {
    glm::vec3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // Callers can pass corners in either order, since a triangle wound the wrong way has two of
    // them swapped here. Only the sign of the dot product counts, so outward can be rough and of
    // any length.
    if (glm::dot(cr, outward) > 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}

glm::vec3 centroid(const std::vector<Vertex>& v, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (v[a].position + v[b].position + v[c].position) / 3.f;
}

// A small deterministic hash for stone shapes and tints.
float hash01(int seed, int i) {
    // The casts to unsigned make negative seeds valid and let the products wrap in a defined way.
    std::uint32_t h = static_cast<std::uint32_t>(seed) * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1 with both ends
    // possible.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

// Positive for an outline running counter-clockwise, negative for clockwise; triangulate and
// finMesh reverse an outline by this sign. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2
// and gives 1.
float signedArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& u = p[i];
        const glm::vec2& w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

// Twice the signed area of the triangle abc: positive when the path turns left at b, zero when the
// three lie on one line.
float cross2(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

void castShadow(GameObject& object, float halfWidth, float halfLength, float strength, float fadeHeight) {
    auto& s = object.addComponent<engine::BlobShadow>();
    s.radius = halfWidth;
    s.length = halfLength;
    s.strength = strength;
    s.fadeHeight = fadeHeight;
}

GameObject& addPivot(Engine& engine, GameObject& parent, std::string name, glm::vec3 position, glm::vec3 euler) {
    GameObject& o = engine.createObject(std::move(name), &parent);
    // The layer is copied once, here. A parent moved to another layer later leaves this child
    // behind unless setLayerRecursive is used.
    o.setLayer(parent.layer());
    o.transform().setLocalPosition(position);
    if (euler != glm::vec3(0.f)) o.transform().setLocalEulerAngles(euler);
    return o;
}

GameObject& addPart(Engine& engine, GameObject& parent, std::string name, const Mesh& mesh, glm::vec4 color,
                    glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
    GameObject& o = addPivot(engine, parent, std::move(name), position, euler);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.material.color = color;
    return o;
}

// Overwrites the layer throughout the subtree, including any that was set differently deeper down,
// so special layers have to be set afterwards.
void setLayerRecursive(GameObject& object, int layer) {
    object.setLayer(layer);
    for (GameObject* c : object.children()) setLayerRecursive(*c, layer);
}

Bounds modelBounds(const GameObject& root, bool includeInactive) {
    Bounds b;
    // Cancels the root's own place, turn and scale, so the bounds come out in the root's local
    // space. The root's scale must not be zero on any axis, or the matrix has no inverse.
    glm::mat4 toRoot = glm::inverse(root.transform().worldMatrix());
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
        // A skipped object takes its whole subtree with it. This holds for the root as well: an
        // inactive root gives empty bounds unless includeInactive is set.
        if (o.removed() || (!includeInactive && !o.activeSelf())) return;
        if (auto* r = o.getComponent<engine::MeshRenderer>(); r && r->enabled() && r->mesh.data()) {
            glm::mat4 m = toRoot * o.transform().worldMatrix();
            for (const Vertex& v : r->mesh.data()->vertices) {
                // Transforms each vertex rather than the corners of a box, so turned parts still
                // get a tight fit; the cost grows with the vertex count.
                glm::vec3 p = glm::vec3(m * glm::vec4(v.position, 1.f));
                // The first vertex sets both ends, so the starting values of min and max never
                // widen the result. With no visible mesh, empty stays true.
                if (b.empty) {
                    b.min = b.max = p;
                    b.empty = false;
                } else {
                    b.min = glm::min(b.min, p);
                    b.max = glm::max(b.max, p);
                }
            }
        }
        for (const GameObject* c : o.children()) visit(*c);
    };
    visit(root);
    return b;
}

Mesh ball() { return Mesh::sphere(0.5f, 16, 12); }
Mesh rod() { return Mesh::cylinder(0.5f, 2.f, 12); }
Mesh pill() { return Mesh::capsule(0.5f, 2.f, 12, 4); }
Mesh spike() { return Mesh::cone(0.5f, 1.f, 12); }
Mesh block() { return Mesh::box(); }

Mesh cachedMesh(const std::string& key, const std::function<Mesh()>& make) {
    static std::map<std::string, Mesh> cache;
    // The key alone decides: a second shape asked for under a used key gets the first one back and
    // make is not called. A key must therefore name every parameter that changes the mesh. Entries
    // stay until the program ends.
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Mesh m = make();
    cache.emplace(key, m);
    return m;
}

// Sweeps an elliptical section along Z: sectionAt gives its place and half sizes for u from 0 to
// 1, and neighbouring rings are joined by quads. An end that shrinks to a point closes in a fan,
// an open end gets a flat cap. The normals are written in stages, and the later ones rely on the
// order in which the vertices were added.
Mesh sweptBody(int rings, int segments, const std::function<Section(float)>& sectionAt,
               const std::function<glm::vec4(float, float)>& colorAt) {
    rings = std::max(rings, 1);
    segments = std::max(segments, 3);
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    const auto seg = static_cast<std::uint32_t>(segments);

    // ringStart[i]: first vertex of ring i, or the pole vertex when the ring has no width.
    std::vector<std::uint32_t> ringStart;
    std::vector<bool> pole;
    std::vector<Section> sections;
    for (int i = 0; i <= rings; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(rings);
        Section s = sectionAt(u);
        sections.push_back(s);
        // Only an end ring with no width and no height becomes a single vertex. A ring that
        // narrows to nothing in between keeps all its vertices, so the joining below still finds a
        // full row.
        bool isPole = (i == 0 || i == rings) && s.halfWidth < 1e-5f && s.halfHeight < 1e-5f;
        pole.push_back(isPole);
        ringStart.push_back(static_cast<std::uint32_t>(v.size()));
        if (isPole) {
            push(v, {0, s.centerY, s.z}, {0, 0, 1}, colorAt(u, 0));
            continue;
        }
        for (int j = 0; j < segments; ++j) {
            // Angle 0 is the top and grows towards +X: with 4 segments the vertices are top, +X,
            // bottom, -X. No vertex is doubled at the seam; the last column joins the first
            // through the modulo below.
            float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
            glm::vec3 p(std::sin(a) * s.halfWidth, s.centerY + std::cos(a) * s.halfHeight, s.z);
            push(v, p, {std::sin(a), std::cos(a), 0}, colorAt(u, a));
        }
    }
    // The outside hint for tri: from the ring's centre towards the triangle's middle, with Z left
    // out.
    auto radial = [&](glm::vec3 c, int ring) {
        return glm::vec3(c.x, c.y - sections[static_cast<std::size_t>(ring)].centerY, 0.f);
    };
    for (int i = 0; i < rings; ++i) {
        std::uint32_t a0 = ringStart[static_cast<std::size_t>(i)], b0 = ringStart[static_cast<std::size_t>(i + 1)];
        bool pa = pole[static_cast<std::size_t>(i)], pb = pole[static_cast<std::size_t>(i + 1)];
        for (std::uint32_t j = 0; j < seg; ++j) {
            std::uint32_t jn = (j + 1) % seg;
            // Two poles side by side occur only with a single ring step, and there is no surface
            // between two points.
            if (pa && pb) continue;
            if (pa) {
                std::uint32_t x = b0 + j, y = b0 + jn;
                tri(idx, v, a0, x, y, radial(centroid(v, a0, x, y), i + 1));
            } else if (pb) {
                std::uint32_t x = a0 + j, y = a0 + jn;
                tri(idx, v, x, y, b0, radial(centroid(v, x, y, b0), i));
            } else {
                std::uint32_t p = a0 + j, q = a0 + jn, r = b0 + jn, s = b0 + j;
                tri(idx, v, p, q, r, radial(centroid(v, p, q, r), i));
                tri(idx, v, p, r, s, radial(centroid(v, p, r, s), i));
            }
        }
    }
    // Flat caps on open ends; they get their own vertices so they stay flat.
    auto cap = [&](int ring, float outwardZ) {
        const Section& s = sections[static_cast<std::size_t>(ring)];
        float u = static_cast<float>(ring) / static_cast<float>(rings);
        glm::vec3 n(0, 0, outwardZ);
        std::uint32_t c = push(v, {0, s.centerY, s.z}, n, colorAt(u, kPi * 0.5f));
        std::uint32_t first = static_cast<std::uint32_t>(v.size());
        for (std::uint32_t j = 0; j < seg; ++j) {
            // A copy, not a reference: push can make the vector reallocate, which would leave a
            // reference dangling.
            const Vertex src = v[ringStart[static_cast<std::size_t>(ring)] + j];
            push(v, src.position, n, src.color);
        }
        for (std::uint32_t j = 0; j < seg; ++j) tri(idx, v, c, first + j, first + (j + 1) % seg, n);
    };
    // The sweep may run either way along Z; the sign makes each cap face away from the body.
    float dir = sections.back().z < sections.front().z ? 1.f : -1.f;  // +1: the first ring is in front
    std::size_t bodyVertices = v.size();
    if (!pole.front()) cap(0, dir);
    if (!pole.back()) cap(rings, -dir);

    d.computeNormals();
    // Caps stay flat; poles point along the axis.
    {
        // Each cap wrote its centre and then seg rim vertices, so seg + 1 in all, the front cap
        // before the back one. This walk relies on that layout; vertices added between or before
        // the caps would shift it.
        std::size_t k = bodyVertices;
        if (!pole.front()) {
            for (std::size_t e = 0; e <= seg; ++e) v[k + e].normal = {0, 0, dir};
            k += seg + 1;
        }
        if (!pole.back())
            for (std::size_t e = 0; e <= seg; ++e) v[k + e].normal = {0, 0, -dir};
    }
    if (pole.front()) v[ringStart.front()].normal = {0, 0, dir};
    if (pole.back()) v[ringStart.back()].normal = {0, 0, -dir};
    // Ring normals from the shape itself rather than the triangles, so two
    // bodies swept from one shape meet without a crease where they join.
    const float h = 1e-3f;
    for (int i = 0; i <= rings; ++i) {
        if (pole[static_cast<std::size_t>(i)]) continue;
        float u = static_cast<float>(i) / static_cast<float>(rings);
        // The slope is taken over a small step around u. The lower end stops at 0 but the upper
        // one does not, so sectionAt must also accept values up to 1.001.
        Section a0 = sectionAt(std::max(0.f, u - h)), a1 = sectionAt(u + h);
        float dz = a1.z - a0.z;
        // Where Z does not change there is no slope per unit of Z, so the ring keeps the normals
        // computed from its triangles.
        if (std::abs(dz) < 1e-7f) continue;
        float dw = (a1.halfWidth - a0.halfWidth) / dz, dh = (a1.halfHeight - a0.halfHeight) / dz,
              dc = (a1.centerY - a0.centerY) / dz;
        const Section& s = sections[static_cast<std::size_t>(i)];
        for (std::uint32_t j = 0; j < seg; ++j) {
            float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
            // One tangent runs round the ring, the next one along the body, and their cross
            // product stands on both.
            glm::vec3 along(std::cos(a) * s.halfWidth, -std::sin(a) * s.halfHeight, 0);
            glm::vec3 down(std::sin(a) * dw, dc + std::cos(a) * dh, 1);
            glm::vec3 n = glm::cross(along, down);
            // The ellipse's own outward direction, with the half sizes swapped because a flat
            // ellipse has its normals leaning to the short axis. It only decides the sign of n.
            glm::vec3 radial(std::sin(a) * s.halfHeight, std::cos(a) * s.halfWidth, 0);
            if (glm::dot(n, radial) < 0) n = -n;
            float len = glm::length(n);
            // A ring that shrank to a point gives a zero vector; its earlier normals stay.
            if (len > 1e-9f) v[ringStart[static_cast<std::size_t>(i)] + j].normal = n / len;
        }
    }
    return Mesh::custom(std::move(v), std::move(idx));
}

// Cuts off one convex corner at a time until three remain. The indices point into the outline as
// passed, even when the walking order is reversed here, so callers can use them on their own
// points. Fewer than 3 points give an empty list.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline) {
    std::vector<std::uint32_t> out;
    const std::size_t n = outline.size();
    if (n < 3) return out;
    std::vector<std::uint32_t> ring(n);
    for (std::size_t i = 0; i < n; ++i) ring[i] = static_cast<std::uint32_t>(i);
    if (signedArea(outline) < 0) std::reverse(ring.begin(), ring.end());
    std::size_t guard = 0;
    // Each turn clips one corner or stops: a convex outline of five takes two turns, then the last
    // three corners make the third triangle.
    while (ring.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            std::uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                          ic = ring[(i + 1) % ring.size()];
            glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat
            bool inside = false;
            for (std::uint32_t k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                glm::vec2 p = outline[k];
                // The corner can be cut only if no other remaining point lies in its triangle; a
                // point right on an edge counts as inside and blocks it as well.
                if (cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The search starts again from the first corner, since the cut changed the ring and
            // may have turned a neighbour convex.
            break;
        }
        if (!clipped) break;  // self-intersecting outline: keep what we have
    }
    if (ring.size() == 3 && cross2(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 1e-9f)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

// The outline lies in the plane of Z and Y: a point's x becomes Z, its y stays Y, and the
// thickness spreads along X. Two mirrored sides are filled from one triangulation and a rim closes
// the gap between them.
Mesh finMesh(const std::vector<glm::vec2>& outline, glm::vec2 root, float baseThickness, float tipThickness,
             const std::function<glm::vec4(glm::vec2, float)>& colorAt) {
    if (outline.size() < 3) {
        engine::log::error("finMesh: an outline needs at least 3 points");
        return Mesh();
    }
    std::vector<glm::vec2> pts = outline;
    // The rim's outward direction below holds only for a counter-clockwise outline. The work is
    // done on a copy, so the caller's points keep their order.
    if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    // Starts just above zero so that reach can divide even if every point sits on root.
    float farthest = 1e-6f;
    for (auto& p : pts) farthest = std::max(farthest, glm::length(p - root));
    auto reach = [&](glm::vec2 p) { return std::min(1.f, glm::length(p - root) / farthest); };
    // Thickness follows the distance from root: a base of 0.2 and a tip of 0.04 give 0.12 at half
    // reach. Both sides and the rim use this, which keeps their edges together.
    auto thick = [&](glm::vec2 p) { return baseThickness + (tipThickness - baseThickness) * reach(p); };
    auto color = [&](glm::vec2 p) { return colorAt ? colorAt(p, reach(p)) : glm::vec4(1.f); };
    std::vector<std::uint32_t> faces = triangulate(pts);
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    const auto n = static_cast<std::uint32_t>(pts.size());
    for (float side : {1.f, -1.f}) {
        std::uint32_t base = static_cast<std::uint32_t>(v.size());
        for (auto& p : pts) push(v, {side * thick(p) * 0.5f, p.y, p.x}, {side, 0, 0}, color(p));
        // Both sides reuse the same faces; tri winds them opposite ways because the outward hint
        // changes sign.
        for (std::size_t k = 0; k + 2 < faces.size(); k += 3)
            tri(idx, v, base + faces[k], base + faces[k + 1], base + faces[k + 2], {side, 0, 0});
    }
    // The rim: one quad per outline edge, outward in the fin's plane.
    for (std::uint32_t i = 0; i < n; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        glm::vec2 e = b - a;
        // For a bottom edge running towards +Z, e is (1, 0) and this gives (0, -1, 0), straight
        // down and out of the fin.
        glm::vec3 out(0, -e.x, e.y);  // counter-clockwise outline: (dy, -dz) in (z, y)
        std::uint32_t q = static_cast<std::uint32_t>(v.size());
        push(v, {thick(a) * 0.5f, a.y, a.x}, out, color(a));
        push(v, {-thick(a) * 0.5f, a.y, a.x}, out, color(a));
        push(v, {-thick(b) * 0.5f, b.y, b.x}, out, color(b));
        push(v, {thick(b) * 0.5f, b.y, b.x}, out, color(b));
        tri(idx, v, q, q + 1, q + 2, out);
        tri(idx, v, q, q + 2, q + 3, out);
    }
    // The sides were pushed with normals straight along X, which fits only an even thickness;
    // these come from the tapered faces instead.
    d.computeNormals();
    return Mesh::custom(std::move(v), std::move(idx));
}

// The ring lies flat round the Y axis: t runs round the ring, p round the tube. An odd number of
// stripes above one puts two of colorA side by side where the ring closes.
Mesh torusMesh(float major, float minor, int segments, int sides, int stripes, glm::vec4 colorA, glm::vec4 colorB) {
    sides = std::max(sides, 3);
    stripes = std::max(stripes, 1);
    // Whole division can lower the count: 32 segments over 5 stripes give 6 each, 30 in all. With
    // fewer segments than stripes, each stripe still gets one.
    int perStripe = std::max(1, segments / stripes);
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (int k = 0; k < stripes; ++k) {
        glm::vec4 c = (k % 2 == 0) ? colorA : colorB;
        // Each stripe has its own vertices, repeating the row at its border, so the colours change
        // sharply instead of blending across a quad.
        std::uint32_t base = static_cast<std::uint32_t>(v.size());
        for (int j = 0; j <= perStripe; ++j) {
            float t = kTwoPi * (static_cast<float>(k) + static_cast<float>(j) / static_cast<float>(perStripe)) /
                      static_cast<float>(stripes);
            for (int i = 0; i <= sides; ++i) {
                float p = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
                glm::vec3 n(std::cos(p) * std::cos(t), std::sin(p), std::cos(p) * std::sin(t));
                glm::vec3 pos((major + minor * std::cos(p)) * std::cos(t), minor * std::sin(p),
                              (major + minor * std::cos(p)) * std::sin(t));
                push(v, pos, n, c);
            }
        }
        for (int j = 0; j < perStripe; ++j)
            for (int i = 0; i < sides; ++i) {
                std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
                // Adding the normals of two opposite corners gives a direction that points out of
                // the tube at this quad.
                glm::vec3 n = v[a].normal + v[a + row + 1].normal;
                tri(idx, v, a, a + 1, a + row + 1, n);
                tri(idx, v, a, a + row + 1, a + row, n);
            }
    }
    return Mesh::custom(std::move(v), std::move(idx));
}

Mesh stripedCone(float radius, float height, int sectors, int perSector, glm::vec4 colorA, glm::vec4 colorB,
                 bool closedBase) {
    sectors = std::max(sectors, 2);
    perSector = std::max(perSector, 1);
    const int rings = 5;
    const float bulge = 1.35f;  // >1: the canopy curves like cloth stretched over ribs
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    const auto row = static_cast<std::uint32_t>(perSector + 1);
    for (int k = 0; k < sectors; ++k) {
        glm::vec4 c = (k % 2 == 0) ? colorA : colorB;
        std::uint32_t base = static_cast<std::uint32_t>(v.size());
        for (int r = 0; r <= rings; ++r) {
            float s = static_cast<float>(r) / static_cast<float>(rings);  // 0 tip .. 1 rim
            // Halfway to the rim the height is about 0.39 of the full one, where a straight cone
            // would have 0.5.
            float y = height * std::pow(1.f - s, bulge);
            // How fast the height falls as s grows. With the radius as its upright part, the
            // normal below stands at a right angle to the profile; at the rim the slope is 0 and
            // the normal points straight up.
            float slope = height * bulge * std::pow(1.f - s, bulge - 1.f);
            for (int j = 0; j <= perSector; ++j) {
                float a = kTwoPi * (static_cast<float>(k) + static_cast<float>(j) / static_cast<float>(perSector)) /
                          static_cast<float>(sectors);
                glm::vec3 p(std::cos(a) * radius * s, y, std::sin(a) * radius * s);
                glm::vec3 n(std::cos(a) * slope, radius, std::sin(a) * slope);
                push(v, p, n, c);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int j = 0; j < perSector; ++j) {
                std::uint32_t a = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(j);
                glm::vec3 n = v[a + row].normal + v[a + row + 1].normal;
                // In the first row all vertices sit at the tip, so this half of the quad would
                // have no area.
                if (r > 0) tri(idx, v, a, a + 1, a + row + 1, n);
                tri(idx, v, a, a + row + 1, a + row, n);
            }
    }
    // The base is a fan with its own vertices, because its normals point down while the canopy's
    // rim normals point up. It takes colorA throughout.
    if (closedBase) {
        int segs = sectors * perSector;
        std::uint32_t c = push(v, {0, 0, 0}, {0, -1, 0}, colorA);
        std::uint32_t first = static_cast<std::uint32_t>(v.size());
        for (int j = 0; j < segs; ++j) {
            float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segs);
            push(v, {std::cos(a) * radius, 0, std::sin(a) * radius}, {0, -1, 0}, colorA);
        }
        for (int j = 0; j < segs; ++j)
            tri(idx, v, c, first + static_cast<std::uint32_t>(j), first + static_cast<std::uint32_t>((j + 1) % segs),
                {0, -1, 0});
    }
    return Mesh::custom(std::move(v), std::move(idx));
}

Mesh rockMesh(int seed) {
    // An icosahedron split twice, pushed in and out by a few seeded waves,
    // its underside flattened to sit on the ground; faceted on purpose.
    const float t = (1.f + std::sqrt(5.f)) * 0.5f;
    std::vector<glm::vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                                    11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8,
                                    3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    // Puts the corners on the unit sphere, where the split points below are put as well, so the
    // waves start from a round shape.
    for (auto& q : p) q = glm::normalize(q);
    for (int level = 0; level < 2; ++level) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mids;
        auto mid = [&](std::uint32_t a, std::uint32_t b) {
            // Sorting the two ends lets both triangles at an edge find the same midpoint. That
            // keeps the surface closed when points move later, and the counts low: 12 points
            // become 42, then 162, while 20 faces become 80, then 320.
            auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            p.push_back(glm::normalize(p[a] + p[b]));
            auto id = static_cast<std::uint32_t>(p.size() - 1);
            mids.emplace(key, id);
            return id;
        };
        std::vector<std::uint32_t> g;
        for (std::size_t k = 0; k < f.size(); k += 3) {
            std::uint32_t a = f[k], b = f[k + 1], c = f[k + 2];
            std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one, replacing the old face.
            g.insert(g.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(g);
    }
    glm::vec3 dirs[4];
    float phase[4], amp[4], freq[4];
    for (int i = 0; i < 4; ++i) {
        // The four waves draw on hash slots 0 to 26, apart from the stretch at 90 to 92 and the
        // face tints from 1000, so no value is used twice. The small offset keeps a direction that
        // came out as exactly zero from being normalised.
        dirs[i] = glm::normalize(glm::vec3(hash01(seed, i * 7) - 0.5f, hash01(seed, i * 7 + 1) - 0.5f,
                                           hash01(seed, i * 7 + 2) - 0.5f) + glm::vec3(1e-3f));
        phase[i] = hash01(seed, i * 7 + 3) * kTwoPi;
        amp[i] = 0.06f + 0.08f * hash01(seed, i * 7 + 4);
        freq[i] = 2.f + 3.f * hash01(seed, i * 7 + 5);
    }
    glm::vec3 stretch(0.85f + 0.35f * hash01(seed, 90), 0.62f + 0.25f * hash01(seed, 91),
                      0.8f + 0.3f * hash01(seed, 92));
    for (auto& q : p) {
        float r = 1.f;
        // Each amplitude is at most 0.14, so r stays between 0.44 and 1.56 and a point never
        // crosses the centre.
        for (int i = 0; i < 4; ++i) r += amp[i] * std::sin(glm::dot(q, dirs[i]) * freq[i] + phase[i]);
        q = q * r * stretch * 0.5f;
        // Squeezes what lies below -0.2 to a quarter of its depth: -0.4 becomes -0.25. The
        // underside is nearly flat but keeps some relief.
        if (q.y < -0.2f) q.y = -0.2f + (q.y + 0.2f) * 0.25f;
    }
    MeshData d;
    for (std::size_t k = 0; k < f.size(); k += 3) {
        glm::vec3 a = p[f[k]], b = p[f[k + 1]], c = p[f[k + 2]];
        float shade = 0.86f + 0.14f * hash01(seed, static_cast<int>(k) + 1000);
        glm::vec4 col(shade, shade, shade * 0.98f, 1.f);
        // The middle of the face serves as its outward direction, since the stone surrounds the
        // origin. Each face gets three vertices of its own, which keeps the facets and lets every
        // face carry its own tint.
        glm::vec3 outward = (a + b + c) / 3.f;
        auto base = static_cast<std::uint32_t>(d.vertices.size());
        push(d.vertices, a, outward, col);
        push(d.vertices, b, outward, col);
        push(d.vertices, c, outward, col);
        tri(d.indices, d.vertices, base, base + 1, base + 2, outward);
    }
    d.computeNormals();
    return Mesh::custom(std::move(d.vertices), std::move(d.indices));
}

Mesh frondMesh(int leaflets) {
    leaflets = std::clamp(leaflets, 2, 64);
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    // The stalk rises, then bends down under the leaves' weight.
    auto spine = [](float s) { return glm::vec3(0, 0.28f * s - 0.62f * s * s, s); };
    glm::vec4 stalk(0.78f, 0.82f, 0.5f, 1.f);
    // The stalk: a thin strip facing up.
    for (int i = 0; i <= 10; ++i) {
        float s = static_cast<float>(i) / 10.f;
        float w = 0.025f * (1.f - 0.7f * s);
        glm::vec3 c = spine(s);
        push(v, c + glm::vec3(-w, 0, 0), {0, 1, 0}, stalk);
        push(v, c + glm::vec3(w, 0, 0), {0, 1, 0}, stalk);
        if (i > 0) {
            // Two vertices are added per step, so the last four are the previous pair and this
            // one. The first step has no pair before it.
            auto a = static_cast<std::uint32_t>(v.size() - 4);
            tri(idx, v, a, a + 1, a + 3, {0, 1, 0});
            tri(idx, v, a, a + 3, a + 2, {0, 1, 0});
        }
    }
    // Leaflets hang from both sides, longest in the middle, swept towards the tip.
    for (int i = 0; i < leaflets; ++i) {
        // Spreads the leaflets between 0.1 and 0.98 of the stalk, each in the middle of its share:
        // four of them sit at 0.21, 0.43, 0.65 and 0.87.
        float s = 0.1f + 0.88f * (static_cast<float>(i) + 0.5f) / static_cast<float>(leaflets);
        // The sine peaks near s 0.43 and stays positive over the whole range, as the fractional
        // power needs. The added 0.04 keeps the last leaflets from vanishing.
        float len = 0.36f * std::pow(std::sin(kPi * (0.12f + 0.88f * s)), 0.7f) + 0.04f;
        float w = 0.035f + 0.02f * (1.f - s);
        glm::vec3 root = spine(s);
        float shade = 0.82f + 0.18f * static_cast<float>(i % 3) / 2.f;
        glm::vec4 rootCol(0.85f * shade, 0.95f * shade, 0.6f * shade, 1.f);
        glm::vec4 tipCol(0.55f * shade, 0.75f * shade, 0.35f * shade, 1.f);
        for (float side : {-1.f, 1.f}) {
            glm::vec3 dir = glm::normalize(glm::vec3(side * 0.9f, -0.55f, 0.35f));
            // The middle is lifted and the tip lowered, so the leaflet arches instead of lying
            // straight.
            glm::vec3 mid = root + dir * (len * 0.5f) + glm::vec3(0, 0.02f, 0);
            glm::vec3 tip = root + dir * len + glm::vec3(0, -0.03f, 0.02f);
            glm::vec3 across(0, 0, w);
            glm::vec3 up = glm::normalize(glm::cross(dir, glm::vec3(0, 0, 1))) * side;
            // Both sides of the stalk end up with normals that point upwards, and tri winds the
            // faces to match.
            if (up.y < 0) up = -up;
            // Narrow at the stalk, 0.6 of w, and full width in the middle before it runs to a
            // point: two triangles for the first half, one for the tip.
            std::uint32_t a = push(v, root - across * 0.3f, up, rootCol);
            std::uint32_t b = push(v, root + across * 0.3f, up, rootCol);
            std::uint32_t c = push(v, mid - across * 0.5f, up, tipCol);
            std::uint32_t e = push(v, mid + across * 0.5f, up, tipCol);
            std::uint32_t t = push(v, tip, up, tipCol);
            tri(idx, v, a, b, e, up);
            tri(idx, v, a, e, c, up);
            tri(idx, v, c, e, t, up);
        }
    }
    return Mesh::custom(std::move(v), std::move(idx));
}

Mesh stripedSlab(glm::vec3 size, const std::vector<glm::vec4>& colors, int stripes) {
    stripes = std::max(stripes, 1);
    // An empty list becomes plain white, which also keeps the modulo below from dividing by zero.
    std::vector<glm::vec4> cols = colors.empty() ? std::vector<glm::vec4>{glm::vec4(1.f)} : colors;
    MeshData d;
    auto& v = d.vertices;
    auto& idx = d.indices;
    glm::vec3 h = size * 0.5f;
    for (int k = 0; k < stripes; ++k) {
        glm::vec4 c = cols[static_cast<std::size_t>(k) % cols.size()];
        // Each border is worked out from k, not added up, so one stripe's end is exactly the next
        // one's start: size.x 1.5 in 3 stripes gives -0.75, -0.25, 0.25, 0.75.
        float x0 = -h.x + size.x * static_cast<float>(k) / static_cast<float>(stripes);
        float x1 = -h.x + size.x * static_cast<float>(k + 1) / static_cast<float>(stripes);
        // Top and bottom of the stripe.
        for (float sy : {1.f, -1.f}) {
            glm::vec3 n(0, sy, 0);
            // No face shares vertices with another, which keeps the slab's edges hard and the
            // stripes' colours apart.
            std::uint32_t a = push(v, {x0, sy * h.y, -h.z}, n, c);
            std::uint32_t b = push(v, {x1, sy * h.y, -h.z}, n, c);
            std::uint32_t e = push(v, {x1, sy * h.y, h.z}, n, c);
            std::uint32_t f = push(v, {x0, sy * h.y, h.z}, n, c);
            tri(idx, v, a, b, e, n);
            tri(idx, v, a, e, f, n);
        }
        // Its two long edges.
        for (float sz : {1.f, -1.f}) {
            glm::vec3 n(0, 0, sz);
            std::uint32_t a = push(v, {x0, -h.y, sz * h.z}, n, c);
            std::uint32_t b = push(v, {x1, -h.y, sz * h.z}, n, c);
            std::uint32_t e = push(v, {x1, h.y, sz * h.z}, n, c);
            std::uint32_t f = push(v, {x0, h.y, sz * h.z}, n, c);
            tri(idx, v, a, b, e, n);
            tri(idx, v, a, e, f, n);
        }
    }
    for (float sx : {1.f, -1.f}) {
        glm::vec3 n(sx, 0, 0);
        // Each end takes the colour of the stripe it closes: with 5 stripes in 2 colours, the +X
        // end uses index 4 % 2, the first colour again.
        glm::vec4 c = sx < 0 ? cols.front() : cols[static_cast<std::size_t>(stripes - 1) % cols.size()];
        std::uint32_t a = push(v, {sx * h.x, -h.y, -h.z}, n, c);
        std::uint32_t b = push(v, {sx * h.x, -h.y, h.z}, n, c);
        std::uint32_t e = push(v, {sx * h.x, h.y, h.z}, n, c);
        std::uint32_t f = push(v, {sx * h.x, h.y, -h.z}, n, c);
        tri(idx, v, a, b, e, n);
        tri(idx, v, a, e, f, n);
    }
    return Mesh::custom(std::move(v), std::move(idx));
}

}  // namespace apex::modelkit
