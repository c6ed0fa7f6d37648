/*
 * Holds what an object shows and keeps the enabled renderers in per-type active sets. Each
 * component has a reflected asset field and a private override set from code, and its shared
 * getter prefers the override. OnEnable and OnDisable keep the sets in step with the components.
 */
#include "engine/render/renderers.h"

#include "engine/render/active_set.h"

GRIMBLE_ENUM(engine::PrimitiveShape, {"None", engine::PrimitiveShape::None},
             {"Box", engine::PrimitiveShape::Box}, {"Sphere", engine::PrimitiveShape::Sphere},
             {"Cylinder", engine::PrimitiveShape::Cylinder},
             {"Capsule", engine::PrimitiveShape::Capsule}, {"Plane", engine::PrimitiveShape::Plane},
             {"Cone", engine::PrimitiveShape::Cone})

namespace engine {

void MeshFilter::Reflect(ClassBuilder<MeshFilter>& c) {
    c.Field("shape", &MeshFilter::shape).Field("mesh", &MeshFilter::mesh);
}
GRIMBLE_COMPONENT(MeshFilter)

const Mesh* MeshFilter::sharedMesh() const {
    // The order is override, asset, shape. The caller gets a plain pointer without ownership, so a
    // later SetMesh may free the mesh behind it.
    if (override_) return override_.get();
    if (mesh) return mesh.Get();
    return GetPrimitiveMesh(shape).get();
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> m) {
    override_ = std::move(m);
}

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.Field("material", &MeshRenderer::material).Field("color", &MeshRenderer::color);
}
GRIMBLE_COMPONENT(MeshRenderer)

MeshRenderer::~MeshRenderer() {
    // Repeats OnDisable's removal so that the set cannot keep a pointer to a destroyed renderer.
    ActiveSet<MeshRenderer>::Remove(this);
}
void MeshRenderer::OnEnable() {
    ActiveSet<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    ActiveSet<MeshRenderer>::Remove(this);
}

const Material& MeshRenderer::sharedMaterial() const {
    if (override_) return *override_;
    // Falls back to the default material, so callers have one to draw with even when neither
    // override nor asset is set.
    return material ? *material : *DefaultMaterial();
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> m) {
    override_ = std::move(m);
}

void MeshRenderer::CopyMaterialFrom(const MeshRenderer& other) {
    material = other.material;
    // The override is shared, not cloned; a null one is copied too, which clears any this renderer
    // had.
    override_ = other.override_;
    color = other.color;
}

void ModelRenderer::Reflect(ClassBuilder<ModelRenderer>& c) {
    c.Field("model", &ModelRenderer::model).Field("color", &ModelRenderer::color);
}
GRIMBLE_COMPONENT(ModelRenderer)

ModelRenderer::~ModelRenderer() {
    ActiveSet<ModelRenderer>::Remove(this);
}
void ModelRenderer::OnEnable() {
    ActiveSet<ModelRenderer>::Add(this);
}
void ModelRenderer::OnDisable() {
    ActiveSet<ModelRenderer>::Remove(this);
}

const Model* ModelRenderer::sharedModel() const {
    return override_ ? override_.get() : model.Get();
}
void ModelRenderer::SetModel(std::shared_ptr<const Model> m) {
    override_ = std::move(m);
}

void SetRendererLayerRecursive(GameObject& root, int layer) {
    if (root.GetComponent<MeshRenderer>() || root.GetComponent<ModelRenderer>())
        root.SetLayer(layer);
    // Children are visited even when root has no renderer and so kept its own layer.
    for (int i = 0; i < root.childCount(); ++i) SetRendererLayerRecursive(*root.GetChild(i), layer);
}

}  // namespace engine
