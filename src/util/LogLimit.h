#pragma once
// Log lines that outside input makes the program write, bounded per source.
//
// While a SourceScope lives (the handling of one peer's message, one page
// callback, one signalling message), every line this thread logs counts
// against that source and the place that writes it (its file and line):
// LINES_PER_SECOND of them a second are written, the rest are counted, and
// once the second is over one line at that place gives the count (with the
// next line of the second after, or from flushHeld). Lines that vary with the
// input are bounded so too, which the output's fold of repeats does not do.
//
// Seconds follow the clock the caller passes, so that they follow the frame
// clock (and a test's manual one). Lines outside any scope are not limited.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace util::log {

inline constexpr int LINES_PER_SECOND = 5;
// Sources counted apart within one second; lines of further sources share
// one budget, so a flood of invented sources is bounded as well.
inline constexpr size_t MAX_SOURCES = 32;

class SourceScope {
public:
    SourceScope(std::string_view source, int64_t nowMs);
    ~SourceScope();
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

    const std::string& source() const { return _source; }
    int64_t second() const { return _second; }

private:
    std::string _source;
    int64_t _second;
    const SourceScope* _outer;
};

// Writes the count lines of places whose second is over, and forgets them.
void flushHeld(int64_t nowMs);
// Writes every count line now and forgets all places: a new run of input
// (a new connection) starts with the whole allowance.
void flushAllHeld();

}  // namespace util::log
