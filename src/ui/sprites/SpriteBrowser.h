#pragma once
// The sprite editor's browser of ready-made pictures: a dark panel with a
// category picker at the top ("my sprites", the game's own class pictures, or
// one of five packaged packs) over one column of clickable pictures at their
// natural size. Resting the mouse near the panel's top or bottom scrolls the
// column (the owner calls think() every frame); only pictures within 100
// pixels of the visible range stay on the display list.
//
// A click keeps the picture in `selectedBitmap` and dispatches a plain
// "select"; the owner copies its pixels. cleanup() drops the pack loader (a
// completion still arriving from it reaches nothing), closes the picker's list
// and empties the column.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/Panel.h"

namespace display {
class Bitmap;
class BitmapData;
class Event;
class Sprite;
}  // namespace display
namespace util {
class AssetLoader;
}
namespace widgets {
class ComboBox;
}

namespace ui {

class Spinner;

class SpriteBrowser : public widgets::Panel {
public:
    static constexpr const char* SELECT = "select";

    static std::shared_ptr<SpriteBrowser> create(const Parent& parent, double xpos = 0, double ypos = 0,
                                                 int32_t width = 0, int32_t height = 0, bool render = true);

    std::shared_ptr<widgets::ComboBox> category;
    std::shared_ptr<Spinner> spinner;
    std::vector<std::string> categories;
    std::vector<std::string> tutorialSprites, pixelBlockSprites, pixelCharSprites, pixelObjectSprites,
        pixelTownSprites;
    // The column's resting y, and the margin kept below its end.
    int32_t maxY = 56;
    // Where the next picture goes: the column's height so far.
    int32_t yOffset = 0;
    std::shared_ptr<display::Sprite> scroller;
    std::shared_ptr<util::AssetLoader> loader;
    std::shared_ptr<display::Bitmap> selectedBitmap;
    // The band (panel y) in which the mouse does not scroll.
    int32_t scrollTop = 200;
    int32_t scrollBottom = 400;
    // Pixels moved per frame for each pixel of scrollDiff.
    double scrollScale = 0.1;
    // Positive moves the column down, negative up.
    int32_t scrollDiff = 0;
    // Every button of the list on show: true while it is on the column.
    std::map<std::shared_ptr<display::Sprite>, bool> buttonTable;

    // The folder of pack `index` (1 to 5) and its files, in column order.
    std::string folderOf(int32_t index) const;
    const std::vector<std::string>* filesOf(int32_t index) const;

    void onCategorySelect(display::Event* event = nullptr);
    void showCustomSprites();
    void showLoadedSprites(display::Event& event);
    void addToScroller(const std::shared_ptr<display::BitmapData>& bitmapData);
    void clearScroller();
    void checkScroll(display::Event* event = nullptr);
    void think();
    void pruneScroller(int32_t direction);
    void addSpinner();
    void removeSpinner();
    void onClick(display::Event& event);
    void onMouseOver(display::Event& event);
    void onMouseOut(display::Event& event);
    void cleanup();

    std::string className() const override { return "SpriteBrowser"; }

private:
    SpriteBrowser(int32_t width, int32_t height, bool render);
    // The picker's index, -1 before anything is chosen.
    int32_t pickedIndex() const;
};

}  // namespace ui
