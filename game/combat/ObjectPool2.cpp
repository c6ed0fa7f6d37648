#include "game/combat/ObjectPool2.h"

namespace game {

GRIMBLE_COMPONENT(ObjectPool2)

void ObjectPool2::Awake() {
    SharedInstance5.push_back(this);
}

void ObjectPool2::Start() {
    MakeCopies(gameObject(), true);
}

// Only this pool's entry goes: the next level's pools register while the old level is still
// being unloaded, so emptying the whole registry would forget them.
void ObjectPool2::OnDestroy() {
    std::erase_if(SharedInstance5, [this](const engine::Handle<ObjectPool2>& pool) {
        return pool.Get() == this || !pool.Get();
    });
}

}  // namespace game
