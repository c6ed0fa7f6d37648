// What the three object pools share: their fields, making the inactive copies, and handing out
// a free one. A copy is taken by activating it and given back by deactivating it; none is ever
// destroyed. Each pool says where its copies go and how it registers itself.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class ObjectPoolBase : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPoolBase>& c) {
        c.Field("objectToPool", &ObjectPoolBase::objectToPool)
            .Field("amountToPool", &ObjectPoolBase::amountToPool);
    }

    std::vector<engine::Handle<engine::GameObject>> pooledObjects;  // in creation order
    engine::AssetRef<engine::Template> objectToPool;
    int amountToPool = 0;

    engine::GameObject* GetPooledObject();  // the first inactive copy; null when all are busy

  protected:
    // Makes amountToPool inactive copies of objectToPool under parent into pooledObjects;
    // atOrigin puts each at the parent's origin, else where the template places it. A missing
    // template logs an error and makes none.
    void MakeCopies(engine::GameObject& parent, bool atOrigin);
};

}  // namespace game
