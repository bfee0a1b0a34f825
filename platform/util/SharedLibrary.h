#pragma once

#include <string>
#include <type_traits>

// A library opened while the game runs, for a dependency most runs never need: linked, it would be
// loaded, with everything it pulls in, before `main` in every run, costing start-up time and memory.
// It is never closed, not even when this object goes: libcurl (through OpenSSL) and SDL_mixer
// register exit handlers that would call into unmapped code after a dlclose.
class SharedLibrary {
public:
    // Binds every symbol now, so a library that cannot be used fails here rather than at some later
    // call, and keeps them local, so it cannot stand in for another library's symbols.
    explicit SharedLibrary(const char* soname);

    bool IsOpen() const { return handle_ != nullptr; }
    // The loader's reason for the last thing that failed, naming the file; empty while nothing has.
    const std::string& Failure() const { return failure_; }

    // Points `function` at the library's `name`, typed by the caller (`decltype(&curl_easy_init)`)
    // from the library's own header. False, with the reason in Failure(), when there is no such
    // symbol or the library did not open.
    template <class F>
    requires std::is_function_v<F>
    bool Find(const char* name, F*& function) {
        void* symbol = Symbol(name);
        function = reinterpret_cast<F*>(symbol);
        return symbol != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string failure_;
};

// What loading a library's table of functions came to: the table, or why there is none.
template <class Table> struct LoadedLibrary {
    const Table* table = nullptr;
    std::string failure; // names the library and the loader's reason; empty once loaded
};
