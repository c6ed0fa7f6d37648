// The range's walker: W, A, S, D walk, left Shift runs, Space jumps, the mouse looks about
// with the pointer held by the window while it has focus. Esc lets the pointer go, a click
// takes it again, and a second Esc leaves the range. The mouse wheel or Tab changes weapon
// (the number keys belong to the time scale). The range counts as a started level, so the
// rifle fires at once.
#pragma once

#include <vector>

#include "engine/core/reflection.h"
#include "engine/physics/rigidbody.h"

namespace game {

class FirstPersonController : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<FirstPersonController>& c) {
        c.Field("eye", &FirstPersonController::eye)
            .Field("walkSpeed", &FirstPersonController::walkSpeed)
            .Field("runSpeed", &FirstPersonController::runSpeed)
            .Field("jumpSpeed", &FirstPersonController::jumpSpeed)
            .Field("lookSpeed", &FirstPersonController::lookSpeed)
            .Field("maxPitch", &FirstPersonController::maxPitch);
    }

    engine::Handle<engine::GameObject> eye;  // the camera's pivot, pitched up and down
    float walkSpeed = 4.0f;                  // units per second
    float runSpeed = 8.0f;
    float jumpSpeed = 5.0f;
    float lookSpeed = 2.0f;  // degrees per unit of the "Mouse X" and "Mouse Y" axes
    float maxPitch = 80.0f;

    float yaw = 0.0f;           // degrees about the vertical axis
    float pitch = 0.0f;         // degrees, positive looks down
    bool pointerFreed = false;  // Esc let the pointer go
    int weapon = 0;             // the index of the weapon in hand

    void NextWeapon();  // puts the weapon in hand away and takes out the next one

  protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void Pointer();
    void Look();
    bool Grounded() const;
    std::vector<engine::Handle<engine::GameObject>> weapons_;  // in scene order
    glm::vec3 wish_{0.0f};  // the walk this frame, in world units per second
    bool jump_ = false;
};

}  // namespace game
