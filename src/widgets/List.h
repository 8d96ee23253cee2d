#pragma once
// A column of items in a panel with a vertical scroll bar; the user picks one
// with a click. Only the rows that fit are widgets (at least one, at most the
// item count); scrolling refills them with the items from the offset on, so a
// list of thousands of items costs as many widgets as it shows rows.
//
//   auto list = widgets::List::create(panel, 10, 10, widgets::listItemsOf({"Red", "Green"}), 220, 200);
//   list->addEventListener("select", [&](display::Event&) { use(list->get_selectedItem()); });
//
// Items are ListValues in a shared array: `items` is that array itself, so
// whoever shares it sees the list's edits (removeAll gives the list a new
// array and leaves the old one alone). The list sizes itself: each rebuild of
// the rows sets the height to min(maxHeight, rows x listItemHeight).
//
// "select" (plain) follows a click on a row (the click is stopped there),
// every selectedIndex set and each selectedItem set (twice: once through
// selectedIndex, once more), never selectWithoutClosing or an item change.
// Item changes leave selectedIndex alone; the next draw clamps it to the last
// item. Handlers may change the list: the events go out last.

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/Component.h"
#include "widgets/ListValue.h"

namespace display {
class Event;
class MouseEvent;
class Sprite;
}  // namespace display

namespace widgets {

class ListItem;
class Panel;
class VScrollBar;

class List : public Component {
public:
    // Makes a row: (holder, x, y, item, width, height).
    using RowFactory = std::function<std::shared_ptr<ListItem>(const Parent&, double, double, const ListValue&,
                                                               int32_t, int32_t)>;
    // Called with the empty item array at a rebuild; expected to fill it.
    using PopulateCallback = std::function<void(ListItems&)>;

    static std::shared_ptr<List> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                        ListItemsPtr items = nullptr, int32_t width = 0, int32_t height = 0,
                                        PopulateCallback itemPopulateCallback = nullptr);

    void addItem(const ListValue& item);
    // The index is clamped to 0..item count.
    void addItemAt(const ListValue& item, int32_t index);
    // The first equal item; nothing when there is none.
    void removeItem(const ListValue& item);
    // Ignored outside 0..item count - 1.
    void removeItemAt(int32_t index);
    // A new empty array.
    void removeAll();
    // Scrolls so that the selected row shows (to the top with no selection), then refills.
    void scrollToSelection();
    // Selects the first equal item (or none) and scrolls to it; no event.
    void selectWithoutClosing(const ListValue& item);

    int32_t get_selectedIndex() const { return _selectedIndex; }
    // -1 outside 0..item count - 1; always dispatches "select".
    int32_t set_selectedIndex(int32_t v);
    // None without a selection.
    ListValue get_selectedItem() const;
    // Dispatches "select" twice.
    // By value: a "select" handler may change the items.
    ListValue set_selectedItem(ListValue item);

    int32_t get_defaultColor() const { return _defaultColor; }
    int32_t set_defaultColor(int32_t v);
    int32_t get_selectedColor() const { return _selectedColor; }
    // Reaches the rows at the next rebuild.
    int32_t set_selectedColor(int32_t v);
    int32_t get_rolloverColor() const { return _rolloverColor; }
    // Reaches the rows at the next rebuild.
    int32_t set_rolloverColor(int32_t v);
    int32_t get_alternateColor() const { return _alternateColor; }
    int32_t set_alternateColor(int32_t v);
    bool get_alternateRows() const { return _alternateRows; }
    // Odd items in alternateColor.
    bool set_alternateRows(bool v);
    double get_listItemHeight() const { return _listItemHeight; }
    // Rebuilds the rows.
    double set_listItemHeight(double v);
    const RowFactory& get_listItemClass() const { return _listItemClass; }
    // Rebuilds the rows.
    const RowFactory& set_listItemClass(RowFactory f);
    const ListItemsPtr& get_items() const { return _items; }
    // Stores the array (not a copy); the rows are not rebuilt.
    const ListItemsPtr& set_items(ListItemsPtr v);
    bool get_autoHideScrollBar() const;
    bool set_autoHideScrollBar(bool v);

    const std::shared_ptr<Panel>& get_panel() const { return _panel; }
    const std::shared_ptr<VScrollBar>& get_scrollbar() const { return _scrollbar; }
    const std::shared_ptr<display::Sprite>& get_itemHolder() const { return _itemHolder; }
    // The row widget r (null past the last).
    std::shared_ptr<ListItem> rowAt(int r) const;

    // Upper bound of the height the list gives itself.
    int32_t maxHeight = 300;

    void addChildren() override;
    void init() override;
    void draw() override;

    // Rebuilds the rows for the current height and item count.
    void makeListItems();
    // Puts the items from the scroll offset on into the rows.
    void fillItems();
    void clickHole(display::MouseEvent& e);
    void onSelect(display::MouseEvent& e);
    void onScroll(display::Event& e);
    void onMouseWheel(display::MouseEvent& e);
    void onResize(display::Event& e);

    std::string className() const override { return "List"; }

protected:
    List(ListItemsPtr items, int32_t width, int32_t height, PopulateCallback callback);
    void itemsChanged();
    int32_t itemCount() const { return static_cast<int32_t>(_items->size()); }
    int32_t indexOf(const ListValue& item) const;
    void dispatchSelect();

    ListItemsPtr _items;
    std::shared_ptr<display::Sprite> _itemHolder;
    std::shared_ptr<Panel> _panel;
    double _listItemHeight = 32;
    RowFactory _listItemClass;
    std::shared_ptr<VScrollBar> _scrollbar;
    int32_t _selectedIndex = -1;
    int32_t _defaultColor;
    int32_t _alternateColor;
    int32_t _selectedColor;
    int32_t _rolloverColor;
    bool _alternateRows = false;
    PopulateCallback _itemPopulateCallback;
};

// A shared item array of texts.
ListItemsPtr listItemsOf(std::initializer_list<ListValue> items);

}  // namespace widgets
