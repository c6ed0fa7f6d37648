// Colliders: the shapes the physics knows about. A collider is in the simulation while its
// behaviour is enabled and its object active. It moves with the nearest Rigidbody on its own
// object or above it; with none it is static. A trigger reports entries and pushes nothing.
// Size, centre and trigger flag may change at any time; the change takes effect at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsServer;
class Rigidbody;

class Collider : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Collider>& c);  // "isTrigger", "center"
    ~Collider() override;  // frees its Bullet shape and object, if any are left

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);                // solid or trigger
    glm::vec3 center() const { return center_; }  // the shape's centre in the object's axes
    void SetCenter(glm::vec3 center);             // a centre that is not finite is refused
    Rigidbody* attachedRigidbody() const { return body_; }  // null when static or out
    bool inSimulation() const { return registered_; }       // enabled on an active object

  protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The Bullet shape at the object's world scale, centred on the origin; null for none.
    virtual std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const = 0;
    // Fits the shape MakeShape made to the current dimensions, in place, so that Bullet keeps
    // its contacts; false when the shape has to be made anew.
    virtual bool Resize(btCollisionShape& shape, glm::vec3 scale) const {
        (void)shape;
        (void)scale;
        return false;
    }
    void ShapeChanged();  // the shape's dimensions changed: refits it when in the simulation

  private:
    friend class PhysicsServer;
    friend class ContactTracker;

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};

    // Owned by the physics while registered.
    uint64_t order_ = NextOrder();  // orders events and query results
    bool registered_ = false;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // static colliders and triggers only
    uint64_t seenVersion_ = 0;
    int seenLayer_ = 0;
    glm::vec3 seenScale_{1.0f};
    // A solid collider on a child of its body's object: that object's local placement and the
    // body's scale when its place in the body's compound was last worked out.
    struct OnBody {
        bool known = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        glm::vec3 bodyScale{1.0f};
        bool operator==(const OnBody&) const = default;
    };
    OnBody seenOnBody_;

    void Leave();  // out of the simulation
    static uint64_t NextOrder();
};

class BoxCollider final : public Collider {
  public:
    static void Reflect(ClassBuilder<BoxCollider>& c);  // "size" and the base fields
    glm::vec3 size() const { return size_; }            // edge lengths in the object's axes
    void SetSize(glm::vec3 size);                       // negative or zero edges are refused

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    bool Resize(btCollisionShape& shape, glm::vec3 scale) const override;

  private:
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
  public:
    static void Reflect(ClassBuilder<SphereCollider>& c);  // "radius" and the base fields
    float radius() const { return radius_; }  // scaled by the largest axis of the object
    void SetRadius(float radius);             // a radius of zero or less is refused

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    bool Resize(btCollisionShape& shape, glm::vec3 scale) const override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
  public:
    static void Reflect(ClassBuilder<CapsuleCollider>& c);  // "radius", "height", "direction"
    float radius() const { return radius_; }
    float height() const { return height_; }      // end to end, caps included
    int direction() const { return direction_; }  // the long axis: 0 x, 1 y, 2 z
    void SetRadius(float radius);                 // a radius of zero or less is refused
    void SetHeight(float height);                 // shorter than the diameter: a sphere
    void SetDirection(int axis);                  // anything but 0, 1, 2 is refused

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh, for static level geometry (the renderer's models feed it). It collides
// with the other shapes but never with another mesh; without triangles it takes no part.
class MeshCollider final : public Collider {
  public:
    static void Reflect(ClassBuilder<MeshCollider>& c);  // the base fields; meshes come by code
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // Three indices a triangle, each naming a vertex; a damaged mesh is refused with an
    // error and the old one kept.
    bool SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);

  protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
