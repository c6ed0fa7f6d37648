#include "game/combat/ObjectPool2.h"

#include "game/combat/PoolCopies.h"

namespace game {

GRIMBLE_COMPONENT(ObjectPool2)

void ObjectPool2::Awake() {
    SharedInstance5.push_back(this);
}

void ObjectPool2::Start() {
    pooledObjects = MakePoolCopies(objectToPool, amountToPool, gameObject(), true, *this);
}

engine::GameObject* ObjectPool2::GetPooledObject() {
    return FirstInactiveCopy(pooledObjects, amountToPool);
}

// The whole registry goes, not only this entry: a level's pools leave together, and the next
// level's pools register anew.
void ObjectPool2::OnDestroy() {
    SharedInstance5.clear();
}

}  // namespace game
