#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/Ui.h"

// The sound switch: the game's one audio source (Platform().audio, through which PlayOneShot plays
// every effect) muted or not, the button's icon, and the state kept on the device.
class SoundController : public Behaviour {
public:
    // The one live instance, from its Awake until it is destroyed.
    static SoundController* instance;

    // What each slot of the sound list is for. The backend plays a slot by its number; the names
    // are the scene's labels for the clips.
    static constexpr int kFireworks = 0;
    static constexpr int kDeal = 1;
    static constexpr int kDealtOne = 2;
    static constexpr int kFold = 3;
    static constexpr int kFollow = 4;
    static constexpr int kOneChip = 5;
    static constexpr int kButton = 6;
    static constexpr int kDealtTwo = 7;
    static constexpr int kChips = 8;

    std::array<Sprite, 2> image;           // the button's icon: [0] sound on, [1] muted (scene)
    Ref<Image> soundIcon;                  // (scene)
    int isSound = 0;                       // 1 = muted, 0 = sound on, whatever the name says
    std::array<std::string, 9> soundsList; // the clips by slot (scene)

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
