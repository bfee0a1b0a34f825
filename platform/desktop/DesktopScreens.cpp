#include "platform/desktop/DesktopScreens.h"

#include "platform/engine/Engine.h"
#include "platform/ui/KeyShortcut.h"

namespace {
// Past the whole screen at every shape the window takes, 16:9 to 4:3 (whose screen shows 12 canvas
// units high).
constexpr Vec2 kCover{26, 13};
constexpr Color kBackdrop{0.05f, 0.05f, 0.08f, 0.97f};
constexpr Color kButtonColor{0.96f, 0.76f, 0.2f, 1};
constexpr Color kInk{0.15f, 0.1f, 0.02f, 1};
constexpr float kButtonSpacing = 3.2f;
// Ten lines (a leaderboard's) fit between the title and the buttons.
constexpr float kLineSpacing = 0.5f;

Text& AddLine(GameObject& parent, const std::string& name, Vec3 position, const std::string& line, int size) {
    GameObject& object = NewGameObject(name, &parent);
    object.localPosition = position;
    Text& text = object.AddComponent<Text>();
    text.text = line;
    text.fontSize = size;
    return text;
}
} // namespace

DesktopScreen& OpenDesktopScreen(const std::string& name, const std::string& title,
                                 const std::vector<std::string>& lines, const std::vector<ScreenButton>& buttons) {
    GameObject& root = NewGameObject(name);
    DontDestroyOnLoad(&root);
    root.SetAsLastSibling();
    Image& backdrop = root.AddComponent<Image>();
    backdrop.size = kCover;
    backdrop.color = kBackdrop;
    DesktopScreen& screen = root.AddComponent<DesktopScreen>();

    AddLine(root, "Title", {0, 3.2f, 0}, title, 36);
    GameObject& body = NewGameObject("Lines", &root);
    for (std::size_t i = 0; i < lines.size(); ++i)
        AddLine(body, "Line" + std::to_string(i + 1), {0, 2.0f - kLineSpacing * static_cast<float>(i), 0}, lines[i],
                22);

    const float first = -kButtonSpacing * static_cast<float>(buttons.size() - 1) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject& object = NewGameObject("Button" + std::to_string(i + 1), &root);
        object.localPosition = {first + kButtonSpacing * static_cast<float>(i), -3.5f, 0};
        Image& box = object.AddComponent<Image>();
        // As large as a finger needs on a phone 360 CSS px high (44 px).
        box.size = {2.8f, 1.25f};
        box.color = kButtonColor;
        object.AddComponent<Button>().onClick.AddListener(screen, buttons[i].onClick);
        // Back leaves the screen by its last button (close, or refuse), and never reaches the game.
        if (i + 1 == buttons.size()) object.AddComponent<KeyShortcut>().key = Key::Back;
        AddLine(object, "Text", {0, 0, 0}, buttons[i].caption, 22).color = kInk;
    }
    return screen;
}

Text* ScreenLine(DesktopScreen& screen, int index) {
    GameObject& root = screen.gameObject();
    for (int i = 0; i < root.ChildCount(); ++i)
        if (GameObject* body = root.GetChild(i); body->name == "Lines")
            return index >= 0 && index < body->ChildCount() ? body->GetChild(index)->GetComponent<Text>() : nullptr;
    return nullptr;
}

Button* ScreenButtonWithCaption(DesktopScreen& screen, const std::string& caption) {
    GameObject& root = screen.gameObject();
    for (int i = 0; i < root.ChildCount(); ++i) {
        GameObject* child = root.GetChild(i);
        Button* button = child->GetComponent<Button>();
        Text* text = child->ChildCount() > 0 ? child->GetChild(0)->GetComponent<Text>() : nullptr;
        if (button && text && text->text == caption) return button;
    }
    return nullptr;
}

void CloseSelectedScreen() {
    GameObject* control = EventSystem::currentSelectedGameObject();
    // The selected control is a button inside the screen, so climb to the root, where the
    // DesktopScreen sits.
    while (control && control->parent())
        control = control->parent();
    // With nothing selected, or a control that belongs to the game's own UI, nothing is destroyed.
    if (control && control->GetComponent<DesktopScreen>()) Destroy(control);
}

DesktopScreen& DesktopSimulatorOwner() {
    // A handle reads as empty once its engine is gone, so the next engine gets an owner of its own.
    static Ref<DesktopScreen> owner;
    if (!owner) {
        GameObject& object = NewGameObject("DesktopSimulators");
        DontDestroyOnLoad(&object);
        owner = object.AddComponent<DesktopScreen>();
    }
    return *owner;
}
