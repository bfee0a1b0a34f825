/*
 * Turns HTTP calls into calls on a BoardStore and answers them in JSON. The constructor configures
 * the server and has Routes register the hooks and the handlers; after that a caller must Bind
 * before it can Listen. A handler runs its checks one after another, and a check that fails has
 * already written the refusal, so the handler just returns. The worker threads share the store,
 * the settings and the two rate limits. An exception that leaves a handler, such as
 * StoreUnavailable, ends in the exception handler, which picks the status.
 */
#include "server/BoardService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/Identity.h"

namespace {

// The largest balance the game keeps (the largest float below 2^63): no table ever pays more.
constexpr std::int64_t kLargestScore = 9223371487098961920;
constexpr int kDefaultLimit = 10;
constexpr int kMostLimit = 100;

using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The logger reads the reason back from this "error" member, and the error handler leaves an
// answer alone once it has a body, so a refusal's words have to go in here.
void Refuse(httplib::Response& res, int status, const std::string& why) { Answer(res, status, {{"error", why}}); }

// The request's body as a JSON object, or nullopt after refusing it.
std::optional<json> BodyOf(const httplib::Request& req, httplib::Response& res) {
    // With the last argument false, bad JSON gives a discarded value instead of an exception; an
    // empty body does the same.
    json body = json::parse(req.body, nullptr, false);
    // Valid JSON such as [1] or "x" is refused too, because the readers of the body look members
    // up by key.
    if (body.is_discarded() || !body.is_object()) {
        Refuse(res, 400, "the body is not a JSON object");
        return std::nullopt;
    }
    return body;
}

// The "name" member made fit to show, or nullopt after refusing it.
std::optional<std::string> NameIn(const json& body, httplib::Response& res) {
    const auto member = body.find("name");
    std::optional<std::string> name;
    // A missing name, a name that is not a string and one that NormalName rejects all leave `name`
    // empty and share the refusal below.
    if (member != body.end() && member->is_string()) name = NormalName(member->get_ref<const std::string&>());
    if (!name)
        Refuse(res, 400,
               "the name must be 1 to " + std::to_string(kMaxNameLength) + " letters, without control characters");
    return name;
}

// The "score" member as the game could have reported it: a whole number written as one (neither 1.5
// nor 1e3), at least 1 (a seat that reports 0 has no table to report) and no more than a balance.
std::optional<std::int64_t> ScoreIn(const json& body) {
    const auto score = body.find("score");
    // The parser keeps a whole number too large for 64 bits as floating point, so it is turned
    // away here together with 1.5.
    if (score == body.end() || !score->is_number_integer()) return std::nullopt;
    // Numbers without a minus sign arrive unsigned and can exceed the signed range. The limit is
    // therefore checked before the cast: 9223372036854775808 would come out negative if it were
    // cast first.
    if (score->is_number_unsigned()) {
        const auto value = score->get<std::uint64_t>();
        if (value < 1 || value > static_cast<std::uint64_t>(kLargestScore)) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    // What remains was written with a minus sign, so -5 and -0 both fall below 1 and are refused.
    const auto value = score->get<std::int64_t>();
    if (value < 1) return std::nullopt;
    return value;
}

// True only when the whole text is one number: "", " 5" and "+5" do not start as one, "10x" stops
// early, and a number too large for T reports an error. `value` counts only when the result is
// true, since "10x" has already stored 10 in it.
template <class T> bool ParseWhole(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// What a board read asks for; the initial values stand for parameters the caller left out.
struct Query {
    Period period = Period::All;
    int limit = kDefaultLimit;
};

// The period and limit of a board read, or nullopt after refusing them.
std::optional<Query> QueryOf(const httplib::Request& req, httplib::Response& res) {
    Query query;
    if (req.has_param("period")) {
        const std::string period = req.get_param_value("period");
        if (period == "week")
            query.period = Period::Week;
        else if (period == "day")
            query.period = Period::Day;
        else if (period != "all") {
            Refuse(res, 400, "period is all, week or day");
            return std::nullopt;
        }
    }
    // ParseWhole fills query.limit before the range is compared, so the order of these conditions
    // matters. Values out of range are refused rather than clamped: 0, 101 and "ten" all give 400.
    if (req.has_param("limit") &&
        (!ParseWhole(req.get_param_value("limit"), query.limit) || query.limit < 1 || query.limit > kMostLimit)) {
        Refuse(res, 400, "limit is a whole number from 1 to " + std::to_string(kMostLimit));
        return std::nullopt;
    }
    return query;
}

json EntriesJson(const std::vector<Entry>& entries) {
    // Made as an array from the start, so a board without entries is sent as [] and not as null.
    json list = json::array();
    for (const Entry& entry : entries)
        list.push_back({{"rank", entry.rank}, {"id", entry.player}, {"name", entry.name}, {"score", entry.score}});
    return {{"entries", list}};
}

// A board is named by the game: 1 to 64 letters, digits and a few marks, never a path or a query.
bool ValidBoard(const std::string& board, httplib::Response& res) {
    // The cast matters because isalnum is undefined for negative values, and the bytes of an
    // accented letter are negative where char is signed.
    const bool named = !board.empty() && board.size() <= 64 && std::all_of(board.begin(), board.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    });
    if (named) return true;
    Refuse(res, 404, "no such board");
    return false;
}

} // namespace

// The week is written with %G, the year the ISO week belongs to, and not with the calendar year.
// Sunday 2027-01-03 gives the day "2027-01-03" and the week "2026-W53"; the Monday after it gives
// "2027-W01". With %Y the days of one week around New Year would fall under two keys.
PeriodKeys KeysAt(std::chrono::system_clock::time_point now) {
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // The handlers run on several threads at once, and localtime would hand them all one shared
    // buffer.
    localtime_r(&time, &local);
    char day[16], week[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    std::strftime(week, sizeof week, "%G-W%V", &local);
    // In the order of PeriodKeys' members; both are strings, so swapping them would still compile.
    return {week, day};
}

// Members are initialised in the order the class declares them, so settings_ has taken over
// `settings` before the rate limits are built. They must read settings_, because the parameter has
// been moved from by then.
BoardService::BoardService(BoardStore& store, ServiceSettings settings)
    : store_(store), settings_(std::move(settings)), perPlayer_(settings_.playerReportsPerMinute),
      perAddress_(settings_.addressReportsPerMinute), server_(std::make_unique<httplib::Server>()) {
    const int threads = settings_.threads;
    // The server calls this when it starts listening and owns the pool it gets back, hence the
    // bare new.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // A longer body is answered with 413, which the error handler in Routes puts into words.
    server_->set_payload_max_length(settings_.bodyLimit);
    // Lets a client send many calls over one connection instead of connecting again after a few.
    server_->set_keep_alive_max_count(10000);
    // A response goes out in two writes (head, body); without this the second waits out the
    // client's delayed acknowledgement, some 40 ms a request.
    server_->set_tcp_nodelay(true);
    Routes();
}

// Defined here because the header only declares httplib::Server, and deleting it through the
// unique_ptr needs the full type.
BoardService::~BoardService() = default;

// bind_to_any_port returns the port the system picked, while bind_to_port only tells whether it
// worked, so there the asked port is handed back.
int BoardService::Bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host.c_str(), port) ? port : -1;
}

void BoardService::Listen() { server_->listen_after_bind(); }

void BoardService::Stop() { server_->stop(); }

// The handlers hold `this`. server_ is the class's last member and is destroyed first, while the
// store reference, the settings and the limits they use still exist.
void BoardService::Routes() {
    httplib::Server& s = *server_;
    const std::string allowed = settings_.allowedOrigin;

    // Browsers may call from the game's page only; calls without an origin (the desktop game, a
    // test, curl) are not a browser's.
    s.set_pre_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (origin.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // With no origin configured, a call that names one is refused, whichever it is.
        if (allowed.empty() || origin != allowed) {
            Refuse(res, 403, "calls from this page are not allowed");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Set before the call is routed, so a refusal further on carries the header too and the
        // page can read its reason.
        res.set_header("Access-Control-Allow-Origin", origin);
        // The answer depends on the Origin header, so a cache must not hand it to another origin.
        res.set_header("Vary", "Origin");
        // A browser asks with OPTIONS before it sends an Authorization header or a JSON body. No
        // route is registered for that method, so the question is answered here, and the browser
        // may remember the answer for 600 seconds.
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        return httplib::Server::HandlerResponse::Handled;
    });

    // One line for every refusal, the reason from its body; a secret is never written.
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.status < 400) return;
        std::string why;
        const json body = json::parse(res.body, nullptr, false);
        // The object test comes first and `contains` second, because [] on a const object needs
        // the key to exist.
        if (body.is_object() && body.contains("error") && body["error"].is_string()) why = body["error"];
        for (char& c : why) // a database's message may run over lines; the log keeps one a refusal
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        std::fprintf(stderr, "poker-server: %d %s %s from %s: %s\n", res.status, req.method.c_str(), req.path.c_str(),
                     req.remote_addr.c_str(), why.c_str());
    });
    const std::string overLimit = "the body is over its limit of " + std::to_string(settings_.bodyLimit) + " bytes";
    s.set_error_handler([overLimit](const httplib::Request&, httplib::Response& res) {
        // This also runs for refusals a handler has worded itself; those have a body and keep it.
        // What is left comes from the server, such as a path no route matches or a body over the
        // limit.
        if (!res.body.empty()) return;
        Refuse(res, res.status, res.status == 404 ? "no such call" : res.status == 413 ? overLimit : "refused");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        std::string why = "the service failed";
        try {
            // Thrown again so that the catch clauses can sort it by type. StoreUnavailable has to
            // stand before std::exception, its base, or it would be answered as 500 instead of
            // 503.
            std::rethrow_exception(error);
        } catch (const StoreUnavailable& unavailable) {
            Refuse(res, 503, std::string("the database is not answering (") + unavailable.what() + ")");
            return;
        } catch (const std::exception& e) {
            why += std::string(": ") + e.what();
        } catch (...) {
        }
        Refuse(res, 500, why);
    });

    // The player whose secret the call carries, or nullopt after refusing it.
    const auto caller = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<std::int64_t> {
        const std::string header = req.get_header_value("Authorization");
        constexpr std::string_view kBearer = "Bearer ";
        std::optional<std::int64_t> player;
        // The shape is tested before hashing, so a malformed secret costs no store lookup. A
        // missing header, a wrong shape and an unknown secret all get the same 401.
        if (header.starts_with(kBearer) && LooksLikeSecret(std::string_view(header).substr(kBearer.size())))
            player = store_.PlayerOf(HashOfSecret(std::string_view(header).substr(kBearer.size())));
        if (!player) Refuse(res, 401, "no player has this secret");
        return player;
    };

    s.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body = BodyOf(req, res);
        if (!body) return;
        const auto name = NameIn(*body, res);
        if (!name) return;
        // The secret leaves the service in this answer only; the store receives its hash, so it
        // cannot be read back later.
        const std::string secret = NewSecret();
        const std::int64_t id = store_.AddPlayer(*name, HashOfSecret(secret));
        Answer(res, 201, {{"id", id}, {"secret", secret}});
    });

    // `caller` is captured by copy, because it is a local of Routes, which has returned long
    // before a call comes in.
    s.Put(R"(/v1/players/(\d{1,18})/name)", [this, caller](const httplib::Request& req, httplib::Response& res) {
        const auto player = caller(req, res);
        if (!player) return;
        std::int64_t id = 0;
        // At most 18 digits match the path, so the id fits in 64 bits. The secret decides who is
        // calling, and the id in the path must agree with it.
        if (!ParseWhole(req.matches[1].str(), id) || id != *player)
            return Refuse(res, 403, "a player renames only itself");
        const auto body = BodyOf(req, res);
        if (!body) return;
        const auto name = NameIn(*body, res);
        if (!name) return;
        store_.Rename(id, *name);
        Answer(res, 200, {{"id", id}, {"name", *name}});
    });

    s.Post(R"(/v1/boards/([^/]+)/scores)", [this, caller](const httplib::Request& req, httplib::Response& res) {
        const std::string board = req.matches[1];
        // Costs no store lookup, so it comes before the secret: a bad board name is 404 even
        // without a valid secret.
        if (!ValidBoard(board, res)) return;
        const auto player = caller(req, res);
        if (!player) return;
        const auto body = BodyOf(req, res);
        if (!body) return;
        const auto score = ScoreIn(*body);
        if (!score) return Refuse(res, 400, "the score is a whole number from 1 to " + std::to_string(kLargestScore));
        const auto now = RateLimit::Clock::now();
        // Asked after the score was checked, so a malformed report does not count against the
        // limits. When the player's own limit refuses, the address's limit is not asked.
        if (!perPlayer_.Allow("player " + std::to_string(*player), now) || !perAddress_.Allow(req.remote_addr, now)) {
            res.set_header("Retry-After", "60");
            return Refuse(res, 429, "too many reports this minute");
        }
        // The keys come from the settings' wall clock, apart from the clock of the rate limits. A
        // new day needs no clearing, since its key names another board.
        const Bests bests = store_.Report(board, *player, *score, KeysAt(settings_.now()));
        Answer(res, 200, {{"all", bests.all}, {"week", bests.week}, {"day", bests.day}});
    });

    // The name pattern cannot span a slash, so a path with /around/ does not match this route.
    // Reads need no secret.
    s.Get(R"(/v1/boards/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string board = req.matches[1];
        if (!ValidBoard(board, res)) return;
        const auto query = QueryOf(req, res);
        if (!query) return;
        const PeriodKeys keys = KeysAt(settings_.now());
        Answer(res, 200, EntriesJson(store_.Top(board, query->period, KeyOf(query->period, keys), query->limit)));
    });

    s.Get(R"(/v1/boards/([^/]+)/around/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string board = req.matches[1];
        if (!ValidBoard(board, res)) return;
        const auto query = QueryOf(req, res);
        if (!query) return;
        std::int64_t player = 0;
        // The result can be ignored: the path lets through 1 to 18 digits, which parse into 64
        // bits. A player without a score on the board gets 200 with an empty list.
        ParseWhole(req.matches[2].str(), player);
        const PeriodKeys keys = KeysAt(settings_.now());
        Answer(res, 200,
               EntriesJson(store_.Around(board, query->period, KeyOf(query->period, keys), player, query->limit)));
    });
}
