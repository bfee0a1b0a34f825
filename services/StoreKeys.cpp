/*
 * Reads and writes typed values in the platform's key-value store, with overloads of Read and
 * Write choosing the int or float call from the key's type. The store is looked up on each access,
 * so keys can be constants that hold no state.
 */
#include "services/StoreKeys.h"

#include <string>

#include "platform/services/KeyValueStore.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"

namespace {
int Read(KeyValueStore& store, const char* key, int absent) { return store.GetInt(key, absent); }
float Read(KeyValueStore& store, const char* key, float absent) { return store.GetFloat(key, absent); }
void Write(KeyValueStore& store, const char* key, int value) { store.SetInt(key, value); }
void Write(KeyValueStore& store, const char* key, float value) { store.SetFloat(key, value); }
} // namespace

template <class T> T StoreKey<T>::Get(T absent) const {
    KeyValueStore* store = Platform().store;
    return store ? Read(*store, name, absent) : absent;
}

template <class T> void StoreKey<T>::Set(T value) const {
    KeyValueStore* store = Platform().store;
    if (!store) {
        LogError(std::string("Store: no store to keep \"") + name + "\"; the value is lost");
        return;
    }
    Write(*store, name, value);
}

// The member bodies are visible only here, so a key of another type needs its own Read and Write
// overloads and an instantiation.
template struct StoreKey<int>;
template struct StoreKey<float>;
