// A power-up (coin magnet, score doubler, invincibility, extra life): a behaviour on the root
// of the power-up's template. The shop and the loadout read its face from the catalogue's
// templates; in a run an instance is carried or picked up, started by the character's
// controller, ticked by the run state until its time is up, and ended.
//
// Started runs as a routine of the controller, because the power-up's own object is kept
// inactive while it is active.
#pragma once

#include <functional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/reflection.h"
#include "engine/render/particle_system.h"
#include "engine/ui/sprite.h"
#include "game/data/ConsumableType.h"

namespace game {

class CharacterInputController;

class Consumable : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Consumable>& c);

    float duration = 0.0f;                               // seconds the power-up stays active
    engine::AssetRef<engine::ui::Sprite> icon;           // shown by the run display, loadout, shop
    engine::AssetRef<engine::AudioClip> activatedSound;  // looped while active; may be absent
    std::string ActivatedParticleReference;  // template key of the start effect; may be empty

    virtual ConsumableType GetConsumableType() const = 0;  // the kind the inventory counts
    virtual std::string GetConsumableName() const = 0;     // as the shop shows it
    virtual int GetPrice() const = 0;                      // in coins
    virtual int GetPremiumCost() const = 0;                // in premium currency

    virtual bool CanBeUsed(CharacterInputController& c);  // whether the carried one may be used
    virtual engine::Routine Started(CharacterInputController& c);  // sound, then the effect
    virtual void Tick(CharacterInputController& c);   // counts game time; inactive when it is up
    virtual void Ended(CharacterInputController& c);  // effect and sound stop

    bool active() const { return m_Active; }           // false once the time is up
    float timeActive() const { return m_SinceStart; }  // seconds since the start
    void ResetTime() { m_SinceStart = 0.0f; }          // the full duration again
    // Gives the power-up's object back to the asset loader; one a level placed is destroyed.
    void Release();
    // Waits time seconds of game time, then gives obj back to the asset loader.
    static engine::Routine TimedRelease(engine::Handle<engine::GameObject> obj, float time);

  protected:
    // Runs the base start to its end (at once when it has no effect to load), then then().
    engine::Routine StartedAndThen(CharacterInputController& c,
                                   std::function<void(CharacterInputController&)> then);

    bool m_Active = true;
    float m_SinceStart = 0.0f;
    engine::Handle<engine::ParticleSystem> m_ParticleSpawned;

  private:
    void PlaceEffect(CharacterInputController& c, engine::GameObject& effect);

    bool m_Starting = false;  // the base start is still loading its effect
};

}  // namespace game
