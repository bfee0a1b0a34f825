#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/DesktopServices.h"

// A program's command line, read flag by flag: each program lists the flags of its own, and the
// services' flags, which every program takes, are read here for all. A refused flag is one line
// naming it, its value and why ("--hands 1e3: not a whole number of at least 1").
class CommandLine {
public:
    // Takes a flag's value: nullptr when it was taken, else why it was refused.
    using Reader = std::function<const char*(std::string_view value)>;

    // A flag without a value, which sets `on`.
    CommandLine& Switch(std::string_view name, bool& on);
    // A flag followed by a value.
    CommandLine& Value(std::string_view name, Reader read);

    // Reads argv after the program's name into the flags listed and `services`: nullopt when every
    // flag was taken, else the refusal's line.
    std::optional<std::string> Read(int argc, char** argv, DesktopServicesSettings& services) const;

private:
    struct Flag {
        std::string_view name;
        bool* on;    // a switch
        Reader read; // a flag with a value
    };
    std::vector<Flag> flags_;
};

// Readers for the kinds of value the programs take.
// A whole number, written as one, from `least` to `most`.
CommandLine::Reader WholeNumber(int& into, int least, int most);
// A seed for the random source: any 64-bit whole number.
CommandLine::Reader Seed(std::optional<std::uint64_t>& into);
// A file's name, which cannot be empty.
CommandLine::Reader FileName(std::string& into);
// The data directory's name, which cannot be empty; PrepareDataDir reads it from argv itself.
CommandLine::Reader DataDir();

// One of a few names, each standing for a value: "not one of auto, gpu, software" otherwise.
template <class T> CommandLine::Reader OneOf(T& into, std::vector<std::pair<std::string_view, T>> names) {
    std::string refusal = "not one of ";
    for (std::size_t i = 0; i < names.size(); ++i)
        refusal += (i ? ", " : "") + std::string(names[i].first);
    return [&into, names = std::move(names), refusal = std::move(refusal)](std::string_view value) -> const char* {
        for (const auto& [name, meaning] : names)
            if (value == name) {
                into = meaning;
                return nullptr;
            }
        return refusal.c_str();
    };
}
