// The OpenAL Soft backend: one OpenAL source a voice, one buffer a clip, sounds played flat
// (relative to the listener, no distance fall-off). It follows the mix it is handed each
// frame: new voices start at their cursor, gone ones stop, the rest take the new gain and
// pitch. OpenAL's drivers are chosen the usual way (ALSOFT_DRIVERS, ALSOFT_CONF).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_server.h"

namespace engine {

// Opens the default output device; null with a reason when OpenAL cannot open one.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(std::string* error);
// Moves the server onto OpenAL; it stays as it was, with a warning, when no device opens.
void UseOpenAlSpeakers(AudioServer& server);

}  // namespace engine
