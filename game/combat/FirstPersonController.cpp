/*
 * Moves the player through a physics body while reading input per frame. Update handles the
 * pointer first, since Look depends on pointerFreed, then weapon changes, and leaves the walk and
 * jump requests in wish_ and jump_. FixedUpdate turns those two into the body's velocity at the
 * physics rate. The weapons are gathered once in Start and shown one at a time by index.
 */
#include "game/combat/FirstPersonController.h"
#include "engine/platform/application.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/GunScriptTarn.h"

namespace game {

GRIMBLE_COMPONENT(FirstPersonController)

namespace {

constexpr float kGroundProbe = 0.15f;  // how far below the feet still counts as standing

}  // namespace

void FirstPersonController::Start() {
    engine::GetPrefs().SetInt("IsStart", 1);
    yaw = transform().eulerAngles().y;
    // The true argument matters if it takes in inactive guns as well, since the loop below
    // switches all but one off.
    for (GunScriptTarn* gun : engine::FindObjectsOfType<GunScriptTarn>(true)) {
        weapons_.emplace_back(&gun->gameObject());
    }
    for (size_t i = 0; i < weapons_.size(); ++i) {
        weapons_[i]->SetActive(static_cast<int>(i) == weapon);
    }
    // Keeps collisions from tipping the body over; Look sets the rotation directly instead.
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->SetConstraints(engine::Constraints::kFreezeRotation);
}

void FirstPersonController::Update() {
    Pointer();
    Look();
    const engine::Input& input = engine::GetInput();
    if (input.GetKeyDown(engine::Key::Tab) || input.mouseScrollDelta().y != 0.0f) NextWeapon();

    glm::vec2 move(0.0f);
    if (input.GetKey(engine::Key::W)) move.y += 1.0f;
    if (input.GetKey(engine::Key::S)) move.y -= 1.0f;
    if (input.GetKey(engine::Key::D)) move.x += 1.0f;
    if (input.GetKey(engine::Key::A)) move.x -= 1.0f;
    // Without this a diagonal would be faster: W and D give (1, 1), length 1.41, which becomes
    // about (0.71, 0.71). The zero check avoids dividing by a zero length.
    if (move != glm::vec2(0.0f)) move = glm::normalize(move);
    float speed = input.GetKey(engine::Key::LeftShift) ? runSpeed : walkSpeed;
    glm::vec3 forward = transform().forward();
    // Up cross forward, in this order, points right: forward (0, 0, 1) gives (1, 0, 0).
    glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
    wish_ = (forward * move.y + right * move.x) * speed;
    // Only ever set here, so a press between two physics steps is not lost; FixedUpdate clears it.
    if (input.GetKeyDown(engine::Key::Space)) jump_ = true;
}

void FirstPersonController::FixedUpdate() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    glm::vec3 velocity = body->velocity();
    // Only x and z are replaced, so falling and jumping keep their vertical speed.
    velocity.x = wish_.x;
    velocity.z = wish_.z;
    if (jump_ && Grounded()) velocity.y = jumpSpeed;
    // Cleared even when the jump was refused, so a press in mid-air does not fire on landing.
    jump_ = false;
    body->SetVelocity(velocity);
}

void FirstPersonController::OnDisable() {
    engine::GetApp().SetPointerCaptured(false);
}

void FirstPersonController::NextWeapon() {
    // Also keeps the modulo below from dividing by zero when there are no weapons.
    if (weapons_.size() < 2) return;
    if (engine::GameObject* held = weapons_[static_cast<size_t>(weapon)].Get())
        held->SetActive(false);
    weapon = (weapon + 1) % static_cast<int>(weapons_.size());
    if (engine::GameObject* next = weapons_[static_cast<size_t>(weapon)].Get())
        next->SetActive(true);
}

// Esc frees the pointer, a second Esc leaves; a click in the window takes the pointer again.
void FirstPersonController::Pointer() {
    const engine::Input& input = engine::GetInput();
    engine::Application& app = engine::GetApp();
    if (input.GetKeyDown(engine::Key::Escape)) {
        if (pointerFreed) {
            app.Quit(0);
            return;
        }
        pointerFreed = true;
    } else if (pointerFreed && input.GetMouseButtonDown(engine::MouseButton::Left)) {
        pointerFreed = false;
    }
    app.SetPointerCaptured(!pointerFreed);
}

void FirstPersonController::Look() {
    if (pointerFreed) return;
    const engine::Input& input = engine::GetInput();
    yaw += input.GetAxis("Mouse X") * lookSpeed;
    // Subtracted because positive pitch looks down. maxPitch must not be negative, or the clamp's
    // bounds cross.
    pitch = std::clamp(pitch - input.GetAxis("Mouse Y") * lookSpeed, -maxPitch, maxPitch);
    transform().SetRotation(engine::EulerToQuat({0.0f, yaw, 0.0f}));
    if (engine::GameObject* pivot = eye.Get()) {
        pivot->transform().SetLocalRotation(engine::EulerToQuat({pitch, 0.0f, 0.0f}));
    }
}

// Casts down from the capsule's centre: a height of 2 gives a ray of 1 + 0.15 = 1.15 units.
// Without a capsule, half the height is taken as 1.
bool FirstPersonController::Grounded() const {
    auto* capsule = GetComponent<engine::CapsuleCollider>();
    float feet = capsule ? capsule->height() * 0.5f : 1.0f;
    glm::vec3 centre = transform().position() + (capsule ? capsule->center() : glm::vec3(0.0f));
    engine::RaycastHit hit;
    bool below =
        engine::Physics::Raycast(centre, {0.0f, -1.0f, 0.0f}, &hit, feet + kGroundProbe,
                                 engine::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
    return below && hit.collider && &hit.collider->gameObject() != &gameObject();
}

}  // namespace game
