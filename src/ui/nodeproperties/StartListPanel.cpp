/*
 * Edits a node's start list of numbers or texts in a list widget, with one template for both
 * kinds. populate() copies the items into the widget, which then holds the working copy. Add and
 * Remove change that copy and call writeThrough() to refresh the node's existing list, while
 * commit() gives the node a new list.
 */
#include "ui/nodeproperties/StartListPanel.h"

#include <type_traits>

#include "display/TextField.h"
#include "logic/data/NumberList.h"
#include "logic/data/TextList.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/List.h"
#include "widgets/ListValue.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

namespace {
// An item that is not a double has to be a string; std::get throws for anything else.
widgets::ListValue toWidgetItem(const logic::ListItem& item) {
    if (const auto* n = std::get_if<double>(&item)) return widgets::ListValue(*n);
    return widgets::ListValue(std::get<std::string>(item));
}

// Converts to the list's own kind: in a number list an item that is not a number becomes 0, and in
// a text list it is turned into text.
logic::ListItem toNodeItem(const widgets::ListValue& value, bool numeric) {
    if (numeric) return value.isNumber() ? value.number() : 0.0;
    return value.isText() ? value.text() : value.toText();
}
}  // namespace

// Known at compile time, so `if constexpr` builds only the input control that fits the kind. Every
// kind other than NumberList is treated as text.
template <class Kind>
constexpr bool StartListPanel<Kind>::numeric() {
    return std::is_same_v<Kind, logic::data::NumberList>;
}

template <class Kind>
void StartListPanel<Kind>::populate() {
    this->addLabel("List:", 0, 0, nullptr, 0, 4);
    auto items = std::make_shared<widgets::ListItems>();
    // A node without a start list opens with an empty widget.
    if (const auto& start = this->node->get_startVal())
        for (const auto& item : *start) items->push_back(toWidgetItem(item));
    defaultList = widgets::List::create(this->vBox, 0, 0, items, INPUT_W);
    defaultList->setSize(INPUT_W, 200);
    defaultList->maxHeight = 200;
    defaultList->set_selectedIndex(0);
    defaultList->set_autoHideScrollBar(true);
    auto row = this->addRow();
    if constexpr (numeric()) {
        numberValue = this->addStepper(0, std::nullopt, std::nullopt, nullptr, row);
        numberValue->setSize(116, 32);
        numberValue->set_labelPrecision(4);
    } else {
        textValue = this->addInput("", nullptr, row, 116, 32);
        textValue->get_textField()->set_multiline(true);
    }
    addItem = widgets::PushButton::create(row, 0, 0, "Add", this->on(&StartListPanel::pushItem), 100, 32);
    removeItem = widgets::PushButton::create(this->vBox, 0, 0, "Remove Selected Item",
                                             this->on(&StartListPanel::remove), INPUT_W, 32);
}

// Refills the list object the node already has, so whoever shares that object sees the change.
// Without a start list it does nothing, and the items reach the node at commit().
template <class Kind>
void StartListPanel<Kind>::writeThrough() {
    auto start = this->node->get_startVal();
    if (!start) return;
    start->clear();
    for (const auto& item : *defaultList->get_items()) start->push_back(toNodeItem(item, numeric()));
}

template <class Kind>
void StartListPanel<Kind>::pushItem() {
    LOG("ADD ITEM");
    widgets::ListValue value;
    if constexpr (numeric()) value = widgets::ListValue(numberValue->get_value());
    else value = widgets::ListValue(textValue->get_text());
    // The new item goes right after the selected one: with index 2 selected it is inserted at 3.
    defaultList->addItemAt(value, defaultList->get_selectedIndex() + 1);
    defaultList->set_selectedItem(value);
    defaultList->scrollToSelection();
    // The input is reset only after its value has been copied into the list.
    if constexpr (numeric()) numberValue->set_value(0);
    else textValue->set_text("");
    writeThrough();
}

template <class Kind>
void StartListPanel<Kind>::remove() {
    defaultList->removeItemAt(defaultList->get_selectedIndex());
    writeThrough();
}

template <class Kind>
void StartListPanel<Kind>::commit() {
    // The new list is separate from the one writeThrough() edits, and it also gives a start list
    // to a node that had none.
    auto fresh = logic::newList();
    for (const auto& item : *defaultList->get_items()) fresh->push_back(toNodeItem(item, numeric()));
    this->node->set_startVal(fresh);
}

// The template's bodies are in this source file, so each kind in use elsewhere needs an
// instantiation here to link.
template class StartListPanel<logic::data::NumberList>;
template class StartListPanel<logic::data::TextList>;

}  // namespace ui::nodeproperties
