/*
 * Builds picture bytes in memory, mostly by encoding a small SDL surface and then damaging the
 * result, and runs SdlPictureDecoder on them. Good pictures must come back with their size and
 * pixels, and bad ones must give no picture and a log line with the reason. The table of cases
 * holds a function that makes the bytes for each input, and one parameterised test runs them while
 * it captures both the log and the process's stderr. Separate tests check exact pixels, JPEG
 * colour and the PNG chunks that libpng would warn about.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/SdlPictureDecoder.h"
#include "platform/services/Http.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A picture whose every pixel differs, so a swapped channel, row or axis shows.
Surface Pattern(int width, int height) {
    // RGBA32 names the order of bytes in memory on any machine, so the four bytes copied below are
    // red, green, blue and alpha.
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    for (int y = 0; y < height; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // The casts wrap at 256 on wide pictures. Pixel (2, 1) is 12, 101, 203, 121, and pixel
            // (0, 0) has alpha 0 but a colour, so a decoder that dropped hidden colour would be
            // caught.
            std::uint8_t pixel[4] = {static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
                                     static_cast<std::uint8_t>(200 + x + y), static_cast<std::uint8_t>(60 * x + y)};
            std::memcpy(row + 4 * x, pixel, 4);
        }
    }
    return surface;
}

enum class Format { Png, Jpeg, Bmp };

std::string Encode(const Surface& surface, Format format) {
    // The memory stream cannot grow, so the buffer has to hold the largest encoding: 8 bytes a
    // pixel and 64 KiB for headers, 66048 bytes for an 8x8 picture.
    std::vector<char> buffer(static_cast<std::size_t>(surface->w) * surface->h * 8 + 65536);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 after `out` tells each encoder to leave the stream open, because its position is still
    // needed.
    int failed = format == Format::Png    ? IMG_SavePNG_RW(surface.get(), out, 0)
                 : format == Format::Jpeg ? IMG_SaveJPG_RW(surface.get(), out, 0, 90)
                                          : SDL_SaveBMP_RW(surface.get(), out, 0);
    // The write position is the encoded size, and has to be read before the stream is closed.
    std::size_t size = static_cast<std::size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    EXPECT_EQ(failed, 0) << SDL_GetError();
    return std::string(buffer.data(), size);
}

// A real JPEG whose frame header claims another size.
std::string JpegClaiming(int width, int height) {
    std::string bytes = Encode(Pattern(8, 8), Format::Jpeg);
    // FF C0 opens the baseline frame header. Two bytes of length and one of precision follow the
    // marker, so the height is at +5 and the width at +7, high byte first: a width of 30000 is
    // written as 75 30.
    auto frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height & 0xFF);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// An 8x8 grey progressive JPEG of `scans` scans, each its DC coefficients again (after the first,
// libjpeg warns of a bogus progression and reads on, as it does for any progression however long).
std::string ProgressiveJpeg(int scans) {
    // The lengths are given because a plain literal would end at its first zero byte.
    std::string bytes("\xFF\xD8", 2);
    bytes += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');        // a flat quantisation table
    bytes += std::string("\xFF\xC2\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13); // 8x8, one component
    // The sixteen zeros are the counts for the other fifteen code lengths and then the one symbol,
    // 0. The segment's length is 0x14, or 20: 2 + 1 + 16 + 1.
    bytes += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(16, '\0');      // one DC code: "0", for 0
    // In each scan the last byte, 0x7F, is the one-bit code "0" followed by seven padding ones.
    for (int scan = 0; scan < scans; ++scan)
        bytes += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x7F", 11); // its one block's DC: 0
    return bytes + "\xFF\xD9";
}

// Where the chunk of `type` starts (its length field) in a PNG that has one.
std::size_t ChunkAt(const std::string& png, const char* type) {
    // A chunk is a four-byte length, a four-byte type, its data and a four-byte CRC, hence the
    // step back of 4 from the type.
    auto at = png.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    return at - 4;
}

// PNG lengths are big-endian. The cast to unsigned char keeps a byte above 0x7F from being
// sign-extended over the others.
std::uint32_t ChunkLength(const std::string& png, std::size_t at) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length = length << 8 | static_cast<unsigned char>(png[at + i]);
    return length;
}

// A real PNG whose image data claims `length` bytes, cut to `size` bytes in all.
std::string PngClaiming(std::uint32_t length, std::size_t size) {
    // The picture is 64x64 so that its encoding is longer than the cut, which the next line
    // checks.
    std::string png = Encode(Pattern(64, 64), Format::Png);
    EXPECT_GT(png.size(), size);
    // With the 8-byte signature and the 25-byte IHDR before it, IDAT starts at byte 33. Cut at 131
    // bytes, the data left after its length and type is 131 - 33 - 8 = 90, the number the log line
    // gives.
    auto at = ChunkAt(png, "IDAT");
    for (int i = 0; i < 4; ++i)
        png[at + i] = static_cast<char>(length >> (24 - 8 * i));
    return png.substr(0, size);
}

// A real PNG with the chunk of `type` taken out.
std::string PngWithout(const char* type) {
    std::string png = Encode(Pattern(16, 16), Format::Png);
    auto at = ChunkAt(png, type);
    // The 12 bytes besides the data are length, type and CRC, so an empty IEND loses exactly 12.
    return png.erase(at, 12 + ChunkLength(png, at));
}

// A real PNG whose chunk of `type` carries a CRC that does not match it.
std::string PngWithBadCrc(const char* type) {
    std::string png = Encode(Pattern(16, 16), Format::Png);
    auto at = ChunkAt(png, type);
    // This is the first byte of the CRC, past length, type and data. XOR with a nonzero value is
    // sure to change it, while the data stays intact.
    png[at + 8 + ChunkLength(png, at)] ^= 0x55;
    return png;
}

// What `run` writes to the process's stderr, which a player may see in the terminal.
std::string StderrDuring(const std::function<void()>& run) {
    // Text already buffered goes to the real stderr first, so it is not counted as output of
    // `run`.
    std::fflush(stderr);
    std::unique_ptr<std::FILE, decltype(&std::fclose)> capture(std::tmpfile(), std::fclose);
    // The swap is made on the file descriptor, so it also catches what C libraries print. The
    // saved copy is what restores it.
    int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture.get()), STDERR_FILENO);
    run();
    // Flushed before the descriptor is put back, or late text would miss the capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string written;
    // Descriptors made by dup2 share one file position, which the writes have left at the end.
    std::rewind(capture.get());
    for (int c; (c = std::fgetc(capture.get())) != EOF;)
        written += static_cast<char>(c);
    return written;
}

TEST(SdlPictureDecoder, APngDecodesToItsExactPixelsRowByRow) {
    auto source = Pattern(3, 2);
    auto picture = SdlPictureDecoder().Decode(Encode(source, Format::Png));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < 2; ++y) {
        auto* row = static_cast<std::uint8_t*>(source->pixels) + y * source->pitch;
        // Only width * 4 bytes of each row are taken, as the decoded picture must have no padding
        // between rows.
        expected.insert(expected.end(), row, row + 3 * 4);
    }
    EXPECT_EQ(picture->rgba, expected);
}

TEST(SdlPictureDecoder, AJpegDecodesOpaqueAtItsSize) {
    Surface red(SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_FillRect(red.get(), nullptr, SDL_MapRGBA(red->format, 220, 20, 20, 255));
    auto picture = SdlPictureDecoder().Decode(Encode(red, Format::Jpeg));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 40);
    EXPECT_EQ(picture->height, 24);
    // Asserted, so the indexing below is not reached with too few bytes.
    ASSERT_EQ(picture->rgba.size(), 40u * 24u * 4u);
    // JPEG is lossy, so colours may be off by up to 12. It has no alpha, so that must be exactly
    // 255.
    EXPECT_NEAR(picture->rgba[0], 220, 12);
    EXPECT_NEAR(picture->rgba[1], 20, 12);
    EXPECT_NEAR(picture->rgba[2], 20, 12);
    EXPECT_EQ(picture->rgba[3], 255);
}

struct Case {
    const char* what;
    // A function, so that the picture is encoded when its test runs and not while the table is
    // initialised.
    std::function<std::string()> bytes;
    int width; // 0: the decode fails
    int height;
    // Part of the line expected when the decode fails. It is not read for a case that decodes,
    // whose log must be empty.
    std::string logged;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The expected log texts below spell out 1024, 2097152 and 65, so a change to the decoder's limits
// needs them changed too.
const int kMax = PictureDecoder::kMaxPictureSide;

const Case cases[] = {
    {"a picture as wide as the cap decodes", [] { return Encode(Pattern(kMax, 1), Format::Png); }, kMax, 1, ""},
    {"a picture wider than the cap fails", [] { return Encode(Pattern(kMax + 1, 1), Format::Png); }, 0, 0,
     "1025x1 is outside 1x1 to 1024x1024"},
    {"a picture taller than the cap fails", [] { return Encode(Pattern(1, kMax + 1), Format::Png); }, 0, 0,
     "1x1025 is outside"},
    {"a JPEG claiming a huge size fails before decoding", [] { return JpegClaiming(30000, 20000); }, 0, 0,
     "30000x20000 is outside"},
    {"a JPEG claiming no size fails", [] { return JpegClaiming(0, 8); }, 0, 0, "0x8 is outside"},
    {"a cut-off PNG fails", [] { return Encode(Pattern(16, 16), Format::Png).substr(0, 60); }, 0, 0,
     "Picture not decoded"},
    {"a short PNG whose image data claims 2^31 bytes fails before decoding", [] { return PngClaiming(1u << 31, 131); },
     0, 0, "PNG chunk IDAT at byte 33 claims 2147483648 bytes and its CRC, and only 90 follow"},
    {"a short PNG whose image data claims the longest chunk there may be fails before decoding",
     [] { return PngClaiming(0x7FFFFFFF, 131); }, 0, 0, "PNG chunk IDAT at byte 33 claims 2147483647 bytes"},
    {"a PNG cut off inside its last chunk's CRC fails",
     [] {
         std::string png = Encode(Pattern(16, 16), Format::Png);
         // Leaves three of the four bytes of IEND's CRC.
         return png.substr(0, png.size() - 1);
     },
     0, 0, "PNG chunk IEND"},
    {"a PNG without IEND fails", [] { return PngWithout("IEND"); }, 0, 0, "PNG ends without its IEND chunk"},
    {"a PNG without image data fails", [] { return PngWithout("IDAT"); }, 0, 0, "PNG has no image data"},
    {"a PNG whose image data fails its CRC fails with libpng's reason", [] { return PngWithBadCrc("IDAT"); }, 0, 0,
     "Picture not decoded: IDAT: CRC error"},
    {"a PNG of more bytes than a download may hold fails before decoding",
     [] {
         // Zeros after a whole small PNG bring it to one byte over the limit, so its size alone is
         // enough to refuse it.
         std::string png = Encode(Pattern(4, 4), Format::Png);
         return png + std::string(HttpClient::kMaxPictureBytes + 1 - png.size(), '\0');
     },
     0, 0, "2097153 bytes is more than the 2097152 a picture may have"},
    {"a progressive JPEG of as many scans as are read decodes",
     [] { return ProgressiveJpeg(SdlPictureDecoder::kMaxJpegScans); }, 8, 8, ""},
    {"a JPEG of more scans fails before decoding", [] { return ProgressiveJpeg(SdlPictureDecoder::kMaxJpegScans + 1); },
     0, 0, "JPEG of 65 scans"},
    {"a BMP is not taken", [] { return Encode(Pattern(4, 4), Format::Bmp); }, 0, 0, "not a PNG or JPEG"},
    {"text is not a picture", [] { return std::string("<html>404</html>"); }, 0, 0, "not a PNG or JPEG"},
    {"no bytes are not a picture", [] { return std::string(); }, 0, 0, "not a PNG or JPEG"},
    {"a PNG signature alone is not a picture", [] { return std::string("\x89PNG\r\n\x1a\n", 8); }, 0, 0,
     "not a PNG or JPEG"},
};

class SdlPictureDecoderCase : public testing::TestWithParam<Case> {};

TEST_P(SdlPictureDecoderCase, DecodesWithinTheCapOrFailsWithALogLine) {
    const Case& c = GetParam();
    // Made before either capture starts, so nothing the encoders print or log is taken for the
    // decoder's.
    std::string bytes = c.bytes();
    CaptureLog log;
    std::optional<Picture> picture;
    // Holds for failures too: the reason belongs in the log, and stderr must stay empty.
    EXPECT_EQ(StderrDuring([&] { picture = SdlPictureDecoder().Decode(bytes); }), "");
    if (c.width) {
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_FALSE(picture);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "nothing logged" : log.Lines()[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(SdlPictureDecoder, SdlPictureDecoderCase, testing::ValuesIn(cases), NamedAfterWhat{});

// A PNG of 3x2 with `chunk` before its image data.
std::string PngWith(const std::string& chunk) {
    std::string png = Encode(Pattern(3, 2), Format::Png);
    // ChunkAt gives the place of IDAT's length field, so the new chunk goes in whole between two
    // others.
    return png.insert(ChunkAt(png, "IDAT"), chunk);
}

TEST(SdlPictureDecoder, ALibpngWarningGoesToTheLogAndThePictureStillDecodes) {
    // A background colour is ancillary: libpng skips one whose CRC is wrong, with a warning.
    const std::string png = PngWith(std::string("\0\0\0\x06"
                                                "bKGD"
                                                "\0\0\0\0\0\0"
                                                "\0\0\0\0",
                                                18));
    // The same picture without the extra chunk, decoded before the log is captured, is the
    // reference for the pixels.
    auto clean = SdlPictureDecoder().Decode(Encode(Pattern(3, 2), Format::Png));
    ASSERT_TRUE(clean);

    CaptureLog log;
    std::optional<Picture> picture;
    EXPECT_EQ(StderrDuring([&] { picture = SdlPictureDecoder().Decode(png); }), "");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rgba, clean->rgba);
    // Exactly one line, so a warning that is repeated, or joined by another, fails the test.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("libpng warning: bKGD: CRC error"), std::string::npos) << log.Lines()[0];
}

// The data are 14, 14 and 11 bytes, and each chunk adds 12 for length, type and CRC: 26 + 26 + 23
// = 75, the length given for the string. Its CRCs are left at zero.
TEST(SdlPictureDecoder, TextChunksAreNeverReadForTheyChangeNoPixel) {
    // Compressed text may unpack to megabytes for every few kilobytes sent: libpng would inflate each
    // such chunk, and warn of these, whose CRCs are wrong and whose contents are not deflated at all.
    const std::string broken("\0\0\0\x0E"
                             "zTXtTitle\0\0garbage"
                             "\0\0\0\0"
                             "\0\0\0\x0E"
                             "iTXtTitle\0\x01\0\0\0junk"
                             "\0\0\0\0"
                             "\0\0\0\x0B"
                             "tEXtTitle\0Poker"
                             "\0\0\0\0",
                             75);
    auto clean = SdlPictureDecoder().Decode(Encode(Pattern(3, 2), Format::Png));
    ASSERT_TRUE(clean);
    CaptureLog log;
    auto picture = SdlPictureDecoder().Decode(PngWith(broken));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rgba, clean->rgba);
    // The message is evaluated only if the check fails, when there is a first line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

} // namespace
