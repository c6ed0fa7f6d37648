// The built-in player's trigger finger in a shooting section: it finds the threats on screen
// (enemies and fixed targets, and barrels beside a group of them), drags the crosshair
// onto the nearest with one finger and holds it there so the gun fires, throws a grenade when
// three or more enemies come close, and leaves reloading to the gun. It only fights where
// building has stopped, so the finger never builds.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/combat/AutomaticGunScriptTarn.h"
#include "game/util/ControlPresser.h"

namespace game {

class BotGunner {
  public:
    struct Tally {
        int shots = 0;
        int hits = 0;      // shots whose ray met an enemy, a target, a drone or a barrel
        int grenades = 0;  // thrown with the button
    };

    // One frame of the fight; true while it holds the finger, which is then its own. A grenade
    // is thrown by a tap of hands on the button, as a person's second finger would.
    bool Fight(const engine::GameObject* vehicle, ControlPresser& hands);
    // Drags the crosshair into the sky; true once it is there with the finger up.
    bool Park();
    void Observe();     // counts this frame's shot and grenade, whoever fired them
    bool Release();     // lifts the finger; false when it was not down
    Tally TakeTally();  // the shots since the last call

  private:
    AutomaticGunScriptTarn* Gun();  // the level's gun with its crosshair; null without
    engine::GameObject* Choose(const engine::Camera& view, glm::vec3 from) const;
    void Aim(const AutomaticGunScriptTarn& gun, glm::vec2 point);
    void Count(const AutomaticGunScriptTarn& gun, const engine::Camera& view);
    void MaybeGrenade(AutomaticGunScriptTarn& gun, glm::vec3 from, ControlPresser& hands);

    engine::Handle<AutomaticGunScriptTarn> gun_;
    engine::Handle<engine::GameObject> target_;
    bool down_ = false;
    glm::vec2 finger_{0.0f};
    float lastFired_ = 0.0f;
    int thrown_ = 0;  // the gun's button grenades when last seen
    double lastGrenade_ = -100.0;
    Tally tally_;
};

}  // namespace game
