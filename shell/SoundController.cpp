/*
 * Keeps one mute state in step across the audio source, the button's icon and the device. Awake
 * loads and applies it, and a click flips, applies and then stores it.
 */
#include "shell/SoundController.h"

#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "services/StoreKeys.h"

SoundController* SoundController::instance = nullptr;

void SoundController::Awake() {
    instance = this;
    isSound = StoreKeys::sound.Get();
    Apply();
}

void SoundController::Start() { Apply(); }

void SoundController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundController::Apply() {
    const bool muted = isSound != 0;
    if (AudioPlayer* source = Platform().audio) source->SetMuted(muted);
    if (soundIcon) soundIcon->sprite = image[muted ? 1 : 0];
}

void SoundController::OnClickSoundButton() {
    // Any nonzero stored value counts as muted, so a 2 also becomes 0 here.
    isSound = isSound == 0 ? 1 : 0;
    Apply();
    StoreKeys::sound.Set(isSound);
}
