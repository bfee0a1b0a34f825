#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Reads downloaded JSON into plain records, by member name. A record takes part by declaring,
// next to its type, a free function that names its members one line each:
//
//     void ReadFields(JsonFields& json, configData& record) {
//         json.Read("slideCross", record.slideCross);
//         json.Read("slideInterval", record.slideInterval);
//     }
//
// Fields may be bool, any integer type, float or double, std::string, another such record, or a
// std::vector of any of these.
//
// A member that is missing or null leaves its field as it is. So does a member of the wrong type,
// or a number its field cannot hold, which the read notes in its one log line: a document one
// server wrote a little differently still gives everything else it holds. In an array, an element
// that is null or of the wrong type is left out, and the rest are kept in order.

class JsonFields;

template <class T>
concept JsonRecord = requires(JsonFields& json, T& record) {
    ReadFields(json, record);
};

// What one read found of the wrong type: how many members, and the first of them.
struct JsonProblems {
    int count = 0;
    std::string first;
};

// One JSON object being read into one record.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string path, JsonProblems& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {}

    // Fills `field` from the member called exactly `name`, unless that is missing, null or unusable.
    template <class T> void Read(const char* name, T& field) {
        auto member = object_.find(name);
        if (member == object_.end() || member->is_null()) return;
        ReadValue(*member, path_.empty() ? std::string(name) : path_ + "." + name, field);
    }

private:
    // Notes a member that reads as missing; false, for the caller to return.
    bool Wrong(const std::string& path, const char* problem) {
        if (problems_.count++ == 0) problems_.first = "member " + path + " " + problem;
        return false;
    }

    // Each fills `field` and returns true, or leaves it and returns false.
    bool ReadValue(const nlohmann::json& node, const std::string& path, bool& field) {
        if (!node.is_boolean()) return Wrong(path, "is not a boolean");
        field = node.get<bool>();
        return true;
    }

    template <std::integral T> bool ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (node.is_number_unsigned()) {
            auto value = node.get<std::uint64_t>();
            if (!std::in_range<T>(value)) return Wrong(path, "does not fit its field");
            field = static_cast<T>(value);
        } else if (node.is_number_integer()) {
            auto value = node.get<std::int64_t>();
            if (!std::in_range<T>(value)) return Wrong(path, "does not fit its field");
            field = static_cast<T>(value);
        } else {
            return Wrong(path, "is not an integer");
        }
        return true;
    }

    // Any JSON number fills a floating-point field, rounded to the nearest value it holds. One
    // beyond the field's largest does not: converting it would be undefined, not a rounding.
    template <std::floating_point T> bool ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (!node.is_number()) return Wrong(path, "is not a number");
        auto value = node.get<double>();
        if (std::abs(value) > std::numeric_limits<T>::max()) return Wrong(path, "does not fit its field");
        field = static_cast<T>(value);
        return true;
    }

    bool ReadValue(const nlohmann::json& node, const std::string& path, std::string& field) {
        if (!node.is_string()) return Wrong(path, "is not a string");
        field = node.get<std::string>();
        return true;
    }

    template <class T> bool ReadValue(const nlohmann::json& node, const std::string& path, std::vector<T>& field) {
        if (!node.is_array()) return Wrong(path, "is not an array");
        std::vector<T> items;
        items.reserve(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) {
            if (node[i].is_null()) continue;
            // Read into a T of its own: a std::vector<bool> hands out proxies, not bool&.
            T item{};
            if (ReadValue(node[i], path + "[" + std::to_string(i) + "]", item)) items.push_back(std::move(item));
        }
        field = std::move(items);
        return true;
    }

    template <JsonRecord T> bool ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (!node.is_object()) return Wrong(path, "is not an object");
        JsonFields nested(node, path, problems_);
        ReadFields(nested, field);
        return true;
    }

    const nlohmann::json& object_;
    std::string path_;
    JsonProblems& problems_;
};

// Parses `text` as one JSON object and reads it into a default-constructed T. Members not named
// by T's ReadFields are ignored. Malformed text or a root that is not an object gives nullopt and
// one log line saying why; members of the wrong type give the record without them and one log
// line naming the first. Nothing throws.
template <JsonRecord T> std::optional<T> ReadJson(std::string_view text);

namespace json_detail {
// Parses without throwing; nullopt (logged) for malformed text or a root that is not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text);
void LogReadFailure(const std::string& why);
void LogProblems(const JsonProblems& problems);
} // namespace json_detail

template <JsonRecord T> std::optional<T> ReadJson(std::string_view text) {
    auto root = json_detail::ParseObject(text);
    if (!root) return std::nullopt;
    T record{};
    JsonProblems problems;
    try {
        JsonFields fields(*root, "", problems);
        ReadFields(fields, record);
    } catch (const nlohmann::json::exception& e) {
        json_detail::LogReadFailure(e.what());
        return std::nullopt;
    }
    if (problems.count > 0) json_detail::LogProblems(problems);
    return record;
}
