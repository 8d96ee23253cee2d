#pragma once
// The system clipboard (text only).

#include <string>

namespace display {

namespace ClipboardFormats {
constexpr const char* TEXT_FORMAT = "air:text";
}

class Clipboard {
public:
    // The one general clipboard.
    static Clipboard& generalClipboard();

    void clear();
    // Only the text format is kept; other formats are ignored (returns false).
    bool setData(const std::string& format, const std::string& data);
    std::string getData(const std::string& format) const;
    bool hasFormat(const std::string& format) const;
};

}  // namespace display
