/*
 * Shows the object classes of the layer being edited as pages of icon buttons and opens the chosen
 * one for editing. create reads and sorts the classes, sizes the window to fit them, and lets
 * populateLibraryItems lay the pages side by side in a strip that set_page slides. Typing in the
 * search box leads, after a delay, to searchUpdate, which rebuilds the pages from the classes that
 * searchFilter accepts. select hides the window while a class is open, and onEntityWindowClose
 * shows it again and rereads the classes if dirty is set. The pages depend on library, grid and
 * searchTerm, so these must be set before they are rebuilt.
 */
#include "ui/editor/LibraryWindow.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cmath>

#include "core/EntityClass.h"
#include "display/FocusEvent.h"
#include "display/TextField.h"
#include "display/Timer.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "math/GridUtils.h"
#include "model/BehaviorComponent.h"
#include "assets/Image.h"
#include "tween/DisplayTween.h"
#include "widgets/BitmapLabel.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/Grid.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/Toolbar.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"
#include "display/BitmapTextField.h"

namespace ui {

namespace {

std::string lower(std::string s) {
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 could give.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string LibraryWindow::searchPattern(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) escaped.push_back('\\');
        escaped.push_back(c);
    }
    std::string pattern;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == '*') {
            pattern += ".*";
            ++i;
        } else if (escaped[i] == '\\' && i + 1 < escaped.size()) {
            // An escape and its character are copied as a pair. A typed backslash, now doubled, is
            // thus used up whole and its second half is not taken for the escape of an asterisk
            // after it.
            pattern.push_back(escaped[i]);
            pattern.push_back(escaped[++i]);
        } else {
            pattern.push_back(escaped[i]);
        }
    }
    return pattern;
}

// Tests a name against the typed text, ignoring case. The pattern is not anchored, so "oo" finds
// "Door".
bool LibraryWindow::searchMatches(const std::string& text, const std::string& name) {
    std::string pattern = searchPattern(text);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                     PCRE2_CASELESS | PCRE2_UTF, &error, &offset, nullptr);
    // Text that is not valid UTF-8 does not compile in UTF mode, so it is tried again as plain
    // bytes. If that fails too, nothing matches.
    if (!code) {
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), PCRE2_CASELESS, &error,
                             &offset, nullptr);
        if (!code) return false;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // Many asterisks over a long name backtrack a lot: bound the work.
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, 100000);
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()), name.size(), 0, 0, data, context);
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    // Negative results cover both "no match" and errors such as reaching the match limit, so a
    // search that is cut short counts as no match.
    return rc >= 0;
}

LibraryWindow::LibraryWindow(int32_t width, int32_t height) : PopUp("none", width, height, false) {}

std::shared_ptr<LibraryWindow> LibraryWindow::create(const Parent& parent, int32_t x, int32_t y) {
    // The list decides the window's size, so it is read before the window is made.
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    {
        // A temporary window on the stack, used only to fill its list. No shared pointer owns it,
        // so getLibrary must not call self().
        LibraryWindow probe(0, 0);
        probe.getLibrary();
        classes = probe.library;
    }
    // The grid is worked out for one page at most, and has at least 2 columns and 1 row so that an
    // empty library still gets a usable window.
    auto g = math::GridUtils::calcGrid(std::min<int32_t>(OBJECTS_PER_PAGE, static_cast<int32_t>(classes.size())));
    double columns = std::max(2.0, g.x), rows = std::max(1.0, g.y);
    // The part (BTN_WIDTH + 4) * columns + 4 is the panel width set in populateLibraryItems, and
    // the height follows the same scheme. Change these formulas together.
    int32_t width = util::toInt32(PADDING + (BTN_WIDTH + 4) * columns + 4 + 16);
    int32_t height = util::toInt32(PADDING + (BTN_HEIGHT + 4) * rows + 20 + 4 + 16 + 36);
    std::shared_ptr<LibraryWindow> w(new LibraryWindow(width, height));
    w->library = classes;
    w->grid = display::Point(columns, rows);
    w->build(parent, x, y, -1);
    // The flag is shared by all library windows. The list has just been read, so an earlier
    // request to refresh is already met.
    dirty = false;
    auto me = w;
    std::weak_ptr<LibraryWindow> weak = w;
    w->container = widgets::VBox::create(w, 8, 8);
    w->subContainer = widgets::Panel::create(w->container, 0, 0, 100, 100, nullptr, false);
    w->subContainer->set_shadow(false);
    w->pages = widgets::HBox::create(w->subContainer);
    w->buttons = widgets::HBox::create(w->container);
    auto page = [weak](int32_t delta) {
        return [weak, delta](display::Event&) {
            if (auto l = weak.lock()) l->set_page(l->get_page() + delta);
        };
    };
    w->prev = CustomButton::create(w->buttons, 0, 0, "< Prev", page(-1), 60, 32, widgets::Style::darkSlices);
    w->prev->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    w->next = CustomButton::create(w->buttons, 0, 0, "Next >", page(1), 60, 32, widgets::Style::darkSlices);
    w->next->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    w->OK = CustomButton::create(w->buttons, 0, 0, "OK", [weak](display::Event&) {
        if (auto l = weak.lock()) l->close(nullptr);
    }, 60, 32);
    w->prev->set_enabled(false);
    // The search box is made only when the classes do not fit on one page. Otherwise search stays
    // null, which is why the search methods test it.
    if (w->library.size() > static_cast<size_t>(OBJECTS_PER_PAGE)) {
        // An invisible panel that only takes up room, pushing the search box to the right of the
        // buttons.
        auto spacer = widgets::Panel::create(w->buttons, 0, 0, 170);
        spacer->set_alpha(0);
        w->search = widgets::InputText::create(w->buttons, 0, 0, "Search", [weak](display::Event& e) {
            if (auto l = weak.lock()) l->searchChange(e);
        });
        w->search->setSize(152, 32);
        if (auto tf = w->search->get_textField()) {
            tf->addEventListener(display::FocusEvent::FOCUS_IN, me, &LibraryWindow::onSearchFocus);
            tf->addEventListener(display::FocusEvent::FOCUS_OUT, me, &LibraryWindow::onSearchBlur);
        }
    }
    // The pages are built first because set_page clamps against totalPages.
    w->populateLibraryItems();
    w->set_page(0);
    return w;
}

// Refills the list for the layer being edited; a layer other than 0, 1 or 2, or a missing library,
// leaves it empty. Sorting ignores case and keeps classes with equal names in the order they came.
void LibraryWindow::getLibrary() {
    auto lib = game::World::get_instance()->library;
    library.clear();
    if (lib) {
        switch (Grid::get_editingLayer()) {
            case 0: library = lib->get_allBG(); break;
            case 1: library = lib->get_allFG(); break;
            case 2: library = lib->get_allUI(); break;
            default: break;
        }
    }
    std::stable_sort(library.begin(), library.end(), [](const auto& a, const auto& b) {
        return lower(a->get_name().value_or("")) < lower(b->get_name().value_or(""));
    });
}

// Clears the strip and lays the classes out again, filling columns, then rows, then pages. It does
// not move the strip, so callers follow it with set_page, which also brings the page number back
// into range if there are fewer pages.
void LibraryWindow::populateLibraryItems() {
    auto me = self();
    while (pages->get_numChildren() > 0) pages->removeChildAt(0);
    auto page = widgets::VBox::create(pages);
    page->set_spacing(4);
    auto row = widgets::HBox::create(page);
    row->set_spacing(4);
    pages->move(4, 4);
    // The hint depends on the full list, not on the search: a search without hits shows an empty
    // page.
    if (library.empty()) widgets::Label::create(subContainer, 0, 25, "click the grid to create some objects")->setSize(200, 32);
    std::vector<std::shared_ptr<core::EntityClass>> items;
    for (const auto& cls : library)
        if (!searchTerm || searchFilter(cls)) items.push_back(cls);
    // Starts at 1 even with nothing to show, so set_page always has a page 0 to settle on.
    totalPages = 1;
    int32_t columns = util::toInt32(grid.x), rows = util::toInt32(grid.y);
    int32_t col = 1, rowCount = 1;
    std::weak_ptr<LibraryWindow> weak = me;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& cls = items[i];
        auto cell = IconButton::create(row, std::shared_ptr<display::BitmapData>(), 0, 0, "", [weak](display::Event& e) {
            if (auto l = weak.lock()) l->select(e);
        });
        cell->drawBackground = true;
        cell->setSize(BTN_WIDTH, BTN_HEIGHT);
        if (auto image = cls->get_image()) cell->setIconData(image->get_bitmapData());
        cell->set_label(cls->get_name().value_or(""));
        // The tag carries the class id, which select uses to find the class again.
        cell->set_tag(cls->get_id());
        cell->set_name("iconbutton_" + std::to_string(cls->get_id()));
        cell->set_labelAlign(IconButtonAlign::LabelBottom);
        cell->labelOffset = 16;
        // With 3 columns, 2 rows and 7 classes, the third cell starts a second row and the sixth
        // starts a second page for the last one. The check on i + 1 stops exactly 6 classes from
        // adding an empty page.
        if (++col > columns) {
            col = 1;
            if (++rowCount > rows && i + 1 < items.size()) {
                page = widgets::VBox::create(pages);
                page->set_spacing(4);
                ++totalPages;
                rowCount = 1;
            }
            row = widgets::HBox::create(page);
            row->set_spacing(4);
        }
        if (auto label = cell->getLabelRef()) {
            label->setSize(90, 32);
            if (auto tf = label->bmTextField) {
                // A fixed width without wrapping keeps a long name on one line instead of letting
                // it widen the cell.
                tf->set_wordWrap(false);
                tf->set_autoSize(false);
                tf->set_width(80);
                tf->set_x(45);
            }
        }
    }
    subContainer->move(PADDING, PADDING);
    subContainer->setSize((BTN_WIDTH + 4) * columns + 4, (BTN_HEIGHT + 4) * rows + 4);
    container->setSize(subContainer->get_width(), subContainer->get_height() + buttons->get_height());
    trackUsage("ui", "libWinOpen");
}

// Clamps the page and slides the strip left by w - 3 for each page. Page 0 rests at x = 4, where
// populateLibraryItems puts it; with a panel 400 wide, page 2 goes to 4 + 6 - 800 = -790.
int32_t LibraryWindow::set_page(int32_t p) {
    p = std::max(p, 0);
    if (p >= totalPages) p = totalPages - 1;
    prev->set_enabled(p > 0);
    next->set_enabled(p < totalPages - 1);
    _page = p;
    int32_t w = util::toInt32(subContainer->get_width());
    tween::TweenOptions options;
    options.ease = tween::Ease::QuadOut;
    tween::DisplayTween::to(pages, "x", 4 + 3 * p - p * w, 0.5, options);
    return p;
}

// The word "Search" in the box is a prompt, not a term, so it is removed when the user enters the
// field.
void LibraryWindow::onSearchFocus(display::Event&) {
    if (search && search->get_text() == "Search") search->set_text("");
}

// Leaving the box empty brings the prompt back and unsets the term, which makes the next rebuild
// take every class without matching.
void LibraryWindow::onSearchBlur(display::Event&) {
    if (search && search->get_text().empty()) {
        search->set_text("Search");
        searchTerm.reset();
    }
}

// The first change starts the timer and later ones during the wait are dropped. Nothing typed is
// lost, because searchUpdate reads the box when the timer fires.
void LibraryWindow::searchChange(display::Event&) {
    if (searchUpdatePending) return;
    searchUpdatePending = true;
    std::weak_ptr<LibraryWindow> weak = self();
    display::Timer::delay(
        [weak] {
            if (auto l = weak.lock()) l->searchUpdate();
        },
        SEARCH_DELAY);
}

// Clearing the flag lets the next change start a new wait. The view goes back to the first page,
// since the new result may have fewer pages.
void LibraryWindow::searchUpdate() {
    searchUpdatePending = false;
    searchTerm = search ? search->get_text() : std::string();
    populateLibraryItems();
    set_page(0);
}

// Accepts a class if its name matches the term or if one of its behavior nodes has the term as its
// full name, ignoring case. Wildcards and partial words work for class names only: "jum" does not
// find a node called "Jump".
bool LibraryWindow::searchFilter(const std::shared_ptr<core::EntityClass>& cls) const {
    if (!searchTerm) return false;
    if (searchMatches(*searchTerm, cls->get_name().value_or(""))) return true;
    if (cls->behaviorComponent) {
        std::string term = lower(*searchTerm);
        for (const auto& [node, on] : cls->behaviorComponent->nodes)
            if (node && lower(node->name) == term) return true;
    }
    return false;
}

void LibraryWindow::select(display::Event& event) {
    auto target = event.get_target();
    // The click may report the button itself or something directly inside it, so the target's
    // parent is tried as well.
    auto cell = std::dynamic_pointer_cast<IconButton>(target);
    if (!cell)
        if (auto obj = std::dynamic_pointer_cast<display::DisplayObject>(target))
            cell = std::dynamic_pointer_cast<IconButton>(obj->get_parent());
    if (!cell) return;
    auto lib = game::World::get_instance()->library;
    auto cls = lib ? lib->byId(cell->get_tag()) : nullptr;
    // A class gone meanwhile opens nothing; the list is rebuilt instead.
    if (!cls) {
        getLibrary();
        populateLibraryItems();
        set_page(_page);
        return;
    }
    if (!Grid::toolbar) return;
    auto window = Grid::toolbar->showEntityEdit(cls);
    // The window is hidden rather than closed, so its page and search are still there when the
    // class window closes.
    set_visible(false);
    if (window) window->addEventListener(display::Event::CLOSE, self(), &LibraryWindow::onEntityWindowClose, false, 0, true);
}

void LibraryWindow::onEntityWindowClose(display::Event&) {
    // Nothing is brought back if this window has left the screen or if all pop-ups are being
    // closed together.
    if (!get_parent() || Toolbar::closingAllPopups) return;
    auto me = self();
    // While the grid holds a clone the window stays hidden, though the tool bar state below is
    // still restored.
    if (!(Grid::instance && Grid::instance->get_clone())) set_visible(true);
    if (Grid::toolbar) {
        // The object-class window that is closing is the bar's current
        // pop-up: forget it first, so that marking the Library button does
        // not close it a second time.
        if (Grid::toolbar->currentPop && Grid::toolbar->currentPop.get() != this) Grid::toolbar->currentPop.reset();
        Grid::toolbar->activateButton(nullptr);
        Grid::toolbar->activateButton(Grid::toolbar->libraryBtn);
        // Set after the button calls, so that the bar ends up with this window as its current
        // pop-up.
        Grid::toolbar->currentPop = me;
    }
    Grid::currentWindow = me;
    if (dirty) {
        getLibrary();
        populateLibraryItems();
        set_page(_page);
        dirty = false;
    }
}

}  // namespace ui
