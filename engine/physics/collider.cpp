/*
 * Checks new collider dimensions and turns them into Bullet shapes. A setter stores its value and
 * calls ShapeChanged, which asks the PhysicsServer to refit the collider if it is registered.
 * MakeShape builds a shape at a given world scale, and Resize, where a class has one, adjusts that
 * shape in place. Enabling registers the collider; disabling and destruction both end in Leave.
 * The sized shapes take absolute values and apply a small floor, so a zero or negative scale still
 * gives a positive extent.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/physics_server.h"

namespace engine {
namespace {

// Signs are dropped because a mirrored object has negative scale: (1, -3, 2) gives 3.
float MaxAbs(glm::vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Bullet rounds convex shapes by a margin; keep it well inside small shapes.
void FitMargin(btCollisionShape& shape, float smallestExtent) {
    // The cap takes over at an extent of 0.2: a half extent of 0.1 gives a margin of 0.02, one of
    // 0.5 gives 0.04.
    shape.setMargin(std::min(0.04f, 0.2f * smallestExtent));
}

}  // namespace

void Collider::Reflect(ClassBuilder<Collider>& c) {
    c.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
}

Collider::Collider() = default;
Collider::~Collider() = default;

// Counts from 1, so no collider has order 0 and ContactTracker can use the key {0, 0} for a free
// slot.
uint64_t Collider::NextOrder() {
    static uint64_t next = 0;
    return ++next;
}

// Rebuilds instead of reshaping: a trigger has a Bullet object of its own while a solid collider
// may belong to its body's compound, so the flag can change which object holds the shape.
void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (!registered_) return;
    if (PhysicsServer* physics = FindPhysics()) physics->Rebuild(*this);
}

void Collider::SetCenter(glm::vec3 center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Error(fmt::format("Collider on '{}': centre refused, it is not finite", name()), id());
        return;
    }
    center_ = center;
    // MakeShape never sees the centre, as it builds around the origin, but the server still has to
    // hear of the move.
    ShapeChanged();
}

// Outside the simulation the new values are only stored, so setters may be called on a disabled
// collider.
void Collider::ShapeChanged() {
    if (!registered_) return;
    if (PhysicsServer* physics = FindPhysics()) physics->Reshape(*this);
}

// registered_ is left to the server, which owns it. With no server the collider stays out, and
// later setters and Leave do nothing to the physics.
void Collider::OnEnable() {
    if (PhysicsServer* physics = FindPhysics()) physics->Register(*this);
}

void Collider::OnDisable() {
    Leave();
}

void Collider::OnDestroy() {
    Leave();
}

// OnDisable and OnDestroy may both come here; the check makes the call harmless for a collider
// that is already out.
void Collider::Leave() {
    if (!registered_) return;
    if (PhysicsServer* physics = FindPhysics()) physics->Unregister(*this);
}

// ---- Box --------------------------------------------------------------------------------

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.Inherit<Collider>().Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(glm::vec3 size) {
    // Written as a negation so that NaN is refused too, since NaN > 0 is false. One infinite edge
    // makes the sum infinite, so a single test covers all three.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) ||
        !std::isfinite(size.x + size.y + size.z)) {
        Log::Error(fmt::format("BoxCollider on '{}': size ({}, {}, {}) refused, edges must be "
                               "positive",
                               name(), size.x, size.y, size.z),
                   id());
        return;
    }
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(glm::vec3 scale) const {
    // Size (2, 1, 1) at scale (-1, 1, 0) gives half extents (1, 0.5, 0.0001): mirroring is ignored
    // and a flattened axis keeps a little thickness.
    glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    FitMargin(*shape, std::min({half.x, half.y, half.z}));
    return shape;
}

// The shape must come from this class's MakeShape, as the cast is unchecked. The extents are
// worked out as there, so a refitted box matches a new one.
bool BoxCollider::Resize(btCollisionShape& shape, glm::vec3 scale) const {
    glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    auto& box = static_cast<btBoxShape&>(shape);
    FitMargin(box, std::min({half.x, half.y, half.z}));
    // Bullet's box stores its half extents without the margin, so it is taken off here: 1 with a
    // margin of 0.04 is stored as 0.96.
    box.setImplicitShapeDimensions(btVector3(half.x, half.y, half.z) -
                                   btVector3(1, 1, 1) * box.getMargin());
    return true;
}

// ---- Sphere -----------------------------------------------------------------------------

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.Inherit<Collider>().Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(fmt::format("SphereCollider on '{}': radius {} refused", name(), radius), id());
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(glm::vec3 scale) const {
    // An uneven scale cannot make an ellipsoid, so the largest axis decides: radius 0.5 at scale
    // (1, -3, 2) gives 1.5. FitMargin is not used because a Bullet sphere's margin is its radius.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * MaxAbs(scale), 1e-4f));
}

bool SphereCollider::Resize(btCollisionShape& shape, glm::vec3 scale) const {
    static_cast<btSphereShape&>(shape).setUnscaledRadius(
        std::max(std::abs(radius_) * MaxAbs(scale), 1e-4f));
    return true;
}

// ---- Capsule ----------------------------------------------------------------------------

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(fmt::format("CapsuleCollider on '{}': radius {} refused", name(), radius), id());
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

// Zero, negative and NaN heights are not refused but stored as 0, which MakeShape turns into a
// sphere.
void CapsuleCollider::SetHeight(float height) {
    height_ = height > 0.0f ? height : 0.0f;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error(fmt::format("CapsuleCollider on '{}': direction {} refused, use 0, 1 or 2",
                               name(), axis),
                   id());
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

// Capsules do not override Resize, so each change of dimensions needs a new shape from here; a new
// direction even needs another Bullet class.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(glm::vec3 scale) const {
    int axis = std::clamp(direction_, 0, 2);
    glm::vec3 s = glm::abs(scale);
    // The radius follows the larger of the two axes across the capsule. Bullet wants the length
    // between the cap centres, so both caps come off the height: radius 0.5, height 2 along y at
    // scale (1, 2, 3) gives r = 1.5 and a cylinder of 2 * 2 - 3 = 1.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::abs(radius_) * across, 1e-4f);
    float cylinder = std::max(height_ * s[axis] - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

// ---- Mesh -------------------------------------------------------------------------------

namespace {

// Bullet's mesh shape reads its triangles from elsewhere; this one keeps them.
class OwnedMeshShape final : public btBvhTriangleMeshShape {
  public:
    // The base class is constructed before mesh_, so it reads the pointer while the argument still
    // owns the mesh; the move then keeps it alive as long as the shape.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

  private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

void MeshCollider::Reflect(ClassBuilder<MeshCollider>& c) {
    c.Inherit<Collider>();
}

// Both tests run before anything is moved, so a refusal leaves the old mesh intact. An empty index
// list passes and clears the collider's shape, as MakeShape then returns null.
bool MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    bool inRange = std::all_of(indices.begin(), indices.end(),
                               [&](uint32_t i) { return i < vertices.size(); });
    if (indices.size() % 3 != 0 || !inRange) {
        Log::Error(fmt::format("MeshCollider on '{}': mesh refused, {} indices for {} vertices",
                               name(), indices.size(), vertices.size()),
                   id());
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(glm::vec3 scale) const {
    if (indices_.empty()) return nullptr;
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    auto corner = [&](size_t i) {
        // The scale is baked into the copied corners, so another scale needs a new shape.
        glm::vec3 v = vertices_[indices_[i]] * scale;
        return btVector3(v.x, v.y, v.z);
    };
    for (size_t i = 0; i < indices_.size(); i += 3) {
        mesh->addTriangle(corner(i), corner(i + 1), corner(i + 2), true);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

GRIMBLE_COMPONENT(BoxCollider)
GRIMBLE_COMPONENT(SphereCollider)
GRIMBLE_COMPONENT(CapsuleCollider)
GRIMBLE_COMPONENT(MeshCollider)

}  // namespace engine
