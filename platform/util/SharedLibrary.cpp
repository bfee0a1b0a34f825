#include "platform/util/SharedLibrary.h"

#include <dlfcn.h>

namespace {

std::string LastError(std::string fallback) {
    const char* error = dlerror();
    return error ? error : fallback;
}

} // namespace

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) failure_ = LastError(std::string(soname) + " could not be opened");
}

void* SharedLibrary::Symbol(const char* name) {
    // A null handle would ask dlsym for the whole process's symbols: a library that failed to
    // open would hand out the linked copy of the function, or any other library's of that name.
    if (!handle_) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) failure_ = LastError(std::string(name) + " is null");
    return symbol;
}
