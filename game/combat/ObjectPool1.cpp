#include "game/combat/ObjectPool1.h"

#include "game/combat/PoolCopies.h"

namespace game {

GRIMBLE_COMPONENT(ObjectPool1)

void ObjectPool1::Awake() {
    SharedInstance = this;
}

void ObjectPool1::Start() {
    pooledObjects = MakePoolCopies(objectToPool, amountToPool, gameObject(), false, *this);
}

engine::GameObject* ObjectPool1::GetPooledObject() {
    return FirstInactiveCopy(pooledObjects, amountToPool);
}

}  // namespace game
