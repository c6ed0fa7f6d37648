/*
 * Adds the chosen servers to the engine in frame order. Advertisements are added only along with
 * the interface, and navigation only along with physics; without its partner, either flag is
 * ignored.
 */
#include "engine/stack/standard_servers.h"

#include <utility>

#include "engine/ads/test_mode_ads.h"
#include "engine/audio/audio_server.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "engine/ui/ui_server.h"

namespace engine {

bool AddStandardServers(Engine& engine, StandardServers parts, std::string* error) {
    if (parts.audio) engine.AddServer(std::make_unique<AudioServer>());
    if (parts.interface) {
        ui::UiSettings settings;
        if (!parts.font.empty()) settings.fontFile = parts.font;
        std::unique_ptr<ui::UiServer> ui = ui::UiServer::Create(settings, error);
        // Stops before adding anything further; an audio server added above stays in the engine.
        if (!ui) return false;
        engine.AddServer(std::move(ui));
        if (parts.ads) engine.AddServer(std::make_unique<TestModeAds>());
    }
    if (parts.physics) {
        engine.AddServer(std::make_unique<PhysicsServer>());
        if (parts.navigation) engine.AddServer(std::make_unique<NavigationServer>());
    }
    // The backend is moved out of parts, and a null one is accepted because RenderServer
    // substitutes its own.
    if (parts.rendering)
        engine.AddServer(std::make_unique<RenderServer>(std::move(parts.renderer)));
    return true;
}

}  // namespace engine
