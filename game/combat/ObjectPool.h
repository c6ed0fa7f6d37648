// The platform builder's forward pool, and the gun's tracer and impact pools: a fixed
// number of inactive copies of one template, made when the pool starts and placed under the
// pool's ancestor four levels up (which the scene must give it), not under the pool.
// A copy is taken by activating it and given back by deactivating it; none is ever destroyed.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class ObjectPool : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool>& c) {
        c.Field("objectToPool", &ObjectPool::objectToPool)
            .Field("amountToPool", &ObjectPool::amountToPool);
    }

    static inline engine::Handle<ObjectPool> SharedInstance;  // the pool created last

    std::vector<engine::Handle<engine::GameObject>> pooledObjects;  // in creation order
    engine::AssetRef<engine::Template> objectToPool;
    int amountToPool = 0;

    engine::GameObject* GetPooledObject();  // the first inactive copy; null when all are busy

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
