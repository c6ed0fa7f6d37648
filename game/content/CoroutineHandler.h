// The process-wide runner of routines that must outlive the object that starts them (the
// catalogue loads, the music restart). It lives on an object of its own that survives scene
// loads, made the first time it is asked for.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class CoroutineHandler : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CoroutineHandler>&) {}

    static CoroutineHandler*
    instance();  // the runner; made on an object "CoroutineHandler" if none
    static engine::RoutineHandle StartStaticCoroutine(engine::Routine routine);  // on the runner

  protected:
    void OnDisable() override;  // a disabled runner takes its object with it

  private:
    static engine::Handle<CoroutineHandler> m_Instance;
};

}  // namespace game
