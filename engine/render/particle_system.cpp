/*
 * Advances particles on the CPU and turns them into camera-facing quads. Simulate does the timed
 * work: it ages and moves the live particles, drops the expired ones, then, while playing,
 * converts the step into a number of births and passes it to Emit, which calls Spawn under the
 * maxParticles limit. Play and Stop only switch and reset the emission clock, so stopped effects
 * keep moving until their particles die. AppendBillboards reads the same particle list without
 * changing it.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/render/active_set.h"

GRIMBLE_ENUM(engine::EmitterShape, {"Sphere", engine::EmitterShape::Sphere},
             {"Cone", engine::EmitterShape::Cone})

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

// t is not clamped here; Simulate erases particles at age >= lifetime, which keeps it below 1.
glm::vec4 Mix(Color a, Color b, float t) {
    return glm::mix(glm::vec4(a.r, a.g, a.b, a.a), glm::vec4(b.r, b.g, b.b, b.a), t);
}

}  // namespace

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
    c.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("blend", &ParticleSystem::blend)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}
GRIMBLE_COMPONENT(ParticleSystem)

ParticleSystem::~ParticleSystem() {
    ActiveSet<ParticleSystem>::Remove(this);
}

void ParticleSystem::Awake() {
    random_.Seed(0x9e3779b97f4a7c15ULL ^ (uint64_t{id().index} << 32 | id().generation));
}

// An effect switched off and on again (a pooled spark, the knock-out effect shown) starts
// over, as at its creation.
void ParticleSystem::OnEnable() {
    ActiveSet<ParticleSystem>::Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    ActiveSet<ParticleSystem>::Remove(this);
    // Without this, playing_ would stay true and the Play in the next OnEnable would return early,
    // continuing the old clock.
    Stop();
    Clear();
}
void ParticleSystem::Update() {
    Simulate(GetTime().deltaTime());
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}

// Births over the limit are dropped, not postponed: with 195 alive and a limit of 200, Emit(10)
// adds 5.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    glm::vec3 direction;
    if (shape == EmitterShape::Cone) {
        // A height drawn evenly between the cosine of the half angle and 1 spreads directions
        // evenly over the cap's area. At 25 degrees z runs from about 0.906 to 1; at 0 the
        // particle flies straight along +z.
        float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
        float z = random_.Range(cosMax, 1.0f);
        float a = random_.Range(0.0f, glm::two_pi<float>());
        // Rounding can take 1 - z * z just below zero, whose root would be NaN.
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = transform().TransformDirection({r * std::cos(a), r * std::sin(a), z});
    } else {
        float z = random_.Range(-1.0f, 1.0f);
        float a = random_.Range(0.0f, glm::two_pi<float>());
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {r * std::cos(a), r * std::sin(a), z};
    }
    float speed = startSpeed * random_.Range(0.6f, 1.0f);
    // The floor on lifetime keeps the division in AppendBillboards defined when startLifetime is
    // 0.
    particles_.push_back({transform().position(), direction * speed, 0.0f,
                          std::max(startLifetime * random_.Range(0.75f, 1.0f), 1e-3f)});
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    glm::vec3 fall(0.0f, -kGravity * gravity * dt, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    // The last step of a single play counts only up to duration: at 0.95 of 1 second, a step of
    // 0.1 emits for 0.05.
    float emitting = std::min(dt, std::max(duration - playTime_, 0.0f));
    // Fractions carry over between steps: at 10 a second and steps of 0.016, each adds 0.16, so
    // the seventh reaches 1.12, emits one particle and leaves 0.12.
    emitDebt_ += emissionRate * (looping ? dt : emitting);
    auto whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
    playTime_ += dt;
    if (playTime_ >= duration) {
        if (looping)
            playTime_ = std::fmod(playTime_, std::max(duration, 1e-3f));
        else
            playing_ = false;
    }
}

void ParticleSystem::AppendBillboards(const EffectView& view, EffectBatch& batch) const {
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        float half = 0.5f * startSize * glm::mix(1.0f, endSize, t);
        glm::vec4 color = Mix(startColor, endColor, t);
        // The batch may already hold other quads, so indices are offset by the vertex count before
        // this one.
        auto base = static_cast<uint32_t>(batch.vertices.size());
        glm::vec3 r = view.right * half;
        glm::vec3 u = view.up * half;
        batch.vertices.push_back({p.position - r - u, {0, 0}, color});
        batch.vertices.push_back({p.position + r - u, {1, 0}, color});
        batch.vertices.push_back({p.position + r + u, {1, 1}, color});
        batch.vertices.push_back({p.position - r + u, {0, 1}, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(base + i);
    }
}

}  // namespace engine
