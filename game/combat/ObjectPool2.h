// An enemy pool: a fixed number of inactive copies of one template, made when the pool starts,
// each under the pool at its origin. Every enemy pool registers itself in SharedInstance5,
// which the spawners and the level results walk; a destroyed pool takes out its own entry.
// A copy is taken by activating it and given back by deactivating it; none is ever destroyed.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class ObjectPool2 : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool2>& c) {
        c.Field("objectToPool", &ObjectPool2::objectToPool)
            .Field("amountToPool", &ObjectPool2::amountToPool);
    }

    static inline std::vector<engine::Handle<ObjectPool2>> SharedInstance5;  // creation order

    std::vector<engine::Handle<engine::GameObject>> pooledObjects;  // in creation order
    engine::AssetRef<engine::Template> objectToPool;
    int amountToPool = 0;

    engine::GameObject* GetPooledObject();  // the first inactive copy; null when all are busy

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
