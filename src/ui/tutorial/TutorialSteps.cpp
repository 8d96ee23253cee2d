/*
 * Builds the tutorial's table of steps on first use and finds rows in it by method name and
 * current step. Two helpers fill the rows, one for round spots and one for rectangular ones, and
 * makeSteps lists them from 1 to 30. Each row's `from` is one less than its `step`, so the rows
 * form a single chain without branches. Method names repeat along it, which is why a lookup needs
 * the current step as well as the name.
 */
#include "ui/tutorial/TutorialSteps.h"

namespace ui {

namespace {

using Off = std::optional<std::pair<int32_t, int32_t>>;
using Rect = std::optional<std::vector<int32_t>>;

// Puts the radius in `w` and 0 in `h`; that zero is what marks the spot as a ring. The braces fill
// TutorialStep by position, so their order must follow its fields: `fromBottom` comes last among
// the parameters here but sits before `angle` in the struct. Most neighbours are int32_t, so two
// swapped numbers still compile.
TutorialStep ring(int32_t step, const char* method, int32_t from, const char* target, int32_t x, int32_t y,
                  int32_t r, int32_t angle, int32_t length, const char* text, Off offset = std::nullopt,
                  Rect rect = std::nullopt, bool wait = true, bool fromBottom = false) {
    return TutorialStep{step, method, from, target, x, y, r, 0, fromBottom, angle, length, text, offset, rect, wait};
}

// The rectangular counterpart of ring, with one more number, the height. `h` must not be 0, or the
// row would read as a ring of radius `w`.
TutorialStep box(int32_t step, const char* method, int32_t from, const char* target, int32_t x, int32_t y,
                 int32_t w, int32_t h, int32_t angle, int32_t length, const char* text, Off offset = std::nullopt,
                 Rect rect = std::nullopt, bool wait = true, bool fromBottom = false) {
    return TutorialStep{step, method, from, target, x, y, w, h, fromBottom, angle, length, text, offset, rect, wait};
}

// Passed as `wait`. The rows whose target is `none` all pass it and are drawn at once; the rows
// that name an element all keep the default and wait for it to register.
constexpr bool DRAW = false;
// Passed as `fromBottom`. On a stage 600 high, step 7's y of 106 becomes 600 - 106 = 494, one
// pixel above the button's top at H - 105.
constexpr bool BOTTOM = true;
// Stand for a skipped offset or rectangle in rows that set a later argument, since C++ lets only
// trailing defaults be left out.
const Off NO_OFFSET = std::nullopt;
const Rect NO_RECT = std::nullopt;

// The strings must equal the names the elements register under, which Tutorial.h holds as
// constants, or a waiting step never finds its element. Inserting a step means raising `step` and
// `from` in the rows after it, and Tutorial::LAST_STEP too.
std::vector<TutorialStep> makeSteps() {
    // Targets by name (the editor registers its elements under these).
    const char* settingsBtn = "settingsBtn";
    const char* settingsWin = "settingsWin";
    const char* levelsBtn = "levelsBtn";
    const char* levelsWin = "levelsWin";
    const char* world = "world";
    const char* entityWin = "entityWin";
    const char* cloneBtn = "cloneBtn";
    const char* playBtn = "playBtn";
    const char* none = "";
    // The sprite editor's foot column (Browse, Download, OK) ends 5 px above the
    // stage's bottom edge: steps 7/19 frame Browse (H - 105), 10/22 frame OK (H - 35).
    return {
        ring(1, "pleaseClickSettings", 0, settingsBtn, 50, 22, 32, -55, 150, "Start here"),
        box(2, "clickedSettings", 1, settingsWin, 129, 164, 100, 32, -55, 150, "Set gravity to 48", NO_OFFSET,
            Rect({124, 319, 86, 32})),
        ring(3, "pleaseOpenLevels", 2, levelsBtn, 48, 22, 32, -55, 100, "Open levels"),
        ring(4, "adjustBgColor", 3, levelsWin, 189, 68, 24, 45, 150, "Choose a background color", Off({4, 10}),
             Rect({251, 281, 60, 32})),
        ring(5, "createNewObject", 4, world, 16, 304, 24, 55, 60, "Click and choose 'Create'", Off({4, 20})),
        ring(6, "editSprite", 5, entityWin, 95, 75, 40, 55, 100, "Click to change sprite"),
        box(7, "browseSprites", 6, none, 3, 106, 132, 32, -55, 150, "Click to browse sprites", Off({4, 14}), NO_RECT,
            DRAW, BOTTOM),
        box(8, "selectTutorialSprites", 7, none, 139, 23, 148, 32, 60, 80, "Select 'tutorial' sprites", Off({4, 14}),
            NO_RECT, DRAW),
        ring(9, "selectSprite", 8, none, 215, 124, 28, -50, 80, "Choose block sprite", Off({2, 10}), NO_RECT, DRAW),
        box(10, "closeDrawWindow", 9, none, 3, 36, 132, 32, -55, 150, "Click OK to save changes", Off({4, 10}),
            NO_RECT, DRAW, BOTTOM),
        box(11, "drawWindowClosed", 10, entityWin, 19, 186, 150, 32, -55, 90, "Rename to 'Ground' & click 'OK'",
            NO_OFFSET, Rect({19, 394, 152, 40})),
        ring(12, "cloneGround", 11, world, 16, 304, 24, 55, 60, "Click and choose 'Clone'", Off({0, 10})),
        ring(13, "doneCloning", 12, cloneBtn, 50, 22, 32, -45, 60, "2. Click here when finished"),
        ring(14, "createNewObject", 13, world, 112, 208, 24, 55, 60, "Click and choose 'Create'", Off({4, 20})),
        ring(15, "editSprite", 14, entityWin, 277, 415, 32, -45, 40, "Edit object's physics"),
        ring(16, "editPhysics", 15, entityWin, 51, 52, 20, -45, 40, "Make this object movable"),
        ring(17, "editPhysics", 16, entityWin, 277, 415, 32, -45, 40, "Back"),
        ring(18, "editPhysics", 17, entityWin, 95, 75, 40, 55, 60, "Click to change sprite"),
        box(19, "browseSprites", 18, none, 3, 106, 132, 32, -55, 150, "Click to browse sprites", Off({4, 14}),
            NO_RECT, DRAW, BOTTOM),
        box(20, "selectTutorialSprites", 19, none, 139, 23, 148, 32, 60, 80, "Select 'tutorial' sprites",
            Off({4, 14}), NO_RECT, DRAW),
        ring(21, "selectSprite", 20, none, 215, 81, 28, 0, 80, "Choose player sprite", Off({2, 10}), NO_RECT, DRAW),
        box(22, "closeDrawWindow", 21, none, 3, 36, 132, 32, -55, 150, "Click OK to save changes", Off({4, 10}),
            NO_RECT, DRAW, BOTTOM),
        box(23, "drawWindowClosed", 22, entityWin, 204, 39, 150, 40, 60, 100, "Edit behaviors", Off({4, 10})),
        box(24, "openPrefabs", 23, none, 3, 142, 132, 31, -45, 150, "Open Behavior Bundles", NO_OFFSET, NO_RECT, DRAW,
            BOTTOM),
        box(25, "addControls", 24, none, 3, 228, 132, 32, 60, 100, "Click to add a default 'Run & Jump' logic bundle",
            Off({4, 10}), NO_RECT, DRAW),
        ring(26, "clickToRun", 25, none, 20, 52, 20, -90, 100, "Click to run", Off({-10, -4}), NO_RECT, DRAW, BOTTOM),
        ring(27, "clickToStop", 26, none, 108, 52, 20, 30, 60, "Arrow keys to move and jump, click here when done",
             Off({4, 10}), NO_RECT, DRAW, BOTTOM),
        ring(28, "closeBehaviors", 27, none, 82, 18, 26, 0, 60, "Click OK to close window", Off({4, 10}), NO_RECT,
             DRAW, BOTTOM),
        ring(29, "closeEntityWin", 28, entityWin, 97, 413, 26, 0, 60, "Click OK", Off({4, 10})),
        ring(30, "testGame", 29, playBtn, 50, 22, 32, -55, 100, "This tutorial is complete, Click here to test."),
    };
}

}  // namespace

// The table is made in the first call and then lives, unchanged, until the program ends, so
// references to it and pointers to its rows stay valid.
const std::vector<TutorialStep>& tutorialSteps() {
    static const std::vector<TutorialStep> steps = makeSteps();
    return steps;
}

// Each `from` occurs in one row, so at most one row can match. "createNewObject" gives step 5 from
// 4 and step 14 from 13, but null from 7. "editPhysics" matches from 15, 16 and 17, so three calls
// in a row walk three steps. The table owns the row returned.
const TutorialStep* findTutorialStep(const std::string& method, int32_t from) {
    for (const auto& row : tutorialSteps())
        if (row.method == method && row.from == from) return &row;
    return nullptr;
}

}  // namespace ui
