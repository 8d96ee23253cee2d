/*
 * Shows a vector of values through a small set of row objects that are reused while scrolling.
 * makeListItems() sets the height and builds enough rows to fill it; fillItems() then writes the
 * values from the scroll offset onward into those rows, so scrolling moves data and not rows.
 * draw() clamps the selection, brings the scroll bar up to date and scrolls to the selected item.
 * A click on a row is turned into an item index and announced as SELECT.
 */
#include "widgets/List.h"

#include <algorithm>
#include <cmath>

#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ListItem.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBar.h"
#include "widgets/Style.h"

namespace widgets {

namespace {
std::shared_ptr<ListItem> plainListRow(const Component::Parent& parent, double x, double y, const ListValue& data,
                                       int32_t width, int32_t height) {
    return ListItem::create(parent, x, y, data, width, height);
}

// ceil(a / b) as a whole row count; 0 for what is not a finite positive number.
int32_t rowsFitting(double a, double b) {
    // Rounds up so that a partly visible last row gets a row object too: 100 / 30 gives 4.
    // Division by zero yields infinity or NaN, which the next line turns into 0.
    double n = std::ceil(a / b);
    return std::isfinite(n) && n > 0 ? util::toInt32(n) : 0;
}
}  // namespace

ListItemsPtr listItemsOf(std::initializer_list<ListValue> items) { return std::make_shared<ListItems>(items); }

// The vector is shared with the caller, not copied: adding or removing single items changes the
// caller's vector as well, while removeAll() switches to a new one and leaves the caller's as it
// was.
std::shared_ptr<List> List::create(const Parent& parent, double x, double y, ListItemsPtr items, int32_t width,
                                   int32_t height, PopulateCallback itemPopulateCallback) {
    std::shared_ptr<List> list(new List(std::move(items), width, height, std::move(itemPopulateCallback)));
    list->construct(parent, x, y);
    return list;
}

List::List(ListItemsPtr items, int32_t width, int32_t height, PopulateCallback callback)
    : Component(width, height),
      _listItemClass(plainListRow),
      // Read once: a later theme change does not reach an existing list.
      _defaultColor(Style::LIST_DEFAULT),
      _alternateColor(Style::LIST_ALTERNATE),
      _selectedColor(Style::LIST_SELECTED),
      _rolloverColor(Style::LIST_ROLLOVER),
      _itemPopulateCallback(std::move(callback)) {
    _items = items ? std::move(items) : std::make_shared<ListItems>();
    // A height of 0 means as high as the items need, with an empty list counted as one row: three
    // rows of 20 give 60.
    if (height == 0) _height = util::toInt32(_listItemHeight * std::max<double>(1, double(_items->size())));
}

void List::addChildren() {
    Component::addChildren();
    auto me = selfAs<List>();
    _panel = Panel::create(me, 0, 0);
    _panel->set_color(_defaultColor);
    _itemHolder = std::make_shared<display::Sprite>();
    _panel->addChild(_itemHolder);
    // The list owns the bar and the bar holds this handler, so a strong reference here would form
    // a cycle and keep both alive.
    _scrollbar = VScrollBar::create(me, 0, 0, [weak = std::weak_ptr<List>(me)](display::Event& e) {
        if (auto list = weak.lock()) list->onScroll(e);
    });
    _scrollbar->setSliderParams(0, 0, 0);
}

void List::init() {
    Component::init();
    // Sized before the RESIZE listener is added, so this cannot run onResize(); the rows are built
    // once by the calls at the end.
    if (_width > 0 && _height > 0) setSize(_width, _height);
    else setSize(100, 100);
    auto me = selfAs<List>();
    addEventListener(display::MouseEvent::MOUSE_WHEEL, me, &List::onMouseWheel);
    addEventListener(display::Event::RESIZE, me, &List::onResize);
    makeListItems();
    fillItems();
}

// Rebuilds all rows and leaves them without data, so a fillItems() must follow, either directly or
// through the next draw().
void List::makeListItems() {
    // Asked again at each rebuild for as long as the vector is empty.
    if (_itemPopulateCallback && _items->empty()) _itemPopulateCallback(*_items);
    // The height follows the item count up to maxHeight, replacing the height set before: with
    // rows of 20 and a maxHeight of 100, three items give 60 and seven give 100. It is written to
    // the field because a setter could dispatch RESIZE, and onResize() would call back into this
    // method.
    _height = std::min<double>(maxHeight, util::toInt32(_listItemHeight * std::max<double>(1, double(itemCount()))));
    _panel->setSize(_width, _height);
    auto me = selfAs<List>();
    while (_itemHolder->get_numChildren() > 0) {
        // Index 0 each time, as the remaining rows move down after each removal.
        auto row = _itemHolder->getChildAt(0);
        row->removeEventListener(display::MouseEvent::CLICK, me, &List::onSelect);
        row->removeEventListener(display::MouseEvent::MOUSE_UP, me, &List::clickHole);
        _itemHolder->removeChildAt(0);
    }
    // At least one row is made, so an empty list still shows a blank one. With a height of 100,
    // rows of 30 and 10 items this makes 4 rows.
    int32_t n = std::max(1, std::min(rowsFitting(_height, _listItemHeight), itemCount()));
    for (int32_t r = 0; r < n; ++r) {
        // The factory gets the holder as parent. A row's position among the holder's children is
        // its row number, which rowAt() and onSelect() rely on.
        auto row = _listItemClass(_itemHolder, 0, r * _listItemHeight, ListValue(), util::toInt32(_width),
                                  util::toInt32(_listItemHeight));
        if (!row) continue;
        row->setSize(_width, _listItemHeight);
        row->set_defaultColor(_defaultColor);
        row->set_selectedColor(_selectedColor);
        row->set_rolloverColor(_rolloverColor);
        // Weak: a row never keeps its list alive.
        row->addEventListener(display::MouseEvent::CLICK, me, &List::onSelect, false, 1, true);
        row->addEventListener(display::MouseEvent::MOUSE_UP, me, &List::clickHole, false, 1, true);
    }
}

// Null for an index out of range and for a child that is not a ListItem, so callers must check.
std::shared_ptr<ListItem> List::rowAt(int r) const {
    if (r < 0 || r >= _itemHolder->get_numChildren()) return nullptr;
    return std::dynamic_pointer_cast<ListItem>(_itemHolder->getChildAt(r));
}

void List::fillItems() {
    int32_t offset = util::toInt32(_scrollbar->get_value());
    int32_t n = std::min(rowsFitting(_height, _listItemHeight), itemCount());
    for (int32_t r = 0; r < n; ++r) {
        // Row r shows item offset + r: scrolled to 3, row 2 shows item 5.
        int32_t i = offset + r;
        auto row = rowAt(r);
        if (!row) {
            LOG("ERROR! null child in list at index ", r);
            continue;
        }
        // Rows can reach past the last item. With a height of 100, rows of 30 and 10 items, the
        // scroll maximum is 10 - 3 = 7, and there the fourth row would need item 10, so it is
        // blanked.
        row->set_data(i < itemCount() ? (*_items)[size_t(i)] : ListValue(""));
        // Striped by item index and not by row, so the colour stays with its item while scrolling.
        row->set_defaultColor(_alternateRows && i % 2 == 1 ? _alternateColor : _defaultColor);
        row->set_selected(i == _selectedIndex);
    }
}

void List::draw() {
    Component::draw();
    // Items may have been removed since the last draw. An empty list gives -1, which means no
    // selection.
    _selectedIndex = std::min(_selectedIndex, itemCount() - 1);
    _panel->setSize(_width, _height);
    _panel->set_color(_defaultColor);
    _panel->draw();
    _scrollbar->set_x(_width - 18);
    // No items: an infinite quotient, which the bar stores as 1.
    _scrollbar->setThumbPercent(_height / (itemCount() * _listItemHeight));
    // Counts only whole rows, unlike rowsFitting(), so that the last item can be scrolled fully
    // into view.
    double pageRows = std::floor(_height / _listItemHeight);
    int32_t page = std::isfinite(pageRows) ? util::toInt32(pageRows) : 0;
    _scrollbar->set_maximum(std::max(0, itemCount() - page));
    _scrollbar->set_pageSize(page);
    _scrollbar->set_height(_height);
    _scrollbar->draw();
    // Comes after the maximum is set, since the value it writes belongs to the new range. It also
    // refills the rows, which is how changed data and row colours appear after a redraw.
    scrollToSelection();
}

// Moves only as far as needed. With 4 rows and the scroll at 0, selecting item 5 sets it to 5 - 4
// + 1 = 2, so items 2 to 5 show. With no selection it goes back to the top.
void List::scrollToSelection() {
    int32_t rows = rowsFitting(_height, _listItemHeight);
    double v = _scrollbar->get_value();
    if (_selectedIndex == -1) _scrollbar->set_value(0);
    else if (v > _selectedIndex) _scrollbar->set_value(_selectedIndex);
    // A selection just past the last row scrolls into view too.
    else if (_selectedIndex >= v + rows) _scrollbar->set_value(_selectedIndex - rows + 1);
    fillItems();
}

void List::onSelect(display::MouseEvent& e) {
    auto target = e.targetAs<ListItem>();
    if (!target) return;
    auto me = selfAs<List>();
    int32_t offset = util::toInt32(_scrollbar->get_value());
    for (int r = 0; r < _itemHolder->get_numChildren(); ++r) {
        auto row = rowAt(r);
        if (!row) continue;
        // Turns the row number back into an item index: the third row (r = 2) at offset 3 is item
        // 5.
        if (row == target) _selectedIndex = r + offset;
        row->set_selected(false);
    }
    target->set_selected(true);
    e.stopImmediatePropagation();
    dispatchSelect();
}

void List::clickHole(display::MouseEvent& e) {
    // The event is stopped here and travels no further, so a thumb drag that ends over a row has
    // to be ended by hand.
    if (_scrollbar) _scrollbar->get_slider()->onDrop();
    e.stopImmediatePropagation();
}

void List::onScroll(display::Event&) { fillItems(); }

void List::onMouseWheel(display::MouseEvent& e) {
    // Two rows per wheel event, whatever the size of delta; zero counts as upward.
    _scrollbar->set_value(_scrollbar->get_value() + (e.delta >= 0 ? -2 : 2));
    fillItems();
}

void List::onResize(display::Event&) {
    makeListItems();
    fillItems();
}

void List::dispatchSelect() {
    display::Event e(display::Event::SELECT);
    dispatchEvent(e);
}

int32_t List::set_selectedIndex(int32_t v) {
    // An index out of range clears the selection, though the caller still gets back the value it
    // passed. SELECT goes out at once, before the redraw, and also when the index did not change.
    _selectedIndex = v >= 0 && v < itemCount() ? v : -1;
    invalidate();
    dispatchSelect();
    return v;
}

ListValue List::get_selectedItem() const {
    // Checked again here because removing items can leave the index too high until the next draw()
    // clamps it.
    if (_selectedIndex >= 0 && _selectedIndex < itemCount()) return (*_items)[size_t(_selectedIndex)];
    return {};
}

int32_t List::indexOf(const ListValue& item) const {
    // Finds the first equal value, so with duplicates, selecting or removing by value acts on the
    // earliest one.
    auto it = std::find(_items->begin(), _items->end(), item);
    return it == _items->end() ? -1 : static_cast<int32_t>(it - _items->begin());
}

ListValue List::set_selectedItem(ListValue item) {
    // Keeps the list alive for the rest of the method, in case a SELECT handler drops the last
    // other reference. The item is taken by value, so it also survives a handler that changes the
    // vector.
    auto me = selfAs<List>();
    set_selectedIndex(indexOf(item));
    invalidate();
    dispatchSelect();
    return item;
}

// Selects and scrolls at once without dispatching SELECT. A value that is not in the list clears
// the selection.
void List::selectWithoutClosing(const ListValue& item) {
    _selectedIndex = indexOf(item);
    scrollToSelection();
}

void List::itemsChanged() {
    // The rows are rebuilt and filled right away; the queued draw() then clamps the selection and
    // updates the scroll bar's range.
    invalidate();
    makeListItems();
    fillItems();
}

void List::addItem(const ListValue& item) {
    _items->push_back(item);
    itemsChanged();
}

void List::addItemAt(const ListValue& item, int32_t index) {
    // Any index is accepted: with three items, 10 appends at position 3 and -4 inserts at the
    // front.
    index = std::clamp(index, 0, itemCount());
    _items->insert(_items->begin() + index, item);
    itemsChanged();
}

void List::removeItem(const ListValue& item) {
    int32_t i = indexOf(item);
    if (i < 0) return;
    _items->erase(_items->begin() + i);
    itemsChanged();
}

void List::removeItemAt(int32_t index) {
    if (index < 0 || index >= itemCount()) return;
    _items->erase(_items->begin() + index);
    itemsChanged();
}

void List::removeAll() {
    // A new vector instead of clear(), so others sharing the old one keep their items.
    _items = std::make_shared<ListItems>();
    itemsChanged();
}

int32_t List::set_defaultColor(int32_t v) {
    _defaultColor = v;
    invalidate();
    return v;
}

int32_t List::set_selectedColor(int32_t v) {
    _selectedColor = v;
    invalidate();
    return v;
}

int32_t List::set_rolloverColor(int32_t v) {
    _rolloverColor = v;
    invalidate();
    return v;
}

int32_t List::set_alternateColor(int32_t v) {
    _alternateColor = v;
    invalidate();
    return v;
}

bool List::set_alternateRows(bool v) {
    _alternateRows = v;
    invalidate();
    return v;
}

double List::set_listItemHeight(double v) {
    // Written as !(v > 0) so that NaN is refused too. The height is a divisor in the row counts
    // and must stay finite and positive; a refused value leaves the old one in place.
    if (!(v > 0) || !std::isfinite(v)) {
        LOG("ERROR - list row height refused: ", v);
        return v;
    }
    _listItemHeight = v;
    makeListItems();
    invalidate();
    return v;
}

const List::RowFactory& List::set_listItemClass(RowFactory f) {
    // An empty factory brings back the plain rows, so makeListItems() can call it without a check.
    // Existing rows are replaced at once and get their data in the queued draw().
    _listItemClass = f ? std::move(f) : RowFactory(plainListRow);
    makeListItems();
    invalidate();
    return _listItemClass;
}

const ListItemsPtr& List::set_items(ListItemsPtr v) {
    // Null becomes an empty vector, because the other methods dereference _items without checking.
    _items = v ? std::move(v) : std::make_shared<ListItems>();
    invalidate();
    return _items;
}

// The bar itself holds this setting, so both accessors need addChildren() to have run.
bool List::get_autoHideScrollBar() const { return _scrollbar->get_autoHide(); }

bool List::set_autoHideScrollBar(bool v) { return _scrollbar->set_autoHide(v); }

}  // namespace widgets
