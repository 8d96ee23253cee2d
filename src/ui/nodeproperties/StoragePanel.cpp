/*
 * Fills the panel from the node, hands a picked type to retype at once and holds the typed key
 * back until commit.
 */
#include "ui/nodeproperties/StoragePanel.h"

#include "logic/logic/CloudStorage.h"
#include "logic/logic/Storage.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"

namespace ui::nodeproperties {

// Wrapping the result in an optional lets one body serve a getter that returns a plain string or
// an optional one.
template <class Kind>
std::optional<std::string> StoragePanel<Kind>::storedKey() const {
    return std::optional<std::string>(this->node->get_storageKey());
}

template <class Kind>
void StoragePanel<Kind>::populate() {
    this->addLabel("Name:");
    nameText = this->addInput(storedKey().value_or(""), nullptr, nullptr, 190, 32);
    this->addLabel("Type:");
    type = this->addTypeList(this->on(&StoragePanel::update), 190);
}

template <class Kind>
void StoragePanel<Kind>::update() { this->retype(*type); }

// A node that had a key and whose field was cleared gets the empty string, not the state of having
// no key.
template <class Kind>
void StoragePanel<Kind>::commit() {
    const std::string& text = nameText->get_text();
    if (!storedKey() && text.empty()) return;
    this->node->set_storageKey(text);
}

// The template bodies are in this source file, so each Kind in use needs its line here or linking
// fails.
template class StoragePanel<logic::logic::Storage>;
template class StoragePanel<logic::logic::CloudStorage>;

}  // namespace ui::nodeproperties
