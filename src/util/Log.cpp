/*
 * Turns a message and its source place into one redacted line and hands it to the observer, then
 * to either the sink or the default output. write and announce go through writeLine, which drops
 * muted lines and lets the limiter refuse plain lines inside a SourceScope, and then emitLine
 * builds the line. The default output folds repeats and writes to standard error, or to a rotating
 * file once openFile has succeeded. Sink, observer, flags, output and limiter are shared by the
 * whole process, while the current scope is kept per thread.
 */
#include "util/Log.h"
#include "util/LogControl.h"
#include "util/LogLimit.h"
#include "util/LogText.h"

#include <algorithm>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "util/Redact.h"

namespace util::log {
namespace {
Sink& currentSink() {
    static Sink sink;
    return sink;
}
bool& debugFlag() {
    static bool on = [] {
        const char* env = std::getenv("PEBBLE_DEBUG_LOG");
        return env && std::string_view(env) == "1";
    }();
    return on;
}
Sink& observer() {
    static Sink watcher;
    return watcher;
}
bool& mutedFlag() {
    static bool on = false;
    return on;
}

spdlog::level::level_enum spdLevel(Level level) {
    switch (level) {
        case Level::Error: return spdlog::level::err;
        case Level::Warning: return spdlog::level::warn;
        case Level::Info: break;
    }
    return spdlog::level::info;
}

// The default output: standard error alone, or the log file with standard
// error for what matters. Repeats of one line within a second are counted and
// written as one line when the run of repeats ends.
class Output {
public:
    // The one-second window runs from the last line actually written, since repeats do not move
    // _shownAt. With the same line at 0, 0.3, 0.6, 0.9 and 1.2 seconds, the first is written,
    // three are counted, and the last writes "(repeated 3 times)" and then the line again.
    void write(const std::string& text, Level level, bool banner) {
        std::lock_guard lock(_mutex);
        auto now = std::chrono::steady_clock::now();
        if (text == _last && now - _shownAt < std::chrono::seconds(1)) {
            ++_repeats;
            return;
        }
        // Must come before _last and _lastLevel change, because the pending count is written with
        // the old text and level.
        writeRepeats();
        _last = text;
        _lastLevel = level;
        _shownAt = now;
        emit(text, level, banner);
    }

    // The new logger is built completely before the lock is taken and the members change, so a
    // failure to create the folder or the file leaves the current output as it was.
    bool open(const FileOptions& options, std::string& error) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(options.folder, ec);
        if (ec) {
            error = "cannot create the log folder " + options.folder + ": " + ec.message();
            return false;
        }
        try {
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                (fs::path(options.folder) / options.name).string(), options.maxBytes, options.keptFiles);
            file->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
            auto terminal = std::make_shared<spdlog::sinks::stderr_sink_mt>();
            terminal->set_pattern("%v");
            // Filtering happens per sink: the file takes every line, the terminal only warnings
            // and errors unless verbose. The logger itself must therefore pass everything.
            terminal->set_level(options.verbose ? spdlog::level::trace : spdlog::level::warn);
            auto logger = std::make_shared<spdlog::logger>("pebblestorm", spdlog::sinks_init_list{file, terminal});
            logger->set_level(spdlog::level::trace);
            logger->flush_on(spdlog::level::warn);
            std::lock_guard lock(_mutex);
            writeRepeats();
            _logger = std::move(logger);
            _terminal = std::move(terminal);
        } catch (const std::exception& e) {
            error = "cannot open the log file in " + options.folder + ": " + e.what();
            return false;
        }
        return true;
    }

    void close() {
        std::lock_guard lock(_mutex);
        writeRepeats();
        if (_logger) _logger->flush();
        _logger.reset();
        _terminal.reset();
        // Without this, the first line after closing could be folded into an equal line that went
        // to the closed file.
        _last.clear();
    }

    void flush() {
        std::lock_guard lock(_mutex);
        writeRepeats();
        if (_logger) _logger->flush();
    }

private:
    // Expects the caller to hold _mutex, as emit does; neither locks, since one thread cannot lock
    // a std::mutex twice.
    void writeRepeats() {
        if (_repeats == 0) return;
        emit(_last + " (repeated " + std::to_string(_repeats) + " times)", _lastLevel, false);
        _repeats = 0;
    }

    void emit(const std::string& text, Level level, bool banner) {
        if (!_logger) {
            std::fputs(text.c_str(), stderr);
            std::fputc('\n', stderr);
            return;
        }
        // The text is passed as an argument, not as the format, so braces in a message are printed
        // as they are.
        _logger->log(spdLevel(level), "{}", text);
        // The banner shows even when the terminal takes only warnings.
        if (banner && !_terminal->should_log(spdlog::level::info)) {
            std::fputs(text.c_str(), stderr);
            std::fputc('\n', stderr);
        }
    }

    std::mutex _mutex;
    std::shared_ptr<spdlog::logger> _logger;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> _terminal;
    std::string _last;
    Level _lastLevel = Level::Info;
    std::chrono::steady_clock::time_point _shownAt;
    size_t _repeats = 0;
};

Output& output() {
    static Output out;
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The level is read from the message, not from the finished line, whose leading file name and line
// number would hide a prefix such as "Warning".
void emitLine(const char* file, int line, std::string_view message, bool banner) {
    std::string text;
    text.reserve(message.size() + 48);
    text.append(sourceName(file));
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(message);
    text = util::redactToken(text);
    if (auto& watcher = observer()) watcher(text);
    if (auto& sink = currentSink())
        sink(text);
    else
        output().write(text, levelOf(message), banner);
}

// The scope whose source this thread's lines count against.
thread_local const SourceScope* currentScope = nullptr;

// Lines written per source and place within the current second.
class Limiter {
public:
    // A count line, due at the place whose lines it counts.
    struct Count {
        std::string message;
        // Kept as a bare pointer until the count is written, so it must stay valid that long, as a
        // __FILE__ literal does.
        const char* file = nullptr;
        int line = 0;
    };

    // Whether the line may be written; count lines of seconds that are over
    // are added to `due`.
    bool admit(const SourceScope& scope, const char* file, int line, std::string_view message,
               std::vector<Count>& due) {
        std::lock_guard lock(_mutex);
        // Closing the previous second first gives this line a fresh allowance. Of 12 lines from
        // one place in a second, 5 are written and 7 held.
        sweep(scope.second(), due);
        std::string source = scope.source();
        if (!_sources.count(source)) {
            if (_sources.size() >= MAX_SOURCES) source = "(other sources)";
            _sources.insert(source);
        }
        auto& place = _places[Key{source, reinterpret_cast<uintptr_t>(file), line}];
        place.file = file;
        if (place.written < LINES_PER_SECOND) {
            ++place.written;
            return true;
        }
        ++place.held;
        place.worst = std::max(place.worst, levelOf(message));
        return false;
    }

    void flush(int64_t second, std::vector<Count>& due) {
        std::lock_guard lock(_mutex);
        sweep(second, due);
    }

    void flushAll(std::vector<Count>& due) {
        std::lock_guard lock(_mutex);
        sweep(std::numeric_limits<int64_t>::min(), due);
    }

private:
    using Key = std::tuple<std::string, uintptr_t, int>;
    struct Place {
        const char* file = nullptr;
        int written = 0;
        size_t held = 0;
        Level worst = Level::Info;
    };

    // A new second: the held counts of the last one are due, and its places
    // and sources are forgotten.
    void sweep(int64_t second, std::vector<Count>& due) {
        // Any different second ends the current one, an earlier one included, so a clock that
        // starts over does not keep old places full.
        if (second == _second) return;
        _second = second;
        for (const auto& [key, place] : _places) {
            if (!place.held) continue;
            const auto& [source, unused, line] = key;
            // levelOf recognises these words at the start of a message, so the count line gets the
            // weight of the worst held line and a held error still shows as one.
            std::string_view word = place.worst == Level::Error     ? "ERROR - "
                                    : place.worst == Level::Warning ? "Warning: "
                                                                    : "";
            due.push_back({util::str(word, place.held, " more lines from '", shown(source, 40),
                                     "' at this place within one second, not written"),
                           place.file, line});
        }
        _places.clear();
        _sources.clear();
    }

    std::mutex _mutex;
    int64_t _second = std::numeric_limits<int64_t>::min();
    std::map<Key, Place> _places;
    std::set<std::string> _sources;
};

Limiter& limiter() {
    static Limiter l;
    return l;
}

void writeCounts(const std::vector<Limiter::Count>& due) {
    for (const auto& c : due) emitLine(c.file, c.line, c.message, false);
}

void writeLine(const char* file, int line, std::string_view message, bool banner) {
    if (mutedFlag()) return;
    if (const auto* scope = currentScope; scope && !banner) {
        std::vector<Limiter::Count> due;
        bool admitted = limiter().admit(*scope, file, line, message, due);
        // Counts of a finished second are written ahead of the first line of the next. The limiter
        // has released its lock by now, so a sink or observer that logs can enter it again.
        writeCounts(due);
        if (!admitted) return;
    }
    emitLine(file, line, message, banner);
}
}  // namespace

// Only the first 64 bytes name the source, and milliseconds are cut to whole seconds (12999 gives
// 12). The outer scope is remembered before this one takes over, so scopes nest.
SourceScope::SourceScope(std::string_view source, int64_t nowMs)
    : _source(source.substr(0, 64)), _second(nowMs / 1000), _outer(currentScope) {
    currentScope = this;
}

// Scopes have to end in reverse order on the thread that began them, or currentScope is left
// pointing at the wrong one.
SourceScope::~SourceScope() { currentScope = _outer; }

void flushHeld(int64_t nowMs) {
    std::vector<Limiter::Count> due;
    limiter().flush(nowMs / 1000, due);
    writeCounts(due);
}

void flushAllHeld() {
    std::vector<Limiter::Count> due;
    limiter().flushAll(due);
    writeCounts(due);
}

// Prefixes are tried before the search, errors first: "Warning: got ERROR" is a Warning, "reply
// was ERROR" an Error, and "reply was error" stays Info.
Level levelOf(std::string_view message) {
    for (std::string_view p : {"ERROR", "Error", "error"})
        if (startsWith(message, p)) return Level::Error;
    for (std::string_view p : {"WARN", "Warning", "warning"})
        if (startsWith(message, p)) return Level::Warning;
    return message.find("ERROR") != std::string_view::npos ? Level::Error : Level::Info;
}

// max counts input bytes, so escapes can make the result longer. A text of 200 bytes with max 160
// ends in "... (40 more bytes)".
std::string shown(std::string_view text, size_t max) {
    std::string out;
    size_t n = std::min(text.size(), max);
    out.reserve(n + 24);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes from 0x80 up pass through unchanged, which keeps UTF-8 text readable,
        // and the table index below stays within 0 to 15.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('\\');
        switch (c) {
            case '\n': out.push_back('n'); break;
            case '\r': out.push_back('r'); break;
            case '\t': out.push_back('t'); break;
            default:
                out.push_back('x');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
        }
    }
    if (text.size() > max) out.append(util::str("... (", text.size() - max, " more bytes)"));
    return out;
}

void write(const char* file, int line, std::string_view message) { writeLine(file, line, message, false); }

void announce(const char* file, int line, std::string_view message) { writeLine(file, line, message, true); }

void setSink(Sink sink) { currentSink() = std::move(sink); }

bool debugEnabled() { return debugFlag(); }
void setDebugEnabled(bool on) { debugFlag() = on; }

void setObserver(Sink watcher) { observer() = std::move(watcher); }

void setMuted(bool on) { mutedFlag() = on; }

std::string stateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is to be ignored, as if it were unset.
    if (state && state[0] == '/') return (std::filesystem::path(state) / "pebblestorm").string();
    const char* home = std::getenv("HOME");
    if (home && home[0]) return (std::filesystem::path(home) / ".local" / "state" / "pebblestorm").string();
    return {};
}

bool openFile(const FileOptions& options, std::string& error) { return output().open(options, error); }
void closeFile() { output().close(); }
void flush() { output().flush(); }

// The sink holds the address of this object, so it must not outlive the capture. Nested captures
// have to end in reverse order, each putting back the sink it found.
Capture::Capture() : _previous(currentSink()) {
    currentSink() = [this](const std::string& line) { _lines.push_back(line); };
}

Capture::~Capture() { currentSink() = std::move(_previous); }

bool Capture::contains(std::string_view text) const { return count(text) > 0; }

size_t Capture::count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : _lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace util::log
