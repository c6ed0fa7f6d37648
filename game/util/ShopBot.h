// The built-in shopper: opens the shop over the game (with the loadout screen's "Shop" control),
// goes through its lists (characters, accessories, themes, then power-ups) by their tabs and
// presses the buy button of every row it can afford, each row at most once a visit, scrolling
// the list with a drag to bring a row into view, then closes the shop with its back control.
// It presses only buttons the shop left interactable, with the same injected finger as the
// built-in player, so it buys exactly what a person could.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "game/ui/ShopUI.h"
#include "game/util/ControlPresser.h"

namespace game {

class ShopBot : public engine::Behaviour {
  public:
    struct Result {
        bool opened = false;              // the shop scene came up
        std::vector<std::string> bought;  // the rows bought, in order
        int coinsBefore = 0, coinsAfter = 0;
        int premiumBefore = 0, premiumAfter = 0;
    };
    static void Reflect(engine::ClassBuilder<ShopBot>&) {}

    int frameLimit = 3000;  // frames the visit may take before the shop is closed as it is
    std::function<void(const Result&)> onFinished;  // once, when the shop has been closed

    bool finished() const { return phase_ == Phase::Done; }  // the visit is over
    const Result& result() const { return result_; }

  protected:
    void Start() override;   // opens the shop
    void Update() override;  // one step of the visit

  private:
    enum class Phase { Opening, Shopping, Closing, Done };
    void Open();
    void Shop(ShopUI& shop);
    bool BuyOne(ShopList& list);
    bool OpenList(size_t index);
    bool PressCaption(std::string_view caption);
    void Close();
    void Finish();

    Phase phase_ = Phase::Opening;
    size_t list_ = 0;  // the list being gone through
    int settle_ = 0;   // frames left before the open list is looked at
    int rows_ = -1;    // the open list's rows when last looked at
    int frames_ = 0;
    int scrolls_ = 0;  // drags of the open list so far
    engine::Handle<ShopUI> shop_;
    ControlPresser hands_;
    std::vector<int> tried_;  // the rows of this list already pressed, by place
    Result result_;
};

}  // namespace game
