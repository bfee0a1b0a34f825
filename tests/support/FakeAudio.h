#pragma once

#include <vector>

#include "platform/services/Audio.h"

// Records what the game plays and whether the source is muted.
class FakeAudio : public AudioPlayer {
public:
    // Every clip started, in order, muted or not.
    std::vector<int> played;
    bool muted = false;

    void PlayOneShot(int clip) override { played.push_back(clip); }
    void SetMuted(bool value) override { muted = value; }
    bool IsMuted() const override { return muted; }
};
