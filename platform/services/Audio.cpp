/*
 * Hands a sound's number, as the clip index, to the registered audio source.
 */
#include "platform/services/Audio.h"

#include "platform/services/Platform.h"

void PlayOneShot(Sound sound) {
    if (AudioPlayer* audio = Platform().audio) audio->PlayOneShot(static_cast<int>(sound));
}
