-- wrk: the reads a player's "Xếp hạng" makes, turn about: the top ten, and the board around a
-- random seeded player (bench/board_load.py).
local players = tonumber(os.getenv("BOARD_PLAYERS"))
local n = 0
math.randomseed(os.time() + 1)
request = function()
  n = n + 1
  if n % 2 == 0 then return wrk.format("GET", "/v1/boards/HighScore?limit=10") end
  return wrk.format("GET", string.format("/v1/boards/HighScore/around/%d?limit=10", math.random(1, players)))
end
