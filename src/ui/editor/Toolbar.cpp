/*
 * Loads the icons first and builds the buttons when they have arrived, so the button pointers are
 * null until then and much of the code tests for that. Window buttons share one path:
 * activateButton() closes the open pop-up and marks the new button, then openWindow() records the
 * new window in both Grid and currentPop. A button's tag of 1 means its window or mode is active,
 * and pressing it again only closes. While an object is being cloned, the "Done Cloning" button
 * takes the library button's place and the others are disabled.
 */
#include "ui/editor/Toolbar.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "widgets/BitmapLabel.h"
#include "ui/IconButton.h"
#include "logic/Workbench.h"
#include "logic/triggers/KeyHandler.h"
#include "ui/ToolTip.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/Grid.h"
#include "ui/editor/LevelsWindow.h"
#include "ui/editor/LibraryWindow.h"
#include "ui/editor/SelectLayerWindow.h"
#include "ui/editor/SettingsWindow.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/Style.h"

namespace ui {

namespace {

// Left edge that centres something of the given width on the stage, rounded to a whole pixel. On a
// stage 640 wide, a width of 101 gives 320 - 50.5 + 0.5 = 270.
double centredX(double width) { return std::floor(BuilderState::WIDTH * 0.5 - width * 0.5 + 0.5); }

// The tag is the key under which the constructor queued the icon, so the two lists must agree.
struct ButtonSpec {
    const char* tag;
    const char* label;
    const char* tip;
};

}  // namespace

std::shared_ptr<Toolbar> Toolbar::create() {
    std::shared_ptr<Toolbar> bar(new Toolbar());
    bar->construct(nullptr, 0, BuilderState::HEIGHT - TBAR_HEIGHT);
    // Attached before loading starts, so that a load which completes at once still builds the
    // buttons.
    bar->loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, bar, &Toolbar::addButtons);
    bar->loader->load();
    return bar;
}

Toolbar::Toolbar() : Panel(BuilderState::WIDTH, TBAR_HEIGHT, widgets::Style::toolbarSlices, true) {
    loader = util::AssetLoader::create();
    blueXform.set_color(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    greenXform.set_color(GREEN);
    const char* files[][2] = {{"play", "play.png"},     {"library", "library.png"}, {"sliders", "settings.png"},
                              {"levels", "levels.png"}, {"bg", "layers.png"},       {"ok", "ok.png"}};
    for (auto& f : files) loader->enqueue(std::string(ICON_DIR) + f[1], std::string(f[0]));
}

void Toolbar::addButtons(display::Event&) {
    auto self = std::static_pointer_cast<Toolbar>(shared_from_this());
    version = BitmapLabel::create(self, "v0.1." + std::to_string(buildVersion), nullptr, false, 5, 30);
    version->set_alpha(0.4);
    toolBox = widgets::HBox::create(get_content());
    std::weak_ptr<Toolbar> weak = self;
    // Creates one button with its icon, weakly bound handler and tip. With inRow false it gets no
    // parent and stays off the bar until it is added.
    auto make = [&](const ButtonSpec& kind, void (Toolbar::*handler)(display::Event&), bool inRow) {
        auto button = IconButton::create(inRow ? toolBox : nullptr, loader->getBitmapData(kind.tag), 0, 0, kind.label,
                                         [weak, handler](display::Event& e) {
                                             if (auto bar = weak.lock()) (bar.get()->*handler)(e);
                                         },
                                         false);
        button->highlightOnRollover = false;
        button->highlightTextColor = static_cast<uint32_t>(widgets::Style::HIGHLIGHT1);
        ToolTip::addTip(button, kind.tip, TipPos::Top, true);
        return button;
    };
    playBtn = make({"play", "Play", "play test this game"}, &Toolbar::play, true);
    libraryBtn = make({"library", "Library", "all game objects"}, &Toolbar::library, true);
    TutorialHooks::target(TutorialHooks::PLAY_BUTTON, playBtn);
    // Kept out of the row; showDoneCloning() puts it in when cloning starts. The row therefore
    // begins with Play at index 0 and Library at index 1.
    okBtn = make({"ok", "Done Cloning", "stop cloning object"}, &Toolbar::doneCloningClick, false);
    TutorialHooks::target(TutorialHooks::CLONE_BUTTON, okBtn);
    levelsBtn = make({"levels", "Game Levels", "add, edit, and switch between levels"}, &Toolbar::levels, true);
    TutorialHooks::target(TutorialHooks::LEVELS_BUTTON, levelsBtn);
    layersBtn = make({"bg", "Layer", "Edit a different layer"}, &Toolbar::layers, true);
    settingsBtn = make({"sliders", "Settings", "global game settings"}, &Toolbar::settings, true);
    TutorialHooks::target(TutorialHooks::SETTINGS_BUTTON, settingsBtn);
    // Play is left out because it opens no window and has no active state to show.
    for (auto& b : {okBtn, layersBtn, settingsBtn, levelsBtn, libraryBtn}) b->set_toggle(true);
    for (auto& b : {playBtn, libraryBtn, levelsBtn, settingsBtn, layersBtn, okBtn}) {
        b->set_labelAlign(IconButtonAlign::LabelBottom);
        b->labelOffset = 12;
        b->set_height(TBAR_HEIGHT);
        // The bar may have been enabled or disabled while the icons were loading, so its present
        // state is carried over to the new buttons.
        b->Component::set_enabled(get_enabled());
        b->suppressToggleHighlight = true;
    }
    // Hints start hidden and without a parent. Their position is relative to the grid, to which
    // placeHints() adds them.
    auto hint = [&](const char* text) {
        auto label = BitmapLabel::create(nullptr, text, nullptr, false, 0, BuilderState::HEIGHT - 68);
        label->set_x(centredX(label->get_width()));
        label->set_color(static_cast<uint32_t>(widgets::Style::BUTTON_HL));
        label->set_visible(false);
        return label;
    };
    uiLayerHint = hint("NOW EDITING USER INTERFACE LAYER");
    bgLayerHint = hint("NOW EDITING BACKGROUND LAYER");
    fgLayerHint = hint("NOW EDITING GAME LAYER");
    placeHints();
    toolBox->draw();
    toolBox->set_x(centredX(toolBox->get_width()));
}

// Does nothing while there is no grid, and skips hints already attached to it, so it can be called
// repeatedly.
void Toolbar::placeHints() {
    auto parent = grid();
    if (!parent) return;
    for (auto& h : {uiLayerHint, bgLayerHint, fgLayerHint})
        if (h && h->get_parent() != parent) parent->addChild(h);
}

void Toolbar::updateLayout() {
    set_width(BuilderState::WIDTH);
    set_y(BuilderState::HEIGHT - TBAR_HEIGHT);
    // Resizing can happen before the icons have loaded, when the row and the hints do not exist
    // yet.
    if (toolBox) toolBox->set_x(centredX(toolBox->get_width()));
    for (auto& h : {uiLayerHint, bgLayerHint, fgLayerHint}) {
        if (!h) continue;
        h->set_x(centredX(h->get_width()));
        h->set_y(BuilderState::HEIGHT - 68);
    }
    if (currentPop) currentPop->updateLayout();
}

// Makes the given button the single active one and returns true if the caller should go on to open
// its window. For a button already active it calls itself with null, which closes the pop-up and
// clears every mark, and returns false. Null matches no existing button, so it serves as
// "deactivate all".
bool Toolbar::activateButton(const std::shared_ptr<IconButton>& button) {
    if (button && button->get_tag() == 1) {
        activateButton(nullptr);
        return false;
    }
    // Re-entered from the closing pop-up (it clears the marks): keep the flag
    // up until the outermost call is done.
    bool wasClosing = closingAllPopups;
    closingAllPopups = true;
    // Closed before the marks are set below, because closing may clear them and would otherwise
    // wipe out the new button's mark.
    if (auto pop = currentPop) pop->close(nullptr);
    closingAllPopups = wasClosing;
    for (auto& b : {libraryBtn, settingsBtn, levelsBtn, layersBtn, okBtn}) {
        if (!b) continue;
        if (b == button) {
            if (b->icon) b->icon->set_colorTransform(b == okBtn ? greenXform : blueXform);
            b->set_selected(true);
            b->set_tag(1);
        } else {
            if (b->icon) b->icon->set_colorTransform(display::ColorTransform());
            b->set_selected(false);
            b->set_tag(0);
        }
    }
    return true;
}

// Must follow activateButton(), which closes whatever currentPop holds; called earlier, the new
// window would be the one closed. A null window leaves the records as they are.
void Toolbar::openWindow(const std::shared_ptr<IconButton>& button, const std::shared_ptr<PopUp>& window,
                         bool north) {
    if (!window) return;
    if (north) window->northOnly = true;
    Grid::currentWindow = window;
    window->set_targetObject(button);
    currentPop = window;
}

void Toolbar::library(display::Event&) {
    // False means the click has just closed this window, so none is opened. The other window
    // handlers follow the same pattern.
    if (!activateButton(libraryBtn)) return;
    Workbench::closeProps();
    openWindow(libraryBtn, LibraryWindow::create(grid(), 0, 0), true);
}

void Toolbar::levels(display::Event&) {
    if (!activateButton(levelsBtn)) return;
    Workbench::closeProps();
    auto window = LevelsWindow::create(grid(), 0, 0);
    openWindow(levelsBtn, window, true);
    TutorialHooks::target(TutorialHooks::LEVELS_WINDOW, window);
    std::weak_ptr<Toolbar> weak = std::static_pointer_cast<Toolbar>(shared_from_this());
    // The tutorial hooks run after a short delay, and the weak pointer lets the bar be destroyed
    // in the meantime.
    display::Timer::delay(
        [weak] {
            if (auto bar = weak.lock()) bar->updateTutBgColor();
        },
        100);
}

void Toolbar::layers(display::Event&) {
    if (!activateButton(layersBtn)) return;
    Workbench::closeProps();
    openWindow(layersBtn, SelectLayerWindow::create(grid(), 0, 0), false);
}

void Toolbar::settings(display::Event&) {
    if (!activateButton(settingsBtn)) return;
    Workbench::closeProps();
    auto window = SettingsWindow::create(grid(), 0, 0);
    openWindow(settingsBtn, window, true);
    TutorialHooks::target(TutorialHooks::SETTINGS_WINDOW, window);
    std::weak_ptr<Toolbar> weak = std::static_pointer_cast<Toolbar>(shared_from_this());
    display::Timer::delay(
        [weak] {
            if (auto bar = weak.lock()) bar->updateTutSettings();
        },
        100);
}

void Toolbar::updateTutSettings() {
    TutorialHooks::hook("clickedSettings");
    TutorialHooks::hook("updateLayout");
}

void Toolbar::updateTutBgColor() {
    TutorialHooks::hook("adjustBgColor");
    TutorialHooks::hook("updateLayout");
}

// Changes no mode itself; it dispatches an event and leaves the switch to the listeners.
void Toolbar::play(display::Event&) {
    display::Event modeChange(KeyHandler::MODE_CHANGE);
    dispatchEvent(modeChange);
    TutorialHooks::hook("complete");
}

// Leaves out okBtn, so the cloning button can stay usable while the rest of the bar is disabled.
bool Toolbar::set_enabled(bool value) {
    for (auto& b : {playBtn, libraryBtn, levelsBtn, settingsBtn, layersBtn})
        if (b) b->set_enabled(value);
    _enabled = value;
    return value;
}

void Toolbar::doneCloningClick(display::Event& event) { doneCloning(&event); }

void Toolbar::showDoneCloning(display::Event*) {
    if (!toolBox || !okBtn) return;
    // Index 1 is the library button's slot. The count is tested so that nothing is removed from a
    // row without that slot.
    if (toolBox->get_numChildren() > 1) toolBox->removeChildAt(1);
    toolBox->addChildAt(okBtn, 1);
    okBtn->set_selected(true);
    activateButton(okBtn);
    set_enabled(false);
    // Enabled separately, since set_enabled() does not touch this button and it is the way out of
    // cloning.
    okBtn->set_enabled(true);
    set_alpha(1);
}

// Undoes showDoneCloning(): the library button returns to index 1, the clone is dropped from the
// grid and the other buttons are enabled again.
void Toolbar::doneCloning(display::Event*) {
    LOG("done cloning");
    if (toolBox && libraryBtn) {
        if (toolBox->get_numChildren() > 1) toolBox->removeChildAt(1);
        toolBox->addChildAt(libraryBtn, 1);
    }
    // The button is still tagged 1 from showDoneCloning(), so this call takes the toggle-off path
    // and clears all marks.
    if (okBtn) activateButton(okBtn);
    if (auto g = std::dynamic_pointer_cast<Grid>(grid())) g->set_clone(nullptr);
    else if (Grid::instance) Grid::instance->set_clone(nullptr);
    TutorialHooks::hook("createNewObject");
    set_enabled(true);
    if (auto stage = get_stage()) stage->set_focus(Grid::instance);
}

// Opens the edit window without activateButton(), so no button is marked and no pop-up is closed
// here. Storing it in currentPop lets the next button press close it. The result may be null, and
// then currentPop is emptied as well.
std::shared_ptr<PopUp> Toolbar::showEntityEdit(const std::shared_ptr<core::EntityClass>& entityClass) {
    auto window = EntityWindow::buildEditWindow(grid(), entityClass);
    currentPop = window;
    if (window && libraryBtn) window->set_targetObject(libraryBtn);
    return window;
}

}  // namespace ui
