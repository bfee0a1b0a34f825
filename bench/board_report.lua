-- wrk: each request reports a random score for a random seeded player (bench/board_load.py).
local players = tonumber(os.getenv("BOARD_PLAYERS"))
math.randomseed(os.time())
request = function()
  local player = math.random(1, players)
  local headers = { ["Authorization"] = string.format("Bearer %064x", player),
                    ["Content-Type"] = "application/json" }
  return wrk.format("POST", "/v1/boards/HighScore/scores", headers,
                    string.format('{"score":%d}', math.random(1, 100000000)))
end
