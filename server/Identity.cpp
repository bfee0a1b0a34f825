/*
 * Makes names fit to compare and show, and makes, recognises and hashes secrets. NormalName checks
 * the bytes first, then normalises, trims, counts and inspects the characters, in that order. A
 * secret and its hash are both written by Hex, so they share one lowercase form. Nothing is kept
 * between calls.
 */
#include "server/Identity.h"

#include <openssl/evp.h>
#include <stdexcept>
#include <sys/random.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace {

// Two digits a byte, the high half first: the byte 167 becomes "a7".
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

bool IsWellFormedUtf8(std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t units = 0;
    // A dry run with no buffer: valid text reports only that the buffer is too small or
    // unterminated, while malformed text gives another error.
    u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<int32_t>(text.size()), &error);
    return error == U_BUFFER_OVERFLOW_ERROR || error == U_ZERO_ERROR || error == U_STRING_NOT_TERMINATED_WARNING;
}

bool Shows(UChar32 c) {
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR: // direction overrides and invisible joiners make a name read as another
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_UNASSIGNED:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR: return false;
    default: return true;
    }
}

} // namespace

std::optional<std::string> NormalName(std::string_view raw) {
    // A letter sent decomposed takes a few code points of up to four bytes each.
    constexpr std::size_t kMostBytes = 16 * kMaxNameLength;
    // The cap of 16 * 24 = 384 bytes comes first, so the size fits the int32_t cast and
    // normalising stays cheap.
    if (raw.size() > kMostBytes || !IsWellFormedUtf8(raw)) return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error)) return std::nullopt;
    icu::UnicodeString name =
        nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(raw.data(), raw.size())), error);
    if (U_FAILURE(error)) return std::nullopt;
    name.trim();
    // Counted after composing and trimming, in code points, so a character outside the basic plane
    // counts once although it takes two units.
    const int32_t length = name.countChar32();
    if (length < 1 || length > kMaxNameLength) return std::nullopt;
    // moveIndex32 steps over both halves of a surrogate pair, so char32At sees whole characters.
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1))
        if (!Shows(name.char32At(i))) return std::nullopt;
    std::string normal;
    name.toUTF8String(normal);
    return normal;
}

std::string NewSecret() {
    unsigned char bytes[32];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // The kernel may give fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) throw std::runtime_error("no randomness from the kernel");
        got += static_cast<std::size_t>(n);
    }
    return Hex(bytes, sizeof bytes);
}

bool LooksLikeSecret(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string HashOfSecret(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr);
    // SHA-256 sets `size` to 32, which gives 64 digits.
    return Hex(digest, size);
}
