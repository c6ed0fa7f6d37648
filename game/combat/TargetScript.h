// What can be shot on an enemy or a fixed target ("Target"): a weapon sets isHit, and in its
// next frame the target stops chasing and being dangerous, bleeds, falls in one of two deaths and
// after a short random time vanishes, which gives a pooled enemy back to its pool. A target running
// into a "DoorAnimation" volume blasts that door open, once.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/AIController.h"
#include "game/combat/HitState.h"

namespace game {

class TargetScript : public HitState {
  public:
    static void Reflect(engine::ClassBuilder<TargetScript>& c);

    // Deaths begun since the game started, whoever shot; the built-in player reports them.
    static inline long downCount = 0;

    bool isHit = false;  // set by the weapons; randomTime is how long the body stays
    engine::AssetRef<engine::AudioClip> downSound;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::GameObject> BloodParticle;
    engine::Handle<AIController> aIController;
    engine::Handle<engine::NavMeshAgent> navigationAgent;
    engine::Handle<engine::Animator> animator;

    void Start() override;  // takes the own animator, agent and chase steering

  protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void DeathStart();
    engine::Routine DelayTimer();
};

}  // namespace game
