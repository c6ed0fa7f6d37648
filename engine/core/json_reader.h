// Reads JSON text into nlohmann::json quickly. Scene files reach several megabytes;
// nlohmann's own parser spends most of a scene load lexing them, so the text is parsed by
// simdjson and its document converted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The document, or nullopt with a reason (and the byte where the fault lies when known).
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error);

}  // namespace engine
