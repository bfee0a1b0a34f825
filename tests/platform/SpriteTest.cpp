#include <gtest/gtest.h>

#include "platform/engine/Sprite.h"
#include "tests/support/CaptureLog.h"

namespace {

TEST(Sprite, CreateCoversTheWholePictureAndSharesItsPixels) {
    Picture picture{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};

    Sprite sprite = Sprite::Create(picture, {0.5f, 0});
    Sprite copy = sprite;

    ASSERT_TRUE(sprite.IsSet());
    EXPECT_EQ(sprite.picture->width, 2);
    EXPECT_EQ(sprite.picture->height, 1);
    EXPECT_EQ(sprite.picture->rgba, picture.rgba);
    EXPECT_EQ(sprite.pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(copy.picture, sprite.picture);
}

TEST(Sprite, APictureWhosePixelsDoNotMatchItsSizeGivesNoSpriteAndALogLine) {
    CaptureLog log;

    Sprite sprite = Sprite::Create(Picture{4, 4, {0, 0, 0, 0}}, {0.5f, 0.5f});

    EXPECT_FALSE(sprite.IsSet());
    EXPECT_TRUE(log.Contains("4x4 picture with 4 bytes"));
}

} // namespace
