/*
 * Each tick looks for coins around the runner and adds new ones to the collider's magnetCoins,
 * which is also the record of coins already caught.
 */
#include "game/content/CoinMagnet.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "game/content/Coin.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(CoinMagnet)

void CoinMagnet::Tick(CharacterInputController& c) {
    Consumable::Tick(c);
    CharacterCollider* collider = c.characterCollider.Get();
    if (!collider) return;
    const engine::Transform& node = collider->transform();
    // Half extents of 20, 1 and 1 make a box of 40 by 2 by 2, turned with the collider.
    std::vector<engine::Collider*> found =
        engine::Physics::OverlapBox(node.position(), k_HalfExtentsBox, node.rotation(),
                                    1u << CharacterCollider::k_CoinsLayer, k_MaxCoins);
    for (engine::Collider* hit : found) {
        engine::GameObject& object = hit->gameObject();
        Coin* coin = object.GetComponent<Coin>();
        if (!coin || coin->isPremium) continue;
        engine::Handle<engine::GameObject> handle(&object);
        // A coin can stay in the box for several frames; without this check it would be listed
        // again in each.
        if (std::find(collider->magnetCoins.begin(), collider->magnetCoins.end(), handle) !=
            collider->magnetCoins.end())
            continue;
        object.SetParent(&c.gameObject(), true);
        collider->magnetCoins.push_back(handle);
    }
}

}  // namespace game
