#pragma once
// What the display framework needs from the window system: clipboard, URL opening,
// cursor, full screen, screen density. The window layer installs its own; the
// default keeps everything in memory (headless runs and tests read it back).

#include <memory>
#include <string>
#include <vector>

namespace display {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    virtual void setClipboardText(const std::string& text) { clipboard = text; }
    virtual std::string getClipboardText() { return clipboard; }
    // Opens an http(s) address in the system browser; false when refused or failed.
    virtual bool openURL(const std::string& url) {
        openedURLs.push_back(url);
        return true;
    }
    virtual void showCursor(bool visible) { cursorVisible = visible; }
    virtual bool hasCursor() const { return supportsCursor; }
    // "arrow" or "hand".
    virtual void setCursorShape(const std::string& shape) { cursorShape = shape; }
    // Returns whether the window is now full screen.
    virtual bool setFullScreen(bool on) {
        fullScreen = on;
        return on;
    }
    virtual double screenDPI() const { return dpi; }
    virtual bool supportsTouch() const { return touch; }

    // The current services (never null).
    static PlatformServices& current();
    static void install(std::shared_ptr<PlatformServices> services);
    // Back to a fresh in-memory implementation.
    static void reset();

    // In-memory state (the default implementation's backing; tests set and read it).
    std::string clipboard;
    std::vector<std::string> openedURLs;
    bool cursorVisible = true;
    bool supportsCursor = true;
    std::string cursorShape = "arrow";
    bool fullScreen = false;
    double dpi = 96;
    bool touch = false;
};

}  // namespace display
