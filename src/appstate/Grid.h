#pragma once
// The editor grid's program-wide fields. Only its cell size is here, which sprites and alpha tints
// are measured in; the level editor's grid itself builds on this class.

#include <cstdint>
#include <functional>
#include <memory>

namespace widgets {
class WindowComponent;
}

class Grid {
public:
    // The grid's cell size in pixels.
    static int32_t get_size() { return _size; }
    // The layer being edited: 0 background, 1 game, 2 user interface.
    static int32_t get_editingLayer() { return _editingLayer; }
    static void set_editingLayer(int32_t layer) { _editingLayer = layer; }

    explicit Grid(int32_t cellSize) { _size = cellSize; }
    virtual ~Grid() = default;

    // Deletes the editor's selected object; the level editor installs the action.
    static inline std::function<void()> onDeleteSelected;
    static void deleteSelected() {
        if (onDeleteSelected) onDeleteSelected();
    }

    // The proximity preview around the selected object (0 or less hides it);
    // its shape: 0 circle, 1 box. The level editor draws it.
    static int32_t get_proximitySize() { return _proximitySize; }
    static int32_t set_proximitySize(int32_t size) { return _proximitySize = size; }
    static int32_t get_proximityShape() { return _proximityShape; }
    static int32_t set_proximityShape(int32_t shape) { return _proximityShape = shape; }

    // The editor window open over the level, if any (the grid is a singleton).
    static inline std::weak_ptr<widgets::WindowComponent> currentWindow;

    // Back to the start size (between tests).
    static void resetSize() { _size = 32; }

protected:
    static inline int32_t _size = 32;
    static inline int32_t _editingLayer = 1;
    static inline int32_t _proximitySize = 0;
    static inline int32_t _proximityShape = 0;
};
