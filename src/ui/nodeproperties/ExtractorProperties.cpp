#include "ui/nodeproperties/ExtractorProperties.h"

#include <algorithm>
#include <vector>

#include "core/EntityClass.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/properties/CustomProperty.h"
#include "model/BehaviorComponent.h"
#include "ui/nodeproperties/Pickers.h"
#include "widgets/ComboBox.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<ExtractorProperties> ExtractorProperties::create(
    const std::shared_ptr<logic::properties::Extractor>& node) {
    return make<ExtractorProperties>(node, "Extractor");
}

namespace {
std::shared_ptr<core::EntityClass> chosenClass(const std::shared_ptr<widgets::ComboBox>& picker) {
    auto id = Pickers::selectedClassId(picker);
    auto library = game::World::get_instance()->library;
    return id && *id > 0 && library ? library->byId(*id) : nullptr;
}
}  // namespace

void ExtractorProperties::populate() {
    auto target = on(&ExtractorProperties::targetTypeSelected);
    currentObject = addRadio("From This Object", node->targetId < 1, target);
    selectObject = addRadio("From Other Object", node->targetId > 0, target);
    entityClassPicker = Pickers::classPicker(vBox, node->targetId, -1, "Select Type", true);
    entityPicker = Pickers::objectPicker(false, entityClassPicker, node->targetId);
    for (const auto& picker : {entityClassPicker, entityPicker}) {
        picker->set_enabled(selectObject->get_selected());
        picker->setSize(180, 32);
    }
    listen(entityClassPicker, "entityClassSelected", on(&ExtractorProperties::entityClassSelected));
    listen(entityPicker, "entitySelected", on(&ExtractorProperties::entitySelected));
    propPicker = addCombo("Extract Property", {}, nullptr, nullptr, 180, 32);
    listen(propPicker, "propSelected", on(&ExtractorProperties::propSelected));
    auto cls = node->targetId != 0 ? chosenClass(entityClassPicker) : nullptr;
    populateProps(cls ? cls : node->entityClass.lock());
}

void ExtractorProperties::listen(const std::shared_ptr<widgets::ComboBox>& picker, const std::string& key,
                                 Handler handler) {
    picker->addEventListener("select", display::Listener(picker, key, std::move(handler)), false, 0, true);
}

void ExtractorProperties::populateProps(const std::shared_ptr<core::EntityClass>& cls) {
    propPicker->removeAll();
    for (const char* name : logic::properties::Extractor::availableProps) {
        propPicker->addItem(name);
        if (node->get_prop() == name) propPicker->set_selectedItem(std::string(name));
    }
    addPropsForClass(cls);
}

void ExtractorProperties::addPropsForClass(const std::shared_ptr<core::EntityClass>& start) {
    std::vector<std::shared_ptr<core::EntityClass>> seen;
    for (auto cls = start; cls && std::find(seen.begin(), seen.end(), cls) == seen.end(); cls = cls->parent.lock()) {
        seen.push_back(cls);
        if (!cls->behaviorComponent) continue;
        for (const auto& tag : cls->behaviorComponent->customProps) {
            auto name = logic::properties::CustomProperty::parseTuple(tag).name.value_or("");
            propPicker->addItem(name);
            if (node->get_prop() == name) propPicker->set_selectedItem(name);
        }
    }
}

void ExtractorProperties::resetPropSelection() {
    if (propPicker->get_selectedIndex() > logic::properties::Extractor::MAX_PROPS) propPicker->set_selectedIndex(0);
}

void ExtractorProperties::targetTypeSelected() {
    if (currentObject->get_selected()) {
        entityClassPicker->set_selectedIndex(-1);
        entityPicker->set_selectedIndex(-1);
        entityClassPicker->set_enabled(false);
        entityPicker->set_enabled(false);
        node->targetId = 0;
        node->set_prop(std::string(logic::properties::Extractor::availableProps[0]));
        populateProps(node->entityClass.lock());
    } else {
        entityClassPicker->set_enabled(true);
        entityPicker->set_enabled(true);
        if (auto id = Pickers::selectedObjectId(entityPicker)) node->targetId = *id;
        node->updateStatus();
    }
    resetPropSelection();
    node->updateStatus();
}

void ExtractorProperties::entityClassSelected() {
    if (auto cls = chosenClass(entityClassPicker)) populateProps(cls);
    resetPropSelection();
}

void ExtractorProperties::entitySelected() {
    if (auto id = Pickers::selectedObjectId(entityPicker); id && selectObject->get_selected()) node->targetId = *id;
    node->updateStatus();
}

void ExtractorProperties::propSelected() {
    std::string chosen = shownItem(*propPicker);
    if (chosen.empty()) return;
    node->set_prop(chosen);
    node->updateStatus();
}

void ExtractorProperties::commit() {
    for (const auto& picker : {entityPicker, entityClassPicker, propPicker}) picker->removeList();
    propPicker->removeEventListener("select", display::Listener(propPicker, "propSelected", nullptr));
    entityPicker->removeEventListener("select", display::Listener(entityPicker, "entitySelected", nullptr));
    entityClassPicker->removeEventListener("select",
                                           display::Listener(entityClassPicker, "entityClassSelected", nullptr));
}

}  // namespace ui::nodeproperties
