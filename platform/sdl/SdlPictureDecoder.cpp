#include "platform/sdl/SdlPictureDecoder.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "platform/services/Http.h"
#include "platform/util/Log.h"

namespace {

enum class Format { Png, Jpeg };

struct Header {
    Format format;
    int width = 0;
    int height = 0;
};

unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
unsigned Big16(std::string_view bytes, std::size_t at) { return Byte(bytes, at) << 8 | Byte(bytes, at + 1); }
std::uint32_t Big32(std::string_view bytes, std::size_t at) { return Big16(bytes, at) << 16 | Big16(bytes, at + 2); }

std::optional<Header> PngHeader(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n" || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    std::uint32_t width = Big32(bytes, 16), height = Big32(bytes, 20);
    if (width > INT32_MAX || height > INT32_MAX) return Header{Format::Png, INT32_MAX, INT32_MAX};
    return Header{Format::Png, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Header> JpegHeader(std::string_view bytes) {
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a segment
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // image data before any frame header
        unsigned length = Big16(bytes, at + 2);
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return Header{Format::Jpeg, static_cast<int>(Big16(bytes, at + 7)), static_cast<int>(Big16(bytes, at + 5))};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// A chunk's type as it can be shown in a log line, whatever its bytes are.
std::string ChunkName(std::string_view type) {
    std::string name(type);
    for (char& c : name)
        if (!std::isalpha(static_cast<unsigned char>(c))) c = '?';
    return name;
}

// Walks a PNG's chunks without decoding any, into `decoded`: the signature and every chunk but
// the text ones. A cut-off file whose data chunk claimed gigabytes once kept the decoder reading
// and checksumming bytes that were not there for minutes, so a PNG is decoded only when every chunk
// fits in the bytes there are, some image data is there and IEND closes it. Text never changes a
// pixel, and libpng inflates every compressed text chunk it is given: a few kilobytes each that
// unpack to megabytes held a decode for seconds. Whatever follows IEND is ignored, as libpng
// ignores it. The problem, or nullopt.
std::optional<std::string> WalkPng(std::string_view bytes, std::string& decoded) {
    std::size_t at = 8; // past the signature
    decoded.assign(bytes.substr(0, at));
    std::uint64_t imageData = 0;
    while (bytes.size() - at >= 8) {
        std::uint32_t length = Big32(bytes, at);
        std::string_view type = bytes.substr(at + 4, 4);
        std::size_t left = bytes.size() - at - 8;
        // The length counts the data only; the chunk's 4-byte CRC follows it.
        if (left < 4 || length > left - 4)
            return "PNG chunk " + ChunkName(type) + " at byte " + std::to_string(at) + " claims " +
                   std::to_string(length) + " bytes and its CRC, and only " + std::to_string(left) + " follow";
        if (type == "IDAT") imageData += length;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") decoded.append(bytes.substr(at, 12 + length));
        if (type == "IEND") {
            if (imageData == 0) return "PNG has no image data (IDAT)";
            return std::nullopt;
        }
        at += 12 + length;
    }
    return "PNG ends without its IEND chunk";
}

// Every start-of-scan marker in the file: entropy-coded data never holds one (a 0xFF byte in it is
// followed by 0 or a restart marker), so this is at least the number of scans, and never fewer.
int JpegScans(std::string_view bytes) {
    int scans = 0;
    for (std::size_t at = bytes.find("\xFF\xDA"); at != std::string_view::npos; at = bytes.find("\xFF\xDA", at + 2))
        ++scans;
    return scans;
}

std::optional<Picture> Refuse(const std::string& why) {
    LogWarning("Picture not decoded: " + why);
    return std::nullopt;
}

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::optional<Picture> DecodePng(std::string_view bytes, const Header& header) {
    std::string decoded;
    if (auto problem = WalkPng(bytes, decoded)) return Refuse(*problem);
    // The simplified API catches libpng's errors and warnings in `message` instead of printing
    // them. It keeps only the first warning, so a file full of bad chunks costs one log line.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::unique_ptr<png_image, decltype(&png_image_free)> release(&image, png_image_free);
    if (!png_image_begin_read_from_memory(&image, decoded.data(), decoded.size())) return Refuse(image.message);
    if (image.width != static_cast<png_uint_32>(header.width) ||
        image.height != static_cast<png_uint_32>(header.height))
        return Refuse("decoded as " + Size(static_cast<int>(image.width), static_cast<int>(image.height)) +
                      " against a header of " + Size(header.width, header.height));

    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = header.width;
    picture.height = header.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A positive stride puts the top row first.
    auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), stride, nullptr)) return Refuse(image.message);
    if (image.warning_or_error & PNG_IMAGE_WARNING)
        LogWarning(std::string("Picture decoded despite a libpng warning: ") + image.message);
    return picture;
}

std::optional<Picture> DecodeJpeg(std::string_view bytes, const Header& header) {
    if (const int scans = JpegScans(bytes); scans > SdlPictureDecoder::kMaxJpegScans)
        return Refuse("a JPEG of " + std::to_string(scans) + " scans; at most " +
                      std::to_string(SdlPictureDecoder::kMaxJpegScans) + " are read");
    std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> source(
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), SDL_RWclose);
    // Asked by name: IMG_LoadTyped_RW takes its type only as a hint and decodes with whichever
    // loader recognises the bytes first, so a "JPEG" holding "<svg" went to the SVG loader.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_LoadJPG_RW(source.get()), SDL_FreeSurface);
    if (!loaded) return Refuse(IMG_GetError());
    if (loaded->w != header.width || loaded->h != header.height)
        return Refuse("decoded as " + Size(loaded->w, loaded->h) + " against a header of " +
                      Size(header.width, header.height));
    // RGBA32 is the format whose bytes lie in memory as R, G, B, A on any machine.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return Refuse(SDL_GetError());

    Picture picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    picture.rgba.resize(row * rgba->h);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.rgba.data() + row * y, pixels + y * rgba->pitch, row);
    return picture;
}

} // namespace

std::optional<Picture> SdlPictureDecoder::Decode(std::string_view bytes) {
    if (bytes.size() > HttpClient::kMaxPictureBytes)
        return Refuse(std::to_string(bytes.size()) + " bytes is more than the " +
                      std::to_string(HttpClient::kMaxPictureBytes) + " a picture may have");
    auto header = PngHeader(bytes);
    if (!header) header = JpegHeader(bytes);
    if (!header) return Refuse("not a PNG or JPEG picture");
    if (header->width < 1 || header->height < 1 || header->width > kMaxPictureSide || header->height > kMaxPictureSide)
        return Refuse(Size(header->width, header->height) + " is outside 1x1 to " +
                      Size(kMaxPictureSide, kMaxPictureSide));

    return header->format == Format::Png ? DecodePng(bytes, *header) : DecodeJpeg(bytes, *header);
}
