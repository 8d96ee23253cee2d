/*
 * Creates or edits an object class, and optionally one placed object of it, in a window with a
 * properties column and, on the foreground layer, a physics column. The build functions choose the
 * subject and, in team games, wait for a version check before buildUI() makes the controls.
 * Handlers write most edits straight into the entity and class and set dirty flags; saveChanges()
 * turns those flags into requests. A new class is sent first, and its object is saved once the
 * reply brings an id. Edits saved while that reply is pending are folded into one follow-up
 * update.
 */
#include "ui/editor/EntityWindow.h"

#include <algorithm>
#include <cmath>

#include "appstate/MainState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/Event.h"
#include "events/VersionCheckEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "tween/DisplayTween.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/Grid.h"
#include "ui/editor/LibraryWindow.h"
#include "ui/editor/Toolbar.h"
#include "ui/sprites/DrawWindow.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/TagRegistry.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui {

namespace {

using widgets::ListItems;
using widgets::ListValue;

std::shared_ptr<game::Level> editedLevel() { return game::World::get_instance()->get_level(); }

ListItems textItems(std::initializer_list<const char*> texts) {
    ListItems items;
    for (const char* t : texts) items.emplace_back(t);
    return items;
}

// Values and labels run in parallel: the picker's index selects the stored value in
// persistUpdate(), and buildUI() searches the values to find the label. Reordering one list means
// reordering the other.
const char* const PERSIST_VALUES[] = {"none", "local", "global"};
const char* const PERSIST_LABELS[] = {"Reset on level start", "Keep on level restart", "Keep between levels"};
// The position is the replication policy number itself, so entry 2, "Player Object", is policy 2.
const char* const REPLICATION_LABELS[] = {"No Multiplayer", "Shared Object", "Player Object"};

// A label 152 wide, 10 pixels down in its row.
void rowLabel(const std::shared_ptr<widgets::HBox>& row, const std::string& text, double width = 152, double y = 10) {
    auto label = widgets::Label::create(row, 0, y, text);
    label->setSize(width, 18);
}

}  // namespace

bool EntityWindow::isEditingBG() { return Grid::get_editingLayer() == Grid::LAYER_BG; }
bool EntityWindow::isEditingFG() { return Grid::get_editingLayer() == Grid::LAYER_FG; }
bool EntityWindow::isEditingUI() { return Grid::get_editingLayer() == Grid::LAYER_UI; }

// The new or edit distinction has no effect on layer 0, and an unknown layer yields "none".
std::string EntityWindow::titleFor(bool isNew) {
    switch (Grid::get_editingLayer()) {
        case 0: return "Background Object";
        case 1: return isNew ? "New Game Object" : "Edit Game Object";
        case 2: return isNew ? "New UI Object" : "Edit UI Object";
        default: return "none";
    }
}

EntityWindow::EntityWindow(const std::string& title) : PopUp(title, 100, 100, false) {}

std::shared_ptr<EntityWindow> EntityWindow::make(const Parent& parent, const std::string& title) {
    std::shared_ptr<EntityWindow> w(new EntityWindow(title));
    w->build(parent, 0, 0, -1);
    w->showingPhysics = false;
    w->isNew = false;
    w->_entityClassDirty = false;
    return w;
}

std::shared_ptr<EntityWindow> EntityWindow::buildCreateWindow(const Parent& parent, int32_t x, int32_t y) {
    auto w = make(parent, titleFor(true));
    auto level = editedLevel();
    // No class is passed in; the one to edit is taken from the created entity on the next line.
    // Without a level the entity gets level id 0.
    w->entity = core::Entity::create(nullptr, x, y, assets::Image::get_defaultImage(), level ? level->id : 0);
    w->entityClass = w->entity->entityClass;
    if (w->entityClass && w->entityClass->get_image()) {
        w->entityClass->get_image()->cacheBounds();
        w->image = w->entityClass->get_image();
    }
    // Must be set before buildUI(), which uses it to leave out "Delete All" and "Add to Level",
    // and before any save, which uses it to choose creation over update.
    w->isNew = true;
    w->setSize(WINDOW_W, WINDOW_H);
    w->buildUI();
    return w;
}

std::shared_ptr<EntityWindow> EntityWindow::buildEditWindow(const Parent& parent,
                                                            const std::shared_ptr<core::Entity>& entity) {
    // The explicitly typed null pointer selects the class overload, which logs the problem and
    // returns a window without controls.
    if (!entity) return buildEditWindow(parent, std::shared_ptr<core::EntityClass>());
    auto w = make(parent, titleFor(false));
    w->entity = entity;
    w->entityClass = entity->entityClass;
    if (!w->entityClass) {
        LOG("ERROR - somehow we tried to edit a cleaned object!");
        // The base close is called directly, so this aborted window sends no close event, runs no
        // tutorial hooks and does not deselect anything on the grid. Callers must expect a null
        // result here.
        w->PopUp::close(nullptr);
        return nullptr;
    }
    w->image = w->entityClass->get_image();
    w->setSize(WINDOW_W, WINDOW_H);
    if (game::World::get_instance()->get_teamEnabled()) {
        LOG("Team game, check version");
        // The listener is attached before the check starts so that an immediate answer is not
        // missed. The controls are then built by onVersionComplete(), not here.
        w->entityClass->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, w, &EntityWindow::onVersionComplete);
        w->entityClass->checkVersion();
    } else {
        LOG("Single Developer game, check version");
        w->buildUI();
    }
    return w;
}

std::shared_ptr<EntityWindow> EntityWindow::buildEditWindow(const Parent& parent,
                                                            const std::shared_ptr<core::EntityClass>& cls) {
    auto w = make(parent, titleFor(false));
    if (!cls) {
        LOG("cannot create edit window without an object");
        return w;
    }
    w->entityClass = cls;
    w->image = cls->get_image();
    w->setSize(WINDOW_W, WINDOW_H);
    if (game::World::get_instance()->get_teamEnabled()) {
        LOG("Team game, check version");
        // Same order as in the entity overload: listen, start the check, and let the answer build
        // the controls.
        cls->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, w, &EntityWindow::onVersionComplete);
        cls->checkVersion();
    } else {
        LOG("Single Developer game, check version");
        w->buildUI();
    }
    return w;
}

// Continues a team game's opening. An outdated class is reloaded and the controls wait for its
// COMPLETE event; otherwise they are built now. The listener is removed first because the class
// outlives this window and may be checked again for another one.
void EntityWindow::onVersionComplete(display::Event& event) {
    entityClass->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, self(), &EntityWindow::onVersionComplete);
    auto* check = dynamic_cast<events::VersionCheckEvent*>(&event);
    if (check && check->needsUpdate) {
        entityClass->addEventListener(display::Event::COMPLETE, self(), &EntityWindow::onClassReload);
        entityClass->reload();
    } else {
        buildUI();
    }
}

void EntityWindow::onClassReload(display::Event&) {
    LOG("Entity class reloaded, display UI...");
    entityClass->removeEventListener(display::Event::COMPLETE, self(), &EntityWindow::onClassReload);
    buildUI();
}

void EntityWindow::buildUI() {
    // A window closed while it waited for its version check is never built.
    if (built || !entityClass || !get_parent()) return;
    built = true;
    auto me = self();
    std::weak_ptr<EntityWindow> weak = me;
    // Wraps a member function as a widget callback. The window owns its widgets, so the callback
    // holds it weakly, and a call that arrives after the window is gone does nothing.
    auto on = [weak](void (EntityWindow::*handler)(display::Event&)) {
        return [weak, handler](display::Event& e) {
            if (auto w = weak.lock()) (w.get()->*handler)(e);
        };
    };
    auto main = widgets::VBox::create(me, 20, 20);
    main->set_width(WINDOW_W);
    auto panel = widgets::Panel::create(main, 0, 0, 338, 350, nullptr, false);
    columns = widgets::HBox::create(panel);
    columns->set_spacing(32);
    auto props = widgets::VBox::create(columns);
    props->set_spacing(10);
    props->setSize(196, 350);
    auto physicsColumn = widgets::VBox::create(columns);

    // Row 1: the sprite and the class buttons.
    auto row1 = widgets::HBox::create(props, 20, 0);
    row1->set_spacing(54);
    std::shared_ptr<display::BitmapData> icon = image ? image->get_bitmapData() : nullptr;
    imageBtn = IconButton::create(row1, icon, 0, 0, "edit sprite", on(&EntityWindow::changeImage), true, 4, 16, 110, 110);
    imageBtn->set_labelAlign(IconButtonAlign::LabelBottom);
    imageBtn->labelOffset = 39;
    auto buttons = widgets::VBox::create(row1);
    buttons->set_spacing(10);
    behaviorsButton = IconButton::create(buttons, std::string("/assets/icons/circuit.png"), 0, 0, "Behaviors",
                                         on(&EntityWindow::editBehavior), true, 12, 16, 152, 40);
    // True when the window was opened for a class as such, with no placed object. Acting on all
    // its instances or adding another one is offered just then.
    if (!entity && !isNew) {
        deleteButton = IconButton::create(buttons, std::string(TRASH_ICON), 0, 0, "Delete All",
                                          on(&EntityWindow::confirmDelete), true, 20, 16, 152, 40);
        addButton = IconButton::create(buttons, std::string("/assets/icons/entity_add.png"), 0, 0, "Add to Level",
                                       on(&EntityWindow::clone), true, 20, 16, 152, 40);
    }

    auto row = [&] {
        auto r = widgets::HBox::create(props);
        r->set_spacing(32);
        return r;
    };
    auto row2 = row();
    rowLabel(row2, "Type");
    // The instance name exists for a placed object alone, so its label and the input below appear
    // under the same condition.
    if (entity) rowLabel(row2, "Name");
    auto row3 = row();
    entityClassName = widgets::InputText::create(row3, 0, 0, entityClass->get_name().value_or(""),
                                                 on(&EntityWindow::nameUpdate));
    entityClassName->setSize(152, 32);
    if (entity) {
        entityName = widgets::InputText::create(row3, 0, 0, entity->name, on(&EntityWindow::nameUpdate));
        entityName->setSize(152, 32);
    }
    auto row4 = row();
    rowLabel(row4, "Parent");
    rowLabel(row4, "Reset");
    auto row5 = row();
    // The list starts empty and is filled by the callback, so candidates reflect the library and
    // the inheritance rules at that moment, not at the time the window was built.
    parentPicker = widgets::ComboBox::create(row5, 0, 0, "None Selected", std::make_shared<ListItems>(), 152, 32);
    parentPicker->itemPopulateCallback = [weak](ListItems& items) {
        if (auto w = weak.lock()) w->parentPopulate(items);
    };
    parentPicker->addEventListener(display::Event::SELECT, display::Listener(me, "parentSelect", on(&EntityWindow::handleParentSelect)));
    persistence = widgets::ComboBox::create(
        row5, 0, 0, PERSIST_LABELS[0],
        std::make_shared<ListItems>(textItems({PERSIST_LABELS[0], PERSIST_LABELS[1], PERSIST_LABELS[2]})), 152, 32);
    persistence->addEventListener(display::Event::SELECT, display::Listener(me, "persistSelect", on(&EntityWindow::persistUpdate)));
    auto row6 = row();
    rowLabel(row6, "Display Order");
    rowLabel(row6, "Multiplayer");
    auto row7 = row();
    sortingLayer = widgets::NumericStepper::create(row7, 0, 0, on(&EntityWindow::handleLayerSelect));
    sortingLayer->set_minimum(1);
    sortingLayer->set_step(1);
    sortingLayer->set_value(entityClass->get_gameLayer());
    sortingLayer->setSize(152, 32);
    replication = widgets::ComboBox::create(
        row7, 0, 0, REPLICATION_LABELS[0],
        std::make_shared<ListItems>(textItems({REPLICATION_LABELS[0], REPLICATION_LABELS[1], REPLICATION_LABELS[2]})),
        152, 32);
    replication->addEventListener(display::Event::SELECT,
                                  display::Listener(me, "replicationSelect", on(&EntityWindow::handleReplicationSelect)));

    // Initial selections.
    if (auto parent = entityClass->parent.lock()) {
        std::string name = parent->get_name().value_or("");
        parentPicker->set_selectedItem(ListValue(name));
        parentPicker->setLabelButtonLabel(name);
    }
    // Index 0 is the fallback for a class with no stored persistence or an unknown value. A stored
    // "global" matches at i = 2 and shows "Keep between levels".
    persistence->set_selectedIndex(0);
    for (int i = 0; i < 3; ++i) {
        if (entityClass->persistence && *entityClass->persistence == PERSIST_VALUES[i]) {
            persistence->set_selectedIndex(i);
            persistence->setLabelButtonLabel(std::string(PERSIST_LABELS[i]));
        }
    }
    int32_t policy = entityClass->get_replicationPolicy();
    replication->set_selectedIndex(policy);
    // The range check protects the label array, which has entries for policies 0 to 2.
    if (policy >= 0 && policy <= 2) replication->setLabelButtonLabel(std::string(REPLICATION_LABELS[policy]));

    // Layers other than the foreground have no physics column, so their physics is fixed here: UI
    // classes may move, background classes may not, and neither collides or has gravity. Both
    // dirty flags are raised so that the next save stores these values even if the user edits
    // nothing.
    if (isEditingFG()) {
        buildPhysics(physicsColumn);
    } else {
        entityClass->set_moves(!isEditingBG());
        entityClass->gravityEnabled = false;
        entityClass->collides = false;
        entityClass->solid = false;
        entityClass->forward = std::string("right");
        _entityClassDirty = true;
        physicsDirty = true;
    }

    auto buttonRow = widgets::HBox::create(main);
    buttonRow->set_spacing(32);
    okButton = CustomButton::create(buttonRow, 0, 0, "OK", on(&EntityWindow::onOK), 152, 40);
    if (isEditingFG()) {
        physicsBtn = CustomButton::create(buttonRow, 0, 0, "Physics >", on(&EntityWindow::togglePhysics), 152, 40,
                                          widgets::Style::darkSlices);
        physicsBtn->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    }
    draw();
}

// Builds the controls first and copies the class's state into them afterwards. The visibility and
// enabling rules at the end are the ones synchPhysicsState() applies after each change, so the two
// places have to agree.
void EntityWindow::buildPhysics(const std::shared_ptr<widgets::VBox>& column) {
    auto me = self();
    std::weak_ptr<EntityWindow> weak = me;
    auto on = [weak](void (EntityWindow::*handler)(display::Event&)) {
        return [weak, handler](display::Event& e) {
            if (auto w = weak.lock()) (w.get()->*handler)(e);
        };
    };
    auto check = [&](const std::shared_ptr<widgets::HBox>& row, const char* label) {
        auto box = widgets::CheckBox::create(row, 0, 0, label, on(&EntityWindow::synchPhysicsState));
        box->setSize(152, 32);
        return box;
    };
    auto row1 = widgets::HBox::create(column);
    moves = check(row1, "movable");
    gravity = check(row1, "affected by gravity");
    rightRow2 = widgets::HBox::create(column);
    solid = check(rightRow2, "is solid");
    collides = check(rightRow2, "enable collisions");
    physicsRot = check(rightRow2, "enable rotation");
    auto slider = [&](const char* label) {
        auto s = widgets::HUISlider::create(column, 16, 0, label, on(&EntityWindow::physicsUpdate));
        s->setSize(280, 24);
        s->get_captionLabel()->setSize(80, 32);
        return s;
    };
    density = slider("Density");
    // Sliders work on a larger scale than the stored values. Density is multiplied by 50, so a
    // stored 1 shows as 50 and the range 0.1 to 100 stands for 0.002 to 2. Bounce and friction are
    // multiplied by 100. physicsUpdate() divides by the same factors, and they must stay in step.
    density->setSliderParams(0.1, 100, entityClass->density * 50);
    restitution = slider("Bounce");
    restitution->set_value(entityClass->restitution * 100);
    friction = slider("Friction");
    friction->set_value(entityClass->friction * 100);
    auto dirRow = widgets::HBox::create(column);
    dirLabel = widgets::Label::create(dirRow, 0, 8, "Forward direction");
    dirLabel->setSize(132, 32);
    dir = widgets::ComboBox::create(dirRow, 0, 0, "forward",
                                    std::make_shared<ListItems>(textItems({"up", "down", "left", "right"})), 152, 32);
    std::string forward = entityClass->forward.value_or("");
    dir->set_selectedItem(ListValue(forward));
    dir->setLabelButtonLabel(forward);
    dir->addEventListener(display::Event::SELECT, display::Listener(me, "dirSelect", on(&EntityWindow::handleDirectionSelect)));
    auto shapeTitle = widgets::VBox::create(column);
    shapeTitle->setSize(200, 20);
    widgets::Label::create(shapeTitle, 0, 0, "Collision Shape");
    auto shapes = widgets::HBox::create(column);
    auto shape = [&](const char* iconPath, const char* label, void (EntityWindow::*handler)(display::Event&)) {
        auto b = IconButton::create(shapes, std::string(iconPath), 0, 0, label, on(handler), true, 4, 16, 70, 70);
        b->set_labelAlign(IconButtonAlign::LabelBottom);
        b->labelOffset = 24;
        // Toggle mode lets a button stay pressed; selectCollider() makes the four behave as one
        // exclusive group.
        b->set_toggle(true);
        return b;
    };
    circleBtn = shape("/assets/icons/collider_circle.png", "Circle", &EntityWindow::selectCircle);
    rectBtn = shape("/assets/icons/collider_rect.png", "Rectangle", &EntityWindow::selectRect);
    capsuleBtn = shape("/assets/icons/collider_capsule.png", "Capsule", &EntityWindow::selectCapsule);
    polyBtn = shape("/assets/icons/collider_poly.png", "Polygon", &EntityWindow::selectPolygon);

    moves->set_selected(entityClass->get_moves());
    collides->set_selected(entityClass->collides);
    solid->set_selected(entityClass->solid);
    gravity->set_selected(entityClass->gravityEnabled);
    physicsRot->set_selected(entityClass->get_physicsRotEnabled());
    gravity->set_visible(moves->get_selected());
    // A solid object's collision setting follows from being solid, so its box is hidden and the
    // rotation box takes its place in the row.
    collides->set_visible(!solid->get_selected());
    physicsRot->set_visible(solid->get_selected());
    density->set_enabled(moves->get_selected());
    restitution->set_enabled(solid->get_selected());
    friction->set_enabled(solid->get_selected());
    dirLabel->set_enabled(entityClass->get_moves());
    dir->set_enabled(entityClass->get_moves());
    std::string collider = entityClass->collider.value_or("");
    const std::pair<std::shared_ptr<IconButton>, const char*> kinds[] = {
        {circleBtn, core::EntityClass::COLLIDER_CIRCLE},
        {rectBtn, core::EntityClass::COLLIDER_RECTANGLE},
        {capsuleBtn, core::EntityClass::COLLIDER_PLAYER},
        {polyBtn, core::EntityClass::COLLIDER_POLYGON}};
    // The shape can be chosen only while collisions are on. A class without a collider matches no
    // constant, so no button starts out selected.
    for (auto& [button, value] : kinds) {
        button->set_enabled(entityClass->collides);
        button->set_selected(collider == value);
    }
}

// --- properties column ---

void EntityWindow::nameUpdate(display::Event&) {
    LibraryWindow::dirty = true;
    if (entity && entityName) {
        entity->name = entityName->get_text();
        entityDirty = true;
    }
    _entityClassDirty = true;
}

// "None" comes first and is the exact text handleParentSelect() tests for, so the two must match.
// canInheritFrom() filters out classes that may not become the parent of this one.
void EntityWindow::parentPopulate(ListItems& items) {
    items.emplace_back("None");
    auto library = game::World::get_instance()->library;
    if (!library) return;
    auto candidates = isEditingFG() ? library->get_allFG() : library->get_allUI();
    for (const auto& cls : candidates)
        if (cls && entityClass->canInheritFrom(cls)) items.emplace_back(cls->get_name().value_or(""));
}

void EntityWindow::handleParentSelect(display::Event&) {
    std::string text = parentPicker->get_selectedItem().displayText();
    if (text == "None") {
        entityClass->updateParent(nullptr);
    } else if (auto library = game::World::get_instance()->library) {
        // The picker returns a name, not a class, so the name is looked up among foreground and UI
        // classes together.
        auto all = library->get_allFG();
        auto ui = library->get_allUI();
        all.insert(all.end(), ui.begin(), ui.end());
        for (const auto& cls : all) {
            if (!cls || cls->get_name().value_or("") != text) continue;
            entityClass->updateParent(cls);
            auto parent = entityClass->parent.lock();
            LOG("Selected parent:", parent ? parent->toString() : std::string("null"));
        }
    }
    _entityClassDirty = true;
}

// An index outside the list clears the setting, which sendClass() then sends as a JSON null. A
// placed object is also passed to the level so that its persistence matches the class at once.
void EntityWindow::persistUpdate(display::Event&) {
    int32_t index = persistence->get_selectedIndex();
    if (index >= 0 && index <= 2) entityClass->persistence = std::string(PERSIST_VALUES[index]);
    else entityClass->persistence.reset();
    LOG("update persistence:", entityClass->persistence.value_or("null"));
    if (entity) game::Level::updatePersistence(entity);
    _entityClassDirty = true;
}

void EntityWindow::handleLayerSelect(display::Event&) {
    entityClass->updateGameLayer(util::toInt32(sortingLayer->get_value()));
    _entityClassDirty = true;
    LOG("update layer: ", entityClass->get_gameLayer());
}

void EntityWindow::handleReplicationSelect(display::Event&) {
    _entityClassDirty = true;
    int32_t index = replication->get_selectedIndex();
    entityClass->set_replicationPolicy(index);
    LOG("update replication policy: ", index);
}

void EntityWindow::changeImage(display::Event&) {
    auto me = self();
    drawingWindow = DrawWindow::open(entityClass);
    if (drawingWindow) {
        // This window is hidden, not closed, so that it keeps its state and can return in
        // drawWindowClosed(). If no drawing window opened, it stays visible.
        set_visible(false);
        drawingWindow->addEventListener(display::Event::CLOSE, me, &EntityWindow::drawWindowClosed);
    }
    // For a new object this first save inserts it into the level and, if saving is permitted,
    // sends the class while the sprite is still being worked on.
    saveChanges();
    TutorialHooks::hook("browseSprites");
}

// The sprite may have a new outline, so its bounds are cached again. The class is marked dirty
// because the bounds are among the fields sendClass() sends, and without the flag an existing
// class would keep its old box on the back end.
void EntityWindow::drawWindowClosed(display::Event&) {
    auto me = self();
    if (drawingWindow) drawingWindow->removeEventListener(display::Event::CLOSE, me, &EntityWindow::drawWindowClosed);
    set_visible(true);
    if (auto img = entityClass->get_image()) img->cacheBounds();
    _entityClassDirty = true;
    saveChanges();
    drawingWindow.reset();
    if (Grid::instance) Grid::instance->positionScaleHandle();
}

void EntityWindow::editBehavior(display::Event&) {
    auto me = self();
    // The opener is an optional hook. When it is not installed the result is null, and the window
    // stays on screen while the changes are still saved.
    behaviorWin = EditorHooks::openBehaviorWindow ? EditorHooks::openBehaviorWindow(MainState::overlay, entityClass, entity)
                                                  : nullptr;
    if (behaviorWin) {
        std::weak_ptr<EntityWindow> weak = me;
        // Dropping the reference when the behaviour window closes tells close() that there is
        // nothing left to shut down.
        behaviorWin->addEventListener(display::Event::CLOSE, display::Listener(me, "behaviorClosed", [weak](display::Event&) {
                                          if (auto w = weak.lock()) {
                                              w->set_visible(true);
                                              w->behaviorWin.reset();
                                          }
                                      }));
        set_visible(false);
    }
    saveChanges();
    TutorialHooks::hook("openPrefabs");
}

void EntityWindow::close(display::Event* event) {
    // A second close (a release outside the window, then the confirmation's
    // own click) announces nothing twice.
    if (closed) return;
    closed = true;
    // Listeners and the parent may let go of the window during this call, so a strong reference
    // holds it until the end.
    auto me = self();
    if (behaviorWin && EditorHooks::closeBehaviorWindow) EditorHooks::closeBehaviorWindow();
    // From here on the name means the event, not the member flag set above. It is dispatched
    // before the base close, so listeners run while the window is still attached.
    display::Event closed(display::Event::CLOSE);
    dispatchEvent(closed);
    PopUp::close(event);
    TutorialHooks::hook("cloneGround");
    TutorialHooks::hook("testGame");
    if (Grid::instance) Grid::instance->deselect();
}

// --- saving, cloning, deleting ---

void EntityWindow::onOK(display::Event& event) {
    // A second click on OK must not save again. Saving comes before close(), while the name field
    // that sendClass() reads is still part of an open window.
    if (closing) return;
    closing = true;
    saveChanges();
    close();
    // Ends the click here, so that no further listener acts on it after the window has gone.
    event.stopImmediatePropagation();
}

// Works in a fixed order: insert a new object, refresh physics, send the class, save the object,
// save behaviours. Insertion and physics are local and happen without save permission. The
// permission check guards the class and, because it returns from the whole method, skips the later
// steps as well when it fails; the dirty flags then stay set.
void EntityWindow::saveChanges() {
    auto level = editedLevel();
    if (isNew && !inserted) {
        // The object joins the level once, with the first save of its class;
        // a save after a failed "new" only sends the class again.
        inserted = true;
        entity->set_image(entityClass->get_image());
        if (auto img = entityClass->get_image()) img->entity = entity;
        if (level) level->insert(entity);
        trackUsage("ui", "newObj");
    }
    if (entity && physicsDirty) entityClass->updatePhysics();
    if (isNew || _entityClassDirty) {
        if (!core::Perms::get_canSave()) {
            LOG("no permission to update entity class, skipping...");
            return;
        }
        if (newPending) {
            // The class does not exist on the back end yet: one update follows its reply.
            saveAfterReply = true;
            _entityClassDirty = true;
        } else {
            sendClass();
        }
    }
    // A new object is not saved here, since its class has no id yet; entityClassSaveHandler()
    // saves it after the class is created.
    if (entityDirty && !isNew) {
        entity->save();
        entityDirty = false;
    }
    if (entityClass->behaviorsDirty) {
        LOG("Save moved UI elements");
        entityClass->saveBehaviors();
        entityClass->behaviorsDirty = false;
    }
}

// Sends the full class record, not a difference. Id -1 stands for a class that is still to be
// created. The dirty flag is cleared before the request leaves, so an edit made while it is under
// way sets the flag again and is not lost; a failure also sets it again.
void EntityWindow::sendClass() {
    if (entityClassName) entityClass->set_name(entityClassName->get_text());
    _entityClassDirty = false;
    int32_t id = isNew ? -1 : entityClass->get_id();
    if (!isNew && id < 1) {
        LOG("******* THIS SHOULD NEVER HAPPEN *******");
        LOG("      attempted to save a zero id");
        LOG("******* THIS SHOULD NEVER HAPPEN *******");
    }
    auto img = entityClass->get_image();
    if (img) img->cacheBounds();
    // Bounds are cached again just before they are read. A class without an image sends an empty
    // rectangle.
    display::Rectangle b = img ? img->bounds : display::Rectangle();
    // Optional members become JSON null when unset, so the keys are present in each request and an
    // unset value is sent as such.
    server::requests::Fields fields = {
        {"game_id", game::World::get_instance()->id},
        {"aabb_h", b.height},
        {"aabb_w", b.width},
        {"aabb_x", b.x},
        {"aabb_y", b.y},
        {"forward", entityClass->forward ? server::Json(*entityClass->forward) : server::Json()},
        {"parent", entityClass->parentId},
        {"persistence", entityClass->persistence ? server::Json(*entityClass->persistence) : server::Json()},
        {"bg", entityClass->bgGlobalLayer},
        {"ui", entityClass->uiGlobalLayer},
        {"cols", entityClass->get_cols()},
        {"name", entityClass->get_name().value_or("")},
        {"replication_policy", entityClass->get_replicationPolicy()},
        {"rows", entityClass->get_rows()},
        {"collisionFilter", entityClass->collisionFilter},
        {"layer", entityClass->get_gameLayer()},
        {"moves", entityClass->get_moves()},
        {"friction", entityClass->friction},
        {"restitution", entityClass->restitution},
        {"density", entityClass->density},
        {"collides", entityClass->collides},
        {"solid", entityClass->solid},
        {"gravity", entityClass->gravityEnabled},
        {"physics_rot", entityClass->get_physicsRotEnabled()},
        {"collider", entityClass->collider ? server::Json(*entityClass->collider) : server::Json()}};
    auto request = server::requests::entityClassSave(id, fields);
    auto client = server::RESTClient::create(request);
    client->verbose = false;
    auto me = self();
    client->addEventListener(server::RESTClientEvent::SUCCESS, me, &EntityWindow::entityClassSaveHandler);
    client->addEventListener(server::RESTClientEvent::FAILURE, me, &EntityWindow::entityClassFailHandler);
    // Raised before invoke(), so that the reply handler sees it however early the reply arrives.
    if (isNew) newPending = true;
    client->invoke(request);
}

// Stores the id and version from the reply and, for a creation, completes what had to wait for the
// id. Example: changeImage() sends the new class, the drawing window closes before the reply, and
// saveAfterReply is set. The reply with id 57 then stores the id, saves the object and sends one
// update under 57.
void EntityWindow::entityClassSaveHandler(server::RESTClientEvent& event) {
    auto me = self();
    const auto& r = event.response;
    // Accepts a number or a numeric string, so 57 and "57" give the same id. A missing key,
    // another type or unreadable text gives 0, which the id check below rejects.
    auto number = [&](const char* key) {
        if (!r.is_object() || !r.contains(key)) return 0.0;
        const auto& v = r[key];
        if (v.is_number()) return v.get<double>();
        if (v.is_string()) return std::strtod(v.get<std::string>().c_str(), nullptr);
        return 0.0;
    };
    int32_t id = util::toInt32(number("id"));
    int32_t version = util::toInt32(number("version"));
    // Read before newPending is cleared, because the rest of the handler needs to know whether
    // this reply answers a creation.
    bool wasNew = isNew && newPending;
    newPending = false;
    if (id < 1) {
        LOG("Got invalid entity class id from server:", id);
        // The class is still not created: a later save sends "new" again.
        if (wasNew) _entityClassDirty = true;
        return;
    }
    // The id has to be in place before the class enters the library, from which deleteAll()
    // removes it by id, and before the object that depends on the class is saved.
    entityClass->set_id(id);
    entityClass->version = version;
    LOG("entity class saved id:", id, " version:", version);
    if (wasNew) {
        if (auto library = game::World::get_instance()->library) library->insert(entityClass);
        LOG("created new class, so save new entity");
        entity->save();
        if (auto img = entityClass->get_image()) img->save();
        entityDirty = false;
        // Must precede the follow-up sendClass(), which would otherwise send id -1 and create the
        // class a second time.
        isNew = false;
        if (saveAfterReply) {
            saveAfterReply = false;
            if (core::Perms::get_canSave()) sendClass();
        }
    }
}

// isNew is left as it was, so after a failed creation the next save sends id -1 again. The
// postponed update can be dropped because the dirty flag now covers its edits.
void EntityWindow::entityClassFailHandler(server::RESTClientEvent&) {
    ConnectionAlert::show("Unable to save changes!");
    // The edits were not stored: the next save sends them again.
    _entityClassDirty = true;
    newPending = false;
    saveAfterReply = false;
}

// Hands the class to the grid for placing and then closes. The toolbar is switched last, after
// close() has deselected on the grid.
void EntityWindow::clone(display::Event&) {
    auto me = self();
    if (Grid::instance) Grid::instance->set_clone(entityClass);
    close();
    if (Grid::toolbar) Grid::toolbar->showDoneCloning();
}

void EntityWindow::confirmDelete(display::Event&) {
    // An earlier confirmation is closed first, so at most one is open for this window.
    if (confirmPop) confirmPop->close(nullptr);
    confirmPop = ConfirmWindow::create(MainState::overlay, 0, 0);
    confirmPop->addEventListener(ConfirmWindow::CONFIRM, self(), &EntityWindow::deleteAll);
    confirmPop->set_targetObject(deleteButton);
}

// Runs after the confirmation. Objects, library entry and tag registration are removed locally
// without waiting for the back end; a failed request shows an alert.
void EntityWindow::deleteAll(display::Event&) {
    auto me = self();
    // A destructive write asks the rights check like every other one.
    if (!core::Perms::get_canSave()) {
        LOG("no permission to delete entity class, skipping...");
        return;
    }
    if (auto level = editedLevel()) {
        // Picks the collection of the layer being edited, by reference, so objects in the other
        // two layers are not searched.
        const auto& objects = Grid::get_editingLayer() == 0   ? level->bgEntities
                              : Grid::get_editingLayer() == 2 ? level->uiEntities
                                                              : level->entities;
        // removeEntity() changes the collection the objects come from, so the loop runs over a
        // copy. The copied pointers also keep each object alive while it is being removed.
        std::vector<std::shared_ptr<core::Entity>> snapshot;
        for (const auto& [key, e] : objects) snapshot.push_back(e);
        for (const auto& e : snapshot)
            if (e && e->entityClass == entityClass) level->removeEntity(e);
    }
    if (auto library = game::World::get_instance()->library) library->remove(entityClass->get_id());
    auto request = server::requests::entityClassDestroy(entityClass->get_id());
    auto client = server::RESTClient::create(request);
    client->verbose = true;
    // The client, not this window, owns the listener, because the window closes below and the
    // failure alert must still be able to appear.
    client->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(client, "destroyFailed", [](display::Event&) {
                                 ConnectionAlert::show("Unable to delete object!");
                             }));
    client->invoke(request);
    util::TagRegistry::get_instance()->unregisterClass(entityClass->get_name().value_or(""));
    LibraryWindow::dirty = true;
    close();
}

// --- physics column ---

void EntityWindow::applyPhysicsEnabling() {
    density->set_enabled(entityClass->get_moves());
    dirLabel->set_enabled(entityClass->get_moves());
    dir->set_enabled(entityClass->get_moves());
    restitution->set_enabled(entityClass->solid);
    friction->set_enabled(entityClass->solid);
    for (auto& b : {circleBtn, rectBtn, capsuleBtn, polyBtn}) b->set_enabled(entityClass->collides);
}

// One handler for all five boxes. It compares each box with the class to learn what changed,
// adjusts the dependent boxes, and then copies everything into the class. The comparisons must
// come before the copying, or no change would be found.
void EntityWindow::synchPhysicsState(display::Event&) {
    if (!isEditingFG() || !moves) return;
    // Turning movement on also turns gravity on and picks the circle collider; turning it off
    // removes gravity and picks the rectangle. The user can choose another shape afterwards, as
    // this runs only when the movable box changes.
    if (entityClass->get_moves() != moves->get_selected()) {
        bool m = moves->get_selected();
        gravity->set_selected(m);
        gravity->set_visible(m);
        gravity->set_enabled(m);
        if (m) {
            entityClass->collider = std::string(core::EntityClass::COLLIDER_CIRCLE);
            selectCollider(circleBtn);
        } else {
            entityClass->collider = std::string(core::EntityClass::COLLIDER_RECTANGLE);
            selectCollider(rectBtn);
        }
    }
    // Ticking solid ticks collisions too, and clearing it clears them, which also disables the
    // shape buttons. Rotation starts unticked after either change.
    if (entityClass->solid != solid->get_selected()) {
        collides->set_selected(solid->get_selected());
        physicsRot->set_selected(false);
    }
    entityClass->set_moves(moves->get_selected());
    entityClass->solid = solid->get_selected();
    entityClass->collides = collides->get_selected();
    entityClass->gravityEnabled = gravity->get_selected();
    entityClass->set_physicsRotEnabled(physicsRot->get_selected());
    applyPhysicsEnabling();
    collides->set_visible(!solid->get_selected());
    physicsRot->set_visible(solid->get_selected());
    _entityClassDirty = true;
    // Makes saveChanges() run updatePhysics() with the values just copied, provided the window has
    // a placed object.
    physicsDirty = true;
    if (moves->get_selected()) TutorialHooks::hook("editPhysics");
    // Showing and hiding boxes changes the width they take up, so the row has to be laid out
    // again.
    rightRow2->invalidate();
}

// Shared by the three sliders, so all three values are rewritten whichever one moved. A bounce of
// 25 is stored as 0.25 and a density of 100 as 2.
void EntityWindow::physicsUpdate(display::Event&) {
    physicsDirty = true;
    entityClass->restitution = restitution->get_value() / 100;
    entityClass->friction = friction->get_value() / 100;
    entityClass->density = density->get_value() / 50;
    _entityClassDirty = true;
}

void EntityWindow::handleDirectionSelect(display::Event&) {
    auto item = dir->get_selectedItem();
    // With nothing selected the direction falls back to "right", the same value buildUI() gives
    // classes outside the foreground.
    entityClass->forward = item.isNone() ? std::string("right") : item.displayText();
    _entityClassDirty = true;
    LOG("update forward direction: ", *entityClass->forward);
}

void EntityWindow::selectCircle(display::Event&) {
    // The collider is stored before selectCollider() is called, because that method runs
    // updatePhysics() on the class. The other three shape handlers keep the same order.
    entityClass->collider = std::string(core::EntityClass::COLLIDER_CIRCLE);
    selectCollider(circleBtn);
}
void EntityWindow::selectRect(display::Event&) {
    entityClass->collider = std::string(core::EntityClass::COLLIDER_RECTANGLE);
    selectCollider(rectBtn);
}
void EntityWindow::selectCapsule(display::Event&) {
    // The capsule button stores the COLLIDER_PLAYER constant, and buildPhysics() pairs the same
    // two when it restores the selection.
    entityClass->collider = std::string(core::EntityClass::COLLIDER_PLAYER);
    selectCollider(capsuleBtn);
}
void EntityWindow::selectPolygon(display::Event&) {
    entityClass->collider = std::string(core::EntityClass::COLLIDER_POLYGON);
    selectCollider(polyBtn);
}

void EntityWindow::selectCollider(const std::shared_ptr<IconButton>& button) {
    // Setting all four buttons makes them exclusive and keeps the clicked one pressed, even if its
    // own toggling had just released it.
    for (auto& b : {circleBtn, rectBtn, capsuleBtn, polyBtn})
        if (b) b->set_selected(b == button);
    entityClass->updatePhysics();
    _entityClassDirty = true;
}

// Slides both columns sideways as one strip: x = 0 shows the properties, x = -349 the physics. The
// tween reads the flag before it flips and the button label after, so the label names the column
// the next click leads to.
void EntityWindow::togglePhysics(display::Event&) {
    tween::TweenOptions options;
    options.ease = tween::Ease::QuadOut;
    tween::DisplayTween::to(columns, "x", showingPhysics ? 0 : -349, 0.3, options);
    showingPhysics = !showingPhysics;
    physicsBtn->set_label(showingPhysics ? "< Properties" : "Physics >");
    TutorialHooks::hook("editPhysics");
}

}  // namespace ui
