// Particle systems: sparks, muzzle flashes, blood, explosions, the knock-out stars. A system
// emits at a rate while it plays (for its duration, or forever when looping) and in bursts on
// Emit; each particle flies from the system's place along a random direction of its shape,
// falls with gravity, and fades and shrinks to its end values over its lifetime. Time is game
// time, so a paused game freezes its effects. The randomness is the system's own, seeded once,
// so effects never disturb the game's random sequence.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/render/effects.h"

namespace engine {

enum class EmitterShape { Sphere, Cone };

class ParticleSystem : public Behaviour {
  public:
    static void Reflect(ClassBuilder<ParticleSystem>& c);
    ~ParticleSystem() override;

    float duration = 1.0f;       // seconds of emission per play
    bool looping = false;        // plays again at once when the duration is over
    bool playOnAwake = true;     // plays whenever it is switched on, the first time included
    float emissionRate = 10.0f;  // particles a second while playing
    int maxParticles = 200;      // emission stops while this many live
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.3f;
    float endSize = 0.0f;  // size at the end of life, as a multiple of the start size
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;  // multiples of 9.81 down
    EmitterShape shape = EmitterShape::Sphere;
    float shapeAngle = 25.0f;  // cone: half angle around the object's +z, degrees
    EffectBlend blend = EffectBlend::Alpha;

    void Play();           // starts the duration again; already playing: no change
    void Stop();           // stops emitting; live particles run out their lives
    void Clear();          // removes every live particle
    void Emit(int count);  // this many at once, playing or not
    bool isPlaying() const { return playing_ || !particles_.empty(); }  // emitting or any alive
    bool isEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Simulate(float dt);  // advances by dt seconds; Update calls it with game time
    void AppendBillboards(const EffectView& view, EffectBatch& batch) const;  // for the renderer

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    Random random_;
};

}  // namespace engine
