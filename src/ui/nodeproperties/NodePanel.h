#pragma once
// A panel for one node kind: keeps the node typed as its kind in `node`, and
// makes a panel of class P in the order every panel follows (store the node,
// build the base, which runs populate, then set the help link).
//
//   class TimerProperties : public NodePanel<logic::triggers::Timer> { ... };
//   auto panel = TimerProperties::create(timer);

#include <memory>
#include <string>

#include "ui/nodeproperties/PropertyLayout.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"

namespace ui::nodeproperties {

template <class Kind>
class NodePanel : public PropertyLayout {
public:
    using NodeKind = Kind;
    std::shared_ptr<Kind> node;

protected:
    // The data-type list of a typed kind (Save, Cloud, bundle ports): the
    // kind's type shown (a type outside 1-4 is logged and nothing is shown).
    std::shared_ptr<widgets::ComboBox> addTypeList(Handler select, int32_t width) {
        auto list = this->addCombo("Number", this->dataTypeItems(), std::move(select), nullptr, width, 32);
        auto item = this->dataTypeItem(node->get_dataType());
        if (item) list->set_selectedItem(*item);
        else LOG("unknown storage type:", node->get_dataType());
        return list;
    }
    // A type picked in that list: the kind drops the links of its typed ports
    // when the type really changes, then takes it.
    void retype(const widgets::ComboBox& list) {
        int32_t index = list.get_selectedIndex();
        LOG("update storage type:", index);
        auto t = this->dataTypeAt(index);
        if (!t) return;
        node->invalidateLinks(*t);
        node->set_dataType(*t);
    }

    // Selects the entry `text` of a combo filled with `entries`; a text that is
    // no entry (a record saved with another word) selects nothing, so the combo
    // shows its default label rather than the stray word.
    template <class Entries>
    static void selectEntry(widgets::ComboBox& combo, const Entries& entries, const std::string& text) {
        for (const auto& entry : entries)
            if (text == entry) {
                combo.set_selectedItem(std::string(entry));
                return;
            }
    }

    template <class P>
    static std::shared_ptr<P> make(const std::shared_ptr<Kind>& node, const std::string& link) {
        std::shared_ptr<P> panel(new P());
        panel->node = node;
        panel->build(node);
        panel->helpLink = link;
        return panel;
    }
};

}  // namespace ui::nodeproperties
