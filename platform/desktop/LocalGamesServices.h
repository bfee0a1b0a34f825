#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesServices.h"

struct sqlite3;

// One player's row of a leaderboard.
struct BoardRow {
    std::string name;
    std::int64_t score = 0;
    bool operator==(const BoardRow&) const = default;
};

struct LocalGamesSettings {
    // For runs without a player: the sign-in dialog answers itself, accepting when true.
    std::optional<bool> dialogAnswer = std::nullopt;
    // How the leaderboard screen writes a score, as a games service shows it in the unit its
    // leaderboard was set up with; the plain number when empty.
    std::function<std::string(std::int64_t score)> scoreText = nullptr;
};

// Games services kept on this computer, serving as both the Android client and the iOS social
// layer. A silent sign-in succeeds once the player has signed in here before; a sign-in with the
// dialog asks "Đăng nhập" on a screen over the game. As a games service does, a leaderboard keeps
// each player's best score, named, and takes only a score above 0: a lower score than the best is
// taken and not kept, and 0 or less is refused. They live in `games.db` in the data directory (in
// memory without one), apart from the game's own keys; the leaderboard screen lists them. Completions arrive on the
// main thread in a later frame, never after this object is gone. Main thread only; the screens need a live engine.
class LocalGamesServices : public GamesServices, public SocialLayer {
public:
    static constexpr int kListedScores = 10;

    LocalGamesServices(const std::optional<std::filesystem::path>& dataDir, LocalGamesSettings settings = {});
    ~LocalGamesServices() override;
    LocalGamesServices(const LocalGamesServices&) = delete;
    LocalGamesServices& operator=(const LocalGamesServices&) = delete;

    void Initialize() override;
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(bool silent, std::function<void(bool success)> done) override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool success)> done) override;
    void SetDefaultLeaderboard(const std::string& leaderboardId) override { defaultLeaderboard_ = leaderboardId; }
    void ShowLeaderboard() override;

    bool IsAuthenticated() const override { return signedIn_; }
    SocialUser LocalUser() const override;
    void Authenticate(std::function<void(bool success)> done) override { SignIn(false, std::move(done)); }

    // The players' best scores on the leaderboard, best first, at most kListedScores.
    std::vector<BoardRow> BestScores(const std::string& leaderboardId) const;

private:
    void Answer(std::function<void(bool)> done, bool success);
    void Accept(std::function<void(bool)> done, bool accepted);
    bool SignedInBefore() const;
    // Makes the tables, and turns a file of every report into one of each board's best, in one
    // transaction that holds the write lock, so a second copy of the game making the same new file
    // waits its turn; on failure (rolled back), why.
    std::optional<std::string> PrepareTables();

    LocalGamesSettings settings_;
    sqlite3* db_ = nullptr;
    bool signedIn_ = false;
    bool dialogOpen_ = false;
    std::string defaultLeaderboard_;
    // Answers posted for later frames hold this weakly and drop themselves once it is gone.
    std::shared_ptr<LocalGamesServices*> self_;
};
