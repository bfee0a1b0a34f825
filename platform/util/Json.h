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

class JsonFields;

template <class T>
concept JsonRecord = requires(JsonFields& json, T& record) {
    ReadFields(json, record);
};

// One JSON object being read into one record.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string path, std::string& failure)
        : object_(object), path_(std::move(path)), failure_(failure) {}

    // Fills `field` from the member called exactly `name`. A missing member leaves the field as
    // it is; a member of the wrong type, or a number the field cannot hold, fails the whole read.
    template <class T> void Read(const char* name, T& field) {
        if (!failure_.empty()) return;
        auto member = object_.find(name);
        if (member == object_.end()) return;
        ReadValue(*member, path_.empty() ? std::string(name) : path_ + "." + name, field);
    }

private:
    void Fail(const std::string& path, const char* problem) { failure_ = "member " + path + " " + problem; }

    void ReadValue(const nlohmann::json& node, const std::string& path, bool& field) {
        if (!node.is_boolean()) return Fail(path, "is not a boolean");
        field = node.get<bool>();
    }

    template <std::integral T> void ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (node.is_number_unsigned()) {
            auto value = node.get<std::uint64_t>();
            if (!std::in_range<T>(value)) return Fail(path, "does not fit its field");
            field = static_cast<T>(value);
        } else if (node.is_number_integer()) {
            auto value = node.get<std::int64_t>();
            if (!std::in_range<T>(value)) return Fail(path, "does not fit its field");
            field = static_cast<T>(value);
        } else {
            Fail(path, "is not an integer");
        }
    }

    // Any JSON number fills a floating-point field, rounded to the nearest value it holds. One
    // beyond the field's largest fails: converting it would be undefined, not a rounding.
    template <std::floating_point T> void ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (!node.is_number()) return Fail(path, "is not a number");
        auto value = node.get<double>();
        if (std::abs(value) > std::numeric_limits<T>::max()) return Fail(path, "does not fit its field");
        field = static_cast<T>(value);
    }

    void ReadValue(const nlohmann::json& node, const std::string& path, std::string& field) {
        if (!node.is_string()) return Fail(path, "is not a string");
        field = node.get<std::string>();
    }

    template <class T> void ReadValue(const nlohmann::json& node, const std::string& path, std::vector<T>& field) {
        if (!node.is_array()) return Fail(path, "is not an array");
        std::vector<T> items;
        items.reserve(node.size());
        for (std::size_t i = 0; i < node.size() && failure_.empty(); ++i) {
            // Read into a T of its own: a std::vector<bool> hands out proxies, not bool&.
            T item{};
            ReadValue(node[i], path + "[" + std::to_string(i) + "]", item);
            items.push_back(std::move(item));
        }
        field = std::move(items);
    }

    template <JsonRecord T> void ReadValue(const nlohmann::json& node, const std::string& path, T& field) {
        if (!node.is_object()) return Fail(path, "is not an object");
        JsonFields nested(node, path, failure_);
        ReadFields(nested, field);
    }

    const nlohmann::json& object_;
    std::string path_;
    std::string& failure_;
};

// Parses `text` as one JSON object and reads it into a default-constructed T. Members not named
// by T's ReadFields are ignored. Malformed text, a root that is not an object, or any member that
// fails gives nullopt and one log line saying why; nothing throws.
template <JsonRecord T> std::optional<T> ReadJson(std::string_view text);

namespace json_detail {
// Parses without throwing; nullopt (logged) for malformed text or a root that is not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text);
void LogReadFailure(const std::string& why);
} // namespace json_detail

template <JsonRecord T> std::optional<T> ReadJson(std::string_view text) {
    auto root = json_detail::ParseObject(text);
    if (!root) return std::nullopt;
    T record{};
    std::string failure;
    try {
        JsonFields fields(*root, "", failure);
        ReadFields(fields, record);
    } catch (const nlohmann::json::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        json_detail::LogReadFailure(failure);
        return std::nullopt;
    }
    return record;
}
