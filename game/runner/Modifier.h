// Run modifiers: the rules of one run, changed through three hooks the run state calls when
// the run starts, every tick, and two seconds after the death. The plain Modifier changes
// nothing; each special kind ends its run by going back to the loadout instead of offering the
// second-chance popup.
#pragma once

namespace game {

class GameState;

class Modifier {
  public:
    virtual ~Modifier() = default;
    virtual void OnRunStart(GameState& state);  // every StartGame, a second wind's included
    virtual void OnRunTick(GameState& state);   // at the end of every tick of a running run
    // Two seconds after the death; false: the modifier has moved the game on itself.
    virtual bool OnRunEnd(GameState& state);
};

// A run that ends once it has covered a distance.
class LimitedLengthRun : public Modifier {
  public:
    explicit LimitedLengthRun(float dist) : distance(dist) {}  // ends at dist world units

    void OnRunTick(GameState& state) override;  // no lives left once the distance is reached
    bool OnRunEnd(GameState& state) override;   // back to the loadout

    float distance;
};

// A run whose track is seeded by the week of the year, so that one week's runs are alike.
class SeededRun : public Modifier {
  public:
    SeededRun();  // seeded by the week of the engine's local date

    void OnRunStart(GameState& state) override;  // the track takes the week's seed
    bool OnRunEnd(GameState& state) override;    // back to the loadout

    int seed() const { return m_Seed; }  // day of the year (1..366) divided by 7

  private:
    int m_Seed;
};

// A run with one life: a life gained is taken away again on the next tick.
class SingleLifeRun : public Modifier {
  public:
    void OnRunTick(GameState& state) override;  // two or more lives become one
    bool OnRunEnd(GameState& state) override;   // back to the loadout
};

}  // namespace game
