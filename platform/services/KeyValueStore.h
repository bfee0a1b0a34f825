#pragma once

#include <string>

// Values the game keeps on the device between runs: 32-bit ints and 32-bit floats by key.
// Every value is stored with its type, as a phone's preferences are: reading a key that holds
// the other type gives the default, and writing a key replaces both its value and its type.
// No call throws or reports an error; a backend that cannot persist logs it and keeps serving
// the values of this run.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The int stored under `key`, or `defaultValue` when the key is absent or holds a float.
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    // The float stored under `key`, bit for bit, or `defaultValue` when absent or holding an int.
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    // Stores an int; once it returns, later reads in this run see it.
    virtual void SetInt(const std::string& key, int value) = 0;
    // Stores a float as given, NaN and infinities included; later reads in this run see it.
    virtual void SetFloat(const std::string& key, float value) = 0;
    // True when the key holds a value of either type.
    virtual bool HasKey(const std::string& key) = 0;
};
