#pragma once
// The object-class window: creates and edits one object class and, when it is
// opened for a placed object, that object's name. Two columns side by side in
// a clipped panel: the properties (sprite, behaviours, names, parent,
// persistence, display order, multiplayer) and, on the game layer only, the
// physics settings, which slide into view with "Physics >".
//
// Every edit changes the class (or the object) in memory at once and marks it
// dirty; the class is sent to the back end by saveChanges: on "OK", before the
// sprite editor or the behaviour window opens, and when the sprite editor
// closes. A class being created is sent as "new" once: saves asked for while
// that request runs wait for its reply and then go out as one "update". A
// failed save leaves the class dirty, so the next save sends it again.
//
// In a game with a developer team the window first checks the class's version
// (and reloads a stale class); until then it shows no controls and may be
// closed safely. The window dispatches "close" when it closes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/PopUp.h"
#include "widgets/ListValue.h"

namespace assets {
class Image;
}
namespace core {
class Entity;
class EntityClass;
}  // namespace core
namespace display {
class EventDispatcher;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace widgets {
class CheckBox;
class ComboBox;
class HBox;
class HUISlider;
class InputText;
class Label;
class NumericStepper;
class VBox;
}  // namespace widgets

namespace ui {

class ConfirmWindow;
class CustomButton;
class IconButton;

class EntityWindow : public PopUp {
public:
    // The bin of every delete button of the level editor (a packaged file).
    static constexpr const char* TRASH_ICON = "assets/icons/trash.png";
    static constexpr int32_t WINDOW_W = 378;
    static constexpr int32_t WINDOW_H = 457;

    // A window for a new object in the cell at (x, y); built at once.
    static std::shared_ptr<EntityWindow> buildCreateWindow(const Parent& parent, int32_t x, int32_t y);
    // A window for a placed object or a class on its own; built at once, or
    // after a version check in a team game. None when the object's class is gone.
    static std::shared_ptr<EntityWindow> buildEditWindow(const Parent& parent,
                                                         const std::shared_ptr<core::Entity>& entity);
    static std::shared_ptr<EntityWindow> buildEditWindow(const Parent& parent,
                                                         const std::shared_ptr<core::EntityClass>& entityClass);
    static bool isEditingBG();
    static bool isEditingFG();
    static bool isEditingUI();
    // The window title for the edited layer.
    static std::string titleFor(bool isNew);

    std::shared_ptr<core::EntityClass> entityClass;
    std::shared_ptr<core::Entity> entity;
    std::shared_ptr<assets::Image> image;
    bool isNew = false;
    bool entityDirty = false;
    bool physicsDirty = false;
    bool closing = false;
    bool showingPhysics = false;
    // The "new" request has been sent and its reply has not come yet.
    bool newPending = false;
    // A save was asked for while "new" was pending: send one update after it.
    bool saveAfterReply = false;
    // The new object has joined the level (with the first save; a failed or
    // unusable "new" reply does not take it out again).
    bool inserted = false;
    bool built = false;
    // The closing steps have run (they run once).
    bool closed = false;

    std::shared_ptr<widgets::HBox> columns;
    std::shared_ptr<IconButton> imageBtn, deleteButton, behaviorsButton, addButton;
    std::shared_ptr<ConfirmWindow> confirmPop;
    std::shared_ptr<widgets::InputText> entityClassName, entityName;
    std::shared_ptr<widgets::ComboBox> parentPicker, persistence, replication, dir;
    std::shared_ptr<widgets::NumericStepper> sortingLayer;
    std::shared_ptr<display::EventDispatcher> drawingWindow, behaviorWin;
    std::shared_ptr<CustomButton> okButton, physicsBtn;
    std::shared_ptr<widgets::CheckBox> moves, gravity, solid, collides, physicsRot;
    std::shared_ptr<widgets::HUISlider> density, restitution, friction;
    std::shared_ptr<widgets::Label> dirLabel;
    std::shared_ptr<IconButton> circleBtn, rectBtn, capsuleBtn, polyBtn;
    std::shared_ptr<widgets::HBox> rightRow2;

    bool get_entityClassDirty() const { return _entityClassDirty; }
    bool set_entityClassDirty(bool v) { return _entityClassDirty = v; }

    void buildUI();
    void onVersionComplete(display::Event& event);
    void onClassReload(display::Event& event);

    // Properties column.
    void nameUpdate(display::Event& event);
    void parentPopulate(std::vector<widgets::ListValue>& items);
    void handleParentSelect(display::Event& event);
    void persistUpdate(display::Event& event);
    void handleLayerSelect(display::Event& event);
    void handleReplicationSelect(display::Event& event);
    void changeImage(display::Event& event);
    void drawWindowClosed(display::Event& event);
    void editBehavior(display::Event& event);

    // Saving, cloning, deleting.
    void onOK(display::Event& event);
    void saveChanges();
    void entityClassSaveHandler(server::RESTClientEvent& event);
    void entityClassFailHandler(server::RESTClientEvent& event);
    void clone(display::Event& event);
    void confirmDelete(display::Event& event);
    void deleteAll(display::Event& event);

    // Physics column.
    void synchPhysicsState(display::Event& event);
    void physicsUpdate(display::Event& event);
    void handleDirectionSelect(display::Event& event);
    void selectCircle(display::Event& event);
    void selectRect(display::Event& event);
    void selectCapsule(display::Event& event);
    void selectPolygon(display::Event& event);
    void selectCollider(const std::shared_ptr<IconButton>& button);
    void togglePhysics(display::Event& event);

    void close(display::Event* event = nullptr) override;

    std::string className() const override { return "EntityWindow"; }

private:
    explicit EntityWindow(const std::string& title);
    static std::shared_ptr<EntityWindow> make(const Parent& parent, const std::string& title);
    std::shared_ptr<EntityWindow> self() { return std::static_pointer_cast<EntityWindow>(shared_from_this()); }
    void buildPhysics(const std::shared_ptr<widgets::VBox>& column);
    void sendClass();
    void applyPhysicsEnabling();

    bool _entityClassDirty = false;
};

}  // namespace ui
