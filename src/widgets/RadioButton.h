#pragma once
// A circle with a label to its right; a click selects it and deselects every
// other radio button of its group: the registered buttons with the same
// (case-sensitive) group name, across all windows. The registry holds buttons
// weakly and drops those that are gone, so a closed window's buttons leave
// their group. The widget's click listener runs at priority 1, before owners'.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Component.h"

namespace display {
class Event;
class MouseEvent;
class Sprite;
}  // namespace display

namespace widgets {

class Label;

class RadioButton : public Component {
public:
    using Handler = std::function<void(display::Event&)>;
    static constexpr int32_t SIZE = 10;

    static std::shared_ptr<RadioButton> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                               const std::string& label = "", bool checked = false,
                                               Handler clickHandler = nullptr);

    bool get_selected() const { return _selected; }
    // Selecting deselects the rest of the group.
    bool set_selected(bool v);
    const std::string& get_label() const { return _labelText; }
    const std::string& set_label(const std::string& v);
    const std::string& get_groupName() const { return _groupName; }
    // Stores the name only (nothing is deselected).
    const std::string& set_groupName(const std::string& v) { return _groupName = v; }
    const std::shared_ptr<Label>& get_labelWidget() const { return _label; }

    void init() override;
    void addChildren() override;
    void draw() override;

    static void addButton(const std::shared_ptr<RadioButton>& button);
    // Deselects every other live button of the given button's group.
    static void clear(const RadioButton& button);
    // Live registered buttons.
    static size_t registeredCount();

    std::string className() const override { return "RadioButton"; }

protected:
    RadioButton(const std::string& label, bool checked);
    void onClick(display::MouseEvent& e);

    std::shared_ptr<display::Sprite> _back;
    std::shared_ptr<display::Sprite> _button;
    bool _selected = false;
    std::shared_ptr<Label> _label;
    std::string _labelText;
    std::string _groupName = "defaultRadioGroup";
    std::shared_ptr<display::Sprite> _clickableArea;

    static inline std::vector<std::weak_ptr<RadioButton>> buttons;
};

}  // namespace widgets
