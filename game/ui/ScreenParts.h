// The small steps every screen takes on the parts the scene gives it; a part the scene left
// unset is skipped, as the game skips a missing scene object everywhere.
#pragma once

#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

inline void Show(const engine::Handle<engine::GameObject>& part, bool shown) {
    if (engine::GameObject* o = part.Get()) o->SetActive(shown);
}

inline void SetText(const engine::Handle<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace game
