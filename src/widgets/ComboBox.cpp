/*
 * Runs a drop-down chooser whose list is created on first use and shown on the program-wide
 * overlay, outside the widget's own children. Until makeList() has run, setters store their values
 * in the _pending and _held fields; afterwards they go straight to the list, so nearly every
 * accessor branches on _list. onDropDown() toggles the list and hooks the stage for clicks and
 * keys, and removeList() undoes both, whichever way the list closes. Choices come back through
 * onSelect(), which closes the list, refreshes the label and passes the event on. Typed characters
 * build up in searchTerm, which search() matches and the timer clears.
 */
#include "widgets/ComboBox.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/KeyboardEvent.h"
#include "display/MouseEvent.h"
#include "display/Rectangle.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "display/TimerEvent.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/PushButton.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

namespace {
// Lower-cases the letters A to Z only.
std::string asciiLower(std::string s) {
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through unchanged and
    // the text stays valid.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The UTF-8 text of one character code.
std::string textOfCharCode(uint32_t code) {
    // Each branch puts the high bits in a lead byte and six bits in each byte that follows. Code
    // 0xE9, for instance, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. A code of 0x110000 or more
    // yields an empty string, which adds nothing to a search term.
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// A click may report a child of the button as its target, so descendants count as the button
// itself. A null argument, or a target that is no display object, gives false.
bool isOrIsInside(const std::shared_ptr<display::EventDispatcher>& target, const std::shared_ptr<PushButton>& button) {
    if (!target || !button) return false;
    if (target.get() == button.get()) return true;
    auto object = std::dynamic_pointer_cast<display::DisplayObject>(target);
    return object && button->contains(object.get());
}
}  // namespace

// Subscribing and building need a shared pointer to the finished object, so they happen here and
// not in the constructor. The removal listener is attached before construct() adds the combo box
// to its parent.
std::shared_ptr<ComboBox> ComboBox::create(const Parent& parent, double x, double y, const std::string& defaultLabel,
                                           ListItemsPtr items, int32_t width, int32_t height) {
    std::shared_ptr<ComboBox> combo(new ComboBox(defaultLabel, std::move(items), width, height));
    combo->addEventListener(display::Event::REMOVED_FROM_STAGE, combo, &ComboBox::onRemovedFromStage);
    combo->construct(parent, x, y);
    return combo;
}

ComboBox::ComboBox(const std::string& defaultLabel, ListItemsPtr items, int32_t width, int32_t height)
    : Component(width, height), _defaultLabel(defaultLabel), _items(std::move(items)) {
    // One row for each given item, so 12 items ask for 12 rows and an empty array for 1. With no
    // array the default of 6 stays.
    if (_items) _numVisibleItems = std::max(1, static_cast<int32_t>(_items->size()));
}

// removeList() cannot serve here: it takes a shared pointer to the combo box, and the last one is
// gone by now.
ComboBox::~ComboBox() {
    // An open list must not outlive its combo box on the overlay.
    if (_list && MainState::overlay && _list->get_parent() == MainState::overlay) MainState::overlay->removeChild(_list);
    // The timer is a public shared pointer, so another holder could keep it running after this
    // reference is dropped.
    if (timer) timer->stop();
}

// The buttons are children of the combo box and keep this handler, so it captures a weak pointer;
// a strong one would form a cycle and neither side would ever be freed.
void ComboBox::addChildren() {
    Component::addChildren();
    auto me = selfAs<ComboBox>();
    auto dropDown = [weak = std::weak_ptr<ComboBox>(me)](display::Event& e) {
        if (auto combo = weak.lock()) combo->onDropDown(e);
    };
    _labelButton = PushButton::create(me, 0, 0, "", dropDown);
    _dropDownButton = PushButton::create(me, 0, 0, "+", dropDown);
    // Square where the two buttons meet, so they read as one box.
    auto& lc = _labelButton->get_slicedRect()->corners;
    lc.topRight = lc.bottomRight = CornerStyle::Square;
    auto& dc = _dropDownButton->get_slicedRect()->corners;
    dc.topLeft = dc.bottomLeft = CornerStyle::Square;
    _labelButton->get_slicedRect()->configureCorners();
    _dropDownButton->get_slicedRect()->configureCorners();
}

// The base call comes first because it runs addChildren(), which makes the label button written to
// at the end.
void ComboBox::init() {
    Component::init();
    setSize(_width, _height);
    setLabelButtonLabel();
}

// At 100 x 20 the label button is 81 wide and the square one sits at x 80, which gives the shared
// pixel.
void ComboBox::draw() {
    Component::draw();
    // The label button reaches one pixel under the square button.
    _labelButton->setSize(_width - _height + 1, _height);
    _labelButton->draw();
    _dropDownButton->setSize(_height, _height);
    _dropDownButton->draw();
    _dropDownButton->set_x(_width - get_height());
}

// A given text is not stored: the next call without one replaces it. Before the list exists
// get_selectedItem() already returns the held item, so the second branch matters once a list is
// there with nothing selected while an item is still held.
void ComboBox::setLabelButtonLabel(const std::optional<std::string>& text) {
    if (text) {
        _labelButton->set_label(*text);
        return;
    }
    ListValue s = get_selectedItem();
    if (!s.isNone()) _labelButton->set_label(s.displayText());
    else if (!_pendingSelectedItem.isNone()) _labelButton->set_label(_pendingSelectedItem.toText());
    else _labelButton->set_label(_defaultLabel);
}

// Builds the list from the held state in a fixed order: settings, size, listener, added items,
// then the selection. onSelect() is attached before the selection is applied, so a held choice
// sends "select" during the first opening.
void ComboBox::makeList() {
    auto me = selfAs<ComboBox>();
    _list = List::create(nullptr, 0, 0, _items, util::toInt32(_width), 0, itemPopulateCallback);
    if (_held.listItemClass) _list->set_listItemClass(_held.listItemClass);
    if (_held.listItemHeight) _list->set_listItemHeight(*_held.listItemHeight);
    if (_held.defaultColor) _list->set_defaultColor(*_held.defaultColor);
    if (_held.selectedColor) _list->set_selectedColor(*_held.selectedColor);
    if (_held.rolloverColor) _list->set_rolloverColor(*_held.rolloverColor);
    if (_held.alternateColor) _list->set_alternateColor(*_held.alternateColor);
    if (_held.alternateRows) _list->set_alternateRows(*_held.alternateRows);
    // Copied out before the held settings are emptied, because it is applied only after the list
    // has its size.
    std::optional<bool> heldAutoHide = _held.autoHideScrollBar;
    _held = {};
    // Needs the held row height to be in place already. Six rows of 32 make 192, under the default
    // bound of 300; twelve make 384 and are cut to 300.
    double rowsHeight = _list->get_listItemHeight() * _numVisibleItems;
    _list->maxHeight = maxListHeight;
    _list->maxHeight = util::toInt32(std::min<double>(maxListHeight, rowsHeight));
    _list->setSize(_width, std::min(_list->get_height(), rowsHeight));
    _list->set_autoHideScrollBar(heldAutoHide.value_or(true));
    _list->addEventListener(display::Event::SELECT, me, &ComboBox::onSelect);
    // Held items keep their order, after the array's own.
    ListItems pending;
    // Added straight to the list and not through addItem(), whose updateSize() would change the
    // number of visible rows.
    pending.swap(_pendingItems);
    for (const auto& item : pending) _list->addItem(item);
    // A held index wins over a held item, which then stays held.
    if (_pendingSelectedIndex >= 0) set_selectedIndex(_pendingSelectedIndex);
    else if (!_pendingSelectedItem.isNone()) set_selectedItem(ListValue(_pendingSelectedItem));
}

void ComboBox::onDropDown(display::Event&) {
    auto me = selfAs<ComboBox>();
    // Comes before _open is read: applying a held selection runs onSelect() and removeList(),
    // which set _open to false. Toggled earlier, the flag would be wrong by the time the list is
    // shown.
    if (!_list) makeList();
    if (!_list) return;
    bool wasOpen = _open;
    _open = !_open;
    if (wasOpen) {
        removeList();
        return;
    }
    if (!MainState::overlay) {
        LOG("ERROR - no overlay to open the list on");
        _open = false;
        return;
    }
    // Relative to the combo box: its lower edge, or for TOP the height of the visible rows above
    // it, so 6 rows of 32 start at y -192.
    display::Point p(0, _openPosition == ComboBoxOpenPosition::BOTTOM
                            ? _height
                            : -(_numVisibleItems * _list->get_listItemHeight()));
    p = localToGlobal(p);
    double density = BuilderState::screenDensity;
    // Above density 1 the overlay position is the stage position divided by the density: at
    // density 2, x 300 becomes 150. onStageClick() divides click positions in the same way, so
    // both are compared in one unit.
    if (density > 1) {
        p.x /= density;
        p.y /= density;
    }
    LOG("OPEN LIST at x:", p.x, " y:", p.y, " dens:", density);
    _list->move(p.x, p.y);
    MainState::overlay->addChild(_list);
    _dropDownButton->set_label("-");
    if (auto stage = appStage()) {
        // Remembered so that removeList() unhooks the very stage that was hooked, even if
        // appStage() answers differently by then. The weak pointer does not keep the stage alive.
        _listenStage = stage;
        stage->addEventListener(display::MouseEvent::CLICK, me, &ComboBox::onStageClick);
        stage->addEventListener(display::KeyboardEvent::KEY_DOWN, me, &ComboBox::onType);
    }
}

// Can be called with the list closed or not yet made. The overlay is touched only while it is
// still the list's parent, and the stage only while _listenStage refers to one.
void ComboBox::removeList() {
    auto me = selfAs<ComboBox>();
    auto stage = _listenStage.lock();
    if (stage) stage->removeEventListener(display::MouseEvent::CLICK, me, &ComboBox::onStageClick);
    if (!_list) return;
    if (MainState::overlay && _list->get_parent() == MainState::overlay) MainState::overlay->removeChild(_list);
    _dropDownButton->set_label("+");
    _open = false;
    if (stage) stage->removeEventListener(display::KeyboardEvent::KEY_DOWN, me, &ComboBox::onType);
    _listenStage.reset();
    // The timer is dropped together with its listener; onType() makes a new one at the first
    // character of the next opening.
    if (timer) {
        timer->reset();
        timer->removeEventListener(display::TimerEvent::TIMER, me, &ComboBox::onTimer);
        timer = nullptr;
    }
    // The search term stays for the next opening.
}

void ComboBox::wipeList() {
    // Closed first: a forgotten open list would stay on the overlay, listening.
    removeList();
    _list = nullptr;
}

// A selection set by the program comes through here too, so it also closes an open list. Handlers
// of the passed-on event find get_isOpen() false and the new label in place.
void ComboBox::onSelect(display::Event& e) {
    auto me = selfAs<ComboBox>();
    removeList();
    setLabelButtonLabel();
    dispatchEvent(e);
}

void ComboBox::onStageClick(display::MouseEvent& e) {
    // Clicks on the two buttons belong to onDropDown(). Without this test, the click that opened
    // the list could travel on to the stage and close it at once.
    if (isOrIsInside(e.get_target(), _dropDownButton) || isOrIsInside(e.get_target(), _labelButton)) return;
    if (!_list) return;
    // The margin moves the top edge up and adds the same to the height, so the bottom stays put: a
    // list at y 200, 192 high, covers 168 to 392.
    display::Rectangle area(_list->get_x(), _list->get_y() - 32, _list->get_width(), _list->get_height() + 32);
    double density = std::max(BuilderState::screenDensity, 1.0);
    if (area.contains(e.stageX / density, e.stageY / density)) return;
    removeList();
    // Keeps the closing click from the stage listeners that come after this one.
    e.stopImmediatePropagation();
}

void ComboBox::onType(display::KeyboardEvent& e) {
    if (e.charCode == 13) {
        // Setting the current index again makes the list send "select", so a row that search()
        // highlighted silently becomes a real choice and onSelect() closes the list.
        if (_list) _list->set_selectedIndex(_list->get_selectedIndex());
        return;
    }
    // Keys without a character (shift, arrows) would put a NUL in the term.
    if (e.charCode == 0) return;
    searchTerm += textOfCharCode(e.charCode);
    search();
    // Each character restarts the full wait, so the term grows as long as the pauses stay under
    // SEARCH_TIMEOUT.
    if (timer) {
        timer->reset();
    } else {
        timer = std::make_shared<display::Timer>(SEARCH_TIMEOUT, 0);
        timer->addEventListener(display::TimerEvent::TIMER, selfAs<ComboBox>(), &ComboBox::onTimer);
    }
    timer->start();
}

// Scans from the top each time, whatever is selected: in Alpha, Beta, Bern the term "BE" finds
// Beta and "ber" finds Bern. Without a match the selection stays as it was.
void ComboBox::search() {
    if (!_list) return;
    std::string term = asciiLower(searchTerm);
    auto items = _list->get_items();
    for (const auto& item : *items) {
        if (asciiLower(item.toText()).starts_with(term)) {
            _list->selectWithoutClosing(item);
            return;
        }
    }
}

void ComboBox::onTimer(display::Event&) {
    searchTerm.clear();
    // Stops the timer from firing again; the object and its listener are kept for the next
    // character.
    if (timer) timer->reset();
}

// The list hangs on the overlay, not below the combo box, so it would not leave the stage along
// with it.
void ComboBox::onRemovedFromStage(display::Event&) { removeList(); }

// Held items leave the visible row count alone; it is recomputed only for additions to a list that
// exists.
void ComboBox::addItem(const ListValue& item) {
    if (!_list) {
        _pendingItems.push_back(item);
        return;
    }
    _list->addItem(item);
    updateSize();
}

void ComboBox::addItemAt(const ListValue& item, int32_t index) {
    if (!_list) {
        LOG("ERROR - LIST IS NULL! add to pending item");
        _pendingItems.push_back(item);
        return;
    }
    _list->addItemAt(item, index);
    updateSize();
}

void ComboBox::removeItem(const ListValue& item) {
    if (_list) {
        _list->removeItem(item);
        updateSize();
        return;
    }
    // Before the list exists: the first equal item of what it will show.
    if (_items) {
        auto it = std::find(_items->begin(), _items->end(), item);
        if (it != _items->end()) {
            // Erases in the array the combo box was given, so whoever shares that array sees the
            // item go.
            _items->erase(it);
            return;
        }
    }
    auto it = std::find(_pendingItems.begin(), _pendingItems.end(), item);
    if (it != _pendingItems.end()) _pendingItems.erase(it);
}

void ComboBox::removeItemAt(int32_t index) {
    if (_list) {
        _list->removeItemAt(index);
        updateSize();
        return;
    }
    // Before the list exists: the index runs over the array, then the held items.
    if (index < 0) return;
    // Negative indexes are turned away first, as the cast would make them huge. With 3 items in
    // the array and 2 held, index 4 removes the second held item and index 5 does nothing.
    size_t i = size_t(index);
    size_t own = _items ? _items->size() : 0;
    if (i < own) _items->erase(_items->begin() + index);
    else if (i - own < _pendingItems.size()) _pendingItems.erase(_pendingItems.begin() + long(i - own));
}

void ComboBox::removeAll() {
    if (!_pendingItems.empty()) _pendingItems = {};
    if (_list) {
        _list->removeAll();
        updateSize();
    }
}

// 20 items give 16 rows. An emptied list gives 0, which set_numVisibleItems() raises to 1.
void ComboBox::updateSize() {
    if (_list) set_numVisibleItems(std::min(16, static_cast<int32_t>(_list->get_items()->size())));
}

const std::string& ComboBox::set_defaultLabel(const std::string& v) {
    _defaultLabel = v;
    setLabelButtonLabel();
    return _defaultLabel;
}

// Returns the argument, not the stored number: 0 is stored as 1 and returned as 0. The count sets
// the height in makeList() and the offset of a list opening upwards.
int32_t ComboBox::set_numVisibleItems(int32_t v) {
    _numVisibleItems = std::max(1, v);
    invalidate();
    return v;
}

int32_t ComboBox::get_selectedIndex() const { return _list ? _list->get_selectedIndex() : 0; }

int32_t ComboBox::set_selectedIndex(int32_t v) {
    auto me = selfAs<ComboBox>();
    if (_list) {
        // Dropped so that a list made after wipeList() does not apply an old index again.
        _pendingSelectedIndex = -1;
        _list->set_selectedIndex(v);
        setLabelButtonLabel();
    } else {
        // The label does not change for a held index, and -1 means that none is held.
        _pendingSelectedIndex = v;
    }
    return v;
}

ListValue ComboBox::get_selectedItem() const { return _list ? _list->get_selectedItem() : _pendingSelectedItem; }

ListValue ComboBox::set_selectedItem(ListValue item) {
    auto me = selfAs<ComboBox>();
    if (_list) {
        _pendingSelectedItem = ListValue();
        _list->set_selectedItem(item);
    } else {
        _pendingSelectedItem = item;
    }
    // Refreshes the label in both cases, so a held item, unlike a held index, shows at once.
    setLabelButtonLabel();
    return item;
}

// This and the following setting pairs share one pattern: the list answers once it exists, before
// that the held value, and failing that a default. makeList() empties the held values and
// wipeList() does not bring them back, so after a wipe the getters report defaults until something
// is set again.
int32_t ComboBox::get_defaultColor() const {
    return _list ? _list->get_defaultColor() : _held.defaultColor.value_or(Style::LIST_DEFAULT);
}

int32_t ComboBox::set_defaultColor(int32_t v) {
    if (_list) _list->set_defaultColor(v);
    else _held.defaultColor = v;
    return v;
}

int32_t ComboBox::get_selectedColor() const {
    return _list ? _list->get_selectedColor() : _held.selectedColor.value_or(Style::LIST_SELECTED);
}

int32_t ComboBox::set_selectedColor(int32_t v) {
    if (_list) _list->set_selectedColor(v);
    else _held.selectedColor = v;
    return v;
}

int32_t ComboBox::get_rolloverColor() const {
    return _list ? _list->get_rolloverColor() : _held.rolloverColor.value_or(Style::LIST_ROLLOVER);
}

int32_t ComboBox::set_rolloverColor(int32_t v) {
    if (_list) _list->set_rolloverColor(v);
    else _held.rolloverColor = v;
    return v;
}

int32_t ComboBox::get_alternateColor() const {
    return _list ? _list->get_alternateColor() : _held.alternateColor.value_or(Style::LIST_ALTERNATE);
}

int32_t ComboBox::set_alternateColor(int32_t v) {
    if (_list) _list->set_alternateColor(v);
    else _held.alternateColor = v;
    return v;
}

bool ComboBox::get_alternateRows() const {
    return _list ? _list->get_alternateRows() : _held.alternateRows.value_or(false);
}

bool ComboBox::set_alternateRows(bool v) {
    if (_list) _list->set_alternateRows(v);
    else _held.alternateRows = v;
    return v;
}

// Has no default: the factory is empty when none was set, and makeList() then leaves the list's
// own in place.
List::RowFactory ComboBox::get_listItemClass() const {
    return _list ? _list->get_listItemClass() : _held.listItemClass;
}

List::RowFactory ComboBox::set_listItemClass(List::RowFactory f) {
    if (_list) _list->set_listItemClass(f);
    else _held.listItemClass = f;
    return f;
}

// Before the list exists, items held by addItem() are not part of this array; makeList() appends
// them later.
ListItemsPtr ComboBox::get_items() const { return _list ? _list->get_items() : _items; }

ListItemsPtr ComboBox::set_items(ListItemsPtr v) {
    // Items already held are kept when the array is replaced early, and follow the new array's
    // items at the first opening.
    if (_list) _list->set_items(v);
    else _items = v;
    return v;
}

double ComboBox::get_listItemHeight() const {
    return _list ? _list->get_listItemHeight() : _held.listItemHeight.value_or(32);
}

double ComboBox::set_listItemHeight(double v) {
    if (_list) _list->set_listItemHeight(v);
    else _held.listItemHeight = v;
    invalidate();
    return v;
}

// The fallback of true matches the one in makeList(); if they differed, the value reported before
// the first opening would not be the one the list receives.
bool ComboBox::get_autoHideScrollBar() const {
    return _list ? _list->get_autoHideScrollBar() : _held.autoHideScrollBar.value_or(true);
}

bool ComboBox::set_autoHideScrollBar(bool v) {
    if (_list) _list->set_autoHideScrollBar(v);
    else _held.autoHideScrollBar = v;
    invalidate();
    return v;
}

}  // namespace widgets
