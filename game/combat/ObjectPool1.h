// The platform builder's left pool: a fixed number of inactive copies of one template,
// made when the pool starts and placed under the pool itself.
// A copy is taken by activating it and given back by deactivating it; none is ever destroyed.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class ObjectPool1 : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool1>& c) {
        c.Field("objectToPool", &ObjectPool1::objectToPool)
            .Field("amountToPool", &ObjectPool1::amountToPool);
    }

    static inline engine::Handle<ObjectPool1> SharedInstance;  // the pool created last

    std::vector<engine::Handle<engine::GameObject>> pooledObjects;  // in creation order
    engine::AssetRef<engine::Template> objectToPool;
    int amountToPool = 0;

    engine::GameObject* GetPooledObject();  // the first inactive copy; null when all are busy

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
