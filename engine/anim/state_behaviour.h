// Animation-state behaviours: game classes attached to states of an animator controller, told
// when their state is entered and left. Each animator makes its own instances from the
// controller's description, with the fields the controller gives them:
//
//   class RandomAnimation : public engine::StateBehaviour {
//   public:
//       static void Reflect(engine::RecordBuilder<RandomAnimation>& r) {
//           r.Field("parameter", &RandomAnimation::parameter).Field("count",
//           &RandomAnimation::count);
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
    // The state it is attached to, on that layer, begins / is left.
    virtual void OnStateEnter(Animator& animator, int layer) { (void)animator, (void)layer; }
    virtual void OnStateExit(Animator& animator, int layer) { (void)animator, (void)layer; }
};

// Makes an instance with the fields of a JSON object's text ("" for none); null with a reason.
using StateBehaviourFactory =
    std::function<std::unique_ptr<StateBehaviour>(std::string_view fields, std::string* error)>;

// Decodes the JSON object text into the record at target; false with a reason.
bool DecodeStateFields(std::string_view text, const std::vector<FieldInfo>& fields, void* target,
                       std::string* error);

class StateBehaviourRegistry {
  public:
    static StateBehaviourRegistry& Get();

    template <class T>
    void Register(std::string name) {  // T declares static void Reflect(RecordBuilder<T>&)
        factories_[std::move(name)] = [](std::string_view fields, std::string* error) {
            auto made = std::make_unique<T>();
            if (!fields.empty() &&
                !DecodeStateFields(fields, RecordInfoOf<T>().fields, made.get(), error)) {
                return std::unique_ptr<StateBehaviour>();
            }
            return std::unique_ptr<StateBehaviour>(std::move(made));
        };
    }
    const StateBehaviourFactory* Find(std::string_view name) const;  // null when unknown

  private:
    std::unordered_map<std::string, StateBehaviourFactory> factories_;
};

#define GRIMBLE_STATE_BEHAVIOUR(Type)                                        \
    [[maybe_unused]] static const bool grimble_state_behaviour_##Type = [] { \
        ::engine::StateBehaviourRegistry::Get().Register<Type>(#Type);       \
        return true;                                                         \
    }();

}  // namespace engine
