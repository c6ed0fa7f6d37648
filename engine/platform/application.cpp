#include "engine/platform/application.h"

#include "engine/platform/url_opener.h"

namespace engine {

void Application::Quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

bool Application::OpenURL(std::string_view url) const {
    return engine::OpenURL(url);
}

}  // namespace engine
