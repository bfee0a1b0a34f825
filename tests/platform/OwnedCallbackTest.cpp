#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"
#include "tests/support/Harness.h"

namespace {

// Registers with `this` in every callback, as controllers do; calling one after the behaviour is
// freed would read freed memory (AddressSanitizer reports it).
class Listener : public Behaviour {
public:
    int calls = 0;

    void ListenTo(Button& button) {
        button.onClick.AddListener(*this, [this] { ++calls; });
    }
    void ListenTo(RewardedVideoAd& video) {
        video.SetListener({{.onClosed = Owned(*this, [this] { ++calls; })}});
    }
    void SignIn(GamesServices& games) {
        games.SignIn(true, Owned(*this, [this](bool) { ++calls; }));
    }
};

class OwnedCallbackTest : public ::testing::Test {
protected:
    Ref<Button> button;
    Ref<Listener> listener;
    Harness harness{[this] {
        button = &NewGameObject("Button").AddComponent<Button>();
        listener = &NewGameObject("Controller").AddComponent<Listener>();
    }};

    // Destroys the listener and runs a frame, so its memory is really gone.
    void DestroyListener() {
        Destroy(&listener->gameObject());
        harness.RunFrames(1);
    }
};

TEST_F(OwnedCallbackTest, AButtonThatOutlivesItsListenerNeverCallsIt) {
    listener->ListenTo(*button);
    harness.Click(button);
    ASSERT_EQ(listener->calls, 1);

    DestroyListener();
    harness.Click(button);
    harness.Click(button);
}

TEST_F(OwnedCallbackTest, AnAdEventAfterItsListenerIsGoneIsDropped) {
    listener->ListenTo(harness.ads.video);
    DestroyListener();
    harness.ads.video.FireClosed();
}

TEST_F(OwnedCallbackTest, ASignInAnsweredAfterItsCallerIsGoneIsDropped) {
    listener->SignIn(harness.games);
    DestroyListener();
    harness.games.CompleteSignIn(true);
}

} // namespace
