#include "engine/render/frame_plan.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>

#include "engine/render/active_set.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/render/shader_globals.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

bool Drawable(const Behaviour& b) {
    return b.isActiveAndEnabled() && !b.isMarkedForDestroy();
}

Bounds WorldBounds(const Bounds& local, const glm::mat4& m) {
    glm::vec3 center = glm::vec3(m * glm::vec4(local.center(), 1.0f));
    glm::vec3 e = local.extents();
    glm::vec3 extent = glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y +
                       glm::abs(glm::vec3(m[2])) * e.z;
    return {center - extent, center + extent};
}

glm::vec4 Rgba(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Collects a camera's instances into batches keyed by mesh, material and blending.
class Batcher {
  public:
    Batcher(const Camera& camera, CameraPass& pass, float curve)
        : viewProjection_(pass.projection * pass.view),
          pass_(pass),
          curve_(curve),
          mask_(camera.cullingMask),
          pixelsPerUnit_(pass.projection[1][1] * 0.5f * static_cast<float>(camera.pixelSize().y)) {}

    bool Wants(const GameObject& object) const { return (mask_ >> object.layer()) & 1u; }

    void Add(const Mesh* mesh, const Material& material, const glm::mat4& model, Color tint) {
        if (!mesh || mesh->indices.empty()) return;
        Bounds world = WorldBounds(mesh->bounds, model);
        if (!BoxInView(viewProjection_, world, pass_.position, curve_)) {
            ++pass_.culled;
            return;
        }
        float pixels = PixelHeight(world);
        while (mesh->coarse && pixels < mesh->coarseBelowPixels) mesh = mesh->coarse.get();
        glm::vec4 t = Rgba(tint);
        bool transparent = material.color.a * t.a < 1.0f;
        auto [it, added] = index_.try_emplace(Key{mesh, &material, transparent}, batches_.size());
        if (added) batches_.push_back({mesh, &material, transparent, {}});
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        batches_[it->second].instances.push_back({model, normal, t});
        ++pass_.visible;
    }

    // Solid batches go front to back, near pieces first, so the rasteriser's early depth test
    // throws away what they hide before shading it; blended ones keep their order.
    void Finish() {
        auto solidEnd = std::stable_partition(batches_.begin(), batches_.end(),
                                              [](const MeshBatch& b) { return !b.transparent; });
        std::vector<std::pair<float, size_t>> nearest;
        for (auto it = batches_.begin(); it != solidEnd; ++it) {
            SortNearFirst(it->instances);
            nearest.emplace_back(ViewDepth(it->instances.front()), nearest.size());
        }
        std::sort(nearest.begin(), nearest.end());
        std::vector<MeshBatch> ordered;
        ordered.reserve(batches_.size());
        for (const auto& [depth, index] : nearest) ordered.push_back(std::move(batches_[index]));
        std::move(solidEnd, batches_.end(), std::back_inserter(ordered));
        pass_.batches = std::move(ordered);
    }

  private:
    using Key = std::tuple<const Mesh*, const Material*, bool>;

    // About how many pixels tall a box of this size shows at its distance: its longest side,
    // as a sphere of diameter 1 shows 1 tall, not the diagonal of its box.
    float PixelHeight(const Bounds& world) const {
        float distance = glm::distance(world.center(), pass_.position);
        glm::vec3 e = world.extents();
        float size = 2.0f * std::max({e.x, e.y, e.z});
        return distance > 1e-4f ? size / distance * pixelsPerUnit_ : 1e9f;
    }

    // How far ahead of the camera an instance's origin lies: the camera looks along its +z.
    float ViewDepth(const InstanceData& instance) const {
        return (pass_.view * instance.model[3]).z;
    }

    void SortNearFirst(std::vector<InstanceData>& instances) const {
        std::vector<std::pair<float, size_t>> order;
        order.reserve(instances.size());
        for (size_t i = 0; i < instances.size(); ++i)
            order.emplace_back(ViewDepth(instances[i]), i);
        std::sort(order.begin(), order.end());  // the index breaks ties: the order is stable
        std::vector<InstanceData> sorted;
        sorted.reserve(instances.size());
        for (const auto& [depth, index] : order) sorted.push_back(instances[index]);
        instances = std::move(sorted);
    }

    glm::mat4 viewProjection_;
    CameraPass& pass_;
    float curve_;
    uint32_t mask_;
    float pixelsPerUnit_;  // screen pixels a unit spans at distance 1
    std::map<Key, size_t> index_;
    std::vector<MeshBatch> batches_;
};

// Particles and trails of the camera's layers, one batch for each blending and shape.
std::vector<EffectBatch> EffectsOf(const Camera& camera) {
    uint32_t mask = camera.cullingMask;
    EffectView view{camera.transform().position(), camera.transform().right(),
                    camera.transform().up()};
    std::array<EffectBatch, 4> batches;
    auto slot = [&](EffectBlend blend, bool round) -> EffectBatch& {
        EffectBatch& b = batches[static_cast<size_t>(blend) * 2 + (round ? 1 : 0)];
        b.blend = blend;
        b.round = round;
        return b;
    };
    for (const ParticleSystem* p : ActiveSet<ParticleSystem>::Items()) {
        if (Drawable(*p) && ((mask >> p->gameObject().layer()) & 1u))
            p->AppendBillboards(view, slot(p->blend, true));
    }
    for (const TrailRenderer* t : ActiveSet<TrailRenderer>::Items()) {
        if (Drawable(*t) && ((mask >> t->gameObject().layer()) & 1u))
            t->AppendRibbon(view, slot(t->blend, false));
    }
    std::vector<EffectBatch> out;
    for (EffectBatch& b : batches) {
        if (!b.indices.empty()) out.push_back(std::move(b));
    }
    return out;
}

CameraPass PassOf(const Camera& camera, float curve) {
    CameraPass pass;
    pass.camera = &camera;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.position = camera.transform().position();
    pass.clear = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.fogColor = camera.fogColor;
    pass.fogStart = camera.fogStart;
    pass.fogEnd = camera.fogEnd;
    Batcher batcher(camera, pass, curve);
    for (MeshRenderer* r : ActiveSet<MeshRenderer>::Items()) {
        if (!Drawable(*r) || !batcher.Wants(r->gameObject())) continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter) continue;
        batcher.Add(filter->sharedMesh(), r->sharedMaterial(), r->transform().localToWorld(),
                    r->color);
    }
    for (ModelRenderer* r : ActiveSet<ModelRenderer>::Items()) {
        const Model* model = r->sharedModel();
        if (!Drawable(*r) || !model || !batcher.Wants(r->gameObject())) continue;
        const glm::mat4& world = r->transform().localToWorld();
        for (const ModelPart& part : model->parts) {
            batcher.Add(part.mesh.get(), *part.material, world * part.localMatrix, r->color);
        }
    }
    batcher.Finish();
    pass.effects = EffectsOf(camera);
    return pass;
}

}  // namespace

bool BoxInView(const glm::mat4& viewProjection, const Bounds& world, glm::vec3 cameraPosition,
               float curveStrength) {
    Bounds b = world;
    if (curveStrength != 0.0f) {
        // The bend moves a point by at most the bend of the box's farthest ground corner.
        glm::vec2 far = glm::max(
            glm::abs(glm::vec2(b.min.x, b.min.z) - glm::vec2(cameraPosition.x, cameraPosition.z)),
            glm::abs(glm::vec2(b.max.x, b.max.z) - glm::vec2(cameraPosition.x, cameraPosition.z)));
        float drop = curveStrength * glm::dot(far, far);
        (drop > 0.0f ? b.min.y : b.max.y) -= drop;
    }
    std::array<glm::vec4, 8> clip;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                         (i & 4) ? b.max.z : b.min.z);
        clip[static_cast<size_t>(i)] = viewProjection * glm::vec4(corner, 1.0f);
    }
    // Outside when every corner lies beyond the same clip plane.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = std::all_of(clip.begin(), clip.end(),
                                      [&](const glm::vec4& c) { return side * c[axis] > c.w; });
            if (allOut) return false;
        }
    }
    return true;
}

FramePlan BuildFramePlan(glm::ivec2 screen) {
    FramePlan plan;
    plan.screen = screen;
    plan.curveStrength = Shader::GetGlobalFloat(kCurveStrength);
    plan.blinkingValue = Shader::GetGlobalFloat(kBlinkingValue);
    plan.lights = GatherLights();
    std::vector<Camera*> cameras;
    for (Camera* c : ActiveSet<Camera>::Items()) {
        if (Drawable(*c)) cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* c : cameras) plan.passes.push_back(PassOf(*c, plan.curveStrength));
    return plan;
}

}  // namespace engine
