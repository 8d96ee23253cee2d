#pragma once
// The pixel sprite editor of one object class: a window over the whole logical
// stage with a left column (thumbnail, tool buttons, grid and colour settings,
// Browse/Download/OK) and a canvas area (the pixel canvas on a tiled paper, the
// palette along its foot, the tile sliders over it in resize mode and the
// animation tools along its top).
//
// Opening: in a game with a developer team the window first asks the back end
// whether the sprite changed since it was loaded (and reloads it when it did);
// until then it shows only its title bar. The interface is built in two steps:
// buildUI (panels, animation tools, icon loading; the level's `drawWindow`),
// then addImage once the icons are there. The level calls think() every
// processed frame while the window is its `drawWindow`.
//
// Every tool paints straight into the bitmap the canvas shows: the image's
// default bitmap, or the sprite sheet's bitmap of the current animation frame.
// Undo keeps up to 8 whole-bitmap snapshots of the bitmap on the canvas;
// showing another frame starts a new list for it, so an undo never pastes one
// frame's pixels into another.
//
// Closing (OK, or any play/edit switch) puts the bitmap back into the image,
// joins the sprite sheet and saves the sprite, after a version check in a team
// game; the save outlives the window. A window closed before its interface was
// built saves nothing and only dispatches "close". Every handler may be called
// from the window's own widgets' events; none of them closes the window except
// onClose.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Point.h"
#include "widgets/WindowComponent.h"

namespace assets {
class Animation;
class Image;
}  // namespace assets
namespace core {
class EntityClass;
}
namespace display {
class Bitmap;
class BitmapData;
class MouseEvent;
class Shape;
class Sprite;
}  // namespace display
namespace events {
class BuilderEvent;
class VersionCheckEvent;
}  // namespace events
namespace math {
class Vector2D;
}
namespace util {
class AssetLoader;
}
namespace widgets {
class CheckBox;
class ComboBox;
class HBox;
class HUISlider;
class InputText;
class Label;
class NumericStepper;
class Panel;
class PushButton;
class WheelMenu;
}  // namespace widgets

namespace ui {

class ColorChooserEnhanced;
class ConflictAlert;
class CustomButton;
class IconButton;
class PopUp;
class SpriteBrowser;
class TitleLabel;
namespace imageeditor {
class EditableBitmap;
}

class DrawWindow : public widgets::WindowComponent {
public:
    static constexpr const char* PENCIL = "pencil";
    static constexpr const char* BRUSH = "brush";
    static constexpr const char* ERASER = "eraser";
    static constexpr const char* DROPPER = "dropper";
    static constexpr const char* BUCKET = "bucket";
    static constexpr const char* HAND = "hand";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SHIFT = "shift";
    static constexpr size_t UNDO_BUFFER_SIZE = 8;
    static constexpr const char* CREATE_NEW = "Create New ...";
    // The 32 drawing colours under the canvas (the white is 0xFFFFFFFE).
    static const std::vector<int32_t> PALETTE;

    // The copy buffer every editor window of the run shares.
    static std::shared_ptr<display::BitmapData> clipBoard;

    // Opens the editor for the class under `parent` (the overlay, normally).
    static std::shared_ptr<DrawWindow> create(const Parent& parent, const std::shared_ptr<core::EntityClass>& entityClass);
    // The object-class window's sprite action: the editor over everything (on
    // the overlay). Listen for "close" on the result, then save the class.
    static std::shared_ptr<DrawWindow> open(const std::shared_ptr<core::EntityClass>& entityClass);
    ~DrawWindow() override;

    std::shared_ptr<core::EntityClass> entityClass;
    std::shared_ptr<assets::Image> image;
    std::shared_ptr<widgets::Panel> leftPane;
    // The canvas area: a canvas panel of the behaviour editor's kind.
    std::shared_ptr<widgets::Panel> canvas;
    std::shared_ptr<display::Shape> paper;
    std::shared_ptr<display::Sprite> container;
    std::shared_ptr<imageeditor::EditableBitmap> editableBitmap;
    std::shared_ptr<display::Shape> frame;
    std::shared_ptr<display::Shape> gridDisplay;
    std::shared_ptr<display::Bitmap> cursor;
    std::shared_ptr<util::AssetLoader> loader;
    std::shared_ptr<display::Sprite> thumbHolder;
    std::shared_ptr<widgets::CheckBox> tile;
    std::shared_ptr<IconButton> pencilBtn, eraserBtn, shiftBtn, handBtn, pickerBtn, paintcanBtn, crossBtn,
        animationBtn, resizeBtn;
    std::shared_ptr<widgets::HUISlider> gridSize;
    std::shared_ptr<widgets::CheckBox> snap;
    std::shared_ptr<ColorChooserEnhanced> colorChooser;
    // 0xAARRGGBB.
    int32_t currentColor = 0;
    std::shared_ptr<widgets::Panel> palettePanel;
    std::shared_ptr<widgets::Panel> resizePanel;
    std::shared_ptr<widgets::HUISlider> tilesW, tilesH;
    std::shared_ptr<CustomButton> browseBtn, downloadBtn, OK;
    std::shared_ptr<widgets::Label> stats;
    std::shared_ptr<SpriteBrowser> spriteBrowser;
    std::shared_ptr<widgets::WheelMenu> deleteMenu;
    std::shared_ptr<widgets::InputText> newAnimationName;
    std::shared_ptr<PopUp> newAnimationWindow;
    std::shared_ptr<widgets::Panel> animationPanel;
    std::shared_ptr<widgets::HBox> animationBar;
    std::shared_ptr<widgets::ComboBox> animPicker;
    std::shared_ptr<widgets::NumericStepper> animDelay;
    std::shared_ptr<widgets::Panel> framesPanel;
    std::shared_ptr<widgets::HBox> framesBar;
    std::shared_ptr<widgets::Panel> frameSelectPanel;
    std::shared_ptr<display::Sprite> frameIndicator;
    std::shared_ptr<IconButton> playBtn, deleteBtn;
    std::shared_ptr<ConflictAlert> conflictAlert;
    std::shared_ptr<TitleLabel> titleText;

    std::string tool = PENCIL;
    // The drawing action of the drawing tool picked last: (x, y, size) in bitmap pixels.
    std::function<void(int32_t, int32_t, int32_t)> action;
    bool toolActive = false;
    // Snapshots of the bitmap on the canvas, oldest first; empty once closed.
    std::vector<std::shared_ptr<display::BitmapData>> undoBuffer;
    int32_t history = 0;
    // Pen size, grid spacing and shift step in bitmap pixels: 1, 2, 4 or 8.
    int32_t gSetting = 1;
    // The picture a shift moves, taken at its first press.
    std::shared_ptr<display::BitmapData> clone;
    std::optional<display::Point> translateBegin;
    display::Point translatePrev, translateCurr;
    std::optional<display::Point> lastMousePos;

    // True once addImage has built the whole interface; false again once closed.
    bool get_built() const { return _built; }
    bool get_closed() const { return _closed; }

    // --- window, opening and closing ---
    void addChildren() override;
    void buildUI();
    void addImage(display::Event* event = nullptr);
    void onLoadVersionCheckComplete(events::VersionCheckEvent& event);
    void onSpriteReload(display::Event& event);
    void resetThumb(display::Event* event = nullptr);
    void updateFrame();
    void think() override;
    void onClose(display::Event& event) override;
    void close();

    // --- saving ---
    void onSaveVersionCheckComplete(events::VersionCheckEvent& event);
    void onConflictOverwrite(display::Event& event);
    void onConflictRevert(display::Event& event);

    // --- tools and canvas input ---
    void pickPencil(display::Event* event = nullptr);
    void pickBrush(display::Event* event = nullptr);
    void pickEraser(display::Event* event = nullptr);
    void pickDropper(display::Event* event = nullptr);
    void pickBucket(display::Event* event = nullptr);
    void pickMove(display::Event* event = nullptr);
    void pickCross(display::Event* event = nullptr);
    void unselectOthers();
    void mouseDown(display::MouseEvent& event);
    void mouseMove(display::MouseEvent& event);
    void mouseUp(display::MouseEvent& event);
    void mouseOver(display::MouseEvent& event);
    void mouseOut(display::MouseEvent& event);
    // Local coordinates in `container` to bitmap pixels, written into the event.
    void mouseEventToPixels(display::MouseEvent& event);
    void updateCursorPos(const display::MouseEvent& event);
    void rebuildCursor();
    void setCursor(display::Event& event);
    void revertCursor(display::Event& event);
    void pickColor(int32_t color);
    void onChooserColor(display::Event& event);
    void zoomIn(display::Event* event = nullptr);
    void zoomOut(display::Event* event = nullptr);
    void resizeGrid(display::Event* event = nullptr);
    void onSnapClick(display::Event* event = nullptr);
    void updateStats();
    static int32_t roundUp(int32_t value, int32_t multiple);

    // --- resize, shift, copy and paste ---
    void pickResize(display::Event* event = nullptr);
    void updateResizePanel();
    void resizeTileWrapper(display::Event* event = nullptr);
    void resizeTile(std::optional<display::Point> size = std::nullopt);
    void pickShift(display::Event* event = nullptr);
    void commitShift();
    void copy(display::Event* event = nullptr);
    void paste(display::Event* event = nullptr);

    // --- undo ---
    void markUndo();
    void undo(display::Event* event = nullptr);
    void redo(display::Event* event = nullptr);

    // --- animations and frames ---
    void makeAnimationTools(double x);
    void toggleAnimationTools(display::Event* event = nullptr);
    void animationSelectHandler(display::Event* event = nullptr);
    void showNewAnimationWindow();
    void addAnimationHandler(display::Event* event = nullptr);
    void addAnimationFrameHandler(display::Event* event = nullptr);
    void deleteBtnHandler(display::Event* event = nullptr);
    void deleteMenuHandler(display::Event* event = nullptr);
    // As deleteMenuHandler with the segment chosen (0 animation, 1 cancel, 2 frame).
    void deleteChoice(int32_t index);
    void deleteCurrentAnimation();
    void deleteCurrentFrame();
    void playBtnHandler(display::Event* event = nullptr);
    void onAnimationStep(int32_t frameIndex);
    void updateFrameList();
    void addFrameSelectButton(const std::shared_ptr<display::Sprite>& cell, int32_t index);
    void setAnimationFrame(int32_t index);
    void editCurrentFrame();

    // --- import and download ---
    void onBrowse(display::Event* event = nullptr);
    void newBitmapSelected(display::Event& event);
    void setNewSprite(const display::BitmapData& picture);
    void onFileLoaded(display::Event& event);
    void onClickDownload(display::Event* event = nullptr);
    // The stored picture's address: the user asset path of the game's author,
    // then "img_asset_" + the class id + ".png".
    std::string downloadPath() const;

    std::string className() const override { return "DrawWindow"; }

private:
    DrawWindow();
    std::shared_ptr<DrawWindow> selfWindow() { return selfAs<DrawWindow>(); }
    // Puts a bitmap on the canvas; a bitmap of another frame starts a new undo list.
    void showBitmap(const std::shared_ptr<display::BitmapData>& bitmap);
    void pencilStroke(int32_t x, int32_t y, int32_t size, uint32_t color);
    void shiftDrag(int32_t x, int32_t y, int32_t size);
    void startSave();
    std::shared_ptr<IconButton> toolButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                           const std::string& icon, void (DrawWindow::*handler)(display::Event*),
                                           const std::string& tip, bool toggle);
    void placeAnimationPanel();
    void onIconsLoaded(display::Event& event) { addImage(&event); }
    double canvasWidth() const;
    double canvasHeight() const;
    // What shows of the window under its title bar: the content is clipped there.
    double contentHeight() const { return get_height() - TITLE_HEIGHT; }

    bool _built = false;
    bool _closed = false;
    bool _uiStarted = false;
    std::shared_ptr<widgets::Panel> _titleBarPanel;
};

}  // namespace ui
