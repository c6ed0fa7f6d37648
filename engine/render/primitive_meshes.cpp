#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/mesh.h"

namespace engine {

namespace {

// Collects faceted triangles and quads: each face gets its own vertices with its normal, wound
// counter-clockwise as the screen shows it from outside (in a left-handed world that is the
// winding whose cross product points inwards).
class FacetBuilder {
  public:
    explicit FacetBuilder(std::string name) { mesh_.name = std::move(name); }

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                  glm::vec3 outward) {
        glm::vec3 n = glm::cross(b - a, c - a);
        float area = glm::length(n);
        if (area < 1e-9f) return;  // the poles of a sphere make slivers of no size
        if (glm::dot(n, outward) > 0.0f) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        glm::vec3 normal = -n / area;
        auto base = static_cast<uint32_t>(mesh_.positions.size());
        for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            mesh_.positions.push_back(p);
            mesh_.normals.push_back(normal);
            mesh_.uvs.push_back(uv);
        }
        for (uint32_t i = 0; i < 3; ++i) mesh_.indices.push_back(base + i);
    }

    // Corners in order around a flat quad, sharing its four vertices; uvs (0,0), (1,0), (1,1),
    // (0,1) unless given. The normal comes from the diagonals, so a quad that closes to a point
    // at one side (the poles of a sphere) still faces the right way; its empty half is left out.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward,
              std::array<glm::vec2, 4> uv = {glm::vec2(0, 0), {1, 0}, {1, 1}, {0, 1}}) {
        glm::vec3 n = glm::cross(c - a, d - b);
        float area = glm::length(n);
        if (area < 1e-12f) return;
        bool flip = glm::dot(n, outward) > 0.0f;
        glm::vec3 normal = (flip ? n : -n) / area;
        auto base = static_cast<uint32_t>(mesh_.positions.size());
        const glm::vec3 corners[] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) {
            mesh_.positions.push_back(corners[i]);
            mesh_.normals.push_back(normal);
            mesh_.uvs.push_back(uv[static_cast<size_t>(i)]);
        }
        for (std::array<uint32_t, 3> t :
             {std::array<uint32_t, 3>{0, 1, 2}, std::array<uint32_t, 3>{0, 2, 3}}) {
            glm::vec3 p0 = corners[t[0]], p1 = corners[t[1]], p2 = corners[t[2]];
            if (glm::length(glm::cross(p1 - p0, p2 - p0)) < 1e-4f * area) continue;
            if (flip) std::swap(t[1], t[2]);
            for (uint32_t i : t) mesh_.indices.push_back(base + i);
        }
    }

    // A flat convex polygon, corners in order around it, sharing one vertex a corner: a fan
    // from the first corner takes two triangles fewer than one from the centre.
    void Polygon(const std::vector<glm::vec3>& corners, const std::vector<glm::vec2>& uv,
                 glm::vec3 outward) {
        auto base = static_cast<uint32_t>(mesh_.positions.size());
        glm::vec3 normal = glm::normalize(outward);
        for (size_t i = 0; i < corners.size(); ++i) {
            mesh_.positions.push_back(corners[i]);
            mesh_.normals.push_back(normal);
            mesh_.uvs.push_back(uv[i]);
        }
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
            glm::vec3 a = corners[0], b = corners[i], c = corners[i + 1];
            bool flip = glm::dot(glm::cross(b - a, c - a), outward) > 0.0f;
            for (uint32_t k : {0u, flip ? i + 1 : i, flip ? i : i + 1})
                mesh_.indices.push_back(base + k);
        }
    }

    Mesh Finish() {
        mesh_.RecalculateBounds();
        return std::move(mesh_);
    }

  private:
    Mesh mesh_;
};

glm::vec3 Ring(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

float Angle(int i, int segments) {
    return glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
}

// A disc of the given radius at height y, facing up or down.
void Disc(FacetBuilder& b, float radius, float y, int segments, float facing) {
    std::vector<glm::vec3> corners;
    std::vector<glm::vec2> uv;
    for (int i = 0; i < segments; ++i) {
        corners.push_back(Ring(radius, Angle(i, segments), y));
        uv.push_back(glm::vec2(corners.back().x, corners.back().z) / (2.0f * radius) + 0.5f);
    }
    b.Polygon(corners, uv, {0, facing, 0});
}

// The band of a lathe between two rings: each ring is (radius, height).
void Band(FacetBuilder& b, glm::vec2 lower, glm::vec2 upper, float v0, float v1, int segments) {
    for (int i = 0; i < segments; ++i) {
        float a0 = Angle(i, segments);
        float a1 = Angle(i + 1, segments);
        float u0 = static_cast<float>(i) / static_cast<float>(segments);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // The profile's tangent turned a quarter away from the axis.
        glm::vec3 outward = Ring(upper.y - lower.y, (a0 + a1) * 0.5f, lower.x - upper.x);
        b.Quad(Ring(lower.x, a0, lower.y), Ring(lower.x, a1, lower.y), Ring(upper.x, a1, upper.y),
               Ring(upper.x, a0, upper.y), outward,
               {glm::vec2(u0, v0), {u1, v0}, {u1, v1}, {u0, v1}});
    }
}

// A lathe through a profile of (radius, height) points from bottom to top.
void Lathe(FacetBuilder& b, const std::vector<glm::vec2>& profile, int segments) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        float v0 = static_cast<float>(i) / static_cast<float>(profile.size() - 1);
        float v1 = static_cast<float>(i + 1) / static_cast<float>(profile.size() - 1);
        Band(b, profile[i], profile[i + 1], v0, v1, segments);
    }
}

// Half a circle of radius r around (0, centerY), from the bottom pole to the top pole.
std::vector<glm::vec2> Arc(float radius, float centerY, int rings, float fromAngle, float toAngle) {
    std::vector<glm::vec2> points;
    for (int i = 0; i <= rings; ++i) {
        float t =
            fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(rings);
        points.push_back({radius * std::cos(t), centerY + radius * std::sin(t)});
    }
    return points;
}

}  // namespace

Mesh MakeBox(glm::vec3 size) {
    FacetBuilder b("Box");
    glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            glm::vec3 c = n * h;
            u *= h;
            v *= h;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return b.Finish();
}

Mesh MakeSphere(float radius, int segments, int rings) {
    FacetBuilder b("Sphere");
    Lathe(b, Arc(radius, 0.0f, std::max(rings, 2), -glm::half_pi<float>(), glm::half_pi<float>()),
          std::max(segments, 3));
    return b.Finish();
}

Mesh MakeCylinder(float radius, float height, int segments) {
    FacetBuilder b("Cylinder");
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Lathe(b, {{radius, -h}, {radius, h}}, segments);
    Disc(b, radius, h, segments, 1.0f);
    Disc(b, radius, -h, segments, -1.0f);
    return b.Finish();
}

Mesh MakeCapsule(float radius, float height, int segments, int capRings) {
    FacetBuilder b("Capsule");
    float straight = std::max(height * 0.5f - radius, 0.0f);
    capRings = std::max(capRings, 1);
    std::vector<glm::vec2> profile = Arc(radius, -straight, capRings, -glm::half_pi<float>(), 0.0f);
    std::vector<glm::vec2> top = Arc(radius, straight, capRings, 0.0f, glm::half_pi<float>());
    profile.insert(profile.end(), top.begin(), top.end());
    Lathe(b, profile, std::max(segments, 3));
    return b.Finish();
}

Mesh MakePlane(glm::vec2 size, int divisions) {
    FacetBuilder b("Plane");
    divisions = std::max(divisions, 1);
    glm::vec2 step = size / static_cast<float>(divisions);
    glm::vec2 origin = -size * 0.5f;
    for (int i = 0; i < divisions; ++i) {
        for (int j = 0; j < divisions; ++j) {
            glm::vec2 p0 = origin + step * glm::vec2(i, j);
            glm::vec2 p1 = p0 + step;
            glm::vec2 t0 = glm::vec2(i, j) / static_cast<float>(divisions);
            glm::vec2 t1 = glm::vec2(i + 1, j + 1) / static_cast<float>(divisions);
            b.Quad({p0.x, 0, p0.y}, {p1.x, 0, p0.y}, {p1.x, 0, p1.y}, {p0.x, 0, p1.y}, {0, 1, 0},
                   {t0, {t1.x, t0.y}, t1, {t0.x, t1.y}});
        }
    }
    return b.Finish();
}

Mesh MakeCone(float radius, float height, int segments) {
    FacetBuilder b("Cone");
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Lathe(b, {{radius, -h}, {0.0f, h}}, segments);
    Disc(b, radius, -h, segments, -1.0f);
    return b.Finish();
}

namespace {

// A shape with a coarser stand-in for when it is small on the screen.
std::shared_ptr<const Mesh> WithCoarse(Mesh fine, std::shared_ptr<const Mesh> coarse,
                                       float belowPixels) {
    fine.coarse = std::move(coarse);
    fine.coarseBelowPixels = belowPixels;
    return std::make_shared<const Mesh>(std::move(fine));
}

// Three levels: full detail, a coarse one under 24 pixels and a bare one under 8, where
// only the outline shows and every triangle still costs the software rasteriser its setup.
std::shared_ptr<const Mesh> Detailed(Mesh fine, Mesh coarse, Mesh bare) {
    auto bareMesh = std::make_shared<const Mesh>(std::move(bare));
    return WithCoarse(std::move(fine), WithCoarse(std::move(coarse), bareMesh, 8.0f), 24.0f);
}

}  // namespace

std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveShape shape) {
    static const std::array<std::shared_ptr<const Mesh>, 7> meshes = {
        nullptr,
        std::make_shared<const Mesh>(MakeBox(glm::vec3(1.0f))),
        Detailed(MakeSphere(0.5f, 12, 8), MakeSphere(0.5f, 6, 4), MakeSphere(0.5f, 4, 3)),
        Detailed(MakeCylinder(0.5f, 2.0f, 12), MakeCylinder(0.5f, 2.0f, 6),
                 MakeCylinder(0.5f, 2.0f, 4)),
        Detailed(MakeCapsule(0.5f, 2.0f, 12, 3), MakeCapsule(0.5f, 2.0f, 6, 1),
                 MakeCapsule(0.5f, 2.0f, 4, 1)),
        std::make_shared<const Mesh>(MakePlane(glm::vec2(10.0f), 1)),
        Detailed(MakeCone(0.5f, 1.0f, 12), MakeCone(0.5f, 1.0f, 6), MakeCone(0.5f, 1.0f, 4)),
    };
    return meshes[static_cast<size_t>(shape)];
}

}  // namespace engine
