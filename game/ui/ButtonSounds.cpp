/*
 * Walks the tree below its object once, at start, and adds a click listener to each button it
 * finds; which source plays is settled at the click.
 */
#include "game/ui/ButtonSounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace game {

GRIMBLE_COMPONENT(ButtonSounds)

void ButtonSounds::Start() {
    Listen(gameObject());
}

void ButtonSounds::Listen(engine::GameObject& object) {
    if (auto* button = object.GetComponent<engine::ui::Button>()) {
        engine::Handle<engine::AudioSource> own(object.GetComponent<engine::AudioSource>());
        engine::Handle<engine::AudioSource> tap(GetComponent<engine::AudioSource>());
        // Handles are captured and read anew per click, so either source may be null by then.
        button->onClick.AddListener([own, tap] {
            engine::AudioSource* source = own.Get() ? own.Get() : tap.Get();
            if (source && source->clip) source->PlayOneShot(source->clip);
        });
        ++buttons_;
    }
    for (int i = 0; i < object.childCount(); ++i)
        if (engine::GameObject* child = object.GetChild(i)) Listen(*child);
}

}  // namespace game
