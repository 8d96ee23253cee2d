#pragma once
// Previews the settings panels ask the level editor to draw over the level
// while they are open: a camera node's scroll bounds and a ray cast's ray.
// The panels set them here; the level editor's grid installs the two drawers
// and draws (or removes) a preview on every change. Without a grid the values
// are only kept.

#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

class GridPreviews {
public:
    // A rectangle in grid cells.
    struct CellRect {
        int32_t x, y, width, height;
        bool operator==(const CellRect&) const = default;
    };

    // The camera's scroll bounds, or none when hidden.
    static std::optional<CellRect> get_scrollArea() { return _scrollArea; }
    static void set_scrollArea(std::optional<CellRect> area) {
        _scrollArea = area;
        if (scrollAreaDrawer) scrollAreaDrawer(area);
    }

    // A ray from the cell cursor's middle: `length` pixels (below 1 hides it),
    // turned by `angle` degrees.
    static void rayCastIndicator(int32_t length, int32_t angle) {
        _rayLength = length < 1 ? 0 : length;
        _rayAngle = angle;
        if (rayDrawer) rayDrawer(length, angle);
    }
    static int32_t get_rayLength() { return _rayLength; }
    static int32_t get_rayAngle() { return _rayAngle; }

    // Installed by the level editor's grid.
    static inline std::function<void(std::optional<CellRect>)> scrollAreaDrawer;
    static inline std::function<void(int32_t, int32_t)> rayDrawer;

    // Everything hidden (between tests); the drawers stay.
    static void reset() {
        _scrollArea.reset();
        _rayLength = 0;
        _rayAngle = 0;
    }

private:
    static inline std::optional<CellRect> _scrollArea;
    static inline int32_t _rayLength = 0;
    static inline int32_t _rayAngle = 0;
};

}  // namespace ui
