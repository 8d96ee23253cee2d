#pragma once
// The container widget: a nine-slice skin (unless `render` is off) inside an
// inner `content` sprite that receives every child added with addChild(), and
// a clip to the panel's own size. addRawChild() puts a child above `content`.
// Only addChild() is redirected: the indexed operations and the child count
// act on the panel's own list (`content`, then the raw children).
//
// color, shadow, gridSize, showGrid and gridColor are settings the panel's own
// drawing does not use; owners and subclasses read them.

#include <cstdint>
#include <memory>

#include "display/Point.h"
#include "widgets/Component.h"

namespace display {
class Sprite;
}

namespace widgets {

class Panel : public Component {
public:
    // Without a skin the theme's medSlices.
    static std::shared_ptr<Panel> create(const Parent& parent = nullptr, double x = 0, double y = 0, int32_t width = 100,
                                         int32_t height = 100, std::shared_ptr<NineSlice> skin = nullptr,
                                         bool render = true);

    // Into `content`.
    Child addChild(const Child& child) override;
    // Above `content` and earlier raw children.
    Child addRawChild(const Child& child);
    const std::shared_ptr<display::Sprite>& get_content() const { return content; }

    int32_t get_color() const { return _color; }
    int32_t set_color(int32_t v);
    bool get_shadow() const { return _shadow; }
    bool set_shadow(bool v) { return _shadow = v; }
    int32_t get_gridSize() const { return _gridSize; }
    int32_t set_gridSize(int32_t v);
    bool get_showGrid() const { return _showGrid; }
    bool set_showGrid(bool v);
    int32_t get_gridColor() const { return _gridColor; }
    int32_t set_gridColor(int32_t v);

    void addChildren() override;
    void init() override;
    void draw() override;

    std::string className() const override { return "Panel"; }

protected:
    Panel(int32_t width, int32_t height, std::shared_ptr<NineSlice> skin, bool render);

    // A spare sprite the panel never shows (the scroll pane's drag handle).
    std::shared_ptr<display::Sprite> _background;
    int32_t _color = -1;
    bool _shadow = true;
    int32_t _gridSize = 10;
    bool _showGrid = false;
    int32_t _gridColor = 0xD0D0D0;
    display::Point initialSize;
    bool render;
    std::shared_ptr<display::Sprite> content;
};

}  // namespace widgets
