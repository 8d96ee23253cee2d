/*
 * Keeps named JSON objects in a process-wide map and mirrors each to its own file. getLocal()
 * loads a name once and afterwards hands out that same object; callers edit its public data in
 * memory, and no edit reaches the disk until flush() or flushAll(). Reading and writing share one
 * size limit, so flush() does not leave a file that load() would reject as too large. The map and
 * the write hook are function-local statics without a lock.
 */
#include "display/SharedObject.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"

namespace display {
namespace {

std::map<std::string, std::shared_ptr<SharedObject>>& sharedObjects() {
    static std::map<std::string, std::shared_ptr<SharedObject>> objects;
    return objects;
}

std::function<void(size_t, size_t)>& writeHook() {
    static std::function<void(size_t, size_t)> hook;
    return hook;
}

// Writes all bytes to a new temporary file, syncs it, then renames it over
// the target: readers see either the old file or the new one, never a mix.
bool writeAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
    // The temporary file sits beside the target because rename() works only within one file
    // system.
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // Pieces of at most 4096 bytes let the hook see a half-written file: 10000 bytes report
        // 4096, 8192 and 10000 when no write falls short.
        size_t chunk = std::min<size_t>(bytes.size() - written, 4096);
        ssize_t n = ::write(fd, bytes.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
        if (writeHook()) writeHook()(written, bytes.size());
    }
    // The data must be on disk before the rename, or a power loss could leave the target name on
    // an incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::string SharedObject::storageDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // A relative or empty XDG_DATA_HOME is ignored; an unset or empty HOME falls back to the
    // working directory.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "pebblestorm").string();
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    auto& objects = sharedObjects();
    auto it = objects.find(name);
    if (it != objects.end()) return it->second;
    auto so = std::make_shared<SharedObject>(name);
    so->load();
    objects.emplace(name, so);
    return so;
}

void SharedObject::flushAll() {
    for (auto& [name, so] : sharedObjects()) so->flush();
}

void SharedObject::resetForTests() {
    sharedObjects().clear();
    writeHook() = nullptr;
}

void SharedObject::setWriteHookForTests(std::function<void(size_t, size_t)> hook) { writeHook() = std::move(hook); }

SharedObject::SharedObject(std::string name) : _name(std::move(name)) {}

std::string SharedObject::path() const {
    // Percent-encoding keeps any name inside the folder ('/' never survives).
    return (std::filesystem::path(storageDir()) / (util::urlEncode(_name) + ".json")).string();
}

void SharedObject::load() {
    std::error_code ec;
    auto size = std::filesystem::file_size(path(), ec);
    if (ec) return;  // nothing stored yet (or not a file we can read)
    const char* problem = nullptr;
    // Checked before reading, so an oversized file is not pulled into memory; exactly 16777216
    // bytes still passes.
    if (size > MAX_FILE_BYTES) {
        problem = "is larger than local storage allows";
    } else {
        std::ifstream in(path(), std::ios::binary);
        if (!in) return;
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        auto parsed = util::parseJsonLimited(text.str());
        if (parsed && parsed->is_object()) {
            data = std::move(*parsed);
            return;
        }
        problem = "is damaged";
    }
    // Frees the path while keeping the content, which the next flush() would otherwise overwrite.
    // An earlier .damaged file of that name is replaced.
    std::filesystem::rename(path(), path() + ".damaged", ec);
    LOG("ERROR - local storage file ", problem, " and was set aside, starting empty: ", path());
}

bool SharedObject::flush() {
    std::error_code ec;
    std::filesystem::create_directories(storageDir(), ec);
    std::string error;
    // The field is public, so a caller may have assigned an array or null, while load() accepts
    // only objects.
    if (!data.is_object()) data = nlohmann::ordered_json::object();
    // Invalid UTF-8 is written as the replacement character; the default handler would throw.
    std::string text = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.size() > MAX_FILE_BYTES) {
        // The next start would set it aside: keep the previous version instead.
        LOG("ERROR - local storage ", _name, " holds ", text.size(), " bytes, more than the ", MAX_FILE_BYTES,
            " allowed; not written");
        return false;
    }
    if (!writeAtomically(path(), text, error)) {
        LOG("ERROR - unable to write local storage ", path(), ": ", error);
        return false;
    }
    return true;
}

void SharedObject::clear() {
    // The object stays in the map, so a later flushAll() creates the file again, holding {}.
    data = nlohmann::ordered_json::object();
    std::error_code ec;
    std::filesystem::remove(path(), ec);
}

}  // namespace display
