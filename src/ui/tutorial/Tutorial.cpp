/*
 * Leads the user through the editor step by step: it darkens the stage except for holes at the
 * control in question and draws an outline, an arrow and a hint. The editor reports events by name
 * through TutorialHooks, and call() maps a name to a step method. Most of these use advance(),
 * which finds the row for that method and currentStep, and enter(), which turns the row into
 * currentPointer. drawPointer() paints it at once, or setTarget() does so later when the row waits
 * for an element not yet registered. An event out of turn finds no row and changes nothing.
 */
#include "ui/tutorial/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/DisplayObjectContainer.h"
#include "display/DropShadowFilter.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/TextField.h"
#include "display/Timer.h"
#include "game/World.h"
#include "ui/Circle.h"
#include "ui/CustomButton.h"
#include "ui/PointerShape.h"
#include "ui/PopUp.h"
#include "ui/editor/EditorHooks.h"
#include "ui/tutorial/TutorialSteps.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui {

namespace {

// The one strong reference held here, empty until get_instance() first runs. Code that must not
// create the tutorial as a side effect tests this pointer instead of calling get_instance().
std::shared_ptr<Tutorial> tutorialInstance;
// Elements the editor names before anyone asked for the tutorial: the tutorial
// takes them over when it is first made, so start-up need not build it.
std::map<std::string, std::weak_ptr<display::DisplayObject>> earlyTargets;

// A layer that shows but never takes the pointer: clicks reach what lies below.
std::shared_ptr<display::Sprite> passThroughLayer() {
    auto layer = std::make_shared<display::Sprite>();
    // Both flags are needed: the first covers the layer itself and the second whatever is put
    // inside it.
    layer->set_mouseEnabled(false);
    layer->set_mouseChildren(false);
    return layer;
}

std::shared_ptr<widgets::Label> hintLabel(const std::shared_ptr<Tutorial>& parent) {
    auto label = widgets::Label::create(parent, 0, 0, "");
    label->get_textField()->set_textColor(Tutorial::COLOR);
    // The label's own units are doubled on the stage, which is why drawPointer() multiplies
    // heights and widths by the label's scale before comparing them with stage sizes.
    label->set_scaleX(2);
    label->set_scaleY(2);
    label->set_mouseEnabled(false);
    label->set_mouseChildren(false);
    return label;
}

// A welcome-window choice: a white 133 x 100 picture in button mode; a click
// selects the tutorial's radio button of that project.
std::shared_ptr<display::Sprite> choiceThumb(const std::weak_ptr<Tutorial>& tutorial, bool tutorialProject) {
    auto thumb = std::make_shared<display::Sprite>();
    auto& g = thumb->get_graphics();
    g.beginFill(0xFFFFFF, 1);
    g.drawRect(0, 0, 133, 100);
    g.endFill();
    thumb->set_buttonMode(true);
    thumb->addEventListener(display::MouseEvent::CLICK,
                            display::Listener(thumb, "choose", [tutorial, tutorialProject](display::Event&) {
                                auto t = tutorial.lock();
                                if (!t) return;
                                // The radio button is looked up at click time through the
                                // tutorial, because welcome() makes each thumb before the radio
                                // button that belongs to it.
                                auto& radio = tutorialProject ? t->tutGame : t->emptyGame;
                                if (radio) radio->set_selected(true);
                            }));
    return thumb;
}

}  // namespace

Tutorial::Tutorial() = default;

// Builds the tutorial on first use. This cannot move into the constructor, since the labels are
// created with a shared_ptr to the tutorial as their parent.
std::shared_ptr<Tutorial> Tutorial::get_instance() {
    if (tutorialInstance) return tutorialInstance;
    auto t = std::make_shared<Tutorial>();
    t->currentStep = 0;
    t->shadowFilter = std::make_shared<display::DropShadowFilter>(3, 90, 0x000014, 0.3, 4, 4, 1, 2);
    t->pointerShape = std::make_shared<PointerShape>(0, 0, 0, 0);
    // Order of adding is order of drawing: the dark screen lies lowest, the outline and arrow
    // above it, and the hint labels on top.
    t->screen = passThroughLayer();
    t->addChild(t->screen);
    t->pointer = passThroughLayer();
    t->addChild(t->pointer);
    t->pointer->set_filters({t->shadowFilter});
    t->hintText = hintLabel(t);
    t->hintText2 = hintLabel(t);
    t->hintText->setSize(HINT_WIDTH, HINT_HEIGHT);
    t->targets = std::move(earlyTargets);
    // A moved-from map is valid but its content is unspecified, so it is cleared explicitly.
    earlyTargets.clear();
    tutorialInstance = t;
    return t;
}

std::shared_ptr<Tutorial> Tutorial::existing() { return tutorialInstance; }

void Tutorial::resetInstance() {
    // Stopping the timer keeps a delayed editSprite step from firing after the reset. Elements
    // registered early are forgotten as well.
    if (tutorialInstance && tutorialInstance->_editSpriteTimer) tutorialInstance->_editSpriteTimer->stop();
    tutorialInstance.reset();
    earlyTargets.clear();
}

// The hooks for running and setTarget leave an absent tutorial absent, while isValidClick, step,
// show and stop create it on demand.
void Tutorial::installHooks() {
    TutorialHooks::running = [] { return tutorialInstance && tutorialInstance->get_running(); };
    TutorialHooks::isValidClick = [](int x, int y) { return get_instance()->isValidClick(x, y); };
    TutorialHooks::setTarget = [](const std::string& name, const std::shared_ptr<display::DisplayObject>& element) {
        if (tutorialInstance) {
            tutorialInstance->setTarget(name, element);
            return;
        }
        LOG("SET TARGET: '", name, "' -> ", element ? element->toString() : std::string("null"));
        // Held weakly, so naming an element here does not keep it alive until the tutorial is
        // made.
        earlyTargets[name] = element;
    };
    TutorialHooks::step = [](const std::string& name) {
        if (!get_instance()->call(name)) LOG("ERROR - no tutorial step named ", name);
    };
    TutorialHooks::show = []() -> std::shared_ptr<display::DisplayObject> {
        auto t = get_instance();
        // The grid is handed over before the welcome window opens.
        t->grid = BuilderState::grid;
        t->welcome();
        return t;
    };
    TutorialHooks::stop = [] { get_instance()->stopRunning(); };
}

// --- welcome window ---

void Tutorial::welcome() {
    auto self = std::static_pointer_cast<Tutorial>(shared_from_this());
    popUp = PopUp::create(nullptr, 0, 0, "Welcome to Vantrel", -1, WELCOME_WIDTH, WELCOME_HEIGHT);
    updateLayout();
    std::weak_ptr<Tutorial> weak = self;
    auto handler = [weak](display::Event& e) {
        if (auto t = weak.lock()) t->selectGameType(e);
    };

    auto vbox = widgets::VBox::create(popUp);
    auto label = widgets::Label::create(vbox, 20, 0, "Please select a game project to start with:");
    label->setSize(300, 32);
    auto hbox = widgets::HBox::create(vbox);
    auto emptyColumn = widgets::VBox::create(hbox);
    auto tutorialColumn = widgets::VBox::create(hbox);

    auto plus = choiceThumb(weak, false);
    auto& g = plus->get_graphics();
    // Draws a plus over the white picture: two strokes 40 long that cross at (66, 50), the middle
    // of the 133 by 100 area.
    g.lineStyle(4, 0xCCCCCC);
    g.moveTo(66, 30);
    g.lineTo(66, 70);
    g.moveTo(46, 50);
    g.lineTo(86, 50);
    plus->set_alpha(0.9);
    emptyColumn->addChild(plus);
    emptyGame = widgets::RadioButton::create(emptyColumn, 0, 0, "Empty Project", false, handler);

    auto picture = choiceThumb(weak, true);
    picture->addChild(std::make_shared<display::Bitmap>(display::Assets::getBitmapData(THUMB)));
    tutorialColumn->addChild(picture);
    tutGame = widgets::RadioButton::create(tutorialColumn, 0, 0, "Vantrel Tutorial", true, handler);

    CustomButton::create(popUp, 128, 202, "OK", [weak](display::Event& e) {
        if (auto t = weak.lock()) t->cancelWelcome(e);
    }, 100, 32);

    vbox->move(10, 16);
    vbox->set_spacing(28);
    hbox->set_spacing(28);
    hbox->set_x(20);
    emptyGame->set_x(16);
    tutGame->set_x(10);

    // The pop-up was created without a parent, so this call is what puts it on the display list.
    showHint(popUp);
    Grid::set_modalLock(true);
    // The world goes under its own name in targets, so that steps can place their pointer relative
    // to it.
    setTarget(WORLD, game::World::get_instance());
}

// Changing the radio button has no effect by itself: the choice is read from tutGame when OK is
// clicked.
void Tutorial::selectGameType(display::Event&) {}

void Tutorial::cancelWelcome(display::Event&) {
    LOG("OK CLICK");
    if (hint) {
        hint->set_visible(false);
        // The hint is removed only if it is still a child here, as it may have been taken
        // elsewhere in the meantime.
        if (contains(hint.get())) removeChild(hint);
    }
    hint.reset();
    Grid::set_modalLock(false);
    // The lock is released before the first step begins. With the empty project selected, the
    // window just closes.
    if (tutGame && tutGame->get_selected()) pleaseClickSettings();
}

// Keeps at most one hint up: the old one is hidden and detached before the new one is added. Null
// merely clears the current hint, and passing the same hint again shows it anew on top.
void Tutorial::showHint(const std::shared_ptr<display::DisplayObject>& h) {
    if (hint) {
        hint->set_visible(false);
        if (contains(hint.get())) removeChild(hint);
    }
    if (h) {
        h->set_visible(true);
        addChild(h);
    }
    hint = h;
}

// --- targets and pointers ---

void Tutorial::setTarget(const std::string& name, const std::shared_ptr<display::DisplayObject>& element) {
    LOG("SET TARGET: '", name, "' -> ", element ? element->toString() : std::string("null"));
    targets[name] = element;
    // pendingPointer serves as a flag here, since drawPointer() paints currentPointer. The name
    // test ignores registrations that the current step does not point at.
    if (pendingPointer && currentPointer.target == name) {
        LOG("Late tutorial element for:", element ? element->toString() : std::string("null"));
        drawPointer();
        pendingPointer.reset();
    }
}

std::shared_ptr<display::DisplayObject> Tutorial::targetOf(const std::string& name) const {
    auto it = targets.find(name);
    // An unknown name and an element that has since been destroyed both give null, so a waiting
    // step treats them alike.
    return it == targets.end() ? nullptr : it->second.lock();
}

// Only stores the data; the caller decides when to draw. It is kept whole because updateLayout()
// and a late setTarget() draw from it again.
void Tutorial::setPointer(const std::shared_ptr<PointerShape>& shape, int32_t angle, int32_t length,
                          const std::string& text, std::optional<display::Point> textOffset,
                          std::optional<std::vector<display::Rectangle>> rects, const std::string& target) {
    LOG("set pointer to ", target.empty() ? std::string("null") : target);
    currentPointer = PointerData{shape, angle, length, text, textOffset, std::move(rects), target};
    LOG("update pointer data");
}

// While waiting, nothing is cleared: the previous step's picture stays up and isValidClick() goes
// on using its shape.
void Tutorial::drawOrWait(const std::string& target) {
    if (targetOf(target)) {
        LOG("DRAW");
        drawPointer();
    } else {
        LOG("WAIT on '", target, "'");
        pendingPointer = currentPointer;
    }
}

// Repaints everything from currentPointer, so it can be called repeatedly. Visibility of the dark
// screen is left alone, since individual steps switch it on and off.
void Tutorial::drawPointer() {
    if (!currentPointer.shape) return;
    const PointerShape& s = *currentPointer.shape;
    display::Point origin(0, 0);
    // Without a target, or with one that cannot be found, the origin stays at (0, 0) and the row's
    // numbers act as stage coordinates.
    if (auto element = currentPointer.target.empty() ? nullptr : targetOf(currentPointer.target)) {
        origin = element->localToGlobal(display::Point(0, 0));
        LOG("target cirle center:", origin.x, ",", origin.y);
        // Brings the origin into the units of WIDTH and HEIGHT: at density 2, a global x of 300
        // becomes 150.
        if (BuilderState::screenDensity > 1) {
            origin.x /= BuilderState::screenDensity;
            origin.y /= BuilderState::screenDensity;
        }
    }
    display::Point c(origin.x + s.x, origin.y + s.y);
    moveToTop();
    // A height of 0 marks a circle, with x and y as its centre and w as its radius. Otherwise x
    // and y are the top-left corner of a rectangle.
    bool rect = s.h != 0;
    if (rect)
        pointerShape = currentPointer.shape;
    else
        pointerShape = std::make_shared<Circle>(static_cast<int32_t>(std::trunc(c.x)),
                                                static_cast<int32_t>(std::trunc(c.y)), s.w);

    auto& dim = screen->get_graphics();
    auto& line = pointer->get_graphics();
    // Both layers are wiped first, or the holes and arrows of earlier steps would pile up.
    line.clear();
    dim.clear();
    // One fill: the inner shapes cut holes in the stage rectangle.
    dim.beginFill(0x000000, 1);
    dim.drawRect(0, 0, BuilderState::WIDTH, BuilderState::HEIGHT);
    if (rect)
        dim.drawRoundRect(c.x, c.y, s.w, s.h, CORNER);
    else
        dim.drawCircle(c.x, c.y, s.w);
    // Extra openings are measured from the target's origin, not from the main shape. They are cut
    // from the dark area but get no outline and do not enter pointerShape.
    if (currentPointer.rects)
        for (const auto& r : *currentPointer.rects)
            dim.drawRoundRect(origin.x + r.x, origin.y + r.y, r.width, r.height, CORNER);
    dim.endFill();

    line.lineStyle(LINE, COLOR, 1);
    // Degrees, with y growing downwards: 0 points right, 90 down and -90 up.
    double a = currentPointer.angle * M_PI / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    double length = currentPointer.length;
    display::Point start, end;
    if (rect) {
        line.drawRoundRect(c.x, c.y, s.w, s.h, CORNER);
        // The arrow leaves from the middle of the top edge for negative angles and of the bottom
        // edge otherwise, but its length counts from the top edge. For a box at (10, 200), 80 by
        // 40, and length 100: angle 90 runs from (50, 240) to (50, 300), angle -90 from (50, 200)
        // to (50, 100).
        start = display::Point(c.x + s.w / 2.0, currentPointer.angle < 0 ? c.y : c.y + s.h);
        end = display::Point(c.x + s.w / 2.0 + dx * length, c.y + dy * length);
    } else {
        line.drawCircle(c.x, c.y, s.w);
        // The arrow starts on the rim while its length counts from the centre: radius 30 and
        // length 100 leave 70 pixels to see.
        start = display::Point(c.x + dx * s.w, c.y + dy * s.w);
        end = display::Point(c.x + dx * length, c.y + dy * length);
    }
    line.moveTo(start.x, start.y);
    line.lineTo(end.x, end.y);

    hintText->set_text(currentPointer.text);
    // The hint's laid-out height (the kit's label draws its text 18 high whatever its size).
    double tx = end.x + 4, ty = end.y - (HINT_HEIGHT * hintText->get_scaleY() + 12);
    // A row's offset shifts the text from its default place beside the arrow's tip. It is added
    // before the limits below, so a shifted text is kept on the stage too.
    if (currentPointer.textOffset) {
        tx += currentPointer.textOffset->x;
        ty += currentPointer.textOffset->y;
    }
    // An arrow ending near the stage's edge would carry its hint off the stage:
    // the text is kept on it (laid out now, so that its width is known).
    hintText->draw();
    // The text field's 2-pixel gutter on each side is part of what it draws.
    const double textW = (hintText->get_textField()->get_textWidth() + 4) * hintText->get_scaleX();
    const double textH = HINT_HEIGHT * hintText->get_scaleY();
    // On a stage 960 wide, a text 300 wide wanted at 700 is moved to 660. The outer max() wins if
    // the text is wider than the stage, which then starts at 0.
    tx = std::max(0.0, std::min(tx, BuilderState::WIDTH - textW));
    ty = std::max(0.0, std::min(ty, BuilderState::HEIGHT - textH));
    hintText->set_x(tx);
    hintText->set_y(ty);
    // A run after a finished one shows its pointer again.
    pointer->set_visible(true);
    hintText->set_visible(true);
    screen->set_alpha(DIM_ALPHA);
    // The second label belongs to the ground-tile marks, so any redraw hides it; drawGroundMarks()
    // has to run after this.
    hintText2->set_visible(false);
}

void Tutorial::moveToTop() {
    auto parent = get_parent();
    // Child indexes start at 0, so the last one is the count minus 1. A tutorial without a parent
    // has nothing to be raised in.
    if (parent) parent->setChildIndex(std::static_pointer_cast<display::DisplayObject>(shared_from_this()), parent->get_numChildren() - 1);
}

void Tutorial::updateLayout() {
    if (popUp) {
        popUp->set_x(static_cast<int32_t>((BuilderState::WIDTH - WELCOME_WIDTH) * 0.5));
        popUp->set_y(static_cast<int32_t>((BuilderState::HEIGHT - WELCOME_HEIGHT) * 0.5));
    }
    // A running step is painted again, so the pointer follows a target that has moved with the
    // layout.
    if (get_running()) drawPointer();
}

// With no shape set, every click passes; otherwise the point has to lie inside the shape left by
// the last drawPointer().
bool Tutorial::isValidClick(int32_t x, int32_t y) const { return !pointerShape || pointerShape->contains(x, y); }

// Goes back to step 0 and wipes the drawings. Registered targets are kept, so a later run can
// still find them.
void Tutorial::stopRunning() {
    currentStep = 0;
    pointer->get_graphics().clear();
    screen->get_graphics().clear();
    hintText->set_text("");
}

void Tutorial::complete() {
    // Acts only from the last step, then moves one past it, so a second call does nothing. The
    // layers are hidden, not cleared; a new run makes them visible again.
    if (currentStep != LAST_STEP) return;
    screen->set_visible(false);
    hintText->set_visible(false);
    pointer->set_visible(false);
    currentStep = LAST_STEP + 1;
}

void Tutorial::moveTo(const std::shared_ptr<display::DisplayObjectContainer>& parent) {
    if (!parent) return;
    // This strong reference keeps the tutorial alive between leaving the old parent and joining
    // the new one.
    auto me = std::static_pointer_cast<display::DisplayObject>(shared_from_this());
    if (auto old = get_parent()) old->removeChild(me);
    parent->addChild(me);
}

void Tutorial::logEvent(const std::string& name) {
    if (BuilderState::logEvent) BuilderState::logEvent(name);
}

// --- steps ---

bool Tutorial::advance(const std::string& method) {
    // The lookup needs both the method and the present step, so the editor may report events at
    // any time. False tells the caller to skip its own side effects.
    const TutorialStep* row = findTutorialStep(method, currentStep);
    if (!row) return false;
    enter(*row);
    return true;
}

void Tutorial::enter(const TutorialStep& row) {
    currentStep = row.step;
    // Rows measured from the bottom are converted here: on a stage 600 high, a y of 40 becomes
    // 560.
    int32_t y = row.fromBottom ? BuilderState::HEIGHT - row.y : row.y;
    auto shape = std::make_shared<PointerShape>(row.x, y, row.w, row.h);
    std::optional<display::Point> offset;
    if (row.textOffset) offset = display::Point(row.textOffset->first, row.textOffset->second);
    std::optional<std::vector<display::Rectangle>> rects;
    if (row.rect) rects = std::vector<display::Rectangle>{display::Rectangle((*row.rect)[0], (*row.rect)[1],
                                                                             (*row.rect)[2], (*row.rect)[3])};
    setPointer(shape, row.angle, row.length, row.text, offset, std::move(rects), row.target);
    // Rows marked wait hold back until their target is registered. The others are drawn straight
    // away, target or not.
    if (row.wait)
        drawOrWait(row.target);
    else
        drawPointer();
}

// Starts a run from the beginning. The step is reset so that the first row matches even after an
// earlier run, and the dark screen is shown again because other steps may have hidden it.
void Tutorial::pleaseClickSettings() {
    Grid::hideHint();
    screen->set_visible(true);
    currentStep = 0;
    advance("pleaseClickSettings");
    logEvent("beginTutorial");
}

void Tutorial::clickedSettings() { advance("clickedSettings"); }
void Tutorial::pleaseOpenLevels() { advance("pleaseOpenLevels"); }
void Tutorial::adjustBgColor() { advance("adjustBgColor"); }

void Tutorial::createNewObject() {
    LOG("create new object");
    // Checked before touching the screen, so a call out of turn has no visible effect. The test of
    // currentStep must also precede advance(), which overwrites it.
    if (!findTutorialStep("createNewObject", currentStep)) return;
    if (currentStep == 13) screen->set_visible(true);
    advance("createNewObject");
}

void Tutorial::editSprite() {
    // The object-class window lays itself out first.
    std::weak_ptr<Tutorial> weak = std::static_pointer_cast<Tutorial>(shared_from_this());
    // The step is matched when the timer fires, not when this method is called, so a tutorial that
    // has moved on ignores it. The timer is kept in a member so that resetInstance() can stop it.
    _editSpriteTimer = display::Timer::delay([weak] {
        if (auto t = weak.lock()) t->advance("editSprite");
    }, 200);
}

void Tutorial::browseSprites() {
    // The whole tutorial moves to the overlay, but only if the step was accepted;
    // drawWindowClosed() moves it back to the grid.
    if (advance("browseSprites")) moveTo(MainState::overlay);
}

void Tutorial::selectTutorialSprites() { advance("selectTutorialSprites"); }
void Tutorial::selectSprite() { advance("selectSprite"); }
void Tutorial::closeDrawWindow() { advance("closeDrawWindow"); }

void Tutorial::drawWindowClosed() {
    if (advance("drawWindowClosed")) moveTo(BuilderState::grid);
}

void Tutorial::cloneGround() { advance("cloneGround"); }

void Tutorial::doneCloning() {
    if (!advance("doneCloning")) return;
    // Must follow advance(), whose redraw clears the pointer layer and hides the second label.
    drawGroundMarks();
}

// Adds to the pointer's drawing without clearing it: a box around the lowest 32 pixels of the
// world's view and a line from its right side at half height. With the view at x 100 and 640 wide,
// the line runs from 740 to 780 and the label starts at 790.
void Tutorial::drawGroundMarks() {
    auto world = game::World::get_instance();
    double wx = world->get_x(), wy = world->get_y();
    double vw = world->get_viewWidth(), vh = world->get_viewHeight();
    auto& g = pointer->get_graphics();
    g.lineStyle(LINE, COLOR, 1);
    g.moveTo(wx + vw, wy + vh - 16);
    g.lineTo(wx + vw + 40, wy + vh - 16);
    g.drawRect(wx, wy + vh - 32, vw, 32);
    hintText2->set_x(wx + vw + 50);
    hintText2->set_y(wy + vh - 36);
    hintText2->set_text("1. Fill in some ground tiles");
    hintText2->set_visible(true);
    // The dark screen would cover the area to be filled in, so it is switched off for this step.
    screen->set_visible(false);
}

void Tutorial::editPhysics() { advance("editPhysics"); }

void Tutorial::openPrefabs() {
    if (advance("openPrefabs")) moveTo(MainState::overlay);
}

void Tutorial::addControls(display::Event*) { advance("addControls"); }

void Tutorial::clickToRun() {
    // Only the darkening goes; arrow and hint are on other layers and stay. closeBehaviors()
    // brings it back.
    if (advance("clickToRun")) screen->set_visible(false);
}

void Tutorial::clickToStop() { advance("clickToStop"); }

void Tutorial::closeBehaviors() {
    if (advance("closeBehaviors")) screen->set_visible(true);
}

void Tutorial::closeEntityWin() { advance("closeEntityWin"); }

void Tutorial::testGame() {
    // Logged only when the step is accepted, so a test run outside the tutorial's sequence is not
    // counted.
    if (advance("testGame")) logEvent("completeTutorial");
}

// True means that the name is known, not that the step was taken: a known method called out of
// turn still returns true. A new step method has to be entered in this table to be reachable by
// name.
bool Tutorial::call(const std::string& method) {
    using Step = void (Tutorial::*)();
    static const std::map<std::string, Step> methods = {
        {"pleaseClickSettings", &Tutorial::pleaseClickSettings},
        {"clickedSettings", &Tutorial::clickedSettings},
        {"pleaseOpenLevels", &Tutorial::pleaseOpenLevels},
        {"adjustBgColor", &Tutorial::adjustBgColor},
        {"createNewObject", &Tutorial::createNewObject},
        {"editSprite", &Tutorial::editSprite},
        {"browseSprites", &Tutorial::browseSprites},
        {"selectTutorialSprites", &Tutorial::selectTutorialSprites},
        {"selectSprite", &Tutorial::selectSprite},
        {"closeDrawWindow", &Tutorial::closeDrawWindow},
        {"drawWindowClosed", &Tutorial::drawWindowClosed},
        {"cloneGround", &Tutorial::cloneGround},
        {"doneCloning", &Tutorial::doneCloning},
        {"editPhysics", &Tutorial::editPhysics},
        {"openPrefabs", &Tutorial::openPrefabs},
        {"clickToRun", &Tutorial::clickToRun},
        {"clickToStop", &Tutorial::clickToStop},
        {"closeBehaviors", &Tutorial::closeBehaviors},
        {"closeEntityWin", &Tutorial::closeEntityWin},
        {"testGame", &Tutorial::testGame},
        {"complete", &Tutorial::complete},
        {"updateLayout", &Tutorial::updateLayout},
        {"stopRunning", &Tutorial::stopRunning},
    };
    // Handled apart because its optional event parameter gives it a different signature from the
    // table's entries.
    if (method == "addControls") {
        addControls();
        return true;
    }
    auto it = methods.find(method);
    if (it == methods.end()) return false;
    (this->*(it->second))();
    return true;
}

}  // namespace ui
