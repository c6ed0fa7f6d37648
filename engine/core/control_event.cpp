/*
 * Stores a control's scene bindings and code listeners and fires them with the control's value;
 * plain listeners are wrapped so that one list serves both kinds.
 */
#include "engine/core/control_event.h"

#include "engine/core/reflection.h"

namespace engine {

int ControlEvent::AddListener(std::function<void()> listener) {
    return AddValueListener([fn = std::move(listener)](const OperationArg&) { fn(); });
}

int ControlEvent::AddValueListener(std::function<void(const OperationArg&)> listener) {
    // Ids only count up, so the id of a removed listener does not come to mean a later one.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void ControlEvent::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void ControlEvent::RemoveAllListeners() {
    listeners_.clear();
}

void ControlEvent::AddBinding(Binding binding) {
    bindings_.push_back(std::move(binding));
}

void ControlEvent::Invoke(const OperationArg& value) const {
    // Copies: a listener may add or remove listeners, or destroy the control itself.
    std::vector<Binding> bindings = bindings_;
    std::vector<Listener> listeners = listeners_;
    for (const Binding& b : bindings) {
        Component* target = b.target.Get();
        if (!target || !b.operation) continue;
        // A constant from the scene wins over the value passed in: with "shop" bound, the
        // operation gets "shop" whatever the control sends.
        bool constant = !std::holds_alternative<std::monostate>(b.argument);
        b.operation->invoke(*target, constant ? b.argument : value);
    }
    for (const Listener& l : listeners) l.fn(value);
}

}  // namespace engine
