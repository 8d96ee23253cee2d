#pragma once
// Settings of a Global node: which game-wide variable it reads and writes.
// The list shows the name of every variable, then "Add New Name", which opens
// a "New Name" pop-up on the overlay asking for a name and a value type.
//
// Entries carry their full tag (name + ":" + type word), so two variables of
// the same name and different types are two entries that each bind the node
// to their own variable. A name typed into the pop-up has every ":" replaced
// by "."; an empty name, or "Add New Name", creates nothing.

#include <memory>
#include <optional>
#include <string>

#include "logic/logic/Global.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui {
class PopUp;
}

namespace ui::nodeproperties {

class GlobalProperties : public NodePanel<logic::logic::Global> {
public:
    static constexpr const char* NEW_LABEL = "Add New Name";

    static std::shared_ptr<GlobalProperties> create(const std::shared_ptr<logic::logic::Global>& node);

    std::shared_ptr<widgets::ComboBox> tagText;
    std::shared_ptr<widgets::InputText> newName;
    std::shared_ptr<PopUp> newNameWindow;
    std::shared_ptr<widgets::ComboBox> type;

    void populate() override;
    // Re-applies the chosen variable; after a cancelled "Add New Name" a node
    // without tag gets the empty tag.
    void commit() override;
    // Closes an open "New Name" pop-up.
    void cleanup() override;

    void tagSelectHandler();
    void showNewNameWindow();
    void addNameHandler();
    // The full tag of the chosen entry; none for "Add New Name" or nothing chosen.
    std::optional<std::string> selectedTag() const;

    std::string className() const override { return "GlobalProperties"; }

private:
    friend class NodePanel<logic::logic::Global>;
    GlobalProperties() = default;
};

}  // namespace ui::nodeproperties
