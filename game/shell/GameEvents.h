// The three global game events: game started, game restarted, game over. The vehicle, the
// run states, the level flow controller and the character collider tell one another
// through them without holding references.
//
// Each listener is an operation of a subscriber object, bound to that object's handle: a
// listener whose object was destroyed is never called, and is dropped at the next raise.
// A raise calls the listeners of a snapshot of the list, in the order of subscription;
// a listener added or removed during a raise takes effect from the next raise. The list is
// immutable and every change swaps in a new one with a compare-and-swap.
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

namespace game {

class GameEvent {
  public:
    GameEvent();

    // Subscribes subscriber->method; adding the same pair twice makes it run twice.
    template <class T>
    void AddListener(T* subscriber, void (T::*method)()) {
        engine::Handle<T> handle(subscriber);
        Add(Listener{subscriber->id(), KeyOf(method), [handle, method] {
                         if (T* t = handle.Get()) (t->*method)();
                     }});
    }

    // Removes the latest subscription of subscriber->method; nothing when there is none.
    template <class T>
    void RemoveListener(T* subscriber, void (T::*method)()) {
        Remove(subscriber->id(), KeyOf(method));
    }

    void Raise();               // calls every listener whose object still exists
    int listenerCount() const;  // dead listeners count until the next raise drops them
    void RemoveAllListeners();

  private:
    struct MethodKey {
        std::type_index type = typeid(void);
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};
        friend bool operator==(const MethodKey&, const MethodKey&) = default;
    };
    struct Listener {
        engine::ObjectId subscriber;
        MethodKey method;
        std::function<void()> call;
    };
    using List = std::vector<Listener>;

    template <class T>
    static MethodKey KeyOf(void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(MethodKey::bytes));
        MethodKey key{typeid(T), {}};
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        return key;
    }

    void Add(Listener listener);
    void Remove(engine::ObjectId subscriber, const MethodKey& method);
    void Change(const std::function<List(const List&)>& edit);

    std::atomic<std::shared_ptr<const List>> listeners_;
};

class GameEvents {
  public:
    static GameEvent OnGamestart;    // a run starts again after a game over
    static GameEvent OnGameRestart;  // the level is to be restarted
    static GameEvent OnGameOver;     // the vehicle has died

    static void StartGame() { OnGamestart.Raise(); }
    static void RestartGame() { OnGameRestart.Raise(); }
    static void GameOver() { OnGameOver.Raise(); }
};

}  // namespace game
