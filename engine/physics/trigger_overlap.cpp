/*
 * Decides whether two collision objects built purely of boxes overlap, and which of their
 * colliders meet. TouchingBoxes flattens each object into a PlacedBoxes list through BoxesOf and
 * AddBox, then runs BoxesOverlap on every pairing. A false result from TouchingBoxes means the
 * test does not apply to these shapes, while true with nothing added means no boxes touch. The
 * output is written only after both objects were flattened, so a refusal leaves it as it was.
 */
#include "engine/physics/trigger_overlap.h"

#include <cmath>

#include "engine/physics/collider.h"

namespace engine::bullet {
namespace {

// Up to four boxes of one object, placed in the world, with their colliders.
struct PlacedBoxes {
    // A fifth box makes AddBox refuse, and with it the whole object, so no box is silently left
    // out.
    static constexpr int kMost = 4;
    btTransform placement[kMost];
    btVector3 half[kMost];
    Collider* collider[kMost];
    int count = 0;
};

bool AddBox(const btCollisionShape& shape, const btTransform& placement, PlacedBoxes& boxes) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE || boxes.count == PlacedBoxes::kMost) {
        return false;
    }
    int i = boxes.count++;
    boxes.placement[i] = placement;
    boxes.half[i] = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    boxes.collider[i] = static_cast<Collider*>(shape.getUserPointer());
    return true;
}

bool BoxesOf(const btCollisionObject& object, PlacedBoxes& boxes) {
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& placement = object.getWorldTransform();
    if (!shape.isCompound()) return AddBox(shape, placement, boxes);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        // A child's transform is relative to its compound, so the object's placement goes on the
        // left. A compound nested in a compound is no box and is refused too.
        if (!AddBox(*compound.getChildShape(i), placement * compound.getChildTransform(i), boxes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The separating-axis test: the two boxes' face normals and the nine crossings of their edges.
// A small slack on the rotation's magnitudes keeps nearly parallel edges from a false gap.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b,
                  const btVector3& halfB) {
    constexpr btScalar kSlack = 1e-5f;
    const btMatrix3x3& basisA = a.getBasis();
    btMatrix3x3 r = basisA.transposeTimes(b.getBasis());     // b's axes in a's frame
    // A vector times a matrix multiplies by the transpose, which projects the world offset onto
    // each of a's axes.
    btVector3 t = (b.getOrigin() - a.getOrigin()) * basisA;  // b's centre in a's frame
    btMatrix3x3 mag;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) mag[i][j] = std::abs(r[i][j]) + kSlack;
    }
    for (int i = 0; i < 3; ++i) {
        // Unrotated boxes of half extent 1 with centres 2 apart give 2 > 1 + 1.00003, which is
        // false, so touching counts; at 2.1 apart there is a gap.
        if (std::abs(t[i]) > halfA[i] + halfB.dot(mag[i])) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar alongA = halfA[0] * mag[0][j] + halfA[1] * mag[1][j] + halfA[2] * mag[2][j];
        btScalar gap = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (gap > alongA + halfB[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. It is perpendicular to both, so
            // their own extents drop out and two terms remain per box. It is not normalised, but
            // both sides of the comparison carry the same scale.
            btScalar ra = halfA[i1] * mag[i2][j] + halfA[i2] * mag[i1][j];
            btScalar rb = halfB[j1] * mag[i][j2] + halfB[j2] * mag[i][j1];
            btScalar gap = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (gap > ra + rb) return false;
        }
    }
    return true;
}

bool TouchingBoxes(const btCollisionObject& a, const btCollisionObject& b,
                   std::vector<TriggerTouch>& out) {
    PlacedBoxes first, second;
    if (!BoxesOf(a, first) || !BoxesOf(b, second)) return false;
    for (int i = 0; i < first.count; ++i) {
        for (int j = 0; j < second.count; ++j) {
            if (BoxesOverlap(first.placement[i], first.half[i], second.placement[j],
                             second.half[j])) {
                out.push_back({first.collider[i], second.collider[j]});
            }
        }
    }
    return true;
}

}  // namespace engine::bullet
