// The platform builder's forward pool, and the gun's tracer and impact pools: a fixed
// number of inactive copies of one template, made when the pool starts and placed under the
// pool's ancestor four levels up (which the scene must give it), not under the pool.
#pragma once

#include "game/combat/ObjectPoolBase.h"

namespace game {

class ObjectPool : public ObjectPoolBase {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool>& c) { c.Inherit<ObjectPoolBase>(); }

    static inline engine::Handle<ObjectPool> SharedInstance;  // the pool created last

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
