#include "util/Log.h"
#include "util/LogControl.h"
#include "util/LogText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
}  // namespace

std::string_view sourceName(const char* file) {
    std::string_view path(file ? file : "");
    auto pos = path.rfind("/src/");
    if (pos != std::string_view::npos) return path.substr(pos + 5);
    pos = path.rfind('/');
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

void write(const char* file, int line, std::string_view message) {
    std::string text;
    text.reserve(message.size() + 48);
    text.append(sourceName(file));
    text.push_back(':');
    text.append(std::to_string(line));
    text.append(": ");
    text.append(message);
    text = util::redactToken(text);
    if (auto& watcher = observer()) watcher(text);
    auto& sink = currentSink();
    if (sink) {
        sink(text);
    } else {
        std::fputs(text.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

std::string shown(std::string_view text, size_t max) {
    std::string out;
    size_t n = std::min(text.size(), max);
    out.reserve(n + 24);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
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

void setSink(Sink sink) { currentSink() = std::move(sink); }

bool debugEnabled() { return debugFlag(); }
void setDebugEnabled(bool on) { debugFlag() = on; }

void setObserver(Sink watcher) { observer() = std::move(watcher); }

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
