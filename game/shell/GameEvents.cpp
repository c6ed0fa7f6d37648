/*
 * Subscribing, unsubscribing and clearing all go through Change, which replaces the whole list;
 * Raise walks the list it loaded, so listeners may subscribe or unsubscribe while it runs.
 */
#include "game/shell/GameEvents.h"

namespace game {

GameEvent GameEvents::OnGamestart;
GameEvent GameEvents::OnGameRestart;
GameEvent GameEvents::OnGameOver;

GameEvent::GameEvent() : listeners_(std::make_shared<const List>()) {}

void GameEvent::Change(const std::function<List(const List&)>& edit) {
    std::shared_ptr<const List> current = listeners_.load();
    std::shared_ptr<const List> next;
    do {
        // A failed swap reloads current, and edit runs again on the newer list, so edit must be
        // repeatable; Add therefore copies its listener instead of moving it.
        next = std::make_shared<const List>(edit(*current));
    } while (!listeners_.compare_exchange_weak(current, next));
}

void GameEvent::Add(Listener listener) {
    Change([&listener](const List& list) {
        List copy = list;
        copy.push_back(listener);
        return copy;
    });
}

void GameEvent::Remove(engine::ObjectId subscriber, const MethodKey& method) {
    Change([&](const List& list) {
        List copy = list;
        for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
            if (it->subscriber == subscriber && it->method == method) {
                // base() of a reverse iterator points one past its element, hence std::next: in
                // {A, B, A} removing A erases index 2 and leaves {A, B}.
                copy.erase(std::next(it).base());
                break;
            }
        }
        return copy;
    });
}

void GameEvent::Raise() {
    std::shared_ptr<const List> snapshot = listeners_.load();
    bool sawDead = false;
    for (const Listener& listener : *snapshot) {
        if (engine::ObjectTable::Find(listener.subscriber)) {
            listener.call();
        } else {
            sawDead = true;
        }
    }
    if (sawDead) {
        // Filters the current list, not the snapshot, so a listener added during this raise is
        // kept.
        Change([](const List& list) {
            List alive;
            for (const Listener& l : list) {
                if (engine::ObjectTable::Find(l.subscriber)) alive.push_back(l);
            }
            return alive;
        });
    }
}

int GameEvent::listenerCount() const {
    return static_cast<int>(listeners_.load()->size());
}

void GameEvent::RemoveAllListeners() {
    Change([](const List&) { return List{}; });
}

}  // namespace game
