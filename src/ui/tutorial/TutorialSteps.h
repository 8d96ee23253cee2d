#pragma once
// The tutorial project's chain of steps as data: for each step the method
// that enters it, the step it must come from, the element it points at, the
// spot (a ring or a rectangle relative to that element), the arrow, the hint
// text and how it is drawn. The tutorial walks this table; the effects that
// belong to single steps (reparenting, marks, usage events) stay in its methods.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct TutorialStep {
    int32_t step = 0;
    std::string method;
    // The step the method must be called in; any other makes it do nothing.
    int32_t from = 0;
    // Empty: the spot is in stage coordinates.
    std::string target;
    // A ring of radius w (h = 0) or a rectangle of w x h at (x, y); with
    // fromBottom, y counts up from the stage's bottom edge (y = H - y).
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool fromBottom = false;
    int32_t angle = 0;
    int32_t length = 0;
    std::string text;
    std::optional<std::pair<int32_t, int32_t>> textOffset;
    // One extra cut-out rectangle (x, y, width, height) relative to the target.
    std::optional<std::vector<int32_t>> rect;
    // Wait for the target to register (true), or draw at once.
    bool wait = true;
};

// Steps 1 to 30, in order.
const std::vector<TutorialStep>& tutorialSteps();

// The row of `method` that may run in step `from`, if any.
const TutorialStep* findTutorialStep(const std::string& method, int32_t from);

}  // namespace ui
