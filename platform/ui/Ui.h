#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"

// UI widgets: behaviours on the objects of a panel. They hold what the player sees and the
// handlers the scene binds; the player's taps and drags reach them through Input (Input.h), at
// the start of a frame. Main thread only.

// The handlers bound to one widget event, called in the order they were added. Each belongs to an
// owner (the behaviour whose handler it is) and is skipped, then forgotten, once that owner is
// destroyed, so a widget that outlives a controller never calls into it. The list is copied
// before the call, so a handler that adds or clears handlers, or destroys the widget, changes
// only the next Invoke.
template <class... Args> class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(const EngineObject& owner, Handler handler) {
        std::erase_if(handlers_, [](const Entry& entry) { return !EngineObject::Resolve(entry.owner); });
        handlers_.push_back({owner.id(), std::move(handler)});
    }
    void RemoveAllListeners() { handlers_.clear(); }
    // Calls every handler whose owner lives with `args`.
    void Invoke(Args... args) const {
        const std::vector<Entry> handlers = handlers_;
        for (const Entry& entry : handlers)
            if (EngineObject::Resolve(entry.owner)) entry.handler(args...);
    }

private:
    struct Entry {
        ObjectId owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

// A line of text, drawn centred on its object.
class Text : public Behaviour {
public:
    Marked<std::string, Change::Look> text{*this}; // UTF-8
    Marked<int, Change::Look> fontSize{*this, 24}; // in pixels at the reference screen height
    Marked<Color, Change::Look> color{*this};      // a Tween::Fade target
    // The widest the text may be drawn, in units before the object's scale; 0 leaves it as wide as
    // it comes. A wider text is drawn smaller, down to kLeastFitShare of its font size but never
    // below kLeastFitSize (what a phone's player still reads a name or an amount at), and what still
    // does not fit is cut short with "…". Its lines are measured alike; only a single line is cut.
    Marked<float, Change::Look> maxWidth{*this, 0};
    static constexpr float kLeastFitShare = 0.6f;
    static constexpr int kLeastFitSize = 19;
};

// A picture in a box centred on its object; its box is also where a tap finds the object's button
// or slider. An empty sprite draws the box in `color` alone.
class Image : public Behaviour {
public:
    Marked<Sprite, Change::Look> sprite{*this};
    Marked<Color, Change::Look> color{*this}; // tint, multiplied with the sprite; a Tween::Fade target
    Marked<Vec2, Change::Look> size{*this,
                                    {1, 1}}; // width and height of the box in world units, before the object's scale
};

// A pressable control. A tap runs `onClick` only while the button is Pressable; otherwise the tap
// is dropped.
class Button : public Behaviour {
public:
    Marked<bool, Change::Order> interactable{*this, true}; // shades the button and what lies under it
    UiEvent<> onClick;

    // Interactable, enabled, its object active in hierarchy, and not on a panel playing its hide
    // transition (PanelManager::IsHiding): a panel on its way out takes no second tap.
    bool Pressable() const;
};

// A value picked on a track between a lower and an upper bound (0..1 unless the scene sets a
// range). The value is always inside the range; every change of it, from code or from the
// player's drag, runs `onValueChanged` once with the new value, and a set that leaves the value
// as it was runs nothing. A drag reaches the slider only while it is Draggable; code can set the
// value at any time.
class Slider : public Behaviour {
public:
    Marked<bool, Change::Order> interactable{*this, true};
    // The side of the square around the knob that takes a press, in units; 0: the knob itself. Only
    // the knob is pressed and dragged, never the track, and its square stays inside the slider's box.
    Marked<float, Change::Look> grip{*this, 0};
    UiEvent<float> onValueChanged;

    // As Button::Pressable: interactable, enabled, active in hierarchy and not on a hiding panel.
    bool Draggable() const;

    float value() const { return value_; }
    // Sets `newValue` clamped into the range. NaN is refused with a log line.
    void SetValue(float newValue);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Sets the range, the bounds in either order, and clamps the value into it (which counts as a
    // change when it moves the value). NaN bounds are refused with a log line.
    void SetRange(float min, float max);

private:
    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
};

// The control the player pressed last, as the UI's event system of the live engine tracks it: a
// button on a tap that reached it, a slider on a drag. Handlers read it to learn which of several
// alike controls was pressed.
namespace EventSystem {
// The selected control's object; nullptr when nothing was selected or it has been destroyed.
GameObject* currentSelectedGameObject();
// Makes `object` (nullptr: nothing) the selected control; the input path calls it before it runs
// the control's handlers.
void SetSelectedGameObject(GameObject* object);
} // namespace EventSystem
