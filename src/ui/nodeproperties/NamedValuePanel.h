#pragma once
// What the Global and Object Value panels share: a list of the value names
// known (the game-wide variables, or the value tags of the node's class and
// its ancestors), then "Add New Name", which opens a "New Name" pop-up on the
// overlay asking for a name and a value type.
//
// Entries carry their full tag (name + ":" + type word), so two values of the
// same name and different types are two entries that each bind the node to
// their own value. A name typed into the pop-up has every ":" replaced by
// "."; "Add New Name" creates nothing, an empty name a value without a name.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/nodeproperties/NodePanel.h"

namespace ui {
class PopUp;
}

namespace ui::nodeproperties {

template <class Kind>
class NamedValuePanel : public NodePanel<Kind> {
public:
    static constexpr const char* NEW_LABEL = "Add New Name";

    std::shared_ptr<widgets::ComboBox> tagText;
    std::shared_ptr<widgets::InputText> newName;
    std::shared_ptr<PopUp> newNameWindow;
    std::shared_ptr<widgets::ComboBox> type;

    void populate() override;
    // Re-applies the chosen value; after a cancelled "Add New Name" a Global
    // node without tag gets the empty tag (an Object Value node is left).
    void commit() override;
    // Closes an open "New Name" pop-up.
    void cleanup() override;

    void tagSelectHandler();
    void showNewNameWindow();
    void addNameHandler();
    // The full tag of the chosen entry; none for "Add New Name" or nothing chosen.
    std::optional<std::string> selectedTag() const;

protected:
    NamedValuePanel() = default;

private:
    // The tags the list offers, in order.
    std::vector<std::string> knownTags() const;
    bool known(const std::string& tag) const;
};

}  // namespace ui::nodeproperties
