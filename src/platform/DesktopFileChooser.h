#pragma once
// The desktop's file chooser: GTK 3's native chooser, which goes through the
// desktop portal where one runs and shows GTK's own dialog otherwise. GTK is
// opened on the first request, not linked, so a run that never asks for a file
// never loads it or the libraries it pulls in.
//
// The program is single-threaded and its frame loop must go on while the
// dialog is open, so the dialog does not run a loop of its own (which would
// hold the frame loop until it closed): it is shown, and each frame
// ("enterFrame") handles GTK's pending work without waiting; the answer comes
// from there. GTK does not change the process's locale.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileChooser.h"

namespace display {
class EventDispatcher;
}

namespace platform {

class DesktopFileChooser : public FileChooser {
public:
    DesktopFileChooser();
    // Closes an open dialog without answering.
    ~DesktopFileChooser() override;

    void choose(const Request& request, Answer answer) override;
    void cancel() override;
    bool isOpen() const override { return _dialog != nullptr; }

    // GTK's name patterns for the extensions, in any case: "ogg" -> "*.[oO][gG][gG]".
    static std::string pattern(const std::string& extension);

    // The GTK library opened on the first request; tests name a missing one.
    static void setLibraryFile(const std::string& file);
    static const std::string& libraryFile();

private:
    // Handles GTK's pending work; ends the dialog once it has answered.
    void pump();
    // Takes the dialog down (no answer).
    void closeDialog();

    void* _dialog = nullptr;  // the GtkFileChooserNative while open
    uint64_t _handler = 0;     // its "response" connection
    // GTK's response once the user has answered.
    std::optional<int> _response;
    Answer _answer;
    std::shared_ptr<display::EventDispatcher> _frames;

    friend struct DesktopFileChooserResponse;
};

}  // namespace platform
