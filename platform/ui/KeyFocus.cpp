#include "platform/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/KeyShortcut.h"

namespace {

// Buttons whose centres lie this close in height read as one row.
constexpr float kRowTolerance = 0.3f;
// An arrow goes the way it points: a button off to the side counts this much more than one ahead.
constexpr float kAcrossWeight = 2.0f;

bool ReadsBefore(const Button* a, const Button* b) {
    const Vec3 p = a->gameObject().worldPosition(), q = b->gameObject().worldPosition();
    if (std::abs(p.y - q.y) > kRowTolerance) return p.y > q.y;
    return p.x < q.x;
}

Button* Nearest(const std::vector<Button*>& buttons, const Button& from, FocusMove move) {
    const Vec3 at = from.gameObject().worldPosition();
    const float dx = move == FocusMove::Left ? -1.0f : move == FocusMove::Right ? 1.0f : 0.0f;
    const float dy = move == FocusMove::Down ? -1.0f : move == FocusMove::Up ? 1.0f : 0.0f;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* button : buttons) {
        const Vec3 to = button->gameObject().worldPosition();
        const float along = (to.x - at.x) * dx + (to.y - at.y) * dy;
        const float across = std::abs((to.x - at.x) * dy - (to.y - at.y) * dx);
        // Beside it on the same row or column is not that way, nor is one far more aside than ahead.
        if (along <= kRowTolerance / 2 || across > kAcrossWeight * along) continue;
        const float score = along + kAcrossWeight * across;
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    return best;
}

} // namespace

Button* FocusedButton() {
    if (!Engine::Exists()) return nullptr;
    Ref<GameObject>& focused = Engine::Instance().input().focused;
    if (!focused) return nullptr;
    for (Button* button : ReachableButtons())
        if (&button->gameObject() == focused.get()) return button;
    focused = nullptr;
    return nullptr;
}

Button* FocusTarget(FocusMove move) {
    std::vector<Button*> buttons = ReachableButtons();
    if (buttons.empty()) return nullptr;
    std::sort(buttons.begin(), buttons.end(), ReadsBefore);
    Button* from = FocusedButton();
    if (!from) {
        Button* main = ShortcutTarget(Key::Enter);
        return main ? main : buttons.front();
    }
    const auto at = std::find(buttons.begin(), buttons.end(), from);
    const std::size_t index = static_cast<std::size_t>(at - buttons.begin());
    switch (move) {
    case FocusMove::Next: return buttons[(index + 1) % buttons.size()];
    case FocusMove::Previous: return buttons[(index + buttons.size() - 1) % buttons.size()];
    default: {
        Button* nearest = Nearest(buttons, *from, move);
        return nearest ? nearest : from;
    }
    }
}
