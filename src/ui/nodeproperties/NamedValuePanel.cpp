/*
 * Binds a node to a named value, for globals and for custom properties alike, through one
 * template. populate lists the known tags, tagSelectHandler binds the node to a picked one, and
 * the last entry opens a pop-up whose OK button builds a new tag in addNameHandler. commit settles
 * whatever the list shows at the end. The node's tag is the state they all work on, and a picked
 * tag is checked against knownTags before it is bound.
 */
#include "ui/nodeproperties/NamedValuePanel.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "core/EntityClass.h"
#include "logic/logic/Global.h"
#include "logic/properties/CustomProperty.h"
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

namespace {
// The label is what the list shows and the tag is what identifies the value, so entries with equal
// labels stay distinguishable.
widgets::ListValue tagItem(const std::string& name, const std::string& tag) {
    return widgets::listRecord({{"label", widgets::ListValue(name)}, {"tag", widgets::ListValue(tag)}});
}

// The name part of a tag, which one kind keeps optional.
std::string nameOf(const std::string& name) { return name; }
// With this overload populate can treat both kinds alike; a missing name is listed as empty text.
std::string nameOf(const std::optional<std::string>& name) { return name.value_or(""); }

// What differs between the two kinds.
template <class Kind>
struct NamedValueTexts;
template <>
struct NamedValueTexts<logic::logic::Global> {
    static constexpr const char* EMPTY_LABEL = "Global Name";
    static constexpr const char* NEW_NAME = "Global Value 1";
    static constexpr const char* ADD_LOG = "Add new global:";
    static constexpr const char* COMMIT_LOG = "**** Commit global ****";
    static constexpr const char* SELECT_MISSING_LOG = "Error! unable to find typre for tag:";
    // Read by commit: decides whether a node without a tag gets the empty tag when the list still
    // shows "Add New Name".
    static constexpr bool BLANK_ON_CANCEL = true;
};
template <>
struct NamedValueTexts<logic::properties::CustomProperty> {
    static constexpr const char* EMPTY_LABEL = "Select Name";
    static constexpr const char* NEW_NAME = "Object Value 1";
    static constexpr const char* ADD_LOG = "Add new custom prop:";
    static constexpr const char* COMMIT_LOG = "**** Commit Custom Prop ****";
    static constexpr const char* SELECT_MISSING_LOG = "Error! unable to find type for tag:";
    static constexpr bool BLANK_ON_CANCEL = false;
};
}  // namespace

template <class Kind>
std::vector<std::string> NamedValuePanel<Kind>::knownTags() const {
    std::vector<std::string> tags;
    if constexpr (std::is_same_v<Kind, logic::logic::Global>) {
        logic::logic::Global::allTags(tags);
    } else {
        // The class is held weakly. Once it is gone the result is empty, so known rejects every
        // tag and neither selection nor commit binds one.
        if (auto cls = this->node->entityClass.lock()) Kind::allTags(cls, tags);
    }
    return tags;
}

template <class Kind>
bool NamedValuePanel<Kind>::known(const std::string& tag) const {
    // Collects the tags afresh on each call, so values added since populate ran are recognised
    // too.
    auto tags = knownTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

template <class Kind>
void NamedValuePanel<Kind>::populate() {
    using Texts = NamedValueTexts<Kind>;
    auto tags = knownTags();
    this->addLabel("Name:");
    tagText = this->addCombo(Texts::EMPTY_LABEL, {}, this->on(&NamedValuePanel::tagSelectHandler), nullptr, 200, 32);
    auto& node = this->node;
    for (const auto& tag : tags) {
        auto tuple = Kind::parseTuple(tag);
        std::string name = nameOf(tuple.name);
        LOG("[+] add tag:", tag, " name:", name, " type:", tuple.type);
        auto item = tagItem(name, tag);
        tagText->addItem(item);
        // Compares full tags rather than names, so the entry with the right type is selected when
        // two share a name.
        if (node->get_tag() && *node->get_tag() == tag) tagText->set_selectedItem(item);
    }
    // Added as plain text without a tag field, which is why selectedTag returns nothing for it.
    tagText->addItem(NEW_LABEL);
}

template <class Kind>
std::optional<std::string> NamedValuePanel<Kind>::selectedTag() const {
    auto item = tagText ? tagText->get_selectedItem() : widgets::ListValue();
    auto record = item.record();
    const auto* tag = record ? record->find("tag") : nullptr;
    if (!tag) return std::nullopt;
    return tag->text();
}

template <class Kind>
void NamedValuePanel<Kind>::tagSelectHandler() {
    // Covers calls made before the list is stored in tagText or while nothing is selected.
    if (!tagText || tagText->get_selectedItem().isNone()) return;
    if (this->shownItem(*tagText) == NEW_LABEL) {
        showNewNameWindow();
        return;
    }
    auto tag = selectedTag();
    if (!tag || !known(*tag)) {
        LOG(NamedValueTexts<Kind>::SELECT_MISSING_LOG, this->shownItem(*tagText));
        return;
    }
    LOG("Selected tuple:", *tag);
    // Links are checked against the new type before the node takes the new tag, the same order as
    // retype in NodePanel.
    this->node->invalidateLinks(Kind::parseTuple(*tag).type);
    this->node->set_tag(*tag);
}

template <class Kind>
void NamedValuePanel<Kind>::showNewNameWindow() {
    // The pop-up needs the overlay as its parent; without one the request is dropped.
    if (!MainState::overlay) return;
    newNameWindow = PopUp::create(MainState::overlay, 0, 0, "New Name");
    newNameWindow->setSize(294, 280);
    // Centres the window by subtracting half its size: a builder width of 1000 would give x = 500
    // - 147 = 353. The numbers must match setSize above.
    newNameWindow->move(BuilderState::WIDTH * 0.5 - 294 * 0.5, BuilderState::HEIGHT * 0.5 - 280 * 0.5);
    auto box = widgets::VBox::create(newNameWindow, 32, 32);
    box->set_spacing(16);
    widgets::Label::create(box, 0, 0, "Name");
    newName = widgets::InputText::create(box, 0, 0, NamedValueTexts<Kind>::NEW_NAME);
    newName->setSize(230, 32);
    widgets::Label::create(box, 0, 0, "Type:");
    auto items = std::make_shared<widgets::ListItems>();
    for (const auto& t : this->dataTypeItems()) items->push_back(widgets::ListValue(t));
    type = widgets::ComboBox::create(box, 0, 0, "Number", items, 230, 32);
    auto buttons = widgets::HBox::create(box, 0, 0);
    buttons->set_spacing(10);
    // The buttons sit inside the window, so a strong pointer in their handlers would make the
    // window keep itself alive.
    std::weak_ptr<PopUp> weakWindow = newNameWindow;
    CustomButton::create(
        buttons, 0, 0, "Cancel",
        [weakWindow](display::Event&) {
            if (auto w = weakWindow.lock()) w->close();
        },
        110, 32, widgets::Style::medSlices);
    std::weak_ptr<NamedValuePanel> weak = this->template selfAs<NamedValuePanel>();
    CustomButton::create(
        buttons, 0, 0, "OK",
        [weak, weakWindow](display::Event&) {
            auto p = weak.lock();
            if (p) p->addNameHandler();
            if (auto w = weakWindow.lock()) w->close();
            // Forgets the window only if it is still the current one, so a pop-up opened in the
            // meantime keeps its pointer.
            if (p && p->newNameWindow == weakWindow.lock()) p->newNameWindow.reset();
        },
        110, 32);
}

template <class Kind>
void NamedValuePanel<Kind>::addNameHandler() {
    std::string name = newName ? newName->get_text() : std::string();
    // The colon separates name and type in a tag, so it may not occur in the name: "a:b" with type
    // Number becomes "a.b:Number".
    std::replace(name.begin(), name.end(), ':', '.');
    // An empty name is a name: the value is ":" + the type word, listed empty.
    if (name == NEW_LABEL) return;
    std::string word = type ? this->shownItem(*type) : std::string();
    // Type words carry no spaces in a tag, so a label of two words is joined into one; an empty
    // word falls back to "Number".
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    std::string tag = name + ":" + (word.empty() ? std::string("Number") : word);
    LOG(NamedValueTexts<Kind>::ADD_LOG, tag);
    this->node->set_tag(tag);
    auto item = tagItem(name, tag);
    // Puts the new entry at the top, above those from populate, and then selects it.
    tagText->addItemAt(item, 0);
    tagText->set_selectedItem(item);
}

template <class Kind>
void NamedValuePanel<Kind>::commit() {
    auto& node = this->node;
    LOG(NamedValueTexts<Kind>::COMMIT_LOG);
    std::string text = this->shownItem(*tagText);
    LOG("newTag:", text, " node tag:", node->get_tag().value_or("null"));
    // The list can still show this entry when the pop-up was cancelled or the typed name was
    // refused. A node that already has a non-empty tag keeps it.
    if (text == NEW_LABEL) {
        if (!node->get_tag() || node->get_tag()->empty()) {
            if constexpr (NamedValueTexts<Kind>::BLANK_ON_CANCEL) {
                LOG("(new label) set tag to blank");
                node->set_tag(std::string());
            } else {
                LOG("(new label)  Don't set tag to blank");
            }
        } else {
            LOG("(new label) leave alone");
        }
        return;
    }
    auto tag = selectedTag();
    // An entry whose tag is no longer known is logged and leaves the node as it was.
    if (!tag || !known(*tag)) {
        LOG("Error! unable to find type for tag:", text.empty() ? std::string("null") : text);
        return;
    }
    LOG("Selected tuple:", *tag);
    // Binding again to the tag it already has would only log a double registration.
    if (node->get_tag() != tag) node->set_tag(*tag);
}

template <class Kind>
void NamedValuePanel<Kind>::cleanup() {
    if (newNameWindow) newNameWindow->close();
}

// The member bodies live in this source file, so each kind must be instantiated here for other
// sources to link. A further kind also needs its own NamedValueTexts.
template class NamedValuePanel<logic::logic::Global>;
template class NamedValuePanel<logic::properties::CustomProperty>;

}  // namespace ui::nodeproperties
