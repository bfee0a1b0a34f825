#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sprite.h"
#include "platform/services/Audio.h"
#include "platform/ui/Ui.h"

// The sound switch: the game's one audio source (Platform().audio, through which PlayOneShot plays
// every effect) muted or not, the button's icon, and the state kept on the device.
class SoundController : public Behaviour {
public:
    // The one live instance, from its Awake until it is destroyed.
    static SoundController* instance;

    std::array<Sprite, 2> image;                     // the button's icon: [0] sound on, [1] muted (scene)
    Ref<Image> soundIcon;                            // (scene)
    int isSound = 0;                                 // 1 = muted, 0 = sound on, whatever the name says
    std::array<std::string, kSoundCount> soundsList; // the clips' names by slot (scene)

    // Sound on becomes muted and muted becomes on; the new state is kept on the device.
    void OnClickSoundButton();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The source and the icon as isSound says.
    void Apply();
};
