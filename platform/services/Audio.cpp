/*
 * Looks up the source on each call, so none is cached.
 */
#include "platform/services/Audio.h"

#include "platform/services/Platform.h"

void PlayOneShot(int clip) {
    if (AudioPlayer* audio = Platform().audio) audio->PlayOneShot(clip);
}
