// The pickers of util::UI: they read the current level and the class library,
// so they build with the program's shell rather than the application library.

#include <algorithm>
#include <cctype>
#include <optional>

#include "app/UI.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"

namespace util {

namespace {

using EntityPtr = std::shared_ptr<core::Entity>;

// The current level's objects, game layer first, then the interface layer.
std::vector<EntityPtr> pickableObjects() {
    std::vector<EntityPtr> out;
    auto level = game::World::get_instance()->currentLevel;
    // With no level loaded the list is empty, so the pickers are still built, just without
    // objects.
    if (!level) return out;
    for (const auto* map : {&level->entities, &level->uiEntities})
        for (const auto& [key, e] : *map)
            if (e) out.push_back(e);
    return out;
}

std::string lowerText(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 127. Bytes are folded one at a time, so this suits sorting names,
    // not full Unicode case rules.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// No picker and no selection both give an empty string, which the extract methods turn into id 0.
std::string selectedText(const UI::Picker& picker) {
    if (!picker) return {};
    auto item = picker->get_selectedItem();
    return item.isNone() ? std::string() : item.toText();
}

}  // namespace

// A negative entityClassId means the class is taken from the object entityId: with entityId 7 of
// class 3 and entityClassId -1, class 3 is preselected. If no listed class has the id, no
// selection is made here.
UI::Picker UI::buildEntityClassPicker(const Parent& parent, int32_t entityId, int32_t entityClassId,
                                      const std::string& label, bool levelOnly) {
    if (entityClassId < 0)
        for (const auto& e : pickableObjects())
            if (e->get_id() == entityId && e->entityClass) entityClassId = e->entityClass->get_id();
    // The items go in as the box's own array, so they read back before the
    // drop-down list is first opened.
    auto items = std::make_shared<widgets::ListItems>();
    // The label also acts as a switch: only this exact text adds an entry that stands for no
    // particular class.
    if (label == "Any Type") items->push_back(widgets::ListValue("Any Type"));
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    if (levelOnly) {
        // Each class is listed once, in the order in which its first object turns up.
        for (const auto& e : pickableObjects())
            if (e->entityClass && std::find(classes.begin(), classes.end(), e->entityClass) == classes.end())
                classes.push_back(e->entityClass);
    } else if (auto library = game::World::get_instance()->library) {
        classes = library->get_allFG();
        auto ui = library->get_allUI();
        classes.insert(classes.end(), ui.begin(), ui.end());
    }
    std::optional<std::string> selected;
    for (const auto& cls : classes) {
        std::string name = cls->get_name().value_or("");
        items->push_back(widgets::ListValue(name));
        if (cls->get_id() == entityClassId) selected = name;
    }
    auto picker = widgets::ComboBox::create(parent, 0, 0, label, items);
    if (selected) picker->set_selectedItem(widgets::ListValue(*selected));
    return picker;
}

// The box holds only names, so the id is found again through the library. The result is 0 when
// nothing is selected, no library is loaded or the name is unknown.
int32_t UI::extractSelectedClassId(const Picker& classPicker) {
    std::string name = selectedText(classPicker);
    if (name.empty()) return 0;
    auto library = game::World::get_instance()->library;
    auto cls = library ? library->byName(name) : nullptr;
    return cls ? cls->get_id() : 0;
}

// The object picker takes the class picker's parent, or none without a class picker. It is filled
// once here for entityId and again each time the class picker reports "select".
UI::Picker UI::buildEntityPicker(bool any, const Picker& classPicker, int32_t entityId) {
    Parent parent = classPicker ? classPicker->get_parent() : nullptr;
    auto picker = widgets::ComboBox::create(parent, 0, 0, any ? ANY : std::string("Select Object"),
                                            std::make_shared<widgets::ListItems>());
    // Has to come before the filling, which can enable the picker but never disables it: when no
    // object matches and any is false, it stays disabled.
    picker->set_enabled(false);
    populateEntityPicker(any, classPicker, picker, entityId);
    if (classPicker) {
        std::weak_ptr<widgets::ComboBox> weakPicker = picker, weakClasses = classPicker;
        // A weak listener owned by the object picker: neither picker keeps
        // the other alive.
        classPicker->addEventListener(
            "select", display::Listener(picker, "populateEntityPicker", [weakPicker, weakClasses, any](display::Event&) {
                auto objects = weakPicker.lock();
                auto classes = weakClasses.lock();
                if (!objects || !classes) return;
                objects->removeAll();
                // A fresh list is needed because populateEntityPicker appends to the list the box
                // holds; otherwise the objects of the previous class would remain.
                objects->set_items(std::make_shared<widgets::ListItems>());
                objects->set_enabled(true);
                objects->set_selectedIndex(-1);
                // The old object isn't carried over to the new class. Unless an object has id -1,
                // the search fails: ANY is then selected if offered, else nothing is, and the
                // picker stays enabled for a choice.
                populateEntityPicker(any, classes, objects, -1);
            }),
            false, 0, true);
    }
    return picker;
}

// Appends the objects of the class selected in classPicker, sorted by name, and selects the one
// with entityId. With any set, id 0 stands for the ANY entry, which is placed ahead of the sorted
// objects.
void UI::populateEntityPicker(bool any, const Picker& classPicker, const Picker& entityPicker, int32_t entityId) {
    if (!entityPicker) return;
    int32_t classId = extractSelectedClassId(classPicker);
    bool found = false;
    auto items = entityPicker->get_items();
    if (!items) items = std::make_shared<widgets::ListItems>();
    std::optional<std::string> selected;
    if (any) {
        items->push_back(widgets::ListValue(ANY));
        if (entityId == 0) {
            selected = ANY;
            found = true;
        }
    }
    auto objects = pickableObjects();
    // Case is ignored, and the stable sort keeps "Door" and "door" in level order, so the list
    // doesn't shuffle between fillings.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const EntityPtr& a, const EntityPtr& b) { return lowerText(a->name) < lowerText(b->name); });
    for (const auto& e : objects) {
        // Objects without a class are left out whatever is selected, even when classId is 0.
        if (!e->entityClass || e->entityClass->get_id() != classId) continue;
        items->push_back(widgets::ListValue(e->name.empty() ? std::string("no name") : e->name));
        if (e->get_id() == entityId) {
            selected = e->name;
            found = true;
        }
    }
    entityPicker->set_items(items);
    entityPicker->updateSize();
    if (found) {
        entityPicker->set_selectedItem(widgets::ListValue(*selected));
        entityPicker->set_enabled(true);
        return;
    }
    LOG("Error - object not found:", entityId);
    if (any) {
        entityPicker->set_selectedItem(widgets::ListValue(ANY));
        entityPicker->set_enabled(true);
    } else {
        // The enabled state stays as the caller left it: off on the first filling, on after a
        // class change.
        LOG("Error - no object found, and ANY not available!");
    }
}

// Finds the object by its shown name, since the items carry no id. An entityClassId below 1
// accepts any class. With two objects named "Door" of classes 4 and 5, asking for class 5 logs the
// first and returns the second's id; asking for 0 returns the first's.
int32_t UI::extractSelectedEntityId(const Picker& entityPicker, int32_t entityClassId) {
    std::string name = selectedText(entityPicker);
    if (name.empty()) return 0;
    for (const auto& e : pickableObjects()) {
        if (e->name != name) continue;
        if (entityClassId < 1 || (e->entityClass && e->entityClass->get_id() == entityClassId)) return e->get_id();
        LOG("Names match, but classes DON'T! ...");
    }
    return 0;
}

UI::Picker UI::buildFontPicker(const Parent& parent, const std::optional<std::string>& fontName) {
    auto items = std::make_shared<widgets::ListItems>();
    for (const auto& name : fontPickerItems()) items->push_back(widgets::ListValue(name));
    auto picker = widgets::ComboBox::create(parent, 0, 0, "Select Font", items);
    // The name isn't checked against the list here; without one, the selection is left as the box
    // was created.
    if (fontName) picker->set_selectedItem(widgets::ListValue(*fontName));
    return picker;
}

}  // namespace util
