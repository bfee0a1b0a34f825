/*
 * Checks that a key holds one typed value at a time and that a read of the other type returns the
 * caller's default.
 */
#include <gtest/gtest.h>

#include "platform/services/MemoryStore.h"

TEST(MemoryStore, AKeyReadAsTheOtherTypeGivesTheDefaultAndAWriteReplacesTheType) {
    MemoryStore store;
    EXPECT_FALSE(store.HasKey("MoneyPlayer"));
    EXPECT_EQ(store.GetFloat("MoneyPlayer", 10000.0f), 10000.0f);

    store.SetFloat("MoneyPlayer", 1.0f);
    EXPECT_TRUE(store.HasKey("MoneyPlayer"));
    EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.0f), 1.0f);
    EXPECT_EQ(store.GetInt("MoneyPlayer", 7), 7) << "a float 1.0 is not the int 1";

    store.SetInt("MoneyPlayer", 2);
    EXPECT_EQ(store.GetInt("MoneyPlayer", 7), 2);
    // The int 2 has replaced the float 1.0, so this read falls back to 0.5.
    EXPECT_EQ(store.GetFloat("MoneyPlayer", 0.5f), 0.5f);
    EXPECT_TRUE(store.HasKey("MoneyPlayer"));
}
