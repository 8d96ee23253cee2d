#pragma once
// What the Save and Cloud panels share: the key, written at commit as typed,
// and the value's data type, written at once when picked (the node drops the
// links of its typed ports only when the type really changes). A node without
// a key keeps having none when the field is left empty.

#include <memory>
#include <optional>
#include <string>

#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

template <class Kind>
class StoragePanel : public NodePanel<Kind> {
public:
    std::shared_ptr<widgets::InputText> nameText;
    std::shared_ptr<widgets::ComboBox> type;

    void populate() override;
    void commit() override;
    void update();

protected:
    StoragePanel() = default;

private:
    std::optional<std::string> storedKey() const;
};

}  // namespace ui::nodeproperties
