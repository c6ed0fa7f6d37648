// The run driver: begins a run (loads the chosen character, counts down), turns speed and
// frame time into distance and score while the run moves, keeps the score multiplier and the
// player's rank, and tears the run down again. One per game, reached through instance().
#pragma once

#include <vector>

#include "engine/core/reflection.h"

namespace game {

class CharacterInputController;
class Menu;

class TrackManager : public engine::Behaviour {
  public:
    // Takes the multiplier as it stands and returns the new one; a power-up registers one.
    using MultiplierModifier = int (*)(int);

    static void Reflect(engine::ClassBuilder<TrackManager>& c);
    static TrackManager* instance() { return s_Instance; }  // null until one wakes

    engine::Handle<CharacterInputController> characterController;
    float minSpeed = 5.0f;
    float maxSpeed = 10.0f;
    int speedStep = 4;
    float laneOffset = 1.0f;
    bool invincible = false;
    engine::Handle<engine::GameObject> parallaxRoot;
    engine::Handle<Menu> menu;
    std::vector<MultiplierModifier> modifyMultiply;
    int MultiplyCoinTwice = 0;  // 2 while any multiplier modifier is registered

    engine::Routine Begin();        // prepares and starts a run (a second wind keeps the run)
    engine::Routine WaitToStart();  // the countdown, then play starts
    void StartMove(bool isRestart = true);  // the run advances; a restart resets the speed
    void StopMove();                        // the run stops advancing
    void End();                             // tears the run down and gives back an unused power-up
    void AddScore(int amount);              // adds amount times the multiplier
    void AddModifier(MultiplierModifier modifier);     // appended after the others
    void RemoveModifier(MultiplierModifier modifier);  // its latest registration

    int trackSeed() const { return m_TrackSeed; }                 // -1: the clock seeds the run
    void SetTrackSeed(int seed) { m_TrackSeed = seed; }           // the seed of the next run
    float timeToStart() const { return m_TimeToStart; }           // -1 when no countdown runs
    int score() const { return m_Score; }                         // the run's score
    void SetScore(int score) { m_Score = score; }                 // replaces the run's score
    int multiplier() const { return m_Multiplier; }               // the score multiplier now
    float worldDistance() const { return m_TotalWorldDistance; }  // distance of the run
    float speed() const { return m_Speed; }                       // units per second
    float speedRatio() const { return (m_Speed - minSpeed) / (maxSpeed - minSpeed); }  // 0..1
    bool isMoving() const { return m_IsMoving; }          // the run advances
    bool isRerun() const { return m_Rerun; }              // continues after a second wind
    void SetRerun(bool rerun) { m_Rerun = rerun; }        // set by the second wind
    bool isLoaded() const { return m_IsLoaded; }          // Begin has finished once
    void SetLoaded(bool loaded) { m_IsLoaded = loaded; }  // for the run state

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Advance(float delta);
    void RaiseRank();

    static TrackManager* s_Instance;

    float m_TimeToStart = -1.0f;
    int m_TrackSeed = -1;
    float m_TotalWorldDistance = 0.0f;
    bool m_IsMoving = false;
    float m_Speed = 0.0f;
    int m_Multiplier = 0;
    int m_Score = 0;
    float m_ScoreAccum = 0.0f;
    bool m_Rerun = false;
    bool m_IsLoaded = false;
};

}  // namespace game
