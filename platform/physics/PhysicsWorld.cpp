/*
 * Simulates the engine's volumes and bodies with Bullet and turns the contacts it finds into
 * begin, stay, end, enter and exit callbacks. Enabling, disabling or reshaping a component mostly
 * just marks its record here; flush later turns the marks into Bullet objects. A step picks up
 * transforms that code has moved, simulates, writes the poses back, gathers the touching pairs and
 * then runs the callbacks. Callbacks may switch off or remove what is being reported, so records
 * carry alive flags and object ids, and a dead volume's record is kept until a later step has
 * ended its pairs.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

// Deriving from Bullet's shapes below compiles their inline code here, where
// one of them trips a false maybe-uninitialized warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Check.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

// Bullet quirks this file works around:
//  - adding a body copies the world gravity into it: the per-body gravity
//    switch (BT_DISABLE_WORLD_GRAVITY + setGravity) is applied after adding;
//  - forces are cleared only at the end of stepSimulation, so forces added in
//    the components' physics hooks apply to the coming step;
//  - contacts are found at the start of a step, from the poses before it;
//  - a plain collision object added to the world stays "active" for ever
//    and keeps sleeping bodies' contacts busy: static ones are put to sleep;
//  - ray casts see every object: triggers and layers are filtered here;
//  - a compound shape's child index arrives as the contact's part index and
//    as the ray result's triangle index, so meshes never go into compounds.

namespace engine {

namespace {

// Stored as a Bullet object's user index, these say whether its user pointer is a PhysicsPart or a
// PhysicsBody; partOf has to know before it casts.
constexpr int kPartTag = 1;
constexpr int kBodyTag = 2;

// Collision groups: what reports against what (see the header's rules).
constexpr int kDyn = 1 << 6;
constexpr int kDynTrigger = 1 << 7;
constexpr int kKin = 1 << 8;
constexpr int kKinTrigger = 1 << 9;
constexpr int kStatic = 1 << 10;
constexpr int kStaticTrigger = 1 << 11;
constexpr int kEveryGroup = kDyn | kDynTrigger | kKin | kKinTrigger | kStatic | kStaticTrigger;
constexpr int kSolidGroups = kDyn | kKin | kStatic;
constexpr int kTriggerGroups = kDynTrigger | kKinTrigger | kStaticTrigger;

// Bullet lets two objects meet only when each one's mask holds the other's group, so these rows
// must agree in both directions. Kinematic and static solids ignore each other and their own kind.
// A static trigger ignores static solids and other static triggers, but meets a kinematic solid,
// which can move into it.
int maskOf(int group) {
    switch (group) {
        case kKin: return kDyn | kDynTrigger | kKinTrigger | kStaticTrigger;
        case kStatic: return kDyn | kDynTrigger | kKinTrigger;
        case kStaticTrigger: return kDyn | kDynTrigger | kKin | kKinTrigger;
        default: return kEveryGroup;
    }
}

// Smallest half extent or radius of a built shape: a box edge of 0 becomes 0.002 long instead of
// collapsing the shape.
constexpr float kMinExtent = 1e-3f;
// A solid pair that has begun holds while its volumes stay this close: a
// resting contact hovers around distance 0 and would otherwise flicker.
constexpr float kHoldDistance = 0.01f;
// A solid pair begins once its volumes come this close. The solver can stop a
// body it sees coming a hair short of the other (a shark sliding along a
// fish hovered at a few micrometres), so a touch need not reach 0.
constexpr float kTouchDistance = 1e-4f;

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet takes x, y, z, w while the glm constructor takes w first, hence the different order in
// the two conversions.
btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const char* kindName(ShapeDesc::Kind k) {
    switch (k) {
        case ShapeDesc::Kind::Box: return "BoxCollider";
        case ShapeDesc::Kind::Sphere: return "SphereCollider";
        case ShapeDesc::Kind::Capsule: return "CapsuleCollider";
        case ShapeDesc::Kind::Mesh: return "MeshCollider";
    }
    return "Collider";
}

// One factor an axis, 1 when free and 0 when frozen. With only FreezePositionY set the result is
// (1, 0, 1), and multiplying a velocity by it drops the vertical part.
btVector3 linearFactor(unsigned c) {
    return {c & constraints::FreezePositionX ? 0.f : 1.f, c & constraints::FreezePositionY ? 0.f : 1.f,
            c & constraints::FreezePositionZ ? 0.f : 1.f};
}

btVector3 angularFactor(unsigned c) {
    return {c & constraints::FreezeRotationX ? 0.f : 1.f, c & constraints::FreezeRotationY ? 0.f : 1.f,
            c & constraints::FreezeRotationZ ? 0.f : 1.f};
}

// Looks the id up and compares addresses without reading through the pointer, so it may be called
// with a pointer to an object that is already gone. A new object at the same address does not pass
// under the old id.
bool liveObject(Engine& e, GameObject* o, unsigned id) { return o && e.findLive(id) == o; }

// A convex shape whose bounding box reaches kHoldDistance further. Bullet
// drops a compound child's contact as soon as the boxes stop overlapping,
// which a resting child does now and then by a hair; the margin keeps its
// contact alive while the hold distance says it still touches.
template <class Shape>
class Padded final : public Shape {
public:
    using Shape::Shape;
    void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
        Shape::getAabb(t, lo, hi);
        const btVector3 pad(kHoldDistance, kHoldDistance, kHoldDistance);
        lo -= pad;
        hi += pad;
    }
};

// A built shape and the mesh storage it points into; the shape goes first.
struct ShapeHolder {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    // Members are destroyed in reverse order, so this one must stay last: a triangle mesh shape
    // refers to the array, and the array points into the two vectors.
    std::unique_ptr<btCollisionShape> shape;
};

}  // namespace

struct PhysicsBody;

// The world's record of one enabled volume. It outlives the volume by a step
// so that its pairs can still end.
struct PhysicsPart {
    Collider* collider = nullptr;  // touched only while alive or its object is live
    GameObject* object = nullptr;
    // Kept beside the pointer so that liveObject can tell whether the object still exists before a
    // late callback touches it.
    unsigned objectId = 0;
    // Comes from a rising counter shared with bodies. It makes the pair key and orders compound
    // children and query results; a volume that is switched off and on again gets a new record
    // with a new serial.
    std::uint32_t serial = 0;
    bool alive = true;
    // The step count at removal; freeDeadParts keeps the record until a later step has run.
    long diedAt = 0;

    PhysicsBody* host = nullptr;  // null: static
    // Detaching clears `host` but leaves this and the id, so that an end event can still reach the
    // object that carried the body.
    GameObject* hostObject = nullptr;
    unsigned hostObjectId = 0;

    // Asks flush to search for the body again, while needsBuild asks it to make the shape again.
    // Both start true, so a new record is worked out in full at the first flush.
    bool needsHost = true;
    bool needsBuild = true;
    bool reported = false;  // its bad geometry has been logged
    bool trigger = false;   // as built
    bool inBody = false;    // part of the host's own shape
    // The same index is used in the Bullet compound and in the host's compoundParts, so the two
    // must be filled in the same order.
    int childIndex = -1;
    btTransform relative = btTransform::getIdentity();  // in the host's frame, when in a compound

    std::unique_ptr<ShapeHolder> shape;
    // Null for a solid volume on a moving body, whose shape is used by the body's own Bullet
    // object instead.
    std::unique_ptr<btCollisionObject> own;  // static, kinematic or a trigger riding a body
    // The transform version last dealt with; noticeMoves looks closer only when the current one
    // differs.
    unsigned seenVersion = 0;
    // Scale is baked into the shape, so a new world scale calls for a rebuild and not just a new
    // pose.
    glm::vec3 builtScale{1.f};
};

struct PhysicsBody {
    RigidBody* rigid = nullptr;  // null once removed
    GameObject* object = nullptr;
    bool alive = true;
    std::uint32_t serial = 0;
    bool kinematic = false;  // as built
    // The component's kinematic setting changed, but `kinematic` still describes what is built
    // until flush catches up.
    bool kindDirty = false;
    bool needsBuild = true;
    // Whether the body was active after the last step; writeBack uses it to copy the pose one last
    // time in the step where the body falls asleep.
    bool awake = true;
    std::unique_ptr<btRigidBody> bt;  // dynamic bodies only
    std::unique_ptr<btCompoundShape> compound;
    // Set when the body uses this one volume's shape without a compound around it. It is null when
    // compoundParts is in use or the body has no solid volume.
    PhysicsPart* direct = nullptr;
    std::vector<PhysicsPart*> parts;
    std::vector<PhysicsPart*> compoundParts;
    // The transform version after the world's own last write. A different version means code moved
    // the object, and teleportMovedBodies follows it.
    unsigned writtenVersion = 0;
    // Velocity going into the step, after drag. Contacts report this one, because by the time they
    // are collected the solver has already changed the current velocity.
    btVector3 preVelocity{0, 0, 0};
    float groundDrag = 0;  // the softest ground it touched in the last step
};

namespace {

enum class EventKind { Begin, Stay, End, Enter, Exit };

struct Pair {
    PhysicsPart* a = nullptr;  // the lower serial
    PhysicsPart* b = nullptr;
    std::uint64_t serial = 0;
    // The last step in which a touching point was found; a pair that falls behind the current step
    // is over.
    long lastSeen = -1;
    bool trigger = false;
    bool begun = false;
    bool aHeard = false;  // which sides got the begin; only they get the end
    bool bHeard = false;
    // Bullet's signed distance, below 0 when the volumes overlap, so the deepest point is the one
    // with the smallest value.
    float depth = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};  // from b towards a
};

// Holds copies of the contact data, because makeEvents erases an ended pair before its end is
// delivered.
struct Event {
    EventKind kind;
    std::uint64_t key;
    std::uint64_t serial;
    Pair* pair;  // begins and stays: the live record
    bool aHeard, bHeard;  // ends: who got the begin
    PhysicsPart* a;
    PhysicsPart* b;
    glm::vec3 point;
    glm::vec3 normal;    // from b towards a
    glm::vec3 relative;  // a's velocity minus b's
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {
        // Bullet's default pools hold 4096 contacts and pair algorithms up
        // front (4 MB); the busiest play (a rival match) peaks near a dozen.
        // Beyond the pools Bullet takes memory from the heap, so nothing is lost.
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 256;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        config = std::make_unique<btDefaultCollisionConfiguration>(pools);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        // The Bullet world keeps plain pointers to the four helpers, so they are made before it
        // and must outlive it.
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        world->setGravity(btVector3(0, -9.81f, 0));
    }

    // Objects leave the Bullet world while their shapes still exist. Clearing the components' back
    // pointers keeps a component that is destroyed later from calling into a world that is gone.
    // Bodies are freed before parts because a compound points at shapes the parts own, and the
    // Bullet world goes before the helpers it uses.
    ~Impl() {
        for (auto& p : parts) {
            if (p->own) world->removeCollisionObject(p->own.get());
            p->own.reset();
            // A dead record's collider may already be destroyed, so only living ones are written
            // to.
            if (p->alive && p->collider) {
                p->collider->world_ = nullptr;
                p->collider->part_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            if (b->bt) world->removeRigidBody(b->bt.get());
            b->bt.reset();
            if (b->rigid) {
                b->rigid->world_ = nullptr;
                b->rigid->body_ = nullptr;
            }
        }
        bodies.clear();
        parts.clear();
        world.reset();
    }

    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // Worn by a dynamic body that has no solid volume, since a Bullet body in the world needs some
    // shape.
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<PhysicsPart>> parts;  // in joining order
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    // Holds one body an object. An entry goes as soon as its body is removed, ahead of the record
    // itself, so findHost stops returning that body at once.
    std::unordered_map<const GameObject*, PhysicsBody*> bodyByObject;
    // The map's elements do not move when others are added or erased, so the Pair pointers in
    // `touched` and `events` stay good.
    std::unordered_map<std::uint64_t, Pair> pairs;
    // Shapes that a Bullet body may still point at. They wait here until flush has rebuilt the
    // bodies.
    std::vector<std::unique_ptr<ShapeHolder>> trash;
    std::vector<std::unique_ptr<btCompoundShape>> trashCompounds;
    std::vector<PhysicsPart*> moved;
    std::vector<Pair*> touched;
    std::vector<Event> events;
    std::uint32_t nextSerial = 1;
    std::uint64_t nextPairSerial = 1;
    long step = 0;
    // Whoever leaves work for flush must set this, or flush returns without looking.
    bool dirty = false;
    // Spares freeDeadParts a pass over the parts in steps where there is nothing to free.
    bool anyDead = false;

    // ----- lookups

    PhysicsBody* findHost(GameObject* o) const {
        // The walk starts at the object itself, so the nearest body wins: a volume under two
        // nested bodies belongs to the lower one.
        for (GameObject* g = o; g; g = g->parent()) {
            auto it = bodyByObject.find(g);
            if (it != bodyByObject.end()) return it->second;
        }
        return nullptr;
    }

    // Finds the volume behind a Bullet object. The index matters only for a compound, where it
    // names the child; for a part or a body with one direct volume, -1 will do. The result is null
    // when a body has no such child, so callers that pass an index check it.
    static PhysicsPart* partOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == kPartTag) return static_cast<PhysicsPart*>(o->getUserPointer());
        if (o->getUserIndex() == kBodyTag) {
            auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
            if (b->direct) return b->direct;
            if (index >= 0 && index < static_cast<int>(b->compoundParts.size())) return b->compoundParts[index];
        }
        return nullptr;
    }

    static bool onLayer(const PhysicsPart& p, std::uint32_t mask) {
        int layer = p.object->layer();
        // A layer outside 0 to 31 counts as layer 0, which also keeps the shift within the width
        // of the mask. Layer 3 passes a mask of 8, because 8 >> 3 is 1.
        if (layer < 0 || layer > 31) layer = 0;
        return (mask >> layer) & 1u;
    }

    // ----- poses

    static btTransform objectPose(const GameObject& o) {
        const Transform& t = o.transform();
        return btTransform(toBt(t.rotation()), toBt(t.position()));
    }

    // Bullet's transforms carry no scale, so the scale goes into the center offset here and into
    // the shape's extents in makeShape. A center of (1, 0, 0) under a scale of (2, 1, 1) sits 2
    // units along the object's own x axis.
    static btTransform worldPose(const PhysicsPart& p) {
        const Transform& t = p.object->transform();
        glm::quat r = t.rotation();
        glm::vec3 pos = t.position() + r * (p.collider->center() * t.lossyScale());
        return btTransform(toBt(r), toBt(pos));
    }

    // The volume's pose in its body's frame, from local transforms only, so
    // that it stays bit-identical while just the body moves.
    static btTransform relativePose(const PhysicsPart& p, const PhysicsBody& b) {
        glm::mat4 chain(1.f);
        // Multiplies the local matrices from the volume's object up to, but not including, the
        // body's. For a volume on the body's own object the loop does not run, and only scale and
        // center remain.
        for (const GameObject* o = p.object; o && o != b.object; o = o->parent())
            chain = o->transform().localMatrix() * chain;
        glm::mat4 m = glm::scale(glm::mat4(1.f), b.object->transform().lossyScale()) * chain;
        glm::vec3 pos = glm::vec3(m * glm::vec4(p.collider->center(), 1.f));
        glm::mat3 basis(m);
        for (int i = 0; i < 3; ++i) {
            float len = glm::length(basis[i]);
            // Normalising the columns takes the scale out so that a rotation can be read from
            // them. A column squashed to nothing by a zero scale has no direction and gets the
            // matching unit axis, which avoids a division by 0.
            basis[i] = len > 1e-12f ? basis[i] / len : glm::vec3(i == 0, i == 1, i == 2);
        }
        return btTransform(toBt(glm::normalize(glm::quat_cast(basis))), toBt(pos));
    }

    // ----- shapes

    void report(PhysicsPart& p, const ShapeDesc& d, const std::string& what) {
        // Logs once until colliderChanged clears the flag, so rebuilds for other reasons, such as
        // an animated scale, do not flood the log.
        if (p.reported) return;
        p.reported = true;
        log::error(std::string(kindName(d.kind)) + " on \"" + p.object->name() + "\": " + what);
    }

    // Turns the collider's description into a Bullet shape with the world scale baked in, or
    // returns null, after a report, when the numbers or the mesh cannot be used. Negative sizes
    // are reported but still built from their magnitude. `movingBody` matters only to meshes,
    // which then become a convex hull.
    std::unique_ptr<ShapeHolder> makeShape(PhysicsPart& p, bool movingBody) {
        ShapeDesc d = p.collider->shape();
        glm::vec3 scale = p.object->transform().lossyScale();
        glm::vec3 s = glm::abs(scale);
        auto h = std::make_unique<ShapeHolder>();
        if (!finite(d.center) || !finite(s)) {
            report(p, d, "center and scale must be finite; the volume is left out");
            return nullptr;
        }
        switch (d.kind) {
            case ShapeDesc::Kind::Box: {
                if (!finite(d.size)) {
                    report(p, d, "size must be finite; the volume is left out");
                    return nullptr;
                }
                if (d.size.x < 0 || d.size.y < 0 || d.size.z < 0) report(p, d, "size must not be negative; using its magnitude");
                // Bullet wants half extents: an edge of 2 under a scale of 3 gives 2 * 3 * 0.5 =
                // 3. The lower bound applies to each axis on its own, so a flat box stays flat in
                // just that direction.
                glm::vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(kMinExtent));
                h->shape = std::make_unique<Padded<btBoxShape>>(toBt(half));
                break;
            }
            case ShapeDesc::Kind::Sphere: {
                if (!std::isfinite(d.radius)) {
                    report(p, d, "radius must be finite; the volume is left out");
                    return nullptr;
                }
                if (d.radius < 0) report(p, d, "radius must not be negative; using its magnitude");
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under a
                // scale of (1, 2, 3) gives 1.5.
                float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
                h->shape = std::make_unique<Padded<btSphereShape>>(r);
                break;
            }
            case ShapeDesc::Kind::Capsule: {
                if (!std::isfinite(d.radius) || !std::isfinite(d.height)) {
                    report(p, d, "radius and height must be finite; the volume is left out");
                    return nullptr;
                }
                if (d.radius < 0 || d.height < 0) report(p, d, "radius and height must not be negative; using their magnitudes");
                int axis = static_cast<int>(d.axis);
                // The radius follows the larger of the two scales across the capsule's axis, while
                // the height follows the scale along it.
                float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
                float r = std::max(std::abs(d.radius) * across, kMinExtent);
                float length = std::abs(d.height) * s[axis];
                // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 leaves 2 -
                // 2 * 0.5 = 1 between the centres; when the caps alone are longer than the height,
                // 0 is used and the capsule becomes a sphere.
                float between = std::max(0.f, length - 2 * r);  // distance between the cap centres
                if (axis == 0) h->shape = std::make_unique<Padded<btCapsuleShapeX>>(r, between);
                else if (axis == 1) h->shape = std::make_unique<Padded<btCapsuleShape>>(r, between);
                else h->shape = std::make_unique<Padded<btCapsuleShapeZ>>(r, between);
                break;
            }
            case ShapeDesc::Kind::Mesh: {
                if (!d.vertices || !d.indices) {
                    report(p, d, "has no mesh; the volume is left out");
                    return nullptr;
                }
                const auto& vs = *d.vertices;
                const auto& is = *d.indices;
                if (is.empty() || is.size() % 3 != 0) {
                    report(p, d, "needs three indices a triangle (got " + std::to_string(is.size()) + "); the volume is left out");
                    return nullptr;
                }
                // Bullet reads vertices through these indices with no check of its own against the
                // count, so a bad one has to be caught here.
                for (std::uint32_t i : is)
                    if (i >= vs.size()) {
                        report(p, d, "index " + std::to_string(i) + " is past the " + std::to_string(vs.size()) +
                                         " vertices; the volume is left out");
                        return nullptr;
                    }
                for (const glm::vec3& v : vs)
                    if (!finite(v)) {
                        report(p, d, "vertices must be finite; the volume is left out");
                        return nullptr;
                    }
                if (movingBody) {
                    report(p, d, "a moving body cannot use a triangle mesh; using its convex hull");
                    auto hull = std::make_unique<Padded<btConvexHullShape>>();
                    // Goes through the indices, so vertices that no triangle uses do not widen the
                    // hull. Passing false puts off the bounding box, which is worked out once
                    // after the loop.
                    for (std::uint32_t i : is) hull->addPoint(toBt(vs[i] * scale), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.01f);
                    h->shape = std::move(hull);
                    break;
                }
                // The mesh is copied with its signed scale applied, because Bullet keeps pointers
                // into this storage and the collider's own vectors may be replaced at any time by
                // setMesh.
                h->vertices.reserve(vs.size() * 3);
                for (const glm::vec3& v : vs) {
                    glm::vec3 w = v * scale;
                    h->vertices.insert(h->vertices.end(), {w.x, w.y, w.z});
                }
                h->indices.assign(is.begin(), is.end());
                // The data pointers are taken only after both vectors are filled; adding to either
                // one later could move its storage and leave the array pointing at nothing.
                h->array = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(is.size() / 3), h->indices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(vs.size()), h->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                h->shape = std::make_unique<btBvhTriangleMeshShape>(h->array.get(), true);
                break;
            }
        }
        return h;
    }

    // ----- building and taking apart

    void unbuildPart(PhysicsPart& p) {
        // The Bullet object has to leave the world before it is destroyed, because the world holds
        // a plain pointer to it.
        if (p.own) {
            world->removeCollisionObject(p.own.get());
            p.own.reset();
        }
        if (p.inBody) {
            p.inBody = false;
            p.childIndex = -1;
            // The body still has this volume among its children, so it must be rebuilt without it
            // before the shape is freed.
            if (p.host) p.host->needsBuild = true;
        }
        // A compound may still point at the shape until its body is rebuilt.
        if (p.shape) trash.push_back(std::move(p.shape));
    }

    // Leaves hostObject and hostObjectId alone; a dead volume needs them for its end events, and a
    // living one has them replaced by attachToHost.
    void detachFromHost(PhysicsPart& p) {
        if (!p.host) return;
        auto& v = p.host->parts;
        v.erase(std::remove(v.begin(), v.end(), &p), v.end());
        if (p.inBody) p.host->needsBuild = true;
        p.host = nullptr;
    }

    // A null body makes the volume static and clears the remembered host object as well.
    void attachToHost(PhysicsPart& p, PhysicsBody* h) {
        p.host = h;
        p.hostObject = h ? h->object : nullptr;
        p.hostObjectId = h ? h->object->id() : 0;
        if (h) h->parts.push_back(&p);
    }

    // Chooses one of three forms. A solid on a dynamic body only supplies a shape for buildBody;
    // anything on a kinematic body becomes a kinematic btRigidBody of its own; static volumes and
    // triggers riding a dynamic body become plain collision objects. The trigger flag, scale and
    // version are noted first, so that later changes can be told from what was built.
    void buildPart(PhysicsPart& p) {
        p.trigger = p.collider->isTrigger();
        p.builtScale = p.object->transform().lossyScale();
        p.seenVersion = p.object->transform().version();
        bool moving = p.host && !p.host->kinematic;
        p.shape = makeShape(p, moving && !p.trigger);
        // The record stays without a Bullet object. flush has already cleared needsBuild, so
        // nothing tries again until the volume, its scale or its body changes.
        if (!p.shape) return;
        btCollisionShape* shape = p.shape->shape.get();
        btTransform pose = worldPose(p);
        if (moving && !p.trigger) {
            p.inBody = true;
            p.host->needsBuild = true;
            return;
        }
        int group;
        if (p.host && p.host->kinematic) {
            // Mass 0, because code moves it and forces must not. It is a btRigidBody rather than a
            // plain collision object so that Bullet works out a velocity from its poses, which
            // velocityOf reads and the solver uses against dynamic bodies.
            btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape);
            ci.m_startWorldTransform = pose;
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                  (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            group = p.trigger ? kKinTrigger : kKin;
            rb->setUserPointer(&p);
            rb->setUserIndex(kPartTag);
            // The volume's and the body's serials travel on the Bullet object, so collectContacts
            // can sort out simple pairs without following pointers.
            rb->setUserIndex2(static_cast<int>(p.serial));
            rb->setUserIndex3(static_cast<int>(p.host->serial));
            world->addRigidBody(rb.get(), group, maskOf(group));
            // Has to come after adding, which may put a body of mass 0 to sleep. Bullet works out
            // no velocity for a sleeping kinematic body.
            rb->forceActivationState(DISABLE_DEACTIVATION);
            p.own = std::move(rb);
            return;
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(pose);
        o->setInterpolationWorldTransform(pose);
        o->setUserPointer(&p);
        o->setUserIndex(kPartTag);
        o->setUserIndex2(static_cast<int>(p.serial));
        o->setUserIndex3(p.host ? static_cast<int>(p.host->serial) : 0);
        if (p.host) {  // a trigger riding a moving body
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            group = kDynTrigger;
            world->addCollisionObject(o.get(), group, maskOf(group));
            // Bullet skips a pair when neither object is active, so a trigger that stays awake is
            // still tested against sleeping bodies and static volumes.
            o->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            group = p.trigger ? kStaticTrigger : kStatic;
            world->addCollisionObject(o.get(), group, maskOf(group));
            o->forceActivationState(ISLAND_SLEEPING);
        }
        p.own = std::move(o);
    }

    btVector3 inertiaOf(const btCollisionShape* shape, float mass) const {
        // An empty shape has no inertia to compute, so a plain one is made up: a mass of 10 gives
        // 1 about each axis, and the body can still be turned by torque.
        if (shape == &emptyShape) return btVector3(1, 1, 1) * (0.1f * mass);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        return inertia;
    }

    void applyGravity(PhysicsBody& b) {
        int flags = b.bt->getFlags();
        // With the flag set, Bullet's world no longer hands its own gravity to this body. The
        // body's gravity is set in both branches, because the flag alone does not change the value
        // it already holds.
        if (b.rigid->useGravity_) {
            b.bt->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            b.bt->setGravity(world->getGravity());
        } else {
            b.bt->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            b.bt->setGravity(btVector3(0, 0, 0));
        }
    }

    void applyConstraints(PhysicsBody& b) {
        b.bt->setLinearFactor(linearFactor(b.rigid->constraints_));
        b.bt->setAngularFactor(angularFactor(b.rigid->constraints_));
    }

    // The compound goes to the trash list and the part lookups are emptied, so partOf cannot
    // return a volume through a stale child index.
    void dropBodyObject(PhysicsBody& b) {
        if (b.bt) {
            world->removeRigidBody(b.bt.get());
            b.bt.reset();
        }
        if (b.compound) trashCompounds.push_back(std::move(b.compound));
        b.direct = nullptr;
        b.compoundParts.clear();
    }

    // Makes or refreshes the one Bullet object of a dynamic body from its solid volumes. A
    // kinematic body has none, since its volumes stand in the world by themselves. It relies on
    // flush having built the volumes' shapes first.
    void buildBody(PhysicsBody& b) {
        b.needsBuild = false;
        if (b.kinematic) {
            dropBodyObject(b);
            return;
        }
        std::vector<PhysicsPart*> solids;
        for (PhysicsPart* p : b.parts)
            if (p->inBody && p->shape) solids.push_back(p);
        // Volumes that change hosts are appended to `parts` out of turn; sorting by serial makes
        // the child order depend on joining order alone.
        std::sort(solids.begin(), solids.end(), [](auto* x, auto* y) { return x->serial < y->serial; });

        if (b.compound) trashCompounds.push_back(std::move(b.compound));
        b.direct = nullptr;
        b.compoundParts.clear();
        btCollisionShape* shape = &emptyShape;
        // A single volume at the body's own origin already has the body's pose, so its shape can
        // be used directly and contacts need no child lookup. An offset center or a child object
        // needs a compound to hold the relative pose.
        if (solids.size() == 1 && solids[0]->object == b.object && solids[0]->collider->center() == glm::vec3(0.f)) {
            b.direct = solids[0];
            shape = solids[0]->shape->shape.get();
        } else if (!solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
            for (PhysicsPart* p : solids) {
                p->relative = relativePose(*p, b);
                // Read before the child is added, so it equals the index the child is about to
                // get, and the same as its place in compoundParts.
                p->childIndex = b.compound->getNumChildShapes();
                b.compound->addChildShape(p->relative, p->shape->shape.get());
                b.compoundParts.push_back(p);
            }
            shape = b.compound.get();
        }
        float mass = b.rigid->mass_;
        btVector3 inertia = inertiaOf(shape, mass);
        if (!b.bt) {
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            ci.m_startWorldTransform = objectPose(*b.object);
            b.bt = std::make_unique<btRigidBody>(ci);
            b.bt->setUserPointer(&b);
            b.bt->setUserIndex(kBodyTag);
            b.bt->setSleepingThresholds(0.1f, 0.1f);
            // A new Bullet body picks up the velocities held in the component, where flush and
            // removeBody saved them if an earlier Bullet body was dropped.
            b.bt->setLinearVelocity(toBt(b.rigid->velocity_));
            b.bt->setAngularVelocity(toBt(b.rigid->angularVelocity_));
            b.writtenVersion = b.object->transform().version();
        } else {
            // Group and mask are given when a body is added, so a change between empty and solid
            // needs a removal and a new add. Keeping the same btRigidBody lets its velocity and
            // pose carry on.
            world->removeRigidBody(b.bt.get());
            b.bt->setCollisionShape(shape);
            b.bt->setMassProps(mass, inertia);
        }
        // Serial of the one volume, or 0 when each contact point must name its child.
        b.bt->setFriction(b.rigid->friction);
        b.bt->setUserIndex2(b.direct ? static_cast<int>(b.direct->serial) : 0);
        b.bt->setUserIndex3(static_cast<int>(b.serial));
        // Group and mask 0 match nothing, so a body without solid volumes falls and moves but
        // never collides.
        int group = shape == &emptyShape ? 0 : kDyn;
        world->addRigidBody(b.bt.get(), group, group ? maskOf(group) : 0);
        applyGravity(b);
        applyConstraints(b);
        b.bt->updateInertiaTensor();
        b.bt->activate(true);
        b.awake = true;
    }

    // Puts every change since the last call into the Bullet world.
    void flush() {
        // The order matters. Dead and changed bodies first release their volumes, then volumes
        // find their host and build their shapes, and only then are bodies built from those
        // shapes. A volume's rebuild may set its body's needsBuild, which the last loop picks up
        // in the same call.
        if (!dirty) return;
        dirty = false;
        bool deadBodies = false;
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            if (!b.alive) {
                deadBodies = true;
                for (PhysicsPart* p : b.parts) {
                    p->host = nullptr;
                    p->inBody = false;
                    p->childIndex = -1;
                    // The volumes outlive the body. They look for another one further up, and
                    // become static if there is none.
                    p->needsHost = true;
                    p->needsBuild = true;
                }
                b.parts.clear();
                dropBodyObject(b);
            } else if (b.kindDirty) {
                b.kindDirty = false;
                if (b.bt) {
                    // Saves the motion before the Bullet body goes, so that a later switch back to
                    // dynamic starts from it.
                    b.rigid->velocity_ = toGlm(b.bt->getLinearVelocity());
                    b.rigid->angularVelocity_ = toGlm(b.bt->getAngularVelocity());
                }
                dropBodyObject(b);
                b.kinematic = b.rigid->kinematic_;
                b.needsBuild = true;
                for (PhysicsPart* p : b.parts) {
                    p->inBody = false;
                    // Solid volumes change form between dynamic and kinematic, from a shape inside
                    // the body to an object of their own, so the lot is rebuilt.
                    p->needsBuild = true;
                }
            }
        }
        if (deadBodies)
            bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return !b->alive; }), bodies.end());

        for (auto& pp : parts) {
            PhysicsPart& p = *pp;
            // Only the Bullet side is taken down here; the record itself stays for the end events
            // and is freed by freeDeadParts.
            if (!p.alive) {
                if (p.own || p.inBody || p.shape) unbuildPart(p);
                detachFromHost(p);
                continue;
            }
            if (p.needsHost) {
                p.needsHost = false;
                PhysicsBody* h = findHost(p.object);
                // The second test catches a body that died with no other to take its place: `host`
                // is then null on both sides, but hostObject still names the old one and has to be
                // cleared. When neither differs, the volume keeps its shape.
                if (h != p.host || p.hostObject != (h ? h->object : nullptr)) {
                    unbuildPart(p);
                    detachFromHost(p);
                    attachToHost(p, h);
                    p.needsBuild = true;
                }
            }
            if (p.needsBuild) {
                // Cleared before building, so a volume that fails to build is not tried and
                // reported at every flush.
                p.needsBuild = false;
                unbuildPart(p);
                buildPart(p);
            }
        }
        for (auto& b : bodies)
            if (b->needsBuild) buildBody(*b);
        // Compounds hold pointers to the shapes, so they are freed first.
        trashCompounds.clear();
        trash.clear();
    }

    // Notices volumes that code moved, re-parented or rescaled.
    void noticeMoves() {
        moved.clear();
        for (auto& pp : parts) {
            PhysicsPart& p = *pp;
            // A volume waiting for a build will read its transform then, so there is nothing to
            // notice yet.
            if (!p.alive || p.needsBuild) continue;
            unsigned v = p.object->transform().version();
            if (v == p.seenVersion) continue;
            p.seenVersion = v;
            // Tested from the costliest change to the cheapest: a new host, then a new scale, then
            // a plain move. The first two go through flush; a plain move is applied to the
            // existing Bullet object after it.
            if (findHost(p.object) != p.host) {
                p.needsHost = true;
                dirty = true;
            } else if (p.object->transform().lossyScale() != p.builtScale) {
                p.needsBuild = true;
                dirty = true;
            } else {
                moved.push_back(&p);
            }
        }
        flush();
        // flush frees no part records, so the pointers gathered above are still good, though a
        // volume's Bullet object may have been replaced in between.
        for (PhysicsPart* p : moved) {
            if (p->own) {
                btTransform t = worldPose(*p);
                p->own->setWorldTransform(t);
                // A kinematic body's velocity comes from the distance to its last pose.
                if (!(p->host && p->host->kinematic)) p->own->setInterpolationWorldTransform(t);
                world->updateSingleAabb(p->own.get());  // queries before the next step see it too
            } else if (p->inBody && p->host && p->host->compound && p->childIndex >= 0) {
                btTransform rel = relativePose(*p, *p->host);
                // Exact comparison works because relativePose leaves out the body's own movement.
                // Without it, a compound would have its bounds worked out again whenever its body
                // moved.
                if (!(rel == p->relative)) {
                    p->relative = rel;
                    p->host->compound->updateChildTransform(p->childIndex, rel, true);
                }
            }
        }
    }

    // Compares versions, not positions. A match means the last write was the world's own;
    // otherwise Bullet takes over the object's pose while the velocity stays as it was. The body
    // is woken, as it may no longer rest on anything, and its box is refreshed so that ray casts
    // find it before the next step.
    void teleportMovedBodies() {
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            if (!b.bt) continue;
            unsigned v = b.object->transform().version();
            if (v == b.writtenVersion) continue;
            b.writtenVersion = v;
            b.bt->setCenterOfMassTransform(objectPose(*b.object));
            b.bt->activate(true);
            world->updateSingleAabb(b.bt.get());
        }
    }

    void applyDrag(float dt) {
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            if (!b.bt) continue;
            if (!b.bt->isActive()) {
                // A sleeping body counts as standing still in the relative velocity of its
                // contacts.
                b.preVelocity.setZero();
                continue;
            }
            const RigidBody& rb = *b.rigid;
            btVector3 v = b.bt->getLinearVelocity();
            const float drag = rb.drag_ + b.groundDrag;
            if (drag > 0 || rb.constraints_ != 0) {
                // Dividing by 1 + drag * dt slows the body without ever reversing it, however
                // large the drag. With drag 2.5 and dt 0.02 a speed of 10 becomes 10 / 1.05, about
                // 9.52.
                v *= 1.f / (1.f + drag * dt);
                // Removes speed along frozen axes, which may have been there before the axis was
                // frozen or been set directly by code.
                v *= b.bt->getLinearFactor();
                b.bt->setLinearVelocity(v);
            }
            if (rb.angularDrag_ > 0 || rb.constraints_ != 0) {
                btVector3 w = b.bt->getAngularVelocity() * (1.f / (1.f + rb.angularDrag_ * dt));
                b.bt->setAngularVelocity(w * b.bt->getAngularFactor());
            }
            b.preVelocity = v;
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            PhysicsBody& b = *bp;
            if (!b.bt) continue;
            bool active = b.bt->isActive();
            // Sleeping bodies are skipped, so their transforms keep their version and cause no
            // work in the next noticeMoves.
            if (active || b.awake) {
                const btTransform& t = b.bt->getWorldTransform();
                Transform& tr = b.object->transform();
                tr.setPosition(toGlm(t.getOrigin()));
                // A body that may not turn keeps the rotation code gave it, bit for bit.
                if ((b.rigid->constraints_ & constraints::FreezeRotation) != constraints::FreezeRotation)
                    tr.setRotation(toGlm(t.getRotation()));
                // Remembering the version after the write keeps the next step from taking it for a
                // move by code. The volumes on the same object are marked as seen for the same
                // reason.
                b.writtenVersion = tr.version();
                for (PhysicsPart* p : b.parts)
                    if (p->inBody && p->object == b.object) p->seenVersion = b.writtenVersion;
            }
            b.awake = active;
        }
    }

    // Velocity of the volume's body for contact reports. Static volumes, and dead ones already cut
    // from their host, give 0. The cast holds because buildPart gives every volume on a kinematic
    // body a btRigidBody.
    btVector3 velocityOf(const PhysicsPart& p) const {
        if (!p.host) return btVector3(0, 0, 0);
        if (!p.host->kinematic) return p.host->preVelocity;
        if (p.own) return static_cast<const btRigidBody*>(p.own.get())->getLinearVelocity();
        return btVector3(0, 0, 0);
    }

    // ----- contacts

    // Finds the pair's record; a new one only for a point that touches.
    Pair* pairFor(std::uint64_t key, float depth, const btCollisionObject* o0, int i0, const btCollisionObject* o1, int i1) {
        // Starting and holding have different limits. A gap of 0.005 keeps a solid pair that has
        // begun but does not start a new one. Trigger pairs get no such slack and need a point
        // within the touch distance in each step.
        if (depth > kTouchDistance) {  // only holds a pair that is already touching
            auto it = pairs.find(key);
            if (it == pairs.end() || !it->second.begun || it->second.trigger) return nullptr;
            return &it->second;
        }
        auto [it, fresh] = pairs.try_emplace(key);
        Pair& pr = it->second;
        if (fresh) {
            pr.a = partOf(o0, i0);
            pr.b = partOf(o1, i1);
            // Puts the lower serial in `a` whatever order Bullet used, so sides, key and normal
            // keep their meaning from step to step.
            if (pr.a->serial > pr.b->serial) std::swap(pr.a, pr.b);
            pr.serial = nextPairSerial++;
            pr.trigger = pr.a->trigger || pr.b->trigger;
        }
        return &pr;
    }

    void notePoint(Pair& pr, const btManifoldPoint& pt, bool swapped) {
        const float depth = pt.getDistance();
        // The first point of the step is taken as it is and lists the pair once in `touched`.
        // Later points replace it only when they lie deeper, so the callback gets the deepest one.
        if (pr.lastSeen != step) {
            pr.lastSeen = step;
            touched.push_back(&pr);
        } else if (depth >= pr.depth) {
            return;
        }
        pr.depth = depth;
        pr.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        // Bullet's normal points from its second object to its first. `swapped` is true when the
        // second one has the lower serial and so became `a`, and then the sign turns.
        pr.normal = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;  // from b towards a
    }

    // The lower serial takes the upper half, so both orders give one key: 7 and 3, like 3 and 7,
    // give 3 * 2^32 + 7 = 12884901895.
    static std::uint64_t keyOf(std::uint32_t x, std::uint32_t y) {
        return x < y ? (static_cast<std::uint64_t>(x) << 32) | y : (static_cast<std::uint64_t>(y) << 32) | x;
    }

    void collectContacts() {
        touched.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // A positive serial on both sides means that each object is a single volume. A
            // compound carries 0 and takes the slower path below.
            const int s0 = o0->getUserIndex2(), s1 = o1->getUserIndex2();
            if (s0 > 0 && s1 > 0) {
                // One volume each side: the objects carry the serials and the
                // hosts, so the parts themselves need not be looked at.
                if (s0 == s1) continue;
                const int h0 = o0->getUserIndex3();
                // Volumes of the same body do not report each other. Two static volumes both have
                // 0 here, which stands for no body and must not count as the same one.
                if (h0 != 0 && h0 == o1->getUserIndex3()) continue;
                // One volume a side makes one pair, so only the closest of the manifold's points
                // needs to be noted.
                int deepest = 0;
                for (int k = 1; k < points; ++k)
                    if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = k;
                const btManifoldPoint& pt = m->getContactPoint(deepest);
                // Bullet keeps contact points while there is still a gap; beyond the hold distance
                // they no longer count as touching.
                if (pt.getDistance() > kHoldDistance) continue;
                if (Pair* pr = pairFor(keyOf(s0, s1), pt.getDistance(), o0, -1, o1, -1)) notePoint(*pr, pt, s0 > s1);
                continue;
            }
            // A compound: each point names its child.
            for (int k = 0; k < points; ++k) {
                // Points of one manifold can belong to different children and so to different
                // pairs, which is why each is looked up by itself.
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kHoldDistance) continue;
                PhysicsPart* a = partOf(o0, pt.m_index0);
                PhysicsPart* b = partOf(o1, pt.m_index1);
                if (!a || !b || a == b) continue;
                // The same rule as above for volumes of one body, with static volumes let through
                // because their host is null.
                if (a->host && a->host == b->host) continue;
                if (Pair* pr = pairFor(keyOf(a->serial, b->serial), pt.getDistance(), o0, pt.m_index0, o1, pt.m_index1))
                    notePoint(*pr, pt, a->serial > b->serial);
            }
        }
    }

    Event makeEvent(EventKind kind, std::uint64_t key, Pair& p) const {
        const bool ending = kind == EventKind::End || kind == EventKind::Exit;
        return Event{kind,
                     key,
                     p.serial,
                     ending ? nullptr : &p,
                     p.aHeard,
                     p.bHeard,
                     p.a,
                     p.b,
                     toGlm(p.point),
                     toGlm(p.normal),
                     toGlm(velocityOf(*p.a) - velocityOf(*p.b))};
    }

    void makeEvents() {
        events.clear();
        for (auto it = pairs.begin(); it != pairs.end();) {
            // Whatever collectContacts did not mark in this step has come apart, or lost a volume.
            // It is erased here, and reported only if it had begun.
            if (it->second.lastSeen == step) {
                ++it;
                continue;
            }
            if (it->second.begun)
                events.push_back(makeEvent(it->second.trigger ? EventKind::Exit : EventKind::End, it->first, it->second));
            it = pairs.erase(it);
        }
        // The hash map gives no useful order, so ends are sorted by the order in which their pairs
        // began. They also come before this step's begins and stays, which follow in the order of
        // `touched`.
        std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.serial < y.serial; });
        for (Pair* p : touched) {
            // Side `a` has the lower serial, so this is the same key that keyOf made.
            const std::uint64_t key = (static_cast<std::uint64_t>(p->a->serial) << 32) | p->b->serial;
            if (!p->begun) {
                p->begun = true;
                events.push_back(makeEvent(p->trigger ? EventKind::Enter : EventKind::Begin, key, *p));
            } else if (!p->trigger) {
                events.push_back(makeEvent(EventKind::Stay, key, *p));
            }
        }
    }

    // Calls fn on each enabled component of the object while the object lives.
    template <class Fn>
    void deliverTo(GameObject* o, unsigned id, Fn&& fn) {
        if (!liveObject(engine, o, id) || !o->activeInHierarchy()) return;
        // A callback may add or remove components, which can move the vector. Hence the index, the
        // size read again each time, and the component fetched anew.
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (c->isActiveAndEnabled()) fn(*c);
            // Must come before the loop reads the object again, because the callback may have
            // destroyed it.
            if (!liveObject(engine, o, id)) return;  // removed by that call
        }
    }

    template <class Fn>
    void deliverToSide(const PhysicsPart& p, Fn&& fn) {
        deliverTo(p.object, p.objectId, fn);
        // A contact is heard on the volume's own object and on the object carrying its body; when
        // they are the same it is told once.
        if (p.hostObject && p.hostObject != p.object) deliverTo(p.hostObject, p.hostObjectId, fn);
    }

    void deliverContact(EventKind kind, PhysicsPart& self, PhysicsPart& other, const glm::vec3& point,
                        const glm::vec3& normal, const glm::vec3& relative) {
        Contact c;
        c.other = other.object;
        c.otherCollider = other.collider;
        c.ownCollider = self.collider;
        c.point = point;
        c.normal = normal;
        c.relativeVelocity = relative;
        deliverToSide(self, [&](Component& comp) {
            if (kind == EventKind::Begin) comp.onContactBegin(c);
            else if (kind == EventKind::Stay) comp.onContactStay(c);
            else comp.onContactEnd(c);
        });
    }

    void deliverTrigger(EventKind kind, PhysicsPart& self, PhysicsPart& other) {
        Collider& oc = *other.collider;
        deliverToSide(self, [&](Component& comp) {
            if (kind == EventKind::Enter) comp.onTriggerEnter(oc);
            else comp.onTriggerExit(oc);
        });
    }

    void deliverEvents() {
        for (const Event& e : events) {
            PhysicsPart& a = *e.a;
            PhysicsPart& b = *e.b;
            const bool trigger = e.kind == EventKind::Enter || e.kind == EventKind::Exit;
            if (e.kind == EventKind::End || e.kind == EventKind::Exit) {
                // The other side's volume may be off by now, but its object must still exist.
                auto both = [&] { return liveObject(engine, a.object, a.objectId) && liveObject(engine, b.object, b.objectId); };
                // Only a side that was told of the beginning is told of the end. The objects are
                // checked again for the second side, since the first side's callback may have
                // removed either one.
                if (e.aHeard && both()) {
                    if (trigger) deliverTrigger(e.kind, a, b);
                    else deliverContact(e.kind, a, b, e.point, e.normal, e.relative);
                }
                if (e.bHeard && both()) {
                    if (trigger) deliverTrigger(e.kind, b, a);
                    else deliverContact(e.kind, b, a, e.point, -e.normal, -e.relative);
                }
                continue;
            }
            const bool beginning = e.kind != EventKind::Stay;
            for (int side = 0; side < 2; ++side) {
                // Checked before each side, so if the first callback switches a volume off, the
                // second side hears nothing of the begin and later gets no end either.
                if (!a.alive || !b.alive) break;  // switched off or removed by an earlier callback
                PhysicsPart& self = side == 0 ? a : b;
                PhysicsPart& other = side == 0 ? b : a;
                // Marked before the call, so the side counts as told even if its callback switches
                // the volume off, and the end still follows.
                if (beginning) (side == 0 ? e.pair->aHeard : e.pair->bHeard) = true;
                if (trigger) deliverTrigger(e.kind, self, other);
                else if (side == 0) deliverContact(e.kind, self, other, e.point, e.normal, e.relative);
                else deliverContact(e.kind, self, other, e.point, -e.normal, -e.relative);
            }
            // Nobody heard it begin: forget it, so that it can begin again later.
            if (beginning && !e.pair->aHeard && !e.pair->bHeard) pairs.erase(e.key);
        }
        events.clear();
    }

    // Records of volumes gone before this step's pairs were collected.
    void freeDeadParts() {
        if (!anyDead) return;
        anyDead = false;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](auto& p) {
                                       if (p->alive) return false;
                                       // A volume removed during step 10 is kept until step 11 has
                                       // found its pairs gone and sent their ends. It must also
                                       // have been through flush, so that no Bullet object points
                                       // at the record any more.
                                       if (p->diedAt < step && !p->own && !p->inBody && !p->shape) return true;
                                       // Something is still waiting, so the next step has to look
                                       // again.
                                       anyDead = true;
                                       return false;
                                   }),
                    parts.end());
    }

    // Soft ground slows what rests on it from the next step on.
    void noteGroundDrag() {
        for (auto& bp : bodies) bp->groundDrag = 0;
        auto feel = [](PhysicsPart* on, PhysicsPart* ground) {
            // Only dynamic bodies feel it. The ground may itself be a volume of another body, as
            // both sides of a pair are tried.
            if (!on->host || on->host->kinematic || !ground->alive || !ground->collider) return;
            // The largest value counts, not the sum: touching ground of 3 and ground of 5 gives 5.
            // The result is added to the body's own drag in the next applyDrag.
            on->host->groundDrag = std::max(on->host->groundDrag, ground->collider->surfaceDrag);
        };
        for (Pair* p : touched) {
            if (p->trigger || !p->a || !p->b) continue;
            feel(p->a, p->b);
            feel(p->b, p->a);
        }
    }

    // The counter goes up first, because lastSeen and diedAt are compared with it. Moves are
    // noticed before bodies are teleported, since the flush inside may create bodies. Drag comes
    // just before the simulation so that preVelocity is the speed going in, and poses are written
    // back before callbacks so that these see the new ones.
    void runStep(float dt) {
        ++step;
        noticeMoves();
        teleportMovedBodies();
        applyDrag(dt);
        // With the fixed step equal to dt and one substep allowed, Bullet runs a single step of
        // exactly this length and leaves no remainder to interpolate.
        world->stepSimulation(dt, 1, dt);
        writeBack();
        collectContacts();
        noteGroundDrag();
        makeEvents();
        deliverEvents();
        freeDeadParts();
    }
};

// ----- PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // Takes in components that were enabled before the world existed. Only records are made here;
    // the Bullet objects wait for the first flush.
    for (auto& o : engine.objects()) {
        if (o->removed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* b = dynamic_cast<RigidBody*>(c.get())) addBody(*b);
        }
    }
    for (auto& o : engine.objects()) {
        if (o->removed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get())) addCollider(*col);
        }
    }
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float dt) {
    // Written this way round so that a NaN is turned away together with 0 and negative times.
    if (!(dt > 0)) return;
    impl_->runStep(dt);
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!finite(g)) {
        log::error("PhysicsWorld: gravity must be finite; kept as it was");
        return;
    }
    impl_->world->setGravity(toBt(g));
    // Bullet's own call passes over sleeping bodies and those with the world gravity switched off,
    // so each body is set again by its own flag and woken to feel the change.
    for (auto& b : impl_->bodies)
        if (b->bt && b->rigid) {
            impl_->applyGravity(*b);
            b->bt->activate(true);
        }
}

// Lets queries made between steps see transforms that code has just changed; ray casts and sphere
// queries by themselves only apply pending flushes.
void PhysicsWorld::syncTransforms() {
    impl_->noticeMoves();
    impl_->teleportMovedBodies();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask) {
    Impl& w = *impl_;
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        log::error("PhysicsWorld: ray cast with a non-finite origin, direction or distance; nothing hit");
        return std::nullopt;
    }
    float len = glm::length(direction);
    // Normalising a direction this short would divide by almost nothing.
    if (len < 1e-12f) {
        log::error("PhysicsWorld: ray cast with a zero direction; nothing hit");
        return std::nullopt;
    }
    if (maxDistance <= 0) return std::nullopt;
    w.flush();
    glm::vec3 dir = direction / len;
    // An endless ray stops past everything in the world, which keeps the
    // hit fraction precise.
    btVector3 lo, hi;
    w.broadphase->getBroadphaseAabb(lo, hi);
    // Takes, axis by axis, the farther side of the world's bounding box, so the length of this
    // vector is at least the distance to anything inside.
    glm::vec3 far = glm::max(glm::abs(origin - toGlm(lo)), glm::abs(origin - toGlm(hi)));
    if (!finite(far)) return std::nullopt;  // nothing in the world
    // If the farthest corner is 12 away, an endless ray is cut to 13, and a hit fraction of 0.5
    // then means a distance of 6.5.
    float reach = std::min(maxDistance, glm::length(far) + 1.f);

    struct Callback : btCollisionWorld::RayResultCallback {
        std::uint32_t mask = kAllLayers;
        PhysicsPart* part = nullptr;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!RayResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() != kPartTag) return true;  // a body: its volumes are checked one by one
            auto* p = static_cast<const PhysicsPart*>(o->getUserPointer());
            // A volume with its own Bullet object can be turned down here, before any costly shape
            // test.
            return p->alive && !p->trigger && Impl::onLayer(*p, mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            PhysicsPart* p = Impl::partOf(r.m_collisionObject, index);
            // Returning the closest fraction so far leaves the limit unchanged, so the ray goes on
            // through a volume that does not count and can still hit what lies behind it.
            if (!p || !p->alive || p->trigger || !Impl::onLayer(*p, mask)) return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            part = p;
            // Some shapes report the normal in their object's frame, which has to be turned by the
            // object's rotation first.
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.mask = layerMask;
    // All bits set, so no object's own mask turns the ray away; what may be hit is decided by the
    // mask in the next line and by the callback.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = kSolidGroups;
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    w.world->rayTest(from, to, cb);
    if (!cb.part) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.part->collider;
    hit.object = cb.part->object;
    hit.rigidBody = cb.part->host ? cb.part->host->rigid : nullptr;
    // Bullet gives the hit as a fraction of the shortened ray, so it is scaled by `reach` and not
    // by maxDistance.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    if (cb.normal.length2() > 0) hit.normal = toGlm(cb.normal.normalized());
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    Impl& w = *impl_;
    if (!finite(center) || !std::isfinite(radius) || radius < 0) {
        log::error("PhysicsWorld: sphere query needs a finite center and a radius of 0 or more; nothing found");
        return {};
    }
    w.flush();
    // A radius of 0 is allowed and acts as a point, with the small extent that Bullet needs. The
    // probe lives on the stack and is never added to the world.
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::uint32_t mask = kAllLayers;
        std::vector<PhysicsPart*> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also hands over points with a gap left; only volumes that touch or overlap
            // the sphere count.
            if (cp.getDistance() > 0) return 0;
            // Bullet may put the probe on either side, so the side has to be found before the
            // other one's child index can be picked.
            bool selfFirst = w0->getCollisionObject() == self;
            const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            PhysicsPart* p = Impl::partOf(other, selfFirst ? index1 : index0);
            if (p && p->alive && Impl::onLayer(*p, mask)) found.push_back(p);
            return 0;
        }
    } cb;
    cb.self = &probe;
    cb.mask = layerMask;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = kSolidGroups | (includeTriggers ? kTriggerGroups : 0);
    w.world->contactTest(&probe, cb);

    // A volume may be reported once for each contact point. Sorting by serial brings the repeats
    // together for unique and returns the volumes in the order they joined.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (PhysicsPart* p : cb.found)
        if (includeTriggers || !p->trigger) out.push_back(p->collider);
    return out;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    // Records that are dead but not yet freed are still in the list and must not count.
    for (auto& b : impl_->bodies) n += b->alive;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (auto& p : impl_->parts) n += p->alive;
    return n;
}

// Trigger overlaps are pairs too and are included.
int PhysicsWorld::contactPairCount() const { return static_cast<int>(impl_->pairs.size()); }

// ----- volumes

void PhysicsWorld::addCollider(Collider& c) {
    // A volume that is already in a world is left alone, so enabling it twice makes no second
    // record.
    if (c.world_) return;
    Impl& w = *impl_;
    auto p = std::make_unique<PhysicsPart>();
    p->collider = &c;
    p->object = &c.gameObject();
    p->objectId = p->object->id();
    p->serial = w.nextSerial++;
    c.world_ = this;
    c.part_ = p.get();
    // The list holds pointers, so records keep their address when it grows; pairs, hosts and
    // Bullet objects rely on that.
    w.parts.push_back(std::move(p));
    w.dirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    PhysicsPart* p = c.part_;
    // The links are cut at once, so the collider may be destroyed right after this call. The
    // record stays behind, marked dead, for flush and the pending end events.
    c.world_ = nullptr;
    c.part_ = nullptr;
    if (!p) return;
    p->alive = false;
    p->diedAt = impl_->step;
    impl_->dirty = true;
    impl_->anyDead = true;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.part_) return;
    c.part_->needsBuild = true;
    // New geometry may be wrong in a new way, so it may be reported again.
    c.part_->reported = false;
    impl_->dirty = true;
}

RigidBody* PhysicsWorld::attachedBody(const Collider& c) {
    // The host is found only in flush, so without it a volume enabled just now would seem to have
    // no body.
    impl_->flush();
    PhysicsPart* p = c.part_;
    return p && p->host ? p->host->rigid : nullptr;
}

// ----- bodies

void PhysicsWorld::addBody(RigidBody& rb) {
    if (rb.world_) return;
    Impl& w = *impl_;
    GameObject* o = &rb.gameObject();
    if (!APEX_CHECK(!w.bodyByObject.count(o), "\"" + o->name() + "\" has two RigidBody components; the second one does nothing"))
        return;
    auto b = std::make_unique<PhysicsBody>();
    b->rigid = &rb;
    b->object = o;
    b->kinematic = rb.kinematic_;
    b->serial = w.nextSerial++;
    // From here findHost returns this body for the object and for those below it that have no
    // nearer one.
    w.bodyByObject[o] = b.get();
    rb.world_ = this;
    rb.body_ = b.get();
    w.bodies.push_back(std::move(b));
    // Volumes on this object and below may belong to it now.
    for (Collider* c : o->getComponentsInChildren<Collider>(true))
        if (c->part_) c->part_->needsHost = true;
    w.dirty = true;
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    PhysicsBody* b = rb.body_;
    rb.world_ = nullptr;
    rb.body_ = nullptr;
    if (!b) return;
    if (b->bt) {
        // Keeps the motion in the component, so that a body added again later starts with it.
        rb.velocity_ = toGlm(b->bt->getLinearVelocity());
        rb.angularVelocity_ = toGlm(b->bt->getAngularVelocity());
    }
    b->alive = false;
    b->rigid = nullptr;
    // Must go before the next flush, which sends the orphaned volumes through findHost and would
    // otherwise give them the dead body again.
    impl_->bodyByObject.erase(b->object);
    impl_->dirty = true;
}

void PhysicsWorld::bodyKindChanged(RigidBody& rb) {
    if (!rb.body_) return;
    // The switch waits for flush, so turning the flag on and off in between does not build
    // anything twice.
    rb.body_->kindDirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::bodyMassChanged(RigidBody& rb) {
    // Flushing first makes sure that the Bullet body exists and wears its current shape, from
    // which the inertia is worked out.
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;
    b->bt->setMassProps(rb.mass_, impl_->inertiaOf(b->bt->getCollisionShape(), rb.mass_));
    b->bt->updateInertiaTensor();
    impl_->applyGravity(*b);  // Bullet keeps gravity as a force, scaled by mass
    b->bt->activate(true);
}

void PhysicsWorld::bodyGravityChanged(RigidBody& rb) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;
    impl_->applyGravity(*b);
    b->bt->activate(true);
}

void PhysicsWorld::bodyConstraintsChanged(RigidBody& rb) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;
    impl_->applyConstraints(*b);
    b->bt->activate(true);
}

glm::vec3 PhysicsWorld::bodyVelocity(const RigidBody& rb) const {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    // A kinematic body has no Bullet object and answers with the value stored in the component.
    return b && b->bt ? toGlm(b->bt->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::setBodyVelocity(RigidBody& rb, const glm::vec3& v) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    // Without a Bullet body the call ends here and stores nothing itself.
    if (!b || !b->bt) return;
    b->bt->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would not move.
    b->bt->activate(true);
}

glm::vec3 PhysicsWorld::bodyAngularVelocity(const RigidBody& rb) const {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    return b && b->bt ? toGlm(b->bt->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::setBodyAngularVelocity(RigidBody& rb, const glm::vec3& w) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;
    b->bt->setAngularVelocity(toBt(w));
    b->bt->activate(true);
}

void PhysicsWorld::addBodyForce(RigidBody& rb, const glm::vec3& f, ForceMode mode) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;  // kinematic bodies answer to code only
    btRigidBody& body = *b->bt;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(toBt(f)); break;
        // Multiplied by the mass so that the mass cancels out again: an acceleration of 3 on a
        // mass of 2 is applied as a force of 6.
        case ForceMode::Acceleration: body.applyCentralForce(toBt(f * rb.mass_)); break;
        case ForceMode::Impulse: body.applyCentralImpulse(toBt(f)); break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor itself for forces and impulses, but not when a
            // velocity is set, so frozen axes are masked here by hand.
            body.setLinearVelocity(body.getLinearVelocity() + toBt(f) * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void PhysicsWorld::addBodyTorque(RigidBody& rb, const glm::vec3& t, ForceMode mode) {
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (!b || !b->bt) return;
    btRigidBody& body = *b->bt;
    btVector3 torque = toBt(t);
    switch (mode) {
        case ForceMode::Force: body.applyTorque(torque); break;
        case ForceMode::Acceleration: {
            // Scale by the inertia about each of the body's own axes.
            const btMatrix3x3& r = body.getWorldTransform().getBasis();
            // The wanted angular acceleration is turned into the body's frame, multiplied there by
            // the inertia about each axis, and turned back. A value of 2 about an axis with
            // inertia 3 becomes a torque of 6.
            body.applyTorque(r * ((r.transpose() * torque) * body.getLocalInertia()));
            break;
        }
        case ForceMode::Impulse: body.applyTorqueImpulse(torque); break;
        case ForceMode::VelocityChange:
            // Masked by hand for the same reason as in addBodyForce.
            body.setAngularVelocity(body.getAngularVelocity() + torque * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

bool PhysicsWorld::bodySleeping(const RigidBody& rb) const {
    PhysicsBody* b = rb.body_;
    // Reads the state without a flush, so a body that is kinematic or not built yet counts as not
    // sleeping.
    return b && b->bt && !b->bt->isActive();
}

void PhysicsWorld::wakeBody(RigidBody& rb) {
    // A body enabled just now gets its Bullet object here, so there is something to wake.
    impl_->flush();
    PhysicsBody* b = rb.body_;
    if (b && b->bt) b->bt->activate(true);
}

}  // namespace engine
