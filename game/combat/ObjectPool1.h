// The platform builder's left pool: a fixed number of inactive copies of one template,
// made when the pool starts and placed under the pool itself.
#pragma once

#include "game/combat/ObjectPoolBase.h"

namespace game {

class ObjectPool1 : public ObjectPoolBase {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool1>& c) { c.Inherit<ObjectPoolBase>(); }

    static inline engine::Handle<ObjectPool1> SharedInstance;  // the pool created last

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
