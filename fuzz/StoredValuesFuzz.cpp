// The balance and the player count come back from a file on the device, which anything outside
// the game may have edited: a float of any bits (NaN, the infinities, huge, tiny, negative), an int
// of any value, or either key holding the other type. Whatever is stored, the game starts with a
// balance and a seat count it can play with, and a value it could have stored itself comes back
// as it was.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/Finding.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/Platform.h"
#include "shell/SavedState.h"

namespace {

// Fills `key` as the input says: absent, an int, or a float from raw bits.
void Store(FuzzedDataProvider& in, MemoryStore& store, const char* key) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: break;
    case 1: store.SetInt(key, in.ConsumeIntegral<int>()); break;
    default: {
        const auto bits = in.ConsumeIntegral<std::uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        store.SetFloat(key, value);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    MemoryStore store;
    Store(in, store, "MoneyPlayer");
    Store(in, store, "NumberPlayer");
    Platform().store = &store;

    const Money money = RestoreMoneyPlayer();
    Expect(money >= 0, "a restored balance is never negative: " + std::to_string(money));
    // Winnings are added to it, so it stops at the largest float below 2^63, short of Money's end.
    Expect(money <= (Money{1} << 62) + ((Money{1} << 62) - (Money{1} << 39)), "a restored balance leaves room to win");
    const float stored = store.GetFloat("MoneyPlayer", 10000.0f);
    if (std::isfinite(stored) && stored >= 0 && stored < 9.2e18f)
        Expect(money == static_cast<Money>(std::trunc(stored)),
               "a balance the game could have stored comes back truncated: " + std::to_string(stored));

    const int players = RestoreNumberPlayer();
    Expect(players >= 2 && players <= 6, "a restored table has 2..6 seats: " + std::to_string(players));
    const int count = store.GetInt("NumberPlayer", 6);
    if (count >= 2 && count <= 6) Expect(players == count, "a seat count the game could have stored comes back");

    Platform().store = nullptr;
    return 0;
}
