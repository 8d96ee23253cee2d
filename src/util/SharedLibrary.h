#pragma once
// A shared library opened when the program first needs it rather than at
// start-up, with the handful of functions it uses looked up by name. Sound and
// networking pull in dozens of libraries between them; opening them on first
// use keeps the start of the program, and runs that never play a sound or make a
// request, free of that cost.
//
//   struct FooApi { decltype(&::foo_init) init = nullptr; };
//   bool bindFoo(util::SharedLibrary& lib, FooApi& api, std::string& error) {
//       return lib.bind("foo_init", api.init, error);
//   }
//   util::LibraryFunctions<FooApi> foo("libfoo.so.1", &bindFoo);
//   std::string error;
//   if (const FooApi* api = foo.get(error)) api->init(); else LOG(error);
//
// A library stays loaded for the life of the process once opened: audio and
// network libraries start threads and register handlers that would run into
// unmapped code after an unload.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace util {

class SharedLibrary {
public:
    explicit SharedLibrary(std::string file) : _file(std::move(file)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& file() const { return _file; }
    bool isOpen() const { return _handle != nullptr; }

    // Opens the library (once); false with `error` saying why it could not be.
    bool open(std::string& error);

    // Looks up `name` in the opened library into `fn`; false with `error` set
    // when the library lacks it.
    template <typename F>
    bool bind(const char* name, F& fn, std::string& error) {
        void* address = symbol(name, error);
        fn = reinterpret_cast<F>(address);
        return address != nullptr;
    }

private:
    void* symbol(const char* name, std::string& error);

    std::string _file;
    void* _handle = nullptr;
};

// The table of functions `Api` of one library, opened on the first get(). A
// missing library or function is a failure that get() reports (and keeps
// reporting without trying again) rather than a crash.
template <typename Api>
class LibraryFunctions {
public:
    using Binder = bool (*)(SharedLibrary& library, Api& api, std::string& error);

    LibraryFunctions(std::string file, Binder binder) : _file(std::move(file)), _binder(binder) {}

    // The table, loading the library if needed; null with `error` set when it
    // or one of its functions is missing.
    const Api* get(std::string& error) {
        if (_current) return _current;
        if (!_error.empty()) {
            error = _error;
            return nullptr;
        }
        auto entry = std::make_unique<Entry>(_file);
        std::string why;
        if (!entry->library.open(why) || !_binder(entry->library, entry->api, why)) {
            _error = why.empty() ? "cannot load " + _file : why;
            error = _error;
            return nullptr;
        }
        _loaded.push_back(std::move(entry));
        _current = &_loaded.back()->api;
        _last = _current;
        return _current;
    }

    // The last table loaded, even after setFile() named another library: what
    // was made with it (a decoded sound, a transfer) is still released through it.
    const Api* lastLoaded() const { return _last; }

    const std::string& file() const { return _file; }

    // Opens `file` instead from the next get() on (tests name a missing one).
    void setFile(std::string file) {
        _file = std::move(file);
        _error.clear();
        _current = nullptr;
        for (auto& e : _loaded)
            if (e->library.file() == _file) _current = _last = &e->api;
    }

private:
    struct Entry {
        explicit Entry(const std::string& file) : library(file) {}
        SharedLibrary library;
        Api api;
    };

    std::string _file;
    Binder _binder;
    std::string _error;  // why the current file could not be loaded
    const Api* _current = nullptr;
    const Api* _last = nullptr;
    std::vector<std::unique_ptr<Entry>> _loaded;
};

}  // namespace util
