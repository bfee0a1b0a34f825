#include "platform/ui/PanelManager.h"

#include "platform/engine/Tween.h"
#include "platform/util/Log.h"

PanelManager* PanelManager::instance = nullptr;

void PanelManager::Awake() {
    if (instance && instance != this) LogWarning("PanelManager: a second manager woke; it replaces the first");
    instance = this;
}

void PanelManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PanelManager::Register(const std::string& name, GameObject& panel, const std::string& category) {
    Panel& entry = panels_[name];
    EndTransition(entry);
    // The transition count carries on, so a hide begun before the new registration stays stale.
    entry = Panel{.object = &panel, .category = category, .transition = entry.transition};
}

PanelManager::Panel* PanelManager::Find(const std::string& name, const char* operation) {
    auto found = panels_.find(name);
    if (found == panels_.end()) {
        LogWarning(std::string("PanelManager: no panel named \"") + name + "\" to " + operation);
        return nullptr;
    }
    if (!found->second.object) {
        LogWarning(std::string("PanelManager: the panel \"") + name + "\" to " + operation + " no longer exists");
        return nullptr;
    }
    return &found->second;
}

void PanelManager::EndTransition(Panel& panel) {
    if (!panel.hiding) return;
    panel.hiding = false;
    --hiding_;
    if (GameObject* object = panel.object) {
        object->localScale = panel.shownScale;
        // Its controls take taps again (Button::Pressable), which the scale alone may not tell.
        object->Mark(Change::Order);
    }
}

void PanelManager::Show(const std::string& name, const std::string& category) {
    Panel* panel = Find(name, "show");
    if (!panel) return;
    if (category != panel->category) {
        LogWarning("PanelManager: the panel \"" + name + "\" is in category \"" + panel->category + "\", not \"" +
                   category + "\"; not shown");
        return;
    }
    EndTransition(*panel);
    panel->object->SetActive(true);
}

void PanelManager::Hide(const std::string& name, bool instant) {
    Panel* panel = Find(name, "hide");
    if (!panel) return;
    GameObject& object = *panel->object;
    if (!object.activeSelf()) return;
    if (instant) {
        EndTransition(*panel);
        object.SetActive(false);
        return;
    }
    if (panel->hiding) return;
    panel->hiding = true;
    ++hiding_;
    // Its controls stop taking taps at once, before the transition has moved anything.
    object.Mark(Change::Order);
    panel->shownScale = object.localScale;
    const int transition = ++panel->transition;

    // The steps look the panel up again each time: by then it may have been shown, hidden at
    // once, registered anew, or the manager may be gone.
    Ref<PanelManager> self = this;
    Ref<GameObject> target = &object;
    auto current = [self, name, target, transition]() -> Panel* {
        PanelManager* manager = self;
        if (!manager) return nullptr;
        auto found = manager->panels_.find(name);
        if (found == manager->panels_.end()) return nullptr;
        Panel& panel = found->second;
        bool same = panel.hiding && panel.transition == transition && panel.object.get() == target.get();
        return same && target ? &panel : nullptr;
    };
    // On real time, so a panel still closes while the game is paused under an ad; and the hide
    // ends whether the animation lands or is killed, so the panel never stays half shrunk.
    Tween::Start(
        &object, kHideSeconds,
        [current](float eased) {
            if (Panel* panel = current()) panel->object->localScale = panel->shownScale * (1 - eased);
        },
        [self, current](bool) {
            if (Panel* panel = current()) {
                self->EndTransition(*panel);
                panel->object->SetActive(false);
            }
        },
        Tween::Clock::Real);
}

bool PanelManager::IsShowing(std::string_view name) const {
    auto found = panels_.find(name);
    if (found == panels_.end()) {
        LogWarning("PanelManager: no panel named \"" + std::string(name) + "\" to test");
        return false;
    }
    const GameObject* object = found->second.object;
    return object && object->activeSelf();
}

bool PanelManager::IsHiding(const GameObject& object) const {
    // Asked of every control a tap may reach; nearly always no panel is on its way out.
    if (hiding_ == 0) return false;
    for (const GameObject* node = &object; node; node = node->parent())
        for (const auto& [name, panel] : panels_)
            if (panel.hiding && panel.object.get() == node) return true;
    return false;
}

std::vector<std::string> PanelManager::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, panel] : panels_)
        names.push_back(name);
    return names;
}

PanelManager::Key PanelManager::KeyOf(std::string_view name) const {
    Key key;
    // Entries are replaced in place, never erased, so the entry's address names it for as long as
    // this manager lives; the manager's id tells its own keys from those of one that is gone.
    if (auto found = panels_.find(name); found != panels_.end()) {
        key.manager_ = id();
        key.panel_ = &found->second;
    } else {
        LogWarning("PanelManager: no panel named \"" + std::string(name) + "\" to test");
    }
    return key;
}

bool PanelManager::IsShowing(Key key) const {
    if (key.manager_ != id()) return false;
    const GameObject* object = key.panel_->object;
    return object && object->activeSelf();
}
