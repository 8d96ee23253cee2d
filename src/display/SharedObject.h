#pragma once
// Local storage: named objects kept between runs as one JSON file per name in
// $XDG_DATA_HOME/pebblestorm/ (or ~/.local/share/pebblestorm/). A file is always
// replaced whole (temporary file, then rename), so a crash mid-write leaves the
// previous version intact. A damaged file (not JSON, nested too deep, or larger
// than MAX_FILE_BYTES) is reported once, set aside as "<file>.damaged", and the
// object starts empty.

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace display {

class SharedObject {
public:
    // The same object for the same name for the whole run.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);
    // Writes every object obtained so far (the program's exit path calls it).
    static void flushAll();
    // Forgets every object without writing, as a restart of the program would.
    static void resetForTests();
    // Called while a file is being written, with the bytes written so far and
    // the total (tests simulate a crash from it).
    static void setWriteHookForTests(std::function<void(size_t written, size_t total)> hook);

    // Largest file read or written: a bigger one would stall the start and
    // take several times its size in memory.
    static constexpr size_t MAX_FILE_BYTES = 16u << 20;

    // The folder the files live in (created on the first write).
    static std::string storageDir();

    // The stored fields; always a JSON object. Integers and floats stay apart.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();

    // Writes the data now; false (and a log line) when the write failed or the
    // data is larger than MAX_FILE_BYTES (the previous file stays).
    bool flush();
    // Empties the data and removes the file.
    void clear();
    const std::string& name() const { return _name; }
    // The file of this object.
    std::string path() const;

    explicit SharedObject(std::string name);

private:
    void load();
    std::string _name;
};

}  // namespace display
