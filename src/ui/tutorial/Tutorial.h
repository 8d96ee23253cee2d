#pragma once
// The guided first-game tutorial: one process-wide sprite over the level
// editor. Its welcome window lets the user pick a starting project; the
// tutorial project then leads through a fixed chain of 30 steps (see
// TutorialSteps.h). Each step names an interface element (a "target" the
// editor windows register), dims the stage except for a ring or rounded
// frame around a spot of that element, draws an arrow and a hint text, and
// waits until the editor calls the next step's method.
//
// Step methods may be called from anywhere at any time: each tests the
// current step itself and does nothing in any other step. A step whose target
// has not registered yet waits and is drawn when it does. Nothing here makes
// a request or shows anything to the user beyond its hint texts.
//
// Layers, bottom to top: the dimming `screen` (black at 0.3, holes at the
// spot; it lets the pointer through), the `pointer` (ring or frame and arrow,
// with a drop shadow), `hintText`, `hintText2`, then the welcome window.
// Targets are held weakly: a window that has gone counts as not registered.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "display/Sprite.h"
#include "ui/PointerData.h"

class Grid;

namespace display {
class DisplayObject;
class DropShadowFilter;
class Event;
class Timer;
}  // namespace display
namespace widgets {
class Label;
class RadioButton;
}  // namespace widgets

namespace ui {

class PopUp;
class PointerShape;
struct TutorialStep;

class Tutorial : public display::Sprite {
public:
    static constexpr const char* WORLD = "world";
    static constexpr const char* SETTINGS_BUTTON = "settingsBtn";
    static constexpr const char* SETTINGS_WINDOW = "settingsWin";
    static constexpr const char* LEVELS_BUTTON = "levelsBtn";
    static constexpr const char* LEVELS_WINDOW = "levelsWin";
    static constexpr const char* ENTITY_WINDOW = "entityWin";
    static constexpr const char* CLONE_BUTTON = "cloneBtn";
    static constexpr const char* PLAY_BUTTON = "playBtn";

    static constexpr uint32_t COLOR = 0xE8A500;
    static constexpr double LINE = 4;
    static constexpr double CORNER = 10;
    static constexpr double DIM_ALPHA = 0.3;
    static constexpr int32_t WELCOME_WIDTH = 356;
    static constexpr int32_t WELCOME_HEIGHT = 265;
    static constexpr int32_t LAST_STEP = 30;
    // The hint text's size before its scale of 2.
    static constexpr int32_t HINT_WIDTH = 400;
    static constexpr int32_t HINT_HEIGHT = 32;
    static constexpr const char* THUMB = "assets/tutorial-thumb.png";

    // The singleton, made on first use.
    static std::shared_ptr<Tutorial> get_instance();
    // The singleton if it was made, else null: a fresh one has nothing to lay
    // out or run, so layout passes and questions need not build it (and its
    // labels) at start-up.
    static std::shared_ptr<Tutorial> existing();
    // Forgets the singleton and its timers (between tests).
    static void resetInstance();
    // Points the level editor's tutorial hooks at the singleton.
    static void installHooks();

    std::shared_ptr<display::DisplayObject> hint;
    std::shared_ptr<display::Sprite> screen;
    std::shared_ptr<display::Sprite> pointer;
    std::shared_ptr<widgets::Label> hintText;
    std::shared_ptr<widgets::Label> hintText2;
    std::weak_ptr<Grid> grid;
    std::shared_ptr<PopUp> popUp;
    // 0 idle, 1 to 30 a step in progress, 31 finished.
    int32_t currentStep = 0;
    std::shared_ptr<display::DropShadowFilter> shadowFilter;
    std::shared_ptr<widgets::RadioButton> tutGame;
    std::shared_ptr<widgets::RadioButton> emptyGame;
    // What isValidClick asks (a Circle for ring pointers).
    std::shared_ptr<PointerShape> pointerShape;
    PointerData currentPointer;
    // Set while the current pointer waits for its target to register.
    std::optional<PointerData> pendingPointer;
    // Registered interface elements by target name.
    std::map<std::string, std::weak_ptr<display::DisplayObject>> targets;

    bool get_running() const { return currentStep >= 1 && currentStep <= LAST_STEP; }

    // --- engine ---
    void welcome();
    void selectGameType(display::Event& event);
    void cancelWelcome(display::Event& event);
    void showHint(const std::shared_ptr<display::DisplayObject>& h);
    void setTarget(const std::string& name, const std::shared_ptr<display::DisplayObject>& element);
    // Null when the name was never registered or its element has gone.
    std::shared_ptr<display::DisplayObject> targetOf(const std::string& name) const;
    void setPointer(const std::shared_ptr<PointerShape>& shape, int32_t angle, int32_t length, const std::string& text,
                    std::optional<display::Point> textOffset, std::optional<std::vector<display::Rectangle>> rects,
                    const std::string& target);
    void drawOrWait(const std::string& target);
    void drawPointer();
    void moveToTop();
    void updateLayout();
    bool isValidClick(int32_t x, int32_t y) const;
    void stopRunning();
    void complete();

    // --- steps ---
    void pleaseClickSettings();
    void clickedSettings();
    void pleaseOpenLevels();
    void adjustBgColor();
    void createNewObject();
    void editSprite();
    void browseSprites();
    void selectTutorialSprites();
    void selectSprite();
    void closeDrawWindow();
    void drawWindowClosed();
    void cloneGround();
    void doneCloning();
    void editPhysics();
    void openPrefabs();
    void addControls(display::Event* event = nullptr);
    void clickToRun();
    void clickToStop();
    void closeBehaviors();
    void closeEntityWin();
    void testGame();

    // Runs a step or engine method by its name (the editor's hook); false for
    // an unknown name.
    bool call(const std::string& method);

    std::string className() const override { return "Tutorial"; }

    Tutorial();

private:
    // Enters the row of `method` that may follow the current step; false
    // (nothing done) when there is none.
    bool advance(const std::string& method);
    void enter(const TutorialStep& row);
    // Moves the tutorial to the top of another container.
    void moveTo(const std::shared_ptr<display::DisplayObjectContainer>& parent);
    void drawGroundMarks();
    static void logEvent(const std::string& name);
    std::shared_ptr<display::Timer> _editSpriteTimer;
};

}  // namespace ui
