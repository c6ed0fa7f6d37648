// An enemy pool: a fixed number of inactive copies of one template, made when the pool starts,
// each under the pool at its origin. Every enemy pool registers itself in SharedInstance5,
// which the spawners and the level results walk; a destroyed pool takes out its own entry.
#pragma once

#include <vector>

#include "game/combat/ObjectPoolBase.h"

namespace game {

class ObjectPool2 : public ObjectPoolBase {
  public:
    static void Reflect(engine::ClassBuilder<ObjectPool2>& c) { c.Inherit<ObjectPoolBase>(); }

    static inline std::vector<engine::Handle<ObjectPool2>> SharedInstance5;  // creation order

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
