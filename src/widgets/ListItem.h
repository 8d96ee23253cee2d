#pragma once
// One row of a List: a background rectangle in its default, rollover or
// selected colour and a label at (8, 8) showing the row's item (see
// ListValue::displayText; a row whose item is none keeps its last text).
// The list owns its rows and refills them as it scrolls; a row holds no
// reference to its list. Every setter queues a redraw.
//
// Row kinds of one's own derive from ListItem and are handed to the list as
// a factory (List::set_listItemClass).

#include <cstdint>
#include <memory>

#include "widgets/Component.h"
#include "widgets/ListValue.h"

namespace display {
class MouseEvent;
}

namespace widgets {

class Label;

class ListItem : public Component {
public:
    static std::shared_ptr<ListItem> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                            const ListValue& data = {}, int32_t width = 0, int32_t height = 0);

    const ListValue& get_data() const { return _data; }
    const ListValue& set_data(const ListValue& v);
    bool get_selected() const { return _selected; }
    bool set_selected(bool v);
    int32_t get_defaultColor() const { return _defaultColor; }
    int32_t set_defaultColor(int32_t v);
    int32_t get_selectedColor() const { return _selectedColor; }
    int32_t set_selectedColor(int32_t v);
    int32_t get_rolloverColor() const { return _rolloverColor; }
    int32_t set_rolloverColor(int32_t v);
    bool isMouseOver() const { return _mouseOver; }
    const std::shared_ptr<Label>& get_label() const { return _label; }

    void addChildren() override;
    void init() override;
    void draw() override;

    // The pointer entered: listen for it leaving, show the rollover colour.
    void onMouseOver(display::MouseEvent& e);
    void onMouseOut(display::MouseEvent& e);

    std::string className() const override { return "ListItem"; }

protected:
    ListItem(const ListValue& data, int32_t width, int32_t height);
    void build(const Parent& parent, double x, double y);

    ListValue _data;
    std::shared_ptr<Label> _label;
    int32_t _defaultColor = 0xFFFFFF;
    int32_t _selectedColor = 0xDDDDDD;
    int32_t _rolloverColor = 0xEEEEEE;
    bool _selected = false;
    bool _mouseOver = false;
};

}  // namespace widgets
