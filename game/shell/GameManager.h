// The state stack of the run framework: knows every state of the scene by name, ticks the top
// one every frame, and pushes, pops and switches states. When enabled it also reads the
// player's record and loads the power-up catalogue; at quit it reports the session's end.
//
// In every transition the old top's Exit runs before the new state's Enter, and the stack
// changes only after both have returned: a state looking at topState inside Enter or Exit
// still sees the old top.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "game/content/ConsumableDatabase.h"
#include "game/shell/AState.h"

namespace game {

class GameManager : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<GameManager>& c) {
        c.Field("states", &GameManager::states)
            .Field("m_ConsumableDatabase", &GameManager::m_ConsumableDatabase);
    }

    static GameManager* instance();  // the state stack enabled last; null when it has gone

    AState* topState() const;                               // null on an empty stack
    AState* FindState(const std::string& stateName) const;  // null when no state has the name
    void PushState(const std::string& name);                // enters the state over the top one
    void PopState();                                        // back to the state below the top
    void SwitchState(const std::string& newState);          // replaces the top state

    std::vector<engine::Handle<AState>> states;  // the scene's states; the first is entered first

  protected:
    void OnEnable() override;  // restarts the stack with states[0] as its only state
    void Update() override;
    void OnApplicationPause(bool paused) override;  // a pause saves the player's record
    void OnApplicationQuit() override;              // saves the record, reports the session

  private:
    bool RegisterStates();
    static bool IsRunState(const AState& state);

    static engine::Handle<GameManager> s_Instance;
    engine::AssetRef<ConsumableDatabase> m_ConsumableDatabase;
    std::vector<engine::Handle<AState>> m_StateStack;  // the last one is the top
    std::unordered_map<std::string, engine::Handle<AState>> m_StateDict;
};

}  // namespace game
