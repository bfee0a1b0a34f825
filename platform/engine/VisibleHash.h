#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// A digest of what a frame shows (FNV-1a, 64 bits): the window compares it frame to frame and
// draws only when it changed. Add values one by one, never a struct with padding bytes.
class VisibleHash {
public:
    void Add(const void* bytes, std::size_t size) {
        const auto* byte = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i)
            value_ = (value_ ^ byte[i]) * 0x100000001b3ull;
    }
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> void Add(T value) { Add(&value, sizeof value); }
    void Add(const std::string& text) {
        Add(text.size());
        Add(text.data(), text.size());
    }

    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};
