// The components that put meshes on the screen. An object is drawn by a camera whose culling
// mask holds the object's layer (GameObject::layer, "the render layer"), while the renderer
// is enabled and its object active.
//
//   MeshFilter     which mesh: a primitive shape or a "mesh" asset, or one set from code
//   MeshRenderer   draws its object's MeshFilter with a material and a tint
//   ModelRenderer  draws a "model" asset: every part at its place under the object
#pragma once

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/render/model.h"

namespace engine {

class MeshFilter : public Component {
  public:
    static void Reflect(ClassBuilder<MeshFilter>& c);

    PrimitiveShape shape = PrimitiveShape::None;
    AssetRef<Mesh> mesh;  // wins over shape when set

    const Mesh* sharedMesh() const;  // the one set from code, the asset, or the shape; or null
    void SetMesh(std::shared_ptr<const Mesh> mesh);  // from code; null goes back to the fields

  private:
    std::shared_ptr<const Mesh> override_;
};

class MeshRenderer : public Behaviour {
  public:
    static void Reflect(ClassBuilder<MeshRenderer>& c);
    ~MeshRenderer() override;

    AssetRef<Material> material;   // null: plain white
    Color color = Color::White();  // multiplies the material's colour

    const Material& sharedMaterial() const;                      // the asset, or the default white
    void SetMaterial(std::shared_ptr<const Material> material);  // from code; null: the field
    void CopyMaterialFrom(const MeshRenderer& other);  // its field, its override and its tint

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<const Material> override_;
};

class ModelRenderer : public Behaviour {
  public:
    static void Reflect(ClassBuilder<ModelRenderer>& c);
    ~ModelRenderer() override;

    AssetRef<Model> model;
    Color color = Color::White();  // multiplies every part's colour

    const Model* sharedModel() const;                   // null when none is set
    void SetModel(std::shared_ptr<const Model> model);  // from code; null: the field

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<const Model> override_;
};

// Moves every object under root that has a renderer, root and inactive ones included, to layer.
void SetRendererLayerRecursive(GameObject& root, int layer);

}  // namespace engine
