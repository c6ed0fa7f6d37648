/*
 * Starts routines on one shared runner. instance() reuses the runner in m_Instance and makes a new
 * one when that has gone, so callers need no set-up.
 */
#include "game/content/CoroutineHandler.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(CoroutineHandler)

engine::Handle<CoroutineHandler> CoroutineHandler::m_Instance;

CoroutineHandler* CoroutineHandler::instance() {
    if (CoroutineHandler* runner = m_Instance.Get()) return runner;
    engine::GameObject* object = engine::CreateObject("CoroutineHandler");
    // Without this, a scene load would take the object and the routines running on it.
    engine::DontDestroyOnLoad(object);
    CoroutineHandler* runner = object->AddComponent<CoroutineHandler>();
    m_Instance = runner;
    return runner;
}

engine::RoutineHandle CoroutineHandler::StartStaticCoroutine(engine::Routine routine) {
    return instance()->StartRoutine(std::move(routine));
}

void CoroutineHandler::OnDisable() {
    if (CoroutineHandler* runner = m_Instance.Get()) engine::Destroy(&runner->gameObject());
}

}  // namespace game
