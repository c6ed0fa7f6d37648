// The tracer of a shot: it flies straight on and goes back to its pool after a while. It hits
// nothing; the gun's ray decides the hits.
#pragma once

#include "engine/core/reflection.h"
#include "engine/render/trail_renderer.h"

namespace game {

class BulletScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<BulletScript>& c);

    float destroyAfter = 0.0f;  // the tracer's lifetime
    float Speed = 150.0f;       // units per second
    engine::Handle<engine::TrailRenderer> tr;

  protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

  private:
    engine::Routine DestroyAfter();
};

}  // namespace game
