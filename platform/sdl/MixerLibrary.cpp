/*
 * Fills a table of SDL_mixer function pointers and hands it out together with an error text.
 * Outside Emscripten the pointers are looked up by name in a shared library at run time; under
 * Emscripten they are the addresses of the linked functions. LoadMixer keeps one result for the
 * process, while LoadMixerFrom repeats the lookup on each call.
 */
#include "platform/sdl/MixerLibrary.h"

#include "platform/util/SharedLibrary.h"

MixerLoad LoadMixerFrom(const char* soname) {
    SharedLibrary library(soname);
    MixerLibrary mixer{};
    // All or nothing: the && chain stops at the first name that is not found, so a caller gets
    // either a complete table or a null one with the reason.
    const bool found =
        library.Find("Mix_OpenAudioDevice", mixer.openAudioDevice) && library.Find("Mix_QuerySpec", mixer.querySpec) &&
        library.Find("Mix_LoadWAV_RW", mixer.loadWavRw) &&
        library.Find("Mix_PlayChannelTimed", mixer.playChannelTimed) && library.Find("Mix_Playing", mixer.playing) &&
        library.Find("Mix_SetPostMix", mixer.setPostMix) && library.Find("Mix_Volume", mixer.volume) &&
        library.Find("Mix_HaltChannel", mixer.haltChannel) && library.Find("Mix_FreeChunk", mixer.freeChunk) &&
        library.Find("Mix_CloseAudio", mixer.closeAudio);
    if (!found) return {nullptr, "SDL_mixer could not be loaded: " + library.Failure()};
    // Like the library itself, the table lives as long as the process.
    return {new MixerLibrary(mixer), ""};
}

const MixerLoad& LoadMixer() {
#ifdef __EMSCRIPTEN__
    // A page opens no libraries while it runs: the browser build links SDL_mixer.
    static const MixerLibrary linked{.openAudioDevice = &Mix_OpenAudioDevice,
                                     .querySpec = &Mix_QuerySpec,
                                     .loadWavRw = &Mix_LoadWAV_RW,
                                     .playChannelTimed = &Mix_PlayChannelTimed,
                                     .playing = &Mix_Playing,
                                     .setPostMix = &Mix_SetPostMix,
                                     .volume = &Mix_Volume,
                                     .haltChannel = &Mix_HaltChannel,
                                     .freeChunk = &Mix_FreeChunk,
                                     .closeAudio = &Mix_CloseAudio};
    static const MixerLoad load{&linked, ""};
#else
    // A function-local static is initialised once, even with several threads calling, so a failed
    // load is kept too and not tried again.
    static const MixerLoad load = LoadMixerFrom("libSDL2_mixer-2.0.so.0");
#endif
    return load;
}
