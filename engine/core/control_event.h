// The event of a control (a click, a press, a release, a slider's change). A scene binds it
// to public operations of behaviours by name, each with a constant argument where the
// operation takes one:
//   "onClick": [{"target": {"ref": "menu"}, "operation": "LoadScene", "argument": "shop"}]
// A binding without a constant argument to an operation that takes one receives the value
// the control passes when it fires (a slider's new value). Code adds listeners too.
// Bindings run first, in file order, then listeners, in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;
struct OperationInfo;
using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;

class ControlEvent {
  public:
    struct Binding {
        Handle<Component> target;
        const OperationInfo* operation = nullptr;
        OperationArg argument;  // monostate: the value the control passes
    };

    int AddListener(std::function<void()> listener);                          // returns an id
    int AddValueListener(std::function<void(const OperationArg&)> listener);  // gets the value
    void RemoveListener(int id);  // an unknown id does nothing
    void RemoveAllListeners();    // code listeners only; the scene's bindings stay
    void AddBinding(Binding binding);
    const std::vector<Binding>& bindings() const { return bindings_; }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Runs the bindings whose target still exists, then the listeners.
    void Invoke(const OperationArg& value = {}) const;

  private:
    struct Listener {
        int id;
        std::function<void(const OperationArg&)> fn;
    };
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
