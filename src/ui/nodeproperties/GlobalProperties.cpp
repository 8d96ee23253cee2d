#include "ui/nodeproperties/GlobalProperties.h"

#include <algorithm>
#include <vector>

#include "app/Builder.h"
#include "app/Main.h"
#include "display/Sprite.h"
#include "ui/CustomButton.h"
#include "ui/PopUp.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/ListValue.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

using logic::logic::Global;

namespace {
widgets::ListValue tagItem(const std::string& name, const std::string& tag) {
    return widgets::listRecord({{"label", widgets::ListValue(name)}, {"tag", widgets::ListValue(tag)}});
}
}  // namespace

std::shared_ptr<GlobalProperties> GlobalProperties::create(const std::shared_ptr<Global>& node) {
    return make<GlobalProperties>(node, "Global");
}

void GlobalProperties::populate() {
    std::vector<std::string> tags;
    Global::allTags(tags);
    addLabel("Name:");
    tagText = addCombo("Global Name", {}, on(&GlobalProperties::tagSelectHandler), nullptr, 200, 32);
    for (const auto& tag : tags) {
        auto tuple = Global::parseTuple(tag);
        LOG("[+] add tag:", tag, " name:", tuple.name, " type:", tuple.type);
        auto item = tagItem(tuple.name, tag);
        tagText->addItem(item);
        if (node->get_tag() && *node->get_tag() == tag) tagText->set_selectedItem(item);
    }
    tagText->addItem(NEW_LABEL);
}

std::optional<std::string> GlobalProperties::selectedTag() const {
    auto item = tagText ? tagText->get_selectedItem() : widgets::ListValue();
    auto record = item.record();
    const auto* tag = record ? record->find("tag") : nullptr;
    if (!tag) return std::nullopt;
    return tag->text();
}

void GlobalProperties::tagSelectHandler() {
    if (!tagText || tagText->get_selectedItem().isNone()) return;
    if (shownItem(*tagText) == NEW_LABEL) {
        showNewNameWindow();
        return;
    }
    auto tag = selectedTag();
    std::vector<std::string> known;
    Global::allTags(known);
    if (!tag || std::find(known.begin(), known.end(), *tag) == known.end()) {
        LOG("Error! unable to find typre for tag:", shownItem(*tagText));
        return;
    }
    LOG("Selected tuple:", *tag);
    node->invalidateLinks(Global::parseTuple(*tag).type);
    node->set_tag(*tag);
}

void GlobalProperties::showNewNameWindow() {
    if (!Main::overlay) return;
    newNameWindow = PopUp::create(Main::overlay, 0, 0, "New Name");
    newNameWindow->setSize(294, 280);
    newNameWindow->move(Builder::WIDTH * 0.5 - 294 * 0.5, Builder::HEIGHT * 0.5 - 280 * 0.5);
    auto box = widgets::VBox::create(newNameWindow, 32, 32);
    box->set_spacing(16);
    widgets::Label::create(box, 0, 0, "Name");
    newName = widgets::InputText::create(box, 0, 0, "Global Value 1");
    newName->setSize(230, 32);
    widgets::Label::create(box, 0, 0, "Type:");
    auto items = std::make_shared<widgets::ListItems>();
    for (const auto& t : dataTypeItems()) items->push_back(widgets::ListValue(t));
    type = widgets::ComboBox::create(box, 0, 0, "Number", items, 230, 32);
    auto buttons = widgets::HBox::create(box, 0, 0);
    buttons->set_spacing(10);
    std::weak_ptr<PopUp> weakWindow = newNameWindow;
    CustomButton::create(
        buttons, 0, 0, "Cancel",
        [weakWindow](display::Event&) {
            if (auto w = weakWindow.lock()) w->close();
        },
        110, 32, widgets::Style::medSlices);
    std::weak_ptr<GlobalProperties> weak = selfAs<GlobalProperties>();
    CustomButton::create(
        buttons, 0, 0, "OK",
        [weak, weakWindow](display::Event&) {
            auto p = weak.lock();
            if (p) p->addNameHandler();
            if (auto w = weakWindow.lock()) w->close();
            if (p && p->newNameWindow == weakWindow.lock()) p->newNameWindow.reset();
        },
        110, 32);
}

void GlobalProperties::addNameHandler() {
    std::string name = newName ? newName->get_text() : std::string();
    std::replace(name.begin(), name.end(), ':', '.');
    if (name == NEW_LABEL || name.empty()) return;
    std::string word = type ? shownItem(*type) : std::string();
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    std::string tag = name + ":" + (word.empty() ? std::string("Number") : word);
    LOG("Add new global:", tag);
    node->set_tag(tag);
    auto item = tagItem(name, tag);
    tagText->addItemAt(item, 0);
    tagText->set_selectedItem(item);
}

void GlobalProperties::commit() {
    LOG("**** Commit global ****");
    std::string text = shownItem(*tagText);
    LOG("newTag:", text, " node tag:", node->get_tag().value_or("null"));
    if (text == NEW_LABEL) {
        if (!node->get_tag() || node->get_tag()->empty()) {
            LOG("(new label) set tag to blank");
            node->set_tag(std::string());
        } else {
            LOG("(new label) leave alone");
        }
        return;
    }
    auto tag = selectedTag();
    std::vector<std::string> known;
    Global::allTags(known);
    if (!tag || std::find(known.begin(), known.end(), *tag) == known.end()) {
        LOG("Error! unable to find type for tag:", text.empty() ? std::string("null") : text);
        return;
    }
    LOG("Selected tuple:", *tag);
    // Binding again to the tag it already has would only log a double registration.
    if (node->get_tag() != tag) node->set_tag(*tag);
}

void GlobalProperties::cleanup() {
    if (newNameWindow) newNameWindow->close();
}

}  // namespace ui::nodeproperties
