#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/BoardStore.h"
#include "server/RateLimit.h"

namespace httplib {
class Server;
}

// The ranking service's HTTP API, JSON both ways:
//   POST /v1/players {"name"}                   -> 201 {"id", "secret"}
//   PUT  /v1/players/<id>/name {"name"}         -> 200 {"id", "name"}         (the player's secret)
//   POST /v1/boards/<board>/scores {"score"}    -> 200 {"all", "week", "day"} (the player's secret)
//   GET  /v1/boards/<board>?period=&limit=      -> 200 {"entries": [{"rank", "name", "score"}]}
//   GET  /v1/boards/<board>/around/<id>?period=&limit=
// A player's calls carry "Authorization: Bearer <secret>". Every refusal is a status with
// {"error": why} and one line on stderr; a database that cannot be reached is 503.
struct ServiceSettings {
    std::string allowedOrigin;         // the game's page: the one origin a browser may call from
    int playerReportsPerMinute = 12;   // a hand takes 10 s at the fastest
    int addressReportsPerMinute = 120; // several players behind one address
    std::size_t bodyLimit = 4096;      // bytes
    int threads = 16;
    // The wall clock the periods are read from, in the service's time zone (TZ).
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
};

class BoardService {
public:
    BoardService(BoardStore& store, ServiceSettings settings);
    ~BoardService();

    // Binds `host`; port 0 takes any free one. Returns the port, or -1 when it cannot bind.
    int Bind(const std::string& host, int port);
    // Serves until Stop (from any thread or a signal's watcher).
    void Listen();
    void Stop();

private:
    void Routes();

    BoardStore& store_;
    ServiceSettings settings_;
    RateLimit perPlayer_;
    RateLimit perAddress_;
    std::unique_ptr<httplib::Server> server_;
};

// The day's and the week's keys at `now` in the local time zone: "2027-01-03", "2027-W53".
PeriodKeys KeysAt(std::chrono::system_clock::time_point now);
