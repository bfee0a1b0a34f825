#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/util/SharedLibrary.h"

namespace {

bool Mentions(const std::string& text, const char* fragment) { return text.find(fragment) != std::string::npos; }

TEST(SharedLibrary, FindsItsFunctionsAndNamesTheOneItLacks) {
    SharedLibrary libc("libc.so.6");
    ASSERT_TRUE(libc.IsOpen()) << libc.Failure();
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libc.Find("strlen", length)) << libc.Failure();
    EXPECT_EQ(length("chín"), 5u);

    decltype(&std::strlen) missing = &std::strlen;
    EXPECT_FALSE(libc.Find("poker_no_such_function", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(Mentions(libc.Failure(), "poker_no_such_function")) << libc.Failure();
}

TEST(SharedLibrary, ALibraryThatIsNotThereFindsNothingNotEvenWhatTheProcessHas) {
    SharedLibrary absent("libpoker-absent.so.0");
    EXPECT_FALSE(absent.IsOpen());
    EXPECT_TRUE(Mentions(absent.Failure(), "libpoker-absent.so.0")) << absent.Failure();
    decltype(&std::strlen) length = nullptr;
    EXPECT_FALSE(absent.Find("strlen", length));
    EXPECT_EQ(length, nullptr);
    EXPECT_TRUE(Mentions(absent.Failure(), "libpoker-absent.so.0")) << absent.Failure();
}

} // namespace
