// A control that opens the game's web page in the device's browser.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class OpenURL : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<OpenURL>& c) {
        c.Field("websiteAddress", &OpenURL::websiteAddress)
            .Operation("OpenURLOnClick", &OpenURL::OpenURLOnClick);
    }

    std::string websiteAddress;

    void OpenURLOnClick();  // only http and https addresses are opened; others are logged
};

}  // namespace game
