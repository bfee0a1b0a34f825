#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

// Shows and hides the scene's UI panels by name. The scene puts one PanelManager on an object of
// its own and registers every panel with it; game code reaches it through `instance`. A panel
// shows while its object is active (activeSelf). An unknown name, or a panel whose object is gone,
// gets a log line and changes nothing. Main thread only.
class PanelManager : public Behaviour {
    struct Panel;

public:
    // The one live manager, from its Awake until it is destroyed; nullptr otherwise.
    static PanelManager* instance;

    // How long a hide that is not instant takes: the panel shrinks to nothing, then deactivates.
    static constexpr float kHideSeconds = 0.25f;

    // The category the game shows every panel in.
    static constexpr const char* kUncategorized = "Uncategorized";

    // Makes `panel` known as `name` in `category`, as it is now (shown or hidden). Registering a
    // name again replaces the earlier panel.
    void Register(const std::string& name, GameObject& panel, const std::string& category = kUncategorized);

    // Shows the panel at once. A panel still playing its hide transition stops it and is shown at
    // its full size; an already showing panel is left as it is. A category other than the one the
    // panel was registered in is refused with a log line.
    void Show(const std::string& name, const std::string& category);
    // Hides the panel: at once when `instant`, else through the kHideSeconds transition, during
    // which it still counts as showing. Hiding a hidden panel does nothing; an instant hide ends a
    // running transition at once.
    void Hide(const std::string& name, bool instant);
    // True while the panel's object is active, its hide transition included.
    bool IsShowing(std::string_view name) const;
    // Every name registered, in alphabetical order.
    std::vector<std::string> Names() const;
    // True while `object`, or an object above it, is a panel playing its hide transition. Such a
    // panel has been answered, so its buttons and sliders take no taps (Button::Pressable).
    bool IsHiding(const GameObject& object) const;

    // A name looked up once, for a caller that tests the panel every frame. It follows a later
    // Register of the same name; an unknown name gets a log line here and an empty key, which never
    // shows. Only the manager that made it reads it: to any other (the next scene's) it is empty.
    class Key {
        friend class PanelManager;
        ObjectId manager_;
        const Panel* panel_ = nullptr;
    };
    Key KeyOf(std::string_view name) const;
    // IsShowing of the key's name.
    bool IsShowing(Key key) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Panel {
        Ref<GameObject> object;
        std::string category;
        // Numbers the hide transitions, so the steps of a cancelled one recognise themselves and
        // do nothing even after a later hide has begun.
        int transition = 0;
        bool hiding = false;
        Vec3 shownScale{1, 1, 1}; // the scale to restore once a transition ends
    };

    // The registered panel with a live object, or nullptr after logging why there is none.
    Panel* Find(const std::string& name, const char* operation);
    void EndTransition(Panel& panel);

    // Looked up by any string type, so a test of a literal name builds no string.
    std::map<std::string, Panel, std::less<>> panels_;
    int hiding_ = 0; // panels playing their hide transition
};
