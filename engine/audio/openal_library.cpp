// OpenAL Soft is opened when the sound device is first asked for (never in a headless run):
// the functions of it the backend calls, each forwarding to the library's own.
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/shared_library.h"

namespace {

// Every forwarder below goes through this one handle. The name is the library's runtime soname, so
// the unversioned link that comes with development packages is not needed.
engine::SharedLibrary g_openAlLibrary("libopenal.so.1");

}  // namespace

// Fills in the library handle so that each entry gives only its signature, call arguments and
// fallback. Parameters and arguments sit in parentheses so that their commas do not split them
// into extra macro arguments. A void function leaves the fallback empty, but its comma must stay
// because the macro takes five arguments.
#define GRIMBLE_OPENAL(ret, name, params, args, fallback) \
    GRIMBLE_FORWARD_TO_LIBRARY(g_openAlLibrary, ret, name, params, args, fallback)

// The null and ALC_FALSE fallbacks are the values OpenAL itself returns on failure, so a caller's
// ordinary check covers both cases. alGetError falls back to AL_INVALID_OPERATION rather than
// AL_NO_ERROR, so the fallback cannot be taken for success after a void call.
GRIMBLE_OPENAL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
GRIMBLE_OPENAL(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
GRIMBLE_OPENAL(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
               (device, attrlist), nullptr)
GRIMBLE_OPENAL(void, alcDestroyContext, (ALCcontext * context), (context), )
GRIMBLE_OPENAL(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)
GRIMBLE_OPENAL(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
GRIMBLE_OPENAL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), )
GRIMBLE_OPENAL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), )
GRIMBLE_OPENAL(void, alBufferData,
               (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
               (buffer, format, data, size, freq), )
GRIMBLE_OPENAL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), )
GRIMBLE_OPENAL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), )
GRIMBLE_OPENAL(void, alSourcef, (ALuint source, ALenum param, ALfloat value),
               (source, param, value), )
GRIMBLE_OPENAL(void, alSource3f, (ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3),
               (source, param, v1, v2, v3), )
GRIMBLE_OPENAL(void, alSourcei, (ALuint source, ALenum param, ALint value),
               (source, param, value), )
GRIMBLE_OPENAL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value),
               (source, param, value), )
GRIMBLE_OPENAL(void, alSourcePlay, (ALuint source), (source), )
GRIMBLE_OPENAL(void, alSourcePause, (ALuint source), (source), )
GRIMBLE_OPENAL(void, alSourceStop, (ALuint source), (source), )
GRIMBLE_OPENAL(void, alSourceQueueBuffers, (ALuint source, ALsizei nb, const ALuint* buffers),
               (source, nb, buffers), )
GRIMBLE_OPENAL(void, alSourceUnqueueBuffers, (ALuint source, ALsizei nb, ALuint* buffers),
               (source, nb, buffers), )

#undef GRIMBLE_OPENAL
