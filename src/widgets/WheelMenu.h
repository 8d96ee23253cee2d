#pragma once
// A radial pop-up menu: a ring of equal ArcButton segments around the point
// where it is shown, segment 0 starting straight up, the others following
// clockwise. The owner fills the segments with setItem, shows the menu at the
// pointer, and reads selectedIndex / selectedItem in its "select" handler.
//
//   auto menu = widgets::WheelMenu::create(grid, 2, 80, 44, 10, onChoice);
//   menu->setItem(0, std::string("Cancel"), 0);
//   menu->setItem(1, std::string("Create"), 1);
//   menu->show();
//
// While shown, the next mouse release anywhere hides the menu (the stage
// hears it first, in the capture phase); a release over a segment then
// records its number and dispatches "select" (plain) on the menu. The menu
// hides itself when it is put on a stage, and stops listening when it leaves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "widgets/ArcButton.h"
#include "widgets/Component.h"
#include "widgets/ListValue.h"

namespace display {
class Event;
class MouseEvent;
class Stage;
}  // namespace display

namespace widgets {

class WheelMenu : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<WheelMenu> create(const Parent& parent, int32_t numButtons, double outerRadius = 80,
                                             double iconRadius = 60, double innerRadius = 10,
                                             Handler selectHandler = nullptr);

    // Segment `index` shows the icon or label; `data` is what selectedItem
    // reports for it. Indexes outside the segments are refused with a log line.
    void setItem(int32_t index, const ArcIcon& icon, const ListValue& data = {});
    // Puts the menu on top of its siblings at (x, y), or at the parent's
    // pointer, on whole pixels; visible, listening for the next release.
    void show(std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);
    // Invisible, not listening.
    void hide();

    int32_t get_selectedIndex() const { return _selectedIndex; }
    // The data of the chosen segment; none without a choice.
    ListValue get_selectedItem() const;
    int32_t get_borderColor() const { return _borderColor; }
    // Handed to every segment.
    int32_t set_borderColor(int32_t c);
    int32_t get_color() const { return _color; }
    // Handed to every segment.
    int32_t set_color(int32_t c);
    int32_t get_highlightColor() const { return _highlightColor; }
    // Handed to every segment.
    int32_t set_highlightColor(int32_t c);
    // Their icons centred (text icons of a menu not shown yet wait for this or show()).
    const std::vector<std::shared_ptr<ArcButton>>& get_buttons() const;
    void set_visible(bool v) override;
    display::Rectangle localBounds() const override;
    void hashContent(display::RenderHash& h) const override;
    void renderContent(display::Renderer& renderer) override;

    void init() override;
    void makeButtons();

    void onStageMouseUp(display::MouseEvent& e);
    void onAddedToStage(display::Event& e);
    void onRemovedFromStage(display::Event& e);
    void onSelect(display::Event& e);

    std::string className() const override { return "WheelMenu"; }

protected:
    WheelMenu(int32_t numButtons, double outerRadius, double iconRadius, double innerRadius);
    void stopListening();
    void centreIcons() const;

    int32_t _borderColor;
    std::vector<std::shared_ptr<ArcButton>> _buttons;
    int32_t _color;
    int32_t _highlightColor;
    double _iconRadius;
    double _innerRadius;
    std::vector<ListValue> _items;
    int32_t _numButtons;
    double _outerRadius;
    int32_t _selectedIndex = -1;
    // Degrees at which segment 0 starts (straight up).
    double _startingAngle = -90;
    std::weak_ptr<display::Stage> _listenStage;
};

}  // namespace widgets
