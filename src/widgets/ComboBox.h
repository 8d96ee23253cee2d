#pragma once
// The kit's drop-down chooser: a label button showing the choice (or the
// default label) beside a square button showing "+" while closed and "-"
// while open. Either button opens a List on MainState::overlay, below the combo
// box or above it; a row click, Enter, a click outside the list (it keeps a
// 32-pixel margin above) or leaving the stage closes it. While open, typed
// characters select the first item whose text starts with them (the term is
// cleared 1000 ms after the last key) without closing or any event.
//
// The list is made at the first opening. Until then items, selections and
// the list's settings are held and applied when it is made; removals act on
// the held items. Once it exists the list works over the combo box's item
// array itself.
//
// "select" is the list's own event passed on: once per row click, Enter or
// selectedIndex set, twice per selectedItem set (the list sends two). The
// list is closed and the label updated before it goes out.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "widgets/Component.h"
#include "widgets/List.h"

namespace display {
class Event;
class KeyboardEvent;
class MouseEvent;
class Timer;
}  // namespace display

namespace widgets {

class PushButton;

enum class ComboBoxOpenPosition { TOP, BOTTOM };

class ComboBox : public Component {
public:
    // Milliseconds after the last typed character at which the search term is cleared.
    static constexpr int32_t SEARCH_TIMEOUT = 1000;

    static std::shared_ptr<ComboBox> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                            const std::string& defaultLabel = "", ListItemsPtr items = nullptr,
                                            int32_t width = 100, int32_t height = 20);
    ~ComboBox() override;

    // The given text, else the selection's text, else the default label.
    void setLabelButtonLabel(const std::optional<std::string>& text = std::nullopt);
    // Closes the list (it stays made).
    void removeList();
    // Closes the list and forgets it; the next opening makes a new one.
    void wipeList();

    // Before the list exists these go to the held items; addItemAt then
    // appends (and logs), whatever the index.
    void addItem(const ListValue& item);
    void addItemAt(const ListValue& item, int32_t index);
    void removeItem(const ListValue& item);
    void removeItemAt(int32_t index);
    void removeAll();
    // numVisibleItems = min(16, the list's item count).
    void updateSize();
    // Selects the first item starting with searchTerm (letters A-Z compared
    // without case), silently.
    void search();

    ComboBoxOpenPosition get_openPosition() const { return _openPosition; }
    ComboBoxOpenPosition set_openPosition(ComboBoxOpenPosition p) { return _openPosition = p; }
    const std::string& get_defaultLabel() const { return _defaultLabel; }
    const std::string& set_defaultLabel(const std::string& v);
    int32_t get_numVisibleItems() const { return _numVisibleItems; }
    // At least 1.
    int32_t set_numVisibleItems(int32_t v);
    bool get_isOpen() const { return _open; }
    // 0 before the list exists (a held index is not reported).
    int32_t get_selectedIndex() const;
    int32_t set_selectedIndex(int32_t v);
    ListValue get_selectedItem() const;
    // By value: the held item may be what is passed.
    ListValue set_selectedItem(ListValue item);

    // The list's settings; held until the list exists.
    int32_t get_defaultColor() const;
    int32_t set_defaultColor(int32_t v);
    int32_t get_selectedColor() const;
    int32_t set_selectedColor(int32_t v);
    int32_t get_rolloverColor() const;
    int32_t set_rolloverColor(int32_t v);
    int32_t get_alternateColor() const;
    int32_t set_alternateColor(int32_t v);
    bool get_alternateRows() const;
    bool set_alternateRows(bool v);
    List::RowFactory get_listItemClass() const;
    List::RowFactory set_listItemClass(List::RowFactory f);
    ListItemsPtr get_items() const;
    ListItemsPtr set_items(ListItemsPtr v);
    double get_listItemHeight() const;
    double set_listItemHeight(double v);
    bool get_autoHideScrollBar() const;
    bool set_autoHideScrollBar(bool v);

    const std::shared_ptr<List>& get_list() const { return _list; }
    const std::shared_ptr<PushButton>& get_labelButton() const { return _labelButton; }
    const std::shared_ptr<PushButton>& get_dropDownButton() const { return _dropDownButton; }

    void addChildren() override;
    void init() override;
    void draw() override;

    void onDropDown(display::Event& e);
    void onType(display::KeyboardEvent& e);
    void onTimer(display::Event& e);
    void onStageClick(display::MouseEvent& e);
    void onSelect(display::Event& e);
    void onRemovedFromStage(display::Event& e);

    // Handed to the list when it is made.
    List::PopulateCallback itemPopulateCallback;
    // Upper bound of the list's height.
    int32_t maxListHeight = 300;
    // The characters typed since the last reset.
    std::string searchTerm;
    std::shared_ptr<display::Timer> timer;

    std::string className() const override { return "ComboBox"; }

protected:
    ComboBox(const std::string& defaultLabel, ListItemsPtr items, int32_t width, int32_t height);
    void makeList();

    // Settings given before the list exists.
    struct HeldSettings {
        std::optional<int32_t> defaultColor, selectedColor, rolloverColor, alternateColor;
        std::optional<bool> alternateRows, autoHideScrollBar;
        std::optional<double> listItemHeight;
        List::RowFactory listItemClass;
    };

    std::string _defaultLabel;
    std::shared_ptr<PushButton> _dropDownButton;
    ListItemsPtr _items;
    std::shared_ptr<PushButton> _labelButton;
    std::shared_ptr<List> _list;
    int32_t _numVisibleItems = 6;
    bool _open = false;
    ComboBoxOpenPosition _openPosition = ComboBoxOpenPosition::BOTTOM;
    int32_t _pendingSelectedIndex = -1;
    ListValue _pendingSelectedItem;
    ListItems _pendingItems;
    HeldSettings _held;
    // The stage the open list listens on.
    std::weak_ptr<display::Stage> _listenStage;
};

}  // namespace widgets
