#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/LocalGamesServices.h"
#include "platform/services/GamesServices.h"

struct RankingSettings {
    // Scheme, host and port of the ranking service (poker-server), e.g. "http://127.0.0.1:8081".
    std::string server;
    // The board the leaderboard screen opens on until the game chooses one.
    std::string board;
    // Where ranking.json (the player's id and secret, the reports not yet sent) lives; without one,
    // they last the run.
    std::optional<std::filesystem::path> dataDir = std::nullopt;
    // How the screen writes a score; the plain number when empty.
    std::function<std::string(std::int64_t score)> scoreText = nullptr;
};

// Games services on the game's own ranking service, with the local ones beside it: signing in is
// the local client's (the player's consent, kept on this computer), every score taken goes to the
// local board too, and the leaderboard screen shows the local board when the service cannot be
// read. A score is queued on the device and sent from there: the first send registers the player
// (once; the id and secret are kept in ranking.json and the secret goes nowhere but the Bearer
// header), a send that fails is tried again after kFirstRetrySeconds, doubling up to
// kLastRetrySeconds, and only the best score not yet sent is kept for each board, so the queue is
// one line per board however long the service is away. Completions and retries run on the main
// thread; main thread only; needs a live engine.
class RankingGamesServices : public GamesServices {
public:
    static constexpr float kFirstRetrySeconds = 5;
    static constexpr float kLastRetrySeconds = 300;
    // The top of the board, and the player with one neighbour on each side.
    static constexpr int kTopRows = 10;
    static constexpr int kAroundRows = 3;
    // The name a player registers with.
    static constexpr const char* kPlayerName = "Người chơi";

    RankingGamesServices(RankingSettings settings, LocalGamesServices& local);
    ~RankingGamesServices() override;
    RankingGamesServices(const RankingGamesServices&) = delete;
    RankingGamesServices& operator=(const RankingGamesServices&) = delete;

    // Sets the local client up and sends what an earlier run left queued.
    void Initialize() override;
    bool IsSignedIn() const override { return local_.IsSignedIn(); }
    void SignIn(bool silent, std::function<void(bool success)> done) override;
    // Takes the score on the local board (`done` learns its answer) and, above 0 while signed in,
    // queues it for the service.
    void ReportScore(const std::string& leaderboardId, std::int64_t score,
                     std::function<void(bool success)> done) override;
    void SetDefaultLeaderboard(const std::string& leaderboardId) override;
    // Opens the leaderboard screen, filled from the service once its answers arrive: the top
    // kTopRows, or, for a player below them, the top rows that leave room for the player's own
    // rank and neighbours. A board that cannot be read shows kUnreachable and the local board.
    void ShowLeaderboard() override;

    // The score waiting to be sent to `board`, if any.
    std::optional<std::int64_t> PendingScore(const std::string& board) const;
    // Whether the service has registered this player.
    bool Registered() const { return playerId_ > 0; }

    static constexpr const char* kUnreachable = "Không tải được bảng xếp hạng chung";

private:
    void Load();
    void Save() const;
    // Sends the next thing the queue needs, unless a request or a retry is under way.
    void Pump();
    void Register();
    void Report(const std::string& board, std::int64_t score);
    void RetryLater();

    RankingSettings settings_;
    LocalGamesServices& local_;
    std::string board_;
    std::int64_t playerId_ = 0;
    std::string secret_;
    std::map<std::string, std::int64_t> pending_;
    bool sending_ = false;
    bool retryWaiting_ = false;
    float retrySeconds_ = kFirstRetrySeconds;
    // Answers and retries hold this weakly and drop themselves once it is gone.
    std::shared_ptr<RankingGamesServices*> self_;
};
