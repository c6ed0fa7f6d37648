#include "engine/render/frame_plan.h"

#include <algorithm>
#include <array>
#include <iterator>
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

// The planner's working lists, kept from frame to frame for their capacity. The engine plans
// on the main thread only, one frame at a time.
struct Scratch {
    std::vector<MeshBatch> spareBatches;  // emptied batches whose instance lists wait for reuse
    std::vector<EffectBatch> spareEffects;
    std::vector<MeshBatch> ordered;
    std::vector<std::pair<float, size_t>> nearest, order;
    std::vector<InstanceData> sorted;
    std::vector<Camera*> cameras;
    struct Slot {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        bool transparent = false;
        uint32_t batch = 0;
        uint32_t stamp = 0;  // the slot is in use when this is the current pass's stamp
    };
    std::vector<Slot> slots;  // open addressing, a power of two long
    uint32_t stamp = 0;
};

Scratch& Scratches() {
    static Scratch scratch;
    return scratch;
}

// Collects a camera's instances into batches keyed by mesh, material and blending.
class Batcher {
  public:
    Batcher(const Camera& camera, CameraPass& pass, float curve)
        : viewProjection_(pass.projection * pass.view),
          pass_(pass),
          curve_(curve),
          mask_(camera.cullingMask),
          pixelsPerUnit_(pass.projection[1][1] * 0.5f * static_cast<float>(camera.pixelSize().y)),
          scratch_(Scratches()) {
        ++scratch_.stamp;
        if (scratch_.slots.empty()) scratch_.slots.resize(256);
    }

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
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        pass_.batches[BatchOf(mesh, &material, transparent)].instances.push_back(
            {model, normal, t});
        ++pass_.visible;
    }

    // Solid batches go front to back, near pieces first, so the rasteriser's early depth test
    // throws away what they hide before shading it; blended ones keep their order.
    void Finish() {
        std::vector<MeshBatch>& batches = pass_.batches;
        std::vector<std::pair<float, size_t>>& nearest = scratch_.nearest;
        nearest.clear();
        for (size_t i = 0; i < batches.size(); ++i) {
            if (batches[i].transparent) continue;
            SortNearFirst(batches[i].instances);
            nearest.emplace_back(ViewDepth(batches[i].instances.front()), i);
        }
        std::sort(nearest.begin(), nearest.end());  // the index breaks ties: the order is stable
        std::vector<MeshBatch>& ordered = scratch_.ordered;
        ordered.clear();
        for (const auto& [depth, index] : nearest) ordered.push_back(std::move(batches[index]));
        for (MeshBatch& b : batches) {
            if (b.transparent) ordered.push_back(std::move(b));
        }
        batches.clear();
        std::move(ordered.begin(), ordered.end(), std::back_inserter(batches));
        ordered.clear();
    }

  private:
    // The batch of a mesh, material and blending in this pass, made when it is the first.
    size_t BatchOf(const Mesh* mesh, const Material* material, bool transparent) {
        std::vector<Scratch::Slot>& slots = scratch_.slots;
        if (pass_.batches.size() * 2 >= slots.size()) Regrow();
        size_t mask = slots.size() - 1;
        size_t h =
            (reinterpret_cast<uintptr_t>(mesh) * 31 + reinterpret_cast<uintptr_t>(material)) * 2 +
            (transparent ? 1 : 0);
        for (size_t i = (h ^ (h >> 17)) & mask;; i = (i + 1) & mask) {
            Scratch::Slot& slot = slots[i];
            if (slot.stamp != scratch_.stamp) {
                slot = {mesh, material, transparent, static_cast<uint32_t>(pass_.batches.size()),
                        scratch_.stamp};
                NewBatch(mesh, material, transparent);
                return slot.batch;
            }
            if (slot.mesh == mesh && slot.material == material && slot.transparent == transparent)
                return slot.batch;
        }
    }

    // Twice the slots, the batches so far filed again.
    void Regrow() {
        std::vector<Scratch::Slot>& slots = scratch_.slots;
        slots.assign(slots.size() * 2, {});
        ++scratch_.stamp;
        size_t mask = slots.size() - 1;
        for (size_t b = 0; b < pass_.batches.size(); ++b) {
            const MeshBatch& batch = pass_.batches[b];
            size_t h = (reinterpret_cast<uintptr_t>(batch.mesh) * 31 +
                        reinterpret_cast<uintptr_t>(batch.material)) *
                           2 +
                       (batch.transparent ? 1 : 0);
            size_t i = (h ^ (h >> 17)) & mask;
            while (slots[i].stamp == scratch_.stamp) i = (i + 1) & mask;
            slots[i] = {batch.mesh, batch.material, batch.transparent, static_cast<uint32_t>(b),
                        scratch_.stamp};
        }
    }

    // A batch from the last frame's, the one of the same mesh and material when there is one, so
    // its instance list already has the room it needs.
    void NewBatch(const Mesh* mesh, const Material* material, bool transparent) {
        std::vector<MeshBatch>& spare = scratch_.spareBatches;
        if (spare.empty()) {
            pass_.batches.push_back({mesh, material, transparent, {}});
            return;
        }
        auto same = std::find_if(spare.rbegin(), spare.rend(), [&](const MeshBatch& b) {
            return b.mesh == mesh && b.material == material && b.transparent == transparent;
        });
        if (same != spare.rend()) std::swap(*same, spare.back());
        pass_.batches.push_back(std::move(spare.back()));
        spare.pop_back();
        MeshBatch& b = pass_.batches.back();
        b.mesh = mesh;
        b.material = material;
        b.transparent = transparent;
        b.instances.clear();
    }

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
        std::vector<std::pair<float, size_t>>& order = scratch_.order;
        order.clear();
        for (size_t i = 0; i < instances.size(); ++i)
            order.emplace_back(ViewDepth(instances[i]), i);
        std::sort(order.begin(), order.end());  // the index breaks ties: the order is stable
        std::vector<InstanceData>& sorted = scratch_.sorted;
        sorted.clear();
        for (const auto& [depth, index] : order) sorted.push_back(instances[index]);
        std::copy(sorted.begin(), sorted.end(), instances.begin());
    }

    glm::mat4 viewProjection_;
    CameraPass& pass_;
    float curve_;
    uint32_t mask_;
    float pixelsPerUnit_;  // screen pixels a unit spans at distance 1
    Scratch& scratch_;
};

// Particles and trails of the camera's layers, one batch for each blending and shape, into
// out (emptied first; its batches' buffers are used again).
void EffectsOf(const Camera& camera, std::vector<EffectBatch>& out) {
    uint32_t mask = camera.cullingMask;
    EffectView view{camera.transform().position(), camera.transform().right(),
                    camera.transform().up()};
    std::vector<EffectBatch>& spare = Scratches().spareEffects;
    for (EffectBatch& b : out) spare.push_back(std::move(b));
    out.clear();
    std::array<EffectBatch, 4> batches;
    for (EffectBatch& b : batches) {
        if (spare.empty()) break;
        b = std::move(spare.back());
        spare.pop_back();
        b.vertices.clear();
        b.indices.clear();
    }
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
    for (EffectBatch& b : batches) {
        if (!b.indices.empty()) {
            out.push_back(std::move(b));
        } else {
            spare.push_back(std::move(b));
        }
    }
}

// The pass of a camera, into pass: its batches of the last frame wait in the spares for reuse.
void PassOf(const Camera& camera, float curve, CameraPass& pass) {
    std::vector<MeshBatch>& spare = Scratches().spareBatches;
    for (MeshBatch& b : pass.batches) spare.push_back(std::move(b));
    pass.batches.clear();
    pass.visible = 0;
    pass.culled = 0;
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
    EffectsOf(camera, pass.effects);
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
    BuildFramePlan(screen, plan);
    return plan;
}

void BuildFramePlan(glm::ivec2 screen, FramePlan& plan) {
    plan.screen = screen;
    plan.curveStrength = Shader::GetGlobalFloat(kCurveStrength);
    plan.blinkingValue = Shader::GetGlobalFloat(kBlinkingValue);
    GatherLights(plan.lights);
    std::vector<Camera*>& cameras = Scratches().cameras;
    cameras.clear();
    for (Camera* c : ActiveSet<Camera>::Items()) {
        if (Drawable(*c)) cameras.push_back(c);
    }
    // Insertion, as stable as a stable sort but without the buffer one takes from the heap.
    for (size_t i = 1; i < cameras.size(); ++i) {
        for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) {
            std::swap(cameras[j], cameras[j - 1]);
        }
    }
    if (plan.passes.size() > cameras.size()) {
        std::vector<MeshBatch>& spare = Scratches().spareBatches;
        for (size_t i = cameras.size(); i < plan.passes.size(); ++i) {
            for (MeshBatch& b : plan.passes[i].batches) spare.push_back(std::move(b));
        }
    }
    plan.passes.resize(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i) {
        PassOf(*cameras[i], plan.curveStrength, plan.passes[i]);
    }
}

}  // namespace engine
