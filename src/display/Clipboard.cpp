/*
 * Passes text to and from the platform's clipboard through PlatformServices and keeps no copy
 * itself, so each read asks the platform again.
 */
#include "display/Clipboard.h"

#include "display/PlatformServices.h"

namespace display {

Clipboard& Clipboard::generalClipboard() {
    static Clipboard c;
    return c;
}

void Clipboard::clear() { PlatformServices::current().setClipboardText(""); }

bool Clipboard::setData(const std::string& format, const std::string& data) {
    if (format != ClipboardFormats::TEXT_FORMAT) return false;
    PlatformServices::current().setClipboardText(data);
    return true;
}

std::string Clipboard::getData(const std::string& format) const {
    if (format != ClipboardFormats::TEXT_FORMAT) return "";
    return PlatformServices::current().getClipboardText();
}

bool Clipboard::hasFormat(const std::string& format) const {
    // Empty clipboard text counts as the format being absent, although setData() accepts an empty
    // string and returns true.
    return format == ClipboardFormats::TEXT_FORMAT && !PlatformServices::current().getClipboardText().empty();
}

}  // namespace display
