#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// A digest of what a frame shows, 64 bits: the window compares it frame to frame and draws only
// when it changed. Add values one by one, never a struct with padding bytes. It is taken every
// frame over the whole scene, so it mixes a word at a time rather than a byte.
class VisibleHash {
public:
    void Add(const void* bytes, std::size_t size) {
        const auto* byte = static_cast<const unsigned char*>(bytes);
        for (; size > 0; byte += sizeof(std::uint64_t), size -= std::min(size, sizeof(std::uint64_t))) {
            std::uint64_t word = 0;
            std::memcpy(&word, byte, std::min(size, sizeof word));
            Mix(word);
        }
    }
    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) && (sizeof(T) <= sizeof(std::uint64_t)) void Add(T value) {
        std::uint64_t word = 0;
        std::memcpy(&word, &value, sizeof value);
        Mix(word);
    }
    void Add(const std::string& text) {
        Add(text.size());
        Add(text.data(), text.size());
    }

    std::uint64_t value() const { return value_; }

private:
    // Each step is invertible, so two digests differ whenever the last word added does.
    void Mix(std::uint64_t word) {
        value_ = (value_ ^ word) * 0x9e3779b97f4a7c15ull;
        value_ ^= value_ >> 29;
    }

    std::uint64_t value_ = 0xcbf29ce484222325ull;
};
