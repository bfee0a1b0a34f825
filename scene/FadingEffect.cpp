/*
 * Start sets everything going at once: timed removal and, if animated, tweens for scale and alpha.
 */
#include "scene/FadingEffect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Ui.h"

void FadingEffect::Start() {
    GameObject& object = gameObject();
    if (!animates) {
        Destroy(&object, seconds);
        return;
    }
    // Read before shrinking, since both scales derive from it: at 1 with the defaults, 0.2 grows
    // to 1.5 in 0.6 s, while fading takes the full second.
    const float startScale = object.localScale.x;
    object.localScale = {startScale * 0.2f, startScale * 0.2f, 1};
    Tween::Scale(&object, startScale * grow, seconds * 0.6f);
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) Tween::Fade(sprite, 0, seconds);
    if (auto* image = object.GetComponent<Image>()) Tween::Fade(image, 0, seconds);
    if (auto* text = object.GetComponent<Text>()) Tween::Fade(text, 0, seconds);
    Destroy(&object, seconds);
}
