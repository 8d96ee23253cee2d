#pragma once
// "Conflict Found!": someone else saved the same thing meanwhile. A pop-up on
// the overlay, centred on the stage (in stage pixels over the density), with the
// caller's message and two buttons: the first dispatches "conflictOverwrite"
// (save my changes over theirs), the second "conflictRevert" (keep theirs),
// whatever their captions say; each then closes the alert. Missing captions
// leave the buttons blank (they still work). It never gets a target, so it
// shows no arrow.

#include <memory>
#include <string>
#include <vector>

#include "ui/PopUp.h"

namespace widgets {
class PushButton;
}

namespace ui {

class ConflictAlert : public PopUp {
public:
    static constexpr const char* CONFLICT_OVERWRITE = "conflictOverwrite";
    static constexpr const char* CONFLICT_REVERT = "conflictRevert";

    static std::shared_ptr<ConflictAlert> create(const std::string& message, const std::vector<std::string>& captions);

    // Logs, dispatches "conflictOverwrite", closes.
    void onSave(display::Event* event = nullptr);
    // Logs, dispatches "conflictRevert", closes.
    void onCancel(display::Event* event = nullptr);
    // Out of its parent; nothing else.
    void close(display::Event* event = nullptr) override;

    std::shared_ptr<widgets::PushButton> saveButton;
    std::shared_ptr<widgets::PushButton> revertButton;

    std::string className() const override { return "ConflictAlert"; }

private:
    ConflictAlert();
};

}  // namespace ui
