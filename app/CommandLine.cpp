/*
 * Builds a table of flags and walks argv against it. Switch and Value fill flags_, then Read
 * offers each argument to the two services parsers first and looks in flags_ only when both return
 * 0. The reader factories at the end return closures that check a value and store it through a
 * captured reference, so those targets must outlive the Read call.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <limits>
#include <span>

#include "platform/util/FlagRefusal.h"
#include "services/ServicesSettings.h"

namespace {

// The end check makes trailing text a failure: for an int, "1e3" parses as 1 and stops at the "e",
// so it is refused.
template <class T> bool ParseNumber(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

CommandLine& CommandLine::Switch(std::string_view name, bool& on) {
    flags_.push_back({name, &on, nullptr});
    return *this;
}

CommandLine& CommandLine::Value(std::string_view name, Reader read) {
    flags_.push_back({name, nullptr, std::move(read)});
    return *this;
}

// Flags are applied as they are met, so a refusal leaves the earlier ones already set.
std::optional<std::string> CommandLine::Read(int argc, char** argv, DesktopServicesSettings& services) const {
    const std::span<const char* const> args{argv, static_cast<std::size_t>(argc)};
    std::string refusal;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto at = static_cast<std::size_t>(i);
        int taken = ParseDesktopServicesFlag(args, at, services, refusal);
        if (taken == 0) taken = ParseServicesFlag(args, at, ServicesSettings::Current(), refusal);
        if (taken < 0) return refusal;
        if (taken > 0) {
            // The count includes the flag itself, and the loop's ++i adds the last step: 2 taken
            // at i = 3 gives 4 here, then 5.
            i += taken - 1;
            continue;
        }
        const Flag* flag = nullptr;
        // With no break, the last of two flags listed under one name wins.
        for (const Flag& listed : flags_)
            if (listed.name == arg) flag = &listed;
        if (!flag) return std::string(arg) + ": unknown flag";
        if (flag->on) {
            *flag->on = true;
            continue;
        }
        if (i + 1 >= argc) return std::string(arg) + " needs a value";
        const std::string_view value = argv[++i];
        if (const char* why = flag->read(value)) return FlagRefusal(arg, value, why);
    }
    return std::nullopt;
}

CommandLine::Reader WholeNumber(int& into, int least, int most) {
    const std::string refusal =
        most == std::numeric_limits<int>::max()
            ? "not a whole number of at least " + std::to_string(least)
            : "not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    // The closure owns its refusal text, so the returned pointer is good only while the Reader
    // lives.
    return [&into, least, most, refusal](std::string_view value) -> const char* {
        int number = 0;
        if (!ParseNumber(value, number) || number < least || number > most) return refusal.c_str();
        into = number;
        return nullptr;
    };
}

CommandLine::Reader Seed(std::optional<std::uint64_t>& into) {
    return [&into](std::string_view value) -> const char* {
        std::uint64_t seed = 0;
        if (!ParseNumber(value, seed)) return "not a whole number from 0 to 18446744073709551615";
        into = seed;
        return nullptr;
    };
}

CommandLine::Reader FileName(std::string& into) {
    return [&into](std::string_view value) -> const char* {
        if (value.empty()) return "a file name cannot be empty";
        into = value;
        return nullptr;
    };
}

CommandLine::Reader DataDir() {
    return [](std::string_view value) -> const char* {
        return value.empty() ? "a directory name cannot be empty" : nullptr;
    };
}
