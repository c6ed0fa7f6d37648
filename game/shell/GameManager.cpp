#include "game/shell/GameManager.h"
#include "engine/platform/analytics.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/data/PlayerData.h"
#include "game/states/GameState.h"

namespace game {

GRIMBLE_COMPONENT(GameManager)

engine::Handle<GameManager> GameManager::s_Instance;

GameManager* GameManager::instance() {
    return s_Instance.Get();
}

AState* GameManager::topState() const {
    return m_StateStack.empty() ? nullptr : m_StateStack.back().Get();
}

AState* GameManager::FindState(const std::string& stateName) const {
    auto it = m_StateDict.find(stateName);
    return it == m_StateDict.end() ? nullptr : it->second.Get();
}

void GameManager::OnEnable() {
    PlayerData::Create();
    s_Instance = this;
    if (m_ConsumableDatabase) {
        m_ConsumableDatabase->Load();
    } else {
        engine::Log::Warning("GameManager has no power-up catalogue (m_ConsumableDatabase)", id());
    }
    m_StateDict.clear();
    if (states.empty() || !RegisterStates()) return;
    m_StateStack.clear();
    PushState(states[0]->GetName());
}

// Stops at the first state that is missing or whose name is taken; the stack is then kept.
bool GameManager::RegisterStates() {
    for (size_t i = 0; i < states.size(); ++i) {
        AState* state = states[i].Get();
        if (!state) {
            engine::Log::Error(
                fmt::format("GameManager's state {} is not set; the state stack is not started", i),
                id());
            return false;
        }
        state->manager = this;
        std::string name = state->GetName();
        if (!m_StateDict.emplace(name, state).second) {
            engine::Log::Error(
                fmt::format("Two states are named \"{}\"; the state stack is not started", name),
                id());
            return false;
        }
    }
    return true;
}

void GameManager::Update() {
    if (AState* top = topState()) top->Tick();
}

void GameManager::PushState(const std::string& name) {
    AState* next = FindState(name);
    if (!next) {
        engine::Log::Error("Can't find the state named " + name, id());
        return;
    }
    AState* previous = topState();
    if (previous) previous->Exit(next);
    next->Enter(previous);
    m_StateStack.push_back(next);
}

void GameManager::PopState() {
    if (m_StateStack.size() < 2) {
        engine::Log::Error("Can't pop states, only one in stack.", id());
        return;
    }
    AState* top = m_StateStack.back().Get();
    AState* below = m_StateStack[m_StateStack.size() - 2].Get();
    if (top) top->Exit(below);
    if (below) below->Enter(top);
    m_StateStack.pop_back();
}

// Nothing switches on an empty stack; should something do, the state is entered as if pushed.
void GameManager::SwitchState(const std::string& newState) {
    AState* next = FindState(newState);
    if (!next) {
        engine::Log::Error("Can't find the state named " + newState, id());
        return;
    }
    AState* old = topState();
    if (old) old->Exit(next);
    next->Enter(old);
    if (!m_StateStack.empty()) m_StateStack.pop_back();
    m_StateStack.push_back(next);
}

// Coins and premium picked up are added to the record as they are collected; a phone may end a
// paused game without telling it, so the record is written whenever the game is paused or quits.
void GameManager::OnApplicationPause(bool paused) {
    if (paused && PlayerData::instance()) PlayerData::instance()->Save();
}

void GameManager::OnApplicationQuit() {
    if (PlayerData::instance()) PlayerData::instance()->Save();
    if (m_StateStack.empty()) return;
    AState* top = topState();
    engine::GetAnalytics().CustomEvent(
        "user_end_session",
        {{"force_exit", top != nullptr && IsRunState(*top)},
         {"timer", static_cast<float>(engine::GetTime().realtimeSinceStartup())}});
}

// A run is in progress only when the top state is exactly the run state: a TutorialState,
// though derived from it, is not.
bool GameManager::IsRunState(const AState& state) {
    return typeid(state) == typeid(GameState);
}

}  // namespace game
