#include "util/SharedLibrary.h"

#include <dlfcn.h>

namespace util {

bool SharedLibrary::open(std::string& error) {
    if (_handle) return true;
    if (_file.empty()) {
        // dlopen would hand back the program itself.
        error = "cannot load a library without a name";
        return false;
    }
    // Local: the functions are reached only through bind(), so the library's
    // symbols cannot clash with the program's.
    _handle = dlopen(_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* why = dlerror();
        error = "cannot load " + _file + ": " + (why ? why : "unknown error");
        return false;
    }
    return true;
}

void* SharedLibrary::symbol(const char* name, std::string& error) {
    if (!_handle) {
        error = _file + " is not loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(_handle, name);
    if (!address) {
        const char* why = dlerror();
        error = _file + " lacks " + name + (why ? std::string(": ") + why : std::string());
    }
    return address;
}

}  // namespace util
