#pragma once

#include <string>
#include <unordered_map>
#include <variant>

#include "platform/services/KeyValueStore.h"

// A store that lives only as long as the object: the headless backend's, the tests', and the
// fallback of a run that has nowhere to keep a file.
class MemoryStore : public KeyValueStore {
public:
    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override;
    // The value under `key`, with its type; nullptr when there is none.
    const std::variant<int, float>* Find(const std::string& key) const;

private:
    std::unordered_map<std::string, std::variant<int, float>> values_;
};
