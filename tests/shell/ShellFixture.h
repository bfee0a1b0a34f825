#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "money_view/BettingController.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/Engine.h"
#include "platform/services/KeyValueStore.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Random.h"
#include "scene/PanelNames.h"
#include "scene/TableScene.h"
#include "shell/NameController.h"
#include "shell/SoundController.h"
#include "shell/UIController.h"
#include "table/TableController.h"
#include "tests/support/Harness.h"

// A store that keeps every write in order, over the harness's own.
class RecordingStore : public KeyValueStore {
public:
    explicit RecordingStore(KeyValueStore& inner) : inner_(inner) {}

    // "key=value", one per write.
    std::vector<std::string> writes;

    int GetInt(const std::string& key, int absent) override { return inner_.GetInt(key, absent); }
    float GetFloat(const std::string& key, float absent) override { return inner_.GetFloat(key, absent); }
    void SetInt(const std::string& key, int value) override {
        writes.push_back(key + "=" + std::to_string(value));
        inner_.SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        std::ostringstream line;
        line << key << "=" << value;
        writes.push_back(line.str());
        inner_.SetFloat(key, value);
    }
    bool HasKey(const std::string& key) override { return inner_.HasKey(key); }

    std::vector<std::string> WritesOf(const std::string& key) const {
        std::vector<std::string> found;
        for (const std::string& write : writes)
            if (write.rfind(key + "=", 0) == 0) found.push_back(write);
        return found;
    }

private:
    KeyValueStore& inner_;
};

// The object at `path` below the scene's canvas ("StartPanel/Start"); fails the test when there is none.
inline GameObject* FindOnCanvas(Engine& engine, const std::string& path) {
    GameObject* at = nullptr;
    for (GameObject* root : engine.Roots())
        if (root->name == "Canvas") at = root;
    std::stringstream names(path);
    std::string name;
    while (at && std::getline(names, name, '/')) {
        GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (at->GetChild(i)->name == name) next = at->GetChild(i);
        at = next;
    }
    if (!at) ADD_FAILURE() << "nothing at Canvas/" << path;
    return at;
}

// Long enough for every hide transition begun so far to end.
inline void Settle(Harness& h) { h.RunFor(PanelManager::kHideSeconds + 0.05f); }

// A tap on the button at `path`, which must be on screen to be pressed; the hides it starts finish.
inline void Press(Harness& h, const std::string& path) {
    GameObject* object = FindOnCanvas(h.engine(), path);
    Ref<Button> button = object ? object->GetComponent<Button>() : nullptr;
    ASSERT_TRUE(button) << path;
    ASSERT_TRUE(button->gameObject().activeInHierarchy()) << path << " is not on screen";
    h.Click(button);
    Settle(h);
}

// The whole table scene headless, loaded once the test has set up what it launches with (stored
// values, the screen, the random source). Panels and buttons are found by their names in the scene.
class ShellTest : public testing::Test {
public:
    ShellTest() { Platform().random = &seeded; }

    void Load() {
        h.engine().LoadScene([] { BuildTableScene(); });
    }

    UIController& ui() const { return *UIController::instance; }
    TableController& table() const { return *TableController::instance; }
    PlayerView& human() const { return table().Human(); }
    NameController& names() const { return *ui().nameController; }
    SoundController& sound() const { return *SoundController::instance; }
    PanelManager& panels() const { return *PanelManager::instance; }

    GameObject* Find(const std::string& path) { return FindOnCanvas(h.engine(), path); }
    Ref<Button> ButtonAt(const std::string& path) {
        GameObject* object = Find(path);
        return object ? object->GetComponent<Button>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        GameObject* object = Find(path);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : std::string{};
    }
    void Press(const std::string& path) { ::Press(h, path); }
    void Back() {
        h.Back();
        Settle();
    }
    void Settle() { ::Settle(h); }

    std::set<std::string> Showing() const {
        std::set<std::string> showing;
        for (std::string_view panel : kPanels)
            if (panels().IsShowing(panel)) showing.emplace(panel);
        return showing;
    }

    // Start, then into the table with `players` seats at bet level `level`.
    void JoinTable(int level = 0, int players = 6) {
        Press("StartPanel/Start");
        ui().onClickChangeScoreBet(level - ui().current_bet);
        ui().onClickChangeNumberPlayer(players - table().numPlayer);
        Press("ChooseOptionPanel/Play");
    }

    // Declared first so it outlives the engine the harness tears down.
    SystemRandom seeded{20240611};
    Harness h{[] {}};
};
