/*
 * Does the non-template half of ReadJson: parsing to a checked root object, and putting failures
 * and mismatches into warnings.
 */
#include "platform/util/Json.h"

#include "platform/util/Log.h"

namespace json_detail {

std::optional<nlohmann::json> ParseObject(std::string_view text) {
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        LogReadFailure("the text is not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        LogReadFailure("the document is not an object");
        return std::nullopt;
    }
    return root;
}

void LogReadFailure(const std::string& why) { LogWarning("JSON read failed: " + why); }

void LogProblems(const JsonProblems& problems) {
    std::string line = "JSON read: " + problems.first + "; it reads as missing";
    // A count of 3 ends the line with "(and 2 more)".
    if (problems.count > 1) line += " (and " + std::to_string(problems.count - 1) + " more)";
    LogWarning(line);
}

} // namespace json_detail
