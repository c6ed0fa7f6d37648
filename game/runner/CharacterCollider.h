// The runner character's collider node: picks up coins and power-ups, takes obstacle hits
// against the character's lives with a short blinking invincibility, fires the level's tagged
// triggers, pulls magnetised coins in, shrinks its box while sliding, and empties the lives
// when the game is over.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/runner/DeathEvent.h"

namespace game {

class CharacterInputController;
class GameState;

class CharacterCollider : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CharacterCollider>& c);

    static constexpr int k_CoinsLayer = 8;
    static constexpr int k_ObstacleLayer = 9;
    static constexpr int k_PowerupLayer = 10;
    static constexpr float k_MagnetSpeed = 10.0f;
    static constexpr float k_DefaultInvinsibleTime = 2.0f;
    static constexpr glm::vec3 k_SlidingColliderScale{1.0f, 0.5f, 1.0f};
    static constexpr glm::vec3 k_NotSlidingColliderScale{1.0f, 2.0f, 1.0f};

    engine::Handle<CharacterInputController> controller;
    engine::Handle<engine::GameObject> koParticle;
    engine::AssetRef<engine::AudioClip> coinSound;
    engine::Handle<engine::ParticleSystem> coinBurst;  // a few sparks where a coin is taken
    static constexpr int kCoinBurstParticles = 8;
    engine::AssetRef<engine::AudioClip> premiumSound;
    engine::Handle<GameState> gamestate;  // the run the tutorial's stop trigger pauses
    std::vector<engine::Handle<engine::GameObject>> magnetCoins;

    void Init();               // hides the knock-out effect and ends invincibility
    void CharacterDead();      // the game is over: no lives left, the character stops
    void Slide(bool sliding);  // flattens the box for a slide, restores it after
    void SetInvincibleExplicit(bool invincible) { m_Invincible = invincible; }  // power-up
    void SetInvincible(float timer = k_DefaultInvinsibleTime);  // blinking, for timer seconds
    bool invincible() const { return m_Invincible; }            // obstacles are ignored
    // One life less, with the hit's animation: false when that was the last (the fatal hit is
    // recorded), else two seconds of invincibility follow.
    bool TakeHit();
    // A coin (or premium coin) the runner takes: counted, multiplied, heard and put away. The
    // drones pay their coins through here too.
    void PickUpCoin(engine::GameObject& coin);

    const DeathEvent& deathData() const { return m_DeathData; }
    void SetDeathData(DeathEvent data) { m_DeathData = std::move(data); }
    engine::BoxCollider* collider() const { return m_Collider.Get(); }
    engine::AudioSource* audio() const { return m_Audio.Get(); }

    bool m_Invincible = false;

  protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Routine InvincibleTimer(float timer);
    void TaggedTriggers(engine::GameObject& other);
    GameState* RunState() const;
    void HitObstacle(engine::Collider& obstacle);
    void PlayOnce(const engine::AssetRef<engine::AudioClip>& clip);

    DeathEvent m_DeathData;
    engine::Handle<engine::BoxCollider> m_Collider;
    engine::Handle<engine::AudioSource> m_Audio;
};

}  // namespace game
