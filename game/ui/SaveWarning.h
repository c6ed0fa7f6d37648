// Tells the player once, on screen, that progress cannot be saved and why (a full or read-only
// disk, a file that could not be read). The record stays in memory and every later save point
// tries again; once a save works, a later failure is told anew.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace game {

class SaveWarning : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<SaveWarning>& c);  // seconds

    float seconds = 8.0f;  // real seconds the notice stays up

    // The notice's text for a save failure as PlayerData::saveProblem() words it.
    static std::string Caption(const std::string& problem);
    engine::GameObject* notice() const { return notice_.Get(); }  // null until built
    static void ForgetToldForTesting();

  protected:
    void Awake() override;   // builds the notice, hidden
    void Update() override;  // shows it at the first failure, hides it after `seconds`

  private:
    engine::Handle<engine::GameObject> notice_;
    engine::Handle<engine::GameObject> label_;
    double hideAt_ = 0.0;
};

}  // namespace game
