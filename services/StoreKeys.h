#pragma once

// Every value the game keeps on the device, each named once with its type and its value when
// absent. Game code reads and writes them only through these, so no key text is spelled twice:
//
//     Money money = static_cast<Money>(StoreKeys::MoneyPlayer.Get());
//     StoreKeys::GPSignInSilence.Set(0);
//
// With no store registered a read gives the default and a write is logged and dropped.
template <class T> struct StoreKey {
    const char* name;
    T defaultValue;

    // The stored value, or defaultValue when the key is absent (or holds the other type).
    T Get() const { return Get(defaultValue); }
    // The stored value, or `absent` when there is none: for a key whose default is a value in
    // memory at the time of reading ("CurrentBet").
    T Get(T absent) const;
    void Set(T value) const;
};

namespace StoreKeys {
// The human's whole balance, seat money plus reserve, in Money units.
inline constexpr StoreKey<float> MoneyPlayer{"MoneyPlayer", 10000.0f};
// The bet level 0..5. NOTE: read it with Get(current level); the 0 here is only the usual case.
inline constexpr StoreKey<int> CurrentBet{"CurrentBet", 0};
// Players at the table, the human included, 2..6.
inline constexpr StoreKey<int> NumberPlayer{"NumberPlayer", 6};
// The game's speed as a factor of game time: 1, 2 or 4.
inline constexpr StoreKey<int> Speed{"Speed", 1};
// 1 = muted, 0 = sound on.
inline constexpr StoreKey<int> sound{"sound", 0};
// How often the app was opened, a game started, a game ended on this device.
inline constexpr StoreKey<int> openCount{"openCount", 0};
inline constexpr StoreKey<int> gameStartCount{"gameStartCount", 0};
inline constexpr StoreKey<int> gameOverCount{"gameOverCount", 0};
// 1 until the player first opens the leaderboard, then 0 for good.
inline constexpr StoreKey<int> GPSignInSilence{"GPSignInSilence", 1};
// The statistics count the kept hands numbered above this one: the newest at the last reset.
inline constexpr StoreKey<int> StatsFrom{"StatsFrom", 0};
} // namespace StoreKeys

extern template struct StoreKey<int>;
extern template struct StoreKey<float>;
