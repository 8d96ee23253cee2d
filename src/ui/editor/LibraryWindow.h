#pragma once
// The library window: the object classes of the edited layer as a grid of
// icon buttons (sprite, name below), sorted by name, in pages that slide
// sideways with "< Prev" and "Next >". More than 25 classes bring a search box
// that filters by name (asterisks match any run of characters, every other
// character literally) or by the exact name of a node in the class's
// behaviour. Clicking a class hides the window and opens the object-class
// window through the tool bar; when that closes the library comes back and,
// when a class was renamed or deleted meanwhile (`dirty`), rebuilds its list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Point.h"
#include "ui/PopUp.h"

namespace core {
class EntityClass;
}
namespace widgets {
class HBox;
class InputText;
class Panel;
class VBox;
}  // namespace widgets

namespace ui {

class CustomButton;

class LibraryWindow : public PopUp {
public:
    static inline bool dirty = false;
    static constexpr int32_t SEARCH_DELAY = 600;
    static constexpr int32_t OBJECTS_PER_PAGE = 25;
    static constexpr int32_t PADDING = 2;
    static constexpr int32_t BTN_HEIGHT = 60;
    static constexpr int32_t BTN_WIDTH = 100;

    static std::shared_ptr<LibraryWindow> create(const Parent& parent, int32_t x, int32_t y);
    // Whether `name` matches the search text as the search box takes it.
    static bool searchMatches(const std::string& searchText, const std::string& name);
    // The search text as a pattern: every special character taken literally,
    // each asterisk matching any run of characters.
    static std::string searchPattern(const std::string& searchText);

    int32_t totalPages = 1;
    std::shared_ptr<CustomButton> prev, OK, next;
    std::shared_ptr<widgets::VBox> container;
    std::shared_ptr<widgets::Panel> subContainer;
    std::shared_ptr<widgets::HBox> pages;
    display::Point grid;  // x columns, y rows per page
    std::shared_ptr<widgets::HBox> buttons;
    std::shared_ptr<widgets::InputText> search;
    bool searchUpdatePending = false;
    std::optional<std::string> searchTerm;
    std::vector<std::shared_ptr<core::EntityClass>> library;

    int32_t get_page() const { return _page; }
    int32_t set_page(int32_t page);

    void getLibrary();
    void populateLibraryItems();
    void searchChange(display::Event& event);
    void onSearchFocus(display::Event& event);
    void onSearchBlur(display::Event& event);
    void searchUpdate();
    bool searchFilter(const std::shared_ptr<core::EntityClass>& cls) const;
    void select(display::Event& event);
    void onEntityWindowClose(display::Event& event);

    std::string className() const override { return "LibraryWindow"; }

private:
    LibraryWindow(int32_t width, int32_t height);
    std::shared_ptr<LibraryWindow> self() { return std::static_pointer_cast<LibraryWindow>(shared_from_this()); }
    int32_t _page = 0;
};

}  // namespace ui
