/*
 * Works out which buttons a tap could reach at this moment and which of them a key belongs to.
 * ReachableButtons flattens the live scene into draw order, then walks it backwards, testing each
 * pressable button's centre against the pictures already passed. ShortcutTarget takes the first
 * match in that list, so of two buttons sharing a key the one drawn later wins. Nothing is cached:
 * each call walks the scene again.
 */
#include "platform/ui/KeyShortcut.h"

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"

std::string KeyName(Key key) {
    switch (key) {
    case Key::Enter: return "Enter";
    case Key::Space: return "Space";
    case Key::Back: return "Esc";
    // Relies on the letters coming first in Key, in order: Key::C is 2, and 'A' + 2 is 'C'.
    default: return std::string(1, static_cast<char>('A' + static_cast<int>(key)));
    }
}

namespace {

// Active objects in the order the UI draws them: depth first, parents before children, in sibling order.
void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
    // An inactive object drops its whole branch, active children included.
    if (!object.activeSelf()) return;
    out.push_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i)
        CollectActive(*object.GetChild(i), out);
}

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* node = &object; node; node = node->parent())
        if (node == &ancestor) return true;
    return false;
}

bool Covers(const GameObject& object, const Image& image, Vec3 point) {
    const Vec3 at = object.worldPosition();
    const Vec3 scale = object.worldScale();
    // The scale's sign is dropped, so a mirrored picture still covers: width 2 at scale -1.5
    // reaches 1.5 to either side.
    return std::abs(point.x - at.x) <= image.size.x * std::abs(scale.x) / 2 &&
           std::abs(point.y - at.y) <= image.size.y * std::abs(scale.y) / 2;
}

bool Answers(const GameObject& object, Key key) {
    for (const auto& behaviour : object.behaviours())
        if (const auto* shortcut = dynamic_cast<const KeyShortcut*>(behaviour.get());
            shortcut && shortcut->enabled && shortcut->key == key)
            return true;
    return false;
}

} // namespace

std::vector<Button*> ReachableButtons() {
    std::vector<Button*> reachable;
    if (!Engine::Exists()) return reachable;
    std::vector<GameObject*> drawn;
    for (GameObject* root : Engine::Instance().Roots())
        CollectActive(*root, drawn);
    // From the top down: a picture met on the way covers whatever lies under it.
    std::vector<std::pair<const GameObject*, const Image*>> above;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        GameObject& object = **it;
        if (Button* button = object.GetComponent<Button>(); button && button->Pressable()) {
            const Vec3 centre = object.worldPosition();
            bool covered = false;
            for (const auto& [cover, image] : above)
                if (!IsUnder(*cover, object) && Covers(*cover, *image, centre)) covered = true;
            if (!covered) reachable.push_back(button);
        }
        if (const auto* image = object.GetComponent<Image>(); image && image->enabled)
            above.emplace_back(&object, image);
    }
    return reachable;
}

Button* ShortcutTarget(Key key) {
    for (Button* button : ReachableButtons())
        if (Answers(button->gameObject(), key)) return button;
    return nullptr;
}
