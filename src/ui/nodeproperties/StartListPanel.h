#pragma once
// What the Number List and Text List panels share: the node's start list in a
// list widget, a value to add right after the selection ("Add"), and "Remove
// Selected Item". Each edit goes into the node's own start list at once
// (without touching its status); commit gives the node a fresh list with the
// same items and refreshes its status.

#include <memory>
#include <string>

#include "ui/nodeproperties/NodePanel.h"

namespace widgets {
class List;
class PushButton;
}  // namespace widgets

namespace ui::nodeproperties {

template <class Kind>
class StartListPanel : public NodePanel<Kind> {
public:
    static constexpr int32_t INPUT_W = 220;

    // One of the two, by the kind's element type.
    std::shared_ptr<widgets::NumericStepper> numberValue;
    std::shared_ptr<widgets::InputText> textValue;
    std::shared_ptr<widgets::List> defaultList;
    std::shared_ptr<widgets::PushButton> addItem;
    std::shared_ptr<widgets::PushButton> removeItem;

    void populate() override;
    void commit() override;
    void pushItem();
    void remove();

protected:
    StartListPanel() = default;

private:
    static constexpr bool numeric();
    // The node's own start list, made to hold the widget's items.
    void writeThrough();
};

}  // namespace ui::nodeproperties
