#pragma once

#include <filesystem>
#include <string>

// What a test driving the window needs to know, written to a file whenever it changes: the panels
// showing, the human's seat money, reserve and whole balance, the balance as stored under
// "MoneyPlayer", the hand and game counters, whether the deal button and the betting panel are
// up, the result line and the human's hand as the table shows them ("" while hidden), the
// services' screens over the game ("InterstitialAd", ...) and the leaderboard screen's lines, the hand history's lines
// while it shows ("12 | +40,000 | Bạn | Sảnh"), the raise slider's value while the betting panel is up, and whether the
// sound is muted. One JSON object on one line, e.g.
//   {"panels":["PlayingPanel"],"money":9800,"reserve":0,"balance":9800,"stored":9800,"hand":1,...}
// A reader never sees half a file: each version is written beside it and renamed over it, so the
// path must hold a regular file or nothing.
class StateFile {
public:
    explicit StateFile(std::filesystem::path path) : path_(std::move(path)) {}

    // Whether `path` can take the state file: it holds a regular file or nothing. Anything else (a
    // device, a FIFO, a symlink, a directory) the rename would replace.
    static bool CanReplace(const std::filesystem::path& path);

    // Writes the scene's state if it differs from what was written last; call once a frame,
    // after the frame ran. A failed write is logged once and tried again next time.
    void Update();
    // Whether a write has failed in this run.
    bool Failed() const { return failed_; }

    // The state of the live scene as the file holds it.
    static std::string Describe();

private:
    std::filesystem::path path_;
    std::string written_;
    bool warned_ = false;
    bool failed_ = false;
};
