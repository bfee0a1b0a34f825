/*
 * Keeps each key's int or float in one variant map, so a write replaces value and type together.
 */
#include "platform/services/MemoryStore.h"

namespace {

// T comes from the default's type, so after SetFloat("a", 2.0f) GetInt("a", 7) finds no int and
// returns 7.
template <typename T> T Lookup(const auto& values, const std::string& key, T defaultValue) {
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

} // namespace

int MemoryStore::GetInt(const std::string& key, int defaultValue) { return Lookup(values_, key, defaultValue); }

float MemoryStore::GetFloat(const std::string& key, float defaultValue) { return Lookup(values_, key, defaultValue); }

void MemoryStore::SetInt(const std::string& key, int value) { values_[key] = value; }

void MemoryStore::SetFloat(const std::string& key, float value) { values_[key] = value; }

bool MemoryStore::HasKey(const std::string& key) { return values_.contains(key); }

// Entries are never erased, so the pointer outlives later inserts and sees later writes to its
// key.
const std::variant<int, float>* MemoryStore::Find(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}
