// The runner character's root: the run's lives, coins and premium, the power-up carried into
// the run and those active now; starts and stops the running animation, and places the
// collider node (lanes, jumps and slides measured in track distance) and the blob shadow.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class TrackManager;
class Character;
class CharacterCollider;
class Consumable;

class CharacterInputController : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CharacterInputController>& c);

    engine::Handle<TrackManager> trackManager;
    engine::Handle<Character> character;
    engine::Handle<CharacterCollider> characterCollider;
    engine::Handle<engine::GameObject> blobShadow;
    float laneChangeSpeed = 1.0f;
    int maxLife = 3;
    engine::Handle<Consumable> inventory;
    float jumpLength = 2.0f;
    float jumpHeight = 1.2f;
    float slideLength = 2.0f;
    engine::AssetRef<engine::AudioClip> slideSound;
    engine::AssetRef<engine::AudioClip> powerUpUseSound;
    engine::AssetRef<engine::AudioClip> powerUpEndSound;  // a power-up running out
    engine::Handle<engine::AudioSource> powerupSource;    // power-up loops; unset: the collider's

    static constexpr glm::vec3 k_StartingPosition{0.0f, 0.0f, 2.0f};

    void CheatInvincible(bool invincible) { m_IsInvincible = invincible; }  // obstacles ignored
    bool IsCheatInvincible() const { return m_IsInvincible; }               // the cheat flag
    void Init();                     // places the controller and the character, full lives
    void Begin();                    // not running, collider reset, no active power-ups
    void StartRunning();             // running, with the run-start animation
    void StartMoving();              // running, animation unchanged
    void StopMoving();               // not running; the run driver stops too
    void End();                      // ends the active power-ups
    void CleanConsumable();          // ends and releases every active power-up
    void Jump();                     // a jump of jumpLength in track distance, while running
    void StopJumping();              // ends a jump
    void Slide();                    // a slide of slideLength in track distance, while running
    void StopSliding();              // ends a slide
    void ChangeLane(int direction);  // -1 left, 1 right; lanes 0..2, others ignored
    void UseInventory();             // uses the carried power-up, if it can be used now
    void UseConsumable(Consumable* consumable);     // activates a power-up picked up or carried
    void RemoveConsumable(Consumable* consumable);  // drops a power-up that has run out

    int coins() const { return m_Coins; }
    void SetCoins(int coins) { m_Coins = coins; }
    int premium() const { return m_Premium; }
    void SetPremium(int premium) { m_Premium = premium; }
    int currentLife() const { return m_CurrentLife; }
    void SetCurrentLife(int life) { m_CurrentLife = life; }
    const std::vector<engine::Handle<Consumable>>& consumables() const {
        return m_ActiveConsumables;
    }
    bool isJumping() const { return m_Jumping; }
    bool isSliding() const { return m_Sliding; }
    bool isRunning() const { return m_IsRunning; }
    int currentLane() const { return m_CurrentLane; }
    glm::vec3 targetPosition() const { return m_TargetPosition; }

    int m_Coins = 0;
    int m_Premium = 0;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void SetAnimBool(std::string_view name, bool value);
    void SetAnimFloat(std::string_view name, float value);
    float TrackSpeedRatio() const;
    float TrackDistance() const;
    float JumpHeightNow(float y);
    void PlaceShadow(const engine::GameObject& node);

    int m_CurrentLife = 0;
    std::vector<engine::Handle<Consumable>> m_ActiveConsumables;
    uint32_t m_ObstacleLayer = 0;
    bool m_IsInvincible = false;
    bool m_IsRunning = false;
    bool m_Jumping = false;
    float m_JumpStart = 0.0f;
    bool m_Sliding = false;
    float m_SlideStart = 0.0f;
    engine::Handle<engine::AudioSource> m_Audio;
    int m_CurrentLane = 1;
    glm::vec3 m_TargetPosition{0.0f};
};

}  // namespace game
