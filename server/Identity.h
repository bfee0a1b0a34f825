#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a player is known by: a name others read, and a secret only the player's device holds.

// `raw` as a name fit to show on a board: valid UTF-8, normalised to NFC, trimmed, 1 to
// kMaxNameLength characters, none of them a control, format or unassigned character; nullopt
// otherwise.
inline constexpr int kMaxNameLength = 24;
std::optional<std::string> NormalName(std::string_view raw);

// A new secret: 32 random bytes from the kernel, as 64 lowercase hex digits.
std::string NewSecret();
// Whether `text` has the shape of a secret NewSecret makes.
bool LooksLikeSecret(std::string_view text);
// What the store keeps instead of the secret: its SHA-256, in hex.
std::string HashOfSecret(std::string_view secret);
