#pragma once

#include <SDL_mixer.h>

#include "platform/util/SharedLibrary.h"

// The SDL_mixer functions the game's audio calls, found in the library while the game runs: linked,
// SDL_mixer would load, before `main` and even on a machine with no sound output, its decoders and
// synthesisers (fluidsynth with glib, jack, sndfile, flac, opus, mpg123) into every run.
struct MixerLibrary {
    decltype(&Mix_OpenAudioDevice) openAudioDevice;
    decltype(&Mix_QuerySpec) querySpec;
    decltype(&Mix_LoadWAV_RW) loadWavRw;
    // Mix_PlayChannel is only a function since 2.6; the timed form is in every SDL2_mixer.
    decltype(&Mix_PlayChannelTimed) playChannelTimed;
    decltype(&Mix_Playing) playing;
    decltype(&Mix_SetPostMix) setPostMix;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_CloseAudio) closeAudio;
};

using MixerLoad = LoadedLibrary<MixerLibrary>;

// Where the audio gets SDL_mixer from: LoadMixer unless a test says otherwise.
using MixerLoader = const MixerLoad& (*)();

// libSDL2_mixer-2.0.so.0 for the whole process, opened by the first call (in the browser build,
// the SDL_mixer it links). Its errors are SDL's, so
// once loaded Mix_GetError (SDL_GetError) needs nothing from it.
const MixerLoad& LoadMixer();

// The same steps for `soname`, taken anew on every call: for a test that points the audio at a
// library that is not there.
MixerLoad LoadMixerFrom(const char* soname);
