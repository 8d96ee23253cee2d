#pragma once
// One log line per diagnostic: "file:line: message". There are no levels.
// Every line passes through the redactor, so an authentication token that a
// caller forgot to strip still never reaches the sink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Numbers.h"

namespace util::log {

using Sink = std::function<void(const std::string& line)>;

// Writes one line to the current sink (standard error by default).
void write(const char* file, int line, std::string_view message);

// Replaces the sink; an empty function restores standard error.
void setSink(Sink sink);

// The part of a source path that is logged: the path below "src/" (or the file name).
std::string_view sourceName(const char* file);

// Collects the lines logged while it lives; restores the previous sink after.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // Whether some line contains the text.
    bool contains(std::string_view text) const;
    // How many lines contain the text.
    size_t count(std::string_view text) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    Sink _previous;
};

}  // namespace util::log

#define LOG(...) ::util::log::write(__FILE__, __LINE__, ::util::str(__VA_ARGS__))
