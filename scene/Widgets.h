#pragma once

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"

// Small builders for the scene's objects and widgets, each made under `parent` at a local position.

// A named scene image; the backend supplies its pixels.
Sprite SceneImage(std::string name);
// A world object (under `parent`, or at the root) showing `image` on draw layer `layer`.
SpriteRenderer& AddSprite(GameObject* parent, const std::string& name, Vec3 position, const std::string& image,
                          const std::string& layer);
Text& AddText(GameObject& parent, const std::string& name, Vec3 position, std::string line, int fontSize,
              Color color = {1, 1, 1, 1});
// A box of `size` in `color`, or showing `image` when one is named.
Image& AddImage(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, Color color,
                const std::string& image = "");
// A box with a centred caption that runs `onClick` for `owner` when tapped.
Button& AddButton(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& caption,
                  const EngineObject& owner, std::function<void()> onClick, Color color = {0.96f, 0.76f, 0.2f, 1});
// Sets the font size of a button's caption (made by AddButton at 20).
void SetCaptionSize(Button& button, int fontSize);
// A keyboard's way to the button: `key` presses it as a tap would (KeyShortcut).
void AddShortcut(Button& button, Key key);
