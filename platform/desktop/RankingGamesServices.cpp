/*
 * Carries scores from a saved queue to the ranking service over HTTP and builds the leaderboard
 * screen from what the service answers. ReportScore stores a score in pending_ and calls Pump,
 * which starts either Register or Report; their callbacks update the state and then call Pump
 * again or RetryLater, so the queue drains one request at a time. sending_ and retryWaiting_ hold
 * Pump back, so a callback has to clear its flag before it pumps. ShowLeaderboard reads the board
 * beside this queue, with requests of its own that meet in a shared BoardRequest.
 */
#include "platform/desktop/RankingGamesServices.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopScreens.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Sequence.h"
#include "platform/services/Http.h"
#include "platform/services/Platform.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace {

constexpr const char* kTitle = "Bảng xếp hạng";
constexpr const char* kLoading = "Đang tải…";
constexpr const char* kNoScores = "Chưa có điểm nào";
constexpr const char* kClose = "Đóng";
constexpr const char* kYou = "  (bạn)";

// The defaults, 0 and empty, are values that Register rejects as unusable.
struct Registration {
    std::int64_t id = 0;
    std::string secret;
};
void ReadFields(JsonFields& json, Registration& record) {
    json.Read("id", record.id);
    json.Read("secret", record.secret);
}

struct BoardEntry {
    std::int64_t rank = 0;
    std::int64_t id = 0;
    std::string name;
    std::int64_t score = 0;
};
void ReadFields(JsonFields& json, BoardEntry& record) {
    json.Read("rank", record.rank);
    json.Read("id", record.id);
    json.Read("name", record.name);
    json.Read("score", record.score);
}

struct BoardPage {
    std::vector<BoardEntry> entries;
};
void ReadFields(JsonFields& json, BoardPage& record) { json.Read("entries", record.entries); }

// A board's name goes into the path as it is, so only the characters of an id may be in it.
bool IsBoardName(const std::string& board) {
    // An empty name is refused too, since it would leave a gap in the path. The byte is taken as
    // unsigned because std::isalnum is undefined for negative values, which the bytes of a
    // non-ASCII letter can be as plain char.
    return !board.empty() && std::all_of(board.begin(), board.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-';
    });
}

// Nothing means the board could not be read; a page without entries is a valid answer, and
// ShowLeaderboard shows the two differently.
std::optional<BoardPage> ReadPage(const HttpResult& result) {
    if (!result.ok) return std::nullopt;
    return ReadJson<BoardPage>(result.body);
}

// A name as the board lists it: the service allows 24 letters, which beside the largest score run
// past a phone's screen, so a longer one is cut to kShownNameLetters with an ellipsis.
constexpr std::size_t kShownNameLetters = 12;
// Counts letters rather than bytes and cuts only where a letter starts, so no UTF-8 sequence is
// split: "ơ" is two bytes but counts once.
std::string ShownName(const std::string& name) {
    std::size_t letters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        // A letter starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        if (++letters == kShownNameLetters) return name.substr(0, at) + "…";
    }
    return name;
}

// Both answers the screen waits for.
struct BoardRequest {
    Ref<DesktopScreen> loading;
    std::optional<BoardPage> top;
    std::optional<BoardPage> around;
    // Answers still to come; the one that brings it to 0 builds the screen, whichever arrives
    // last.
    int waiting = 0;
};

// The parameters are taken by value so that they live in the coroutine across the wait. `retry`
// may hold a bare pointer to the services, so it runs only if `self` can still be locked.
Sequence RetryAfter(std::weak_ptr<RankingGamesServices*> self, float seconds, std::function<void()> retry) {
    co_await WaitRealtime(seconds);
    if (self.lock()) retry();
}

} // namespace

// board_ is read from the member settings_, not from the moved-from parameter, which relies on
// settings_ being declared before board_. `local` is kept by reference and must outlive this
// object.
RankingGamesServices::RankingGamesServices(RankingSettings settings, LocalGamesServices& local)
    : settings_(std::move(settings)), local_(local), board_(settings_.board),
      self_(std::make_shared<RankingGamesServices*>(this)) {
    // The paths added later begin with a slash, so one left here would be doubled.
    while (settings_.server.ends_with('/'))
        settings_.server.pop_back();
    Load();
}

// Drops the only lasting strong reference, so lock() fails in the requests and retries still under
// way.
RankingGamesServices::~RankingGamesServices() { self_.reset(); }

void RankingGamesServices::Initialize() {
    local_.Initialize();
    Log("Ranking: the service at " + settings_.server + " keeps the leaderboard");
    // Pump does not ask whether the player is signed in: what is in the queue was accepted while
    // they were.
    Pump();
}

void RankingGamesServices::SignIn(bool silent, std::function<void(bool success)> done) {
    local_.SignIn(silent, std::move(done));
}

// Both get the board, so falling back to the local screen opens the same one.
void RankingGamesServices::SetDefaultLeaderboard(const std::string& leaderboardId) {
    local_.SetDefaultLeaderboard(leaderboardId);
    board_ = leaderboardId;
}

// A score counts as pending while its request is under way, since Report removes it only after the
// answer.
std::optional<std::int64_t> RankingGamesServices::PendingScore(const std::string& board) const {
    auto found = pending_.find(board);
    return found == pending_.end() ? std::nullopt : std::optional(found->second);
}

void RankingGamesServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                       std::function<void(bool success)> done) {
    const bool queued = IsSignedIn() && score > 0 && IsBoardName(leaderboardId);
    local_.ReportScore(leaderboardId, score, std::move(done));
    if (!queued) return;
    // A board not in the queue starts at 0, below any score that gets here, so its first score is
    // always stored. With 500 waiting, 300 changes nothing and 700 replaces it. Once 700 is sent
    // its entry is gone, and a later 300 is queued again.
    std::int64_t& best = pending_[leaderboardId];
    if (score <= best) return;
    best = score;
    // Saved before sending, so that the score is already in the file if the run ends during the
    // request.
    Save();
    Pump();
}

void RankingGamesServices::Load() {
    if (!settings_.dataDir) return;
    std::ifstream in(*settings_.dataDir / "ranking.json", std::ios::binary);
    if (!in) return;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions off, bad JSON gives a discarded value, which the check below turns into the
    // same failure as a field of the wrong type.
    const nlohmann::json state = nlohmann::json::parse(text, nullptr, false);
    try {
        if (state.is_discarded() || !state.is_object()) throw std::runtime_error("not a JSON object");
        // The id and the secret are only of use together, so one without the other is ignored.
        if (state.contains("id") && state.contains("secret")) {
            playerId_ = state.at("id").get<std::int64_t>();
            secret_ = state.at("secret").get<std::string>();
        }
        if (state.contains("pending"))
            for (const auto& [board, score] : state.at("pending").items())
                if (IsBoardName(board) && score.get<std::int64_t>() > 0) pending_[board] = score.get<std::int64_t>();
    } catch (const std::exception& e) {
        LogWarning(std::string("Ranking: ranking.json is unusable (") + e.what() +
                   "); the player registers again and nothing waits to be sent");
        // The exception may come after some fields were read, for example a good id followed by a
        // bad score, so everything is cleared rather than left half loaded.
        playerId_ = 0;
        secret_.clear();
        pending_.clear();
    }
}

// Written beside the file and renamed over it, so a run killed mid-write finds the state before.
void RankingGamesServices::Save() const {
    if (!settings_.dataDir) return;
    nlohmann::json state = {{"pending", pending_}};
    // Without a registration both keys are left out, and the next Load leaves the player
    // unregistered.
    if (Registered()) {
        state["id"] = playerId_;
        state["secret"] = secret_;
    }
    const std::filesystem::path file = *settings_.dataDir / "ranking.json";
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << state.dump() << '\n';
        // Closing flushes the buffer, so a full disk shows in the stream's state before the
        // rename. On an error the rename is skipped and the old file stays.
        out.close();
        if (!out) error = std::make_error_code(std::errc::io_error);
    }
    if (!error) std::filesystem::rename(temporary, file, error);
    if (error) LogWarning("Ranking: " + file.string() + " was not written (" + error.message() + ")");
}

void RankingGamesServices::Pump() {
    if (sending_ || retryWaiting_ || pending_.empty()) return;
    if (!Registered()) return Register();
    // The first board in name order. It stays first until its score is sent or refused, so while
    // it is being retried the other boards wait behind it.
    const auto& [board, score] = *pending_.begin();
    Report(board, score);
}

void RankingGamesServices::Register() {
    HttpClient* http = Platform().http;
    // sending_ is not set yet, so a later Pump can try again.
    if (!http) return LogError("Ranking: no HTTP client to reach the service with");
    sending_ = true;
    const nlohmann::json body = {{"name", kPlayerName}};
    http->Send({.method = HttpMethod::Post, .url = settings_.server + "/v1/players", .body = body.dump()},
               [weak = std::weak_ptr(self_)](HttpResult result) {
                   auto alive = weak.lock();
                   if (!alive) return;
                   RankingGamesServices& self = **alive;
                   // Cleared before anything else, because Pump returns at once while it is set.
                   self.sending_ = false;
                   const std::optional<Registration> registration =
                       result.ok ? ReadJson<Registration>(result.body) : std::nullopt;
                   // An id of 0 or less would read as not registered, and reports need the secret
                   // as their bearer. A failed request ends here as well.
                   if (!registration || registration->id <= 0 || registration->secret.empty()) {
                       if (result.ok) LogWarning("Ranking: the service's answer to the registration is unusable");
                       return self.RetryLater();
                   }
                   self.playerId_ = registration->id;
                   self.secret_ = registration->secret;
                   // Kept before the first report goes out, so that a run ending now does not
                   // register a second player.
                   self.Save();
                   Log("Ranking: registered as player " + std::to_string(self.playerId_));
                   self.Pump();
               });
}

void RankingGamesServices::Report(const std::string& board, std::int64_t score) {
    HttpClient* http = Platform().http;
    if (!http) return LogError("Ranking: no HTTP client to reach the service with");
    sending_ = true;
    const nlohmann::json body = {{"score", score}};
    http->Send({.method = HttpMethod::Post,
                .url = settings_.server + "/v1/boards/" + board + "/scores",
                .body = body.dump(),
                .bearer = secret_},
               [weak = std::weak_ptr(self_), board, score](HttpResult result) {
                   auto alive = weak.lock();
                   if (!alive) return;
                   RankingGamesServices& self = **alive;
                   self.sending_ = false;
                   if (result.ok) {
                       Log("Ranking: " + std::to_string(score) + " reported to " + board);
                       // Only an accepted report resets the delay. A registration does not, so a
                       // service that registers players but keeps answering 401 is still asked
                       // less and less often.
                       self.retrySeconds_ = kFirstRetrySeconds;
                   } else if (result.status == 401) {
                       // The service has forgotten the player (a new database): register anew.
                       LogWarning("Ranking: the service does not know player " + std::to_string(self.playerId_) +
                                  "; registering again");
                       // With the id at 0 the next Pump registers first. The queue is untouched,
                       // so the score goes out again under the new id.
                       self.playerId_ = 0;
                       self.secret_.clear();
                       self.Save();
                       return self.RetryLater();
                   } else if (result.status == 400 || result.status == 403 || result.status == 413) {
                       // Sent again it would be refused again.
                       LogWarning("Ranking: the service refused " + std::to_string(score) + " for " + board +
                                  "; it is dropped");
                   } else {
                       // Any other failure leaves the score in pending_ for the retry.
                       return self.RetryLater();
                   }
                   // A better score queued meanwhile stays for the next send.
                   if (auto queued = self.pending_.find(board);
                       queued != self.pending_.end() && queued->second <= score)
                       self.pending_.erase(queued);
                   self.Save();
                   self.Pump();
               });
}

void RankingGamesServices::RetryLater() {
    // Without an engine nothing could run the wait, so retryWaiting_ stays false and does not
    // block a later Pump.
    if (!Engine::Exists()) return;
    retryWaiting_ = true;
    const float seconds = retrySeconds_;
    // The waits run 5, 10, 20, 40, 80, 160 and then 300 seconds, since doubling 160 would pass the
    // limit.
    retrySeconds_ = std::min(retrySeconds_ * 2, kLastRetrySeconds);
    Log("Ranking: the service did not take the report; trying again in " + std::to_string(static_cast<int>(seconds)) +
        " s");
    DesktopSimulatorOwner().StartSequence(RetryAfter(self_, seconds, [this] {
        // Cleared first, or Pump would return without sending.
        retryWaiting_ = false;
        Pump();
    }));
}

void RankingGamesServices::ShowLeaderboard() {
    if (!IsSignedIn() || !Engine::Exists()) return;
    HttpClient* http = Platform().http;
    if (!http || !IsBoardName(board_)) return local_.ShowLeaderboard();
    // A report still queued is tried now, so the board may already show it.
    Pump();
    auto request = std::make_shared<BoardRequest>();
    request->loading =
        OpenDesktopScreen("LeaderboardScreen", kTitle, {kLoading}, {{kClose, [] { CloseSelectedScreen(); }}});
    const std::string board = settings_.server + "/v1/boards/" + board_;
    // Read once, so the number of requests and the row marked as the player's agree even if a
    // registration finishes while the screen loads.
    const std::int64_t you = playerId_;
    // Both requests run a copy of this and share `request`. The first answer only stores its page,
    // and the last one builds the lines.
    auto answered = [weak = std::weak_ptr(self_), request, you](bool top, HttpResult result) {
        (top ? request->top : request->around) = ReadPage(result);
        if (--request->waiting > 0) return;
        auto alive = weak.lock();
        if (!alive || !request->loading) return; // gone, or closed by the player meanwhile
        RankingGamesServices& self = **alive;
        const auto text = [&self](std::int64_t score) {
            return self.settings_.scoreText ? self.settings_.scoreText(score) : std::to_string(score);
        };
        std::vector<std::string> lines;
        if (!request->top) {
            lines.push_back(kUnreachable);
            const std::vector<BoardRow> best = self.local_.BestScores(self.board_);
            // The notice counts as a line, so at most nine local scores follow it.
            for (std::size_t i = 0; i < best.size() && lines.size() < static_cast<std::size_t>(kTopRows); ++i)
                lines.push_back(std::to_string(i + 1) + ".  " + best[i].name + "  " + text(best[i].score));
        } else {
            const std::vector<BoardEntry>& top = request->top->entries;
            // If only the player's surroundings failed to load, the top is shown alone.
            const std::vector<BoardEntry> around =
                request->around ? request->around->entries : std::vector<BoardEntry>{};
            const bool youOnTop =
                std::any_of(top.begin(), top.end(), [you](const BoardEntry& entry) { return entry.id == you; });
            // Below the top, the player's own rows take the last lines, after a gap line.
            const std::size_t room = static_cast<std::size_t>(kTopRows) - 1 - std::min<std::size_t>(around.size(), 3);
            const std::size_t topShown = youOnTop || around.empty() ? top.size() : std::min(top.size(), room);
            const auto line = [&](const BoardEntry& entry) {
                return std::to_string(entry.rank) + ".  " + ShownName(entry.name) + "  " + text(entry.score) +
                       (entry.id == you ? kYou : "");
            };
            for (std::size_t i = 0; i < topShown; ++i)
                lines.push_back(line(top[i]));
            if (topShown < top.size() || (!youOnTop && !around.empty())) {
                // The gap line appears only when ranks are really skipped: after six top rows, a
                // first row of rank 49 gets one and rank 7 does not.
                if (!around.empty() && around.front().rank > static_cast<std::int64_t>(topShown) + 1)
                    lines.push_back("…");
                // The two pages are separate answers and may overlap, so rows the top part already
                // covers are left out.
                for (const BoardEntry& entry : around)
                    if (entry.rank > static_cast<std::int64_t>(topShown)) lines.push_back(line(entry));
            }
            if (lines.empty()) lines.push_back(kNoScores);
        }
        // The loading screen is replaced by a new one that opens with the finished lines.
        Destroy(&request->loading->gameObject());
        OpenDesktopScreen("LeaderboardScreen", kTitle, lines, {{kClose, [] { CloseSelectedScreen(); }}});
    };
    // Set before the first request goes out, so that one answer cannot complete the screen while
    // the other is still due. An unregistered player has no surroundings to ask for.
    request->waiting = you > 0 ? 2 : 1;
    http->GetText(board + "?period=all&limit=" + std::to_string(kTopRows),
                  [answered](HttpResult result) { answered(true, std::move(result)); });
    if (you > 0)
        http->GetText(board + "/around/" + std::to_string(you) + "?period=all&limit=" + std::to_string(kAroundRows),
                      [answered](HttpResult result) { answered(false, std::move(result)); });
}
