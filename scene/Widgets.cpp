/*
 * Builds the small objects a scene is made of. Most functions make a named object, place it, fill
 * in one component and return that component, so the caller can go on setting it up. A button is
 * built in layers: an image box, a Button component on the same object and its caption as a child
 * text.
 */
#include "scene/Widgets.h"

#include <utility>

#include "platform/engine/Engine.h"

Sprite SceneImage(std::string name) {
    Sprite sprite;
    sprite.name = std::move(name);
    return sprite;
}

SpriteRenderer& AddSprite(GameObject* parent, const std::string& name, Vec3 position, const std::string& image,
                          const std::string& layer) {
    GameObject& object = NewGameObject(name, parent);
    object.localPosition = position;
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = SceneImage(image);
    renderer.sortingLayerName = layer;
    return renderer;
}

Text& AddText(GameObject& parent, const std::string& name, Vec3 position, std::string line, int fontSize, Color color) {
    GameObject& object = NewGameObject(name, &parent);
    object.localPosition = position;
    Text& text = object.AddComponent<Text>();
    text.text = std::move(line);
    text.fontSize = fontSize;
    text.color = color;
    return text;
}

Image& AddImage(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, Color color,
                const std::string& image) {
    GameObject& object = NewGameObject(name, &parent);
    object.localPosition = position;
    Image& box = object.AddComponent<Image>();
    box.size = size;
    box.color = color;
    // With no name the sprite stays unset and the box is plain `color`.
    if (!image.empty()) box.sprite = SceneImage(image);
    return box;
}

Button& AddButton(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& caption,
                  const EngineObject& owner, std::function<void()> onClick, Color color) {
    Image& box = AddImage(parent, name, position, size, color);
    Button& button = box.gameObject().AddComponent<Button>();
    // The listener is registered under `owner`, the object whose handler this is, not under the
    // button.
    button.onClick.AddListener(owner, std::move(onClick));
    AddText(box.gameObject(), "Text", {0, 0, 0}, caption, 20, {0.15f, 0.1f, 0.02f, 1});
    return button;
}

void SetCaptionSize(Button& button, int fontSize) {
    GameObject& object = button.gameObject();
    // Reaches the text of every direct child, so a key cap already on the button would be resized
    // too; the table's buttons get their cap after this call.
    for (int i = 0; i < object.ChildCount(); ++i)
        if (Text* caption = object.GetChild(i)->GetComponent<Text>()) caption->fontSize = fontSize;
}

// Each call adds one more KeyShortcut, so a button can answer to several keys, as the deal button
// does to Enter and Space.
void AddShortcut(Button& button, Key key) { button.gameObject().AddComponent<KeyShortcut>().key = key; }
