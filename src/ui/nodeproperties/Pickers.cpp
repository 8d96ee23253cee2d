/*
 * Builds the drop-down lists from which a settings panel chooses an object class and then a placed
 * object of that class, and reads the chosen ids back. The object list depends on the class list:
 * objectPicker fills it once and listens for "select" on the class picker to fill it again. Items
 * are {label, id} records, and both read-back methods go through idOf, so labels never decide what
 * is returned. Levels and the library are read afresh from the World at each fill.
 */
#include "ui/nodeproperties/Pickers.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/ListValue.h"

namespace ui::nodeproperties {

namespace {

using EntityPtr = std::shared_ptr<core::Entity>;

// The current level's objects, game layer first, then the interface layer.
std::vector<EntityPtr> levelObjects() {
    std::vector<EntityPtr> out;
    auto level = game::World::get_instance()->currentLevel;
    // Without a current level the list is empty, so callers need no check of their own.
    if (!level) return out;
    for (const auto* map : {&level->entities, &level->uiEntities})
        for (const auto& [key, e] : *map)
            if (e) out.push_back(e);
    return out;
}

std::string lowered(std::string s) {
    // std::tolower is undefined for negative values, so each char passes through unsigned char
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

widgets::ListValue item(const std::string& label, int32_t id) {
    return widgets::listRecord({{"label", widgets::ListValue(label)}, {"id", widgets::ListValue(id)}});
}

// Gives none for anything that is not a record with a numeric id, which includes an empty
// selection.
std::optional<int32_t> idOf(const widgets::ListValue& value) {
    auto record = value.record();
    if (!record) return std::nullopt;
    const auto* id = record->find("id");
    if (!id || !id->isNumber()) return std::nullopt;
    return static_cast<int32_t>(id->number());
}

}  // namespace

Pickers::Picker Pickers::classPicker(const Parent& parent, int32_t entityId, int32_t classId,
                                     const std::string& label, bool levelOnly) {
    // A negative classId means not given, so the class is taken from the placed object. If no
    // object has that id, classId stays negative and nothing gets selected.
    if (classId < 0)
        for (const auto& e : levelObjects())
            if (e->get_id() == entityId && e->entityClass) classId = e->entityClass->get_id();
    auto items = std::make_shared<widgets::ListItems>();
    std::optional<widgets::ListValue> selected;
    if (label == ANY_TYPE) items->push_back(item(ANY_TYPE, 0));
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    // Each class is listed once, in the order its first object appears in the level.
    if (levelOnly) {
        for (const auto& e : levelObjects())
            if (e->entityClass && std::find(classes.begin(), classes.end(), e->entityClass) == classes.end())
                classes.push_back(e->entityClass);
    } else if (auto library = game::World::get_instance()->library) {
        classes = library->get_allFG();
        auto ui = library->get_allUI();
        classes.insert(classes.end(), ui.begin(), ui.end());
    }
    for (const auto& cls : classes) {
        items->push_back(item(cls->get_name().value_or(""), cls->get_id()));
        // Id 0 stands for "Any Type", so it never selects a class here.
        if (cls->get_id() == classId && classId > 0) selected = items->back();
    }
    auto picker = widgets::ComboBox::create(parent, 0, 0, label, items);
    if (selected) picker->set_selectedItem(*selected);
    return picker;
}

Pickers::Picker Pickers::classList(const Parent& parent, const std::string& caption,
                                   const std::vector<std::shared_ptr<core::EntityClass>>& classes, int32_t classId) {
    auto picker = widgets::ComboBox::create(parent, 0, 0, caption, std::make_shared<widgets::ListItems>());
    picker->setSize(180, 32);
    for (const auto& cls : classes) {
        auto entry = item(cls->get_name().value_or(""), cls->get_id());
        picker->addItem(entry);
        // Unlike classPicker, this compares ids without requiring them to be positive.
        if (cls->get_id() == classId) picker->set_selectedItem(entry);
    }
    return picker;
}

std::optional<int32_t> Pickers::selectedClassId(const Picker& picker) {
    return picker ? idOf(picker->get_selectedItem()) : std::nullopt;
}

Pickers::Picker Pickers::objectPicker(bool any, const Picker& classes, int32_t entityId) {
    // The object picker joins the same container as the class picker, or has no parent if there is
    // none.
    Parent parent = classes ? classes->get_parent() : nullptr;
    auto picker = widgets::ComboBox::create(parent, 0, 0, any ? ANY_OBJECT : "Select Object",
                                            std::make_shared<widgets::ListItems>());
    // Enabled once something is selected, or once the user picks a class.
    picker->set_enabled(false);
    fillObjects(any, classes, picker, entityId);
    if (classes) {
        std::weak_ptr<widgets::ComboBox> weakObjects = picker, weakClasses = classes;
        // Owned weakly by the object picker: neither picker keeps the other alive.
        classes->addEventListener(
            "select", display::Listener(picker, "fillObjects", [weakObjects, weakClasses, any](display::Event&) {
                auto objects = weakObjects.lock();
                auto chosen = weakClasses.lock();
                if (!objects || !chosen) return;
                objects->removeAll();
                objects->set_items(std::make_shared<widgets::ListItems>());
                objects->set_enabled(true);
                // Clears the old choice, which belonged to the previous class, before the new list
                // is filled in.
                objects->set_selectedIndex(-1);
                fillObjects(any, chosen, objects, -1);
            }),
            false, 0, true);
    }
    return picker;
}

void Pickers::fillObjects(bool any, const Picker& classes, const Picker& objects, int32_t entityId) {
    // With no class chosen the id is 0, so only objects whose class id is 0 would pass the filter
    // below.
    auto classId = selectedClassId(classes).value_or(0);
    auto items = objects->get_items();
    if (!items) items = std::make_shared<widgets::ListItems>();
    std::optional<widgets::ListValue> selected;
    if (any) {
        items->push_back(item(ANY_OBJECT, 0));
        if (entityId == 0) selected = items->back();
    }
    auto list = levelObjects();
    // Names that differ only in case, such as "Box" and "box", compare equal, and the stable sort
    // keeps them in levelObjects order, game layer first.
    std::stable_sort(list.begin(), list.end(),
                     [](const EntityPtr& a, const EntityPtr& b) { return lowered(a->name) < lowered(b->name); });
    for (const auto& e : list) {
        if (!e->entityClass || e->entityClass->get_id() != classId) continue;
        items->push_back(item(e->name.empty() ? std::string("no name") : e->name, e->get_id()));
        // Selection needs a positive id, so the -1 passed after a class change matches no object.
        if (e->get_id() == entityId && entityId > 0) selected = items->back();
    }
    objects->set_items(items);
    objects->updateSize();
    if (selected) {
        objects->set_selectedItem(*selected);
        objects->set_enabled(true);
        return;
    }
    // Also reached after a class change. With `any` the first item, "Any Object", is then
    // selected; otherwise nothing is.
    LOG("Error - object not found:", entityId);
    if (any) {
        objects->set_selectedItem(items->front());
        objects->set_enabled(true);
    } else {
        LOG("Error - no object found, and ANY not available!");
    }
}

std::optional<int32_t> Pickers::selectedObjectId(const Picker& picker) {
    return picker ? idOf(picker->get_selectedItem()) : std::nullopt;
}

}  // namespace ui::nodeproperties
