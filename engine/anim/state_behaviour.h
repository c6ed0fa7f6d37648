// Animation-state behaviours: game classes attached to states of an animator controller, told
// when their state is entered and left. Each animator makes its own instances from the
// controller's description, with the fields the controller gives them:
//
//   class RandomAnimation : public engine::StateBehaviour {
//   public:
//       static void Reflect(engine::RecordBuilder<RandomAnimation>& r) {
//           r.Field("parameter", &RandomAnimation::parameter).Field("count", &RandomAnimation::count);
//       }
//       void OnStateEnter(engine::Animator& animator, int layer) override;
//       std::string parameter;
//       int count = 1;
//   };
//   GRIMBLE_STATE_BEHAVIOUR(RandomAnimation)   // in the .cpp
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/reflection.h"

namespace engine {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, int layer) { (void)animator, (void)layer; }
    virtual void OnStateExit(Animator& animator, int layer) { (void)animator, (void)layer; }
};

using StateBehaviourFactory =
    std::function<std::unique_ptr<StateBehaviour>(const Json& fields, std::string* error)>;

class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Get();

    template <class T>
    void Register(std::string name) {  // T declares static void Reflect(RecordBuilder<T>&)
        factories_[std::move(name)] = [](const Json& fields, std::string* error) {
            auto made = std::make_unique<T>();
            DecodeContext ctx(nullptr);
            if (!fields.is_null() && !DecodeFields(fields, RecordInfoOf<T>().fields, made.get(), ctx)) {
                *error = ctx.error;
                return std::unique_ptr<StateBehaviour>();
            }
            return std::unique_ptr<StateBehaviour>(std::move(made));
        };
    }
    const StateBehaviourFactory* Find(std::string_view name) const;  // null when unknown

private:
    std::unordered_map<std::string, StateBehaviourFactory> factories_;
};

#define GRIMBLE_STATE_BEHAVIOUR(Type)                                                   \
    [[maybe_unused]] static const bool grimble_state_behaviour_##Type = [] {             \
        ::engine::StateBehaviourRegistry::Get().Register<Type>(#Type);                  \
        return true;                                                                    \
    }();

}  // namespace engine
