/*
 * Runs a stage-sized sprite editor from opening to saving. Opening may wait for a version check
 * and a reload; then buildUI() makes the panes and starts loading the icons, and addImage() builds
 * the tools from them. _uiStarted and _built record how far this has come, and close() reads them
 * to decide what has to be undone. After a finished build, closing goes through startSave(), which
 * joins the sprite sheet, puts the edited pixels into the image and saves it, in a team game after
 * another version check that can end in a conflict choice.
 */
#include "ui/sprites/DrawWindow.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/Matrix.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/Tileset.h"
#include "events/ModeChangedEvent.h"
#include "events/VersionCheckEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "ui/ClearPanel.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/editor/EditorHooks.h"
#include "ui/ConflictAlert.h"
#include "ui/ConnectionAlert.h"
#include "ui/Cursor.h"
#include "ui/CustomButton.h"
#include "appstate/Grid.h"
#include "ui/IconButton.h"
#include "ui/TitleLabel.h"
#include "ui/WorkbenchPanel.h"
#include "ui/ToolTip.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/imageeditor/Palette.h"
#include "ui/imageeditor/Swatch.h"
#include "ui/sprites/SpriteBrowser.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"
#include "widgets/WheelMenu.h"

namespace ui {

using imageeditor::EditableBitmap;

// Must keep 32 entries, because addImage() makes each swatch a 32nd of the canvas width. The
// values are written unsigned and cast because they exceed the int32_t range: 0xFF000000u is
// 4278190080 and becomes -16777216.
const std::vector<int32_t> DrawWindow::PALETTE = {
    int32_t(0xFF000000u), int32_t(0xFF222034u), int32_t(0xFF45283Cu), int32_t(0xFF663931u),
    int32_t(0xFF8F563Bu), int32_t(0xFFDF7126u), int32_t(0xFFD9A066u), int32_t(0xFFEEC39Au),
    int32_t(0xFFFBF236u), int32_t(0xFF99E550u), int32_t(0xFF6ABE30u), int32_t(0xFF37946Eu),
    int32_t(0xFF4B692Fu), int32_t(0xFF524B24u), int32_t(0xFF323C39u), int32_t(0xFF3F3F74u),
    int32_t(0xFF306082u), int32_t(0xFF5B6EE1u), int32_t(0xFF639BFFu), int32_t(0xFF5FCDE4u),
    int32_t(0xFFCBDBFCu), int32_t(0xFFFFFFFEu), int32_t(0xFF9BADB7u), int32_t(0xFF847E87u),
    int32_t(0xFF696A6Au), int32_t(0xFF595652u), int32_t(0xFF76428Au), int32_t(0xFFAC3232u),
    int32_t(0xFFD95763u), int32_t(0xFFD77BBAu), int32_t(0xFF8F974Au), int32_t(0xFF8A6F30u)};

// Static, so there is one for all windows and what it holds outlasts each of them.
std::shared_ptr<display::BitmapData> DrawWindow::clipBoard;

namespace {
// The images the window loads before it builds its tools: (path, tag).
const std::pair<const char*, const char*> drawIcons[] = {
    {"/assets/icons/drawing/pencil.png", "pencil"},
    {"/assets/icons/drawing/eraser.png", "eraser"},
    {"/assets/icons/drawing/cross.png", "cross"},
    {"/assets/icons/drawing/magnifier_zoom_in.png", "magnifier_zoom_in"},
    {"/assets/icons/drawing/magnifier_zoom_out.png", "magnifier_zoom_out"},
    {"/assets/icons/drawing/resize.png", "resize"},
    {"/assets/icons/drawing/shift2.png", "shift"},
    {"/assets/icons/drawing/copy.png", "copy"},
    {"/assets/icons/drawing/paste.png", "paste"},
    {"/assets/icons/drawing/pipette.png", "pipette"},
    {"/assets/icons/drawing/paint-can.png", "paintcan"},
    {"/assets/icons/drawing/arrow-curve-180-left.png", "undo"},
    {"/assets/icons/drawing/arrow-curve.png", "redo"},
    {"/assets/icons/drawing/hand.png", "hand"},
    {"/assets/icons/drawing/film.png", "film"},
    {"/images/ps_neutral_med.png", "paper"},
};

std::shared_ptr<game::Level> currentLevel() {
    const auto& world = game::World::get_instance();
    return world ? world->get_level() : nullptr;
}
}  // namespace

DrawWindow::DrawWindow() : WindowComponent(std::string("Edit Sprite"), 10, 10) {}

DrawWindow::~DrawWindow() = default;

// Built in two phases, since the listeners and callbacks need a shared_ptr to the window. A world
// must exist, as its team setting is read here. With team mode on and an image present, the
// interface waits for onLoadVersionCheckComplete(); otherwise buildUI() runs at once. Either way
// the returned window may still lack its tools, because they are built after the icons have
// loaded.
std::shared_ptr<DrawWindow> DrawWindow::create(const Parent& parent,
                                               const std::shared_ptr<core::EntityClass>& entityClass) {
    std::shared_ptr<DrawWindow> window(new DrawWindow());
    window->paper = std::make_shared<display::Shape>();
    window->loader = util::AssetLoader::create();
    window->currentColor = ColorChooserEnhanced::lastColor;
    window->_color = widgets::Style::BACKGROUND;
    window->construct(parent, 0, 0);
    window->set_draggable(false);
    window->entityClass = entityClass;
    auto image = entityClass ? entityClass->get_image() : nullptr;
    if (game::World::get_instance()->get_teamEnabled() && image) {
        LOG("Team game, check sprite version");
        image->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, window,
                                &DrawWindow::onLoadVersionCheckComplete);
        image->checkVersion();
    } else {
        LOG("No need to check sprite version");
        window->buildUI();
    }
    // Any switch between play and edit closes the editor (and saves).
    if (auto builder = BuilderState::modeEvents.lock())
        builder->addEventListener(events::ModeChangedEvent::MODE_CHANGED, window, &DrawWindow::onClose);
    return window;
}

std::shared_ptr<DrawWindow> DrawWindow::open(const std::shared_ptr<core::EntityClass>& entityClass) {
    return create(MainState::overlay, entityClass);
}

void DrawWindow::addChildren() {
    auto me = selfWindow();
    _titleBarPanel = widgets::Panel::create();
    _titleBarPanel->set_filters({});
    _titleBarPanel->set_buttonMode(true);
    _titleBarPanel->addEventListener(display::MouseEvent::MOUSE_DOWN, std::static_pointer_cast<WindowComponent>(me),
                                     &WindowComponent::onMouseGoDown);
    _titleBarPanel->set_height(TITLE_HEIGHT);
    _titleBarPanel->set_color(widgets::Style::BACKGROUND);
    addRawChild(_titleBarPanel);
    _titleBarPanel->addChild(std::make_shared<display::Shape>());
    titleText = TitleLabel::create(_titleBarPanel, 5, 1, _title.value_or(""));
    _panel = ClearPanel::create(nullptr, 0, TITLE_HEIGHT, 0.2);
    _panel->set_visible(!_minimized);
    addRawChild(_panel);
    // The window owns the close button and the button owns its callback, so a strong pointer
    // captured here would keep the window alive for good.
    std::weak_ptr<DrawWindow> weak = me;
    _closeButton = CustomButton::create(nullptr, 86, 6, "", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->onClose(e);
    });
    set_filters({getShadow(4, false)});
}

double DrawWindow::canvasWidth() const { return canvas ? canvas->get_width() : 0; }
double DrawWindow::canvasHeight() const { return canvas ? canvas->get_height() : 0; }

// A failed check or an up-to-date sprite goes straight on to buildUI(); an outdated one is
// reloaded first, and onSpriteReload() carries on. The listener comes off at the start, because
// the check before saving dispatches the same event type. The image member is set by buildUI() and
// can still be null here, so the image is also fetched from the class.
void DrawWindow::onLoadVersionCheckComplete(events::VersionCheckEvent& event) {
    auto me = selfWindow();
    if (image) image->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, me,
                                          &DrawWindow::onLoadVersionCheckComplete);
    if (auto img = entityClass->get_image())
        img->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, me,
                                 &DrawWindow::onLoadVersionCheckComplete);
    // The window may have been closed while the check was running. Building now would take the
    // modal lock with no later close() to release it, since close() returns early once _closed is
    // set.
    if (_closed) return;
    if (event.failed) {
        // No answer is no news: edit what is loaded rather than reload on a guess.
        LOG("ERROR: sprite version check failed, editing the loaded sprite");
        buildUI();
        return;
    }
    if (!event.needsUpdate) {
        buildUI();
        return;
    }
    LOG("ERROR: Sprite was updated since last loaded, needs refresh!");
    entityClass->addEventListener(display::Event::COMPLETE, me, &DrawWindow::onSpriteReload);
    entityClass->loadAssets(true);
}

void DrawWindow::onSpriteReload(display::Event&) {
    auto me = selfWindow();
    LOG("fresh sprite loaded, carry on...");
    // The class may load its assets again later, as in onConflictRevert(), and that must not lead
    // back here.
    entityClass->removeEventListener(display::Event::COMPLETE, me, &DrawWindow::onSpriteReload);
    if (!_closed) buildUI();
}

// Sets up what needs no icons, then starts loading them. The guard makes it run once, and close()
// reads the same flag to know that the modal lock and the level's drawWindow have to be released.
// The image is fetched here and not in create(), because a reload may have happened in between.
void DrawWindow::buildUI() {
    if (_uiStarted) return;
    _uiStarted = true;
    auto me = selfWindow();
    image = entityClass->get_image();
    set_width(BuilderState::WIDTH);
    set_height(BuilderState::HEIGHT);
    // The panes fill the content under the title bar, not the whole window: the
    // content is clipped at the window's foot, which would cut off the foot
    // buttons and the bottom strips.
    leftPane = widgets::Panel::create(me, 0, 0, 140, static_cast<int32_t>(contentHeight()), widgets::Style::darkSlices);
    canvas = WorkbenchPanel::create(me, leftPane->get_width(), 0, 1);
    canvas->set_color(0xDEDEDE);
    canvas->set_width(get_width() - leftPane->get_width());
    canvas->set_height(contentHeight());
    makeAnimationTools(leftPane->get_width());
    loader = util::AssetLoader::create();
    for (const auto& [path, tag] : drawIcons) loader->enqueue(std::string(path), std::string(tag), true);
    loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, me, &DrawWindow::onIconsLoaded);
    leftPane->set_height(contentHeight());
    if (auto level = currentLevel()) level->drawWindow = me;
    if (BuilderState::trackEvent) BuilderState::trackEvent("ui", "drawWinOpen");
    stats = widgets::Label::create(me, 0, 0, "");
    stats->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::SMED));
    Grid::set_modalLock(true);
    // Splits the sheet for editing; startSave() joins it again before the image is saved.
    if (image && image->get_spriteSheet()) image->get_spriteSheet()->split(*image);
    // Comes last, so the listener and the panes are in place even if loading completes during the
    // call.
    loader->load();
}

// Handlers take an event pointer so that one method serves both as a button callback and as a
// direct call without an event, like pickPencil() at the end of addImage(). The icon is looked up
// in loader by its tag, so the icons must have been loaded before this is called.
std::shared_ptr<IconButton> DrawWindow::toolButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                                   const std::string& icon,
                                                   void (DrawWindow::*handler)(display::Event*),
                                                   const std::string& tip, bool toggle) {
    std::weak_ptr<DrawWindow> weak = selfWindow();
    auto button = IconButton::create(
        row, loader->getBitmapData(icon), 0, 0, "",
        [weak, handler](display::Event& e) {
            if (auto w = weak.lock()) ((*w).*handler)(&e);
        },
        true, 4, 16, 40, 40);
    button->drawLabel = false;
    button->set_toggle(toggle);
    ToolTip::addTip(button, tip, TipPos::Right);
    return button;
}

// Builds the tools once the icons are there; the guard covers a repeated call and a window closed
// meanwhile. leftPane and canvas must exist from buildUI(), and editableBitmap is made first
// because the thumbnail, the grid slider and the cursor read it.
void DrawWindow::addImage(display::Event*) {
    auto me = selfWindow();
    if (_built || _closed) return;
    loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &DrawWindow::onIconsLoaded);
    editableBitmap = EditableBitmap::create(canvas, image ? image->get_bitmapData() : nullptr);
    frame = std::make_shared<display::Shape>();
    container = std::make_shared<display::Sprite>();
    container->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &DrawWindow::mouseDown);
    container->addEventListener(display::MouseEvent::MOUSE_UP, me, &DrawWindow::mouseUp);
    container->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &DrawWindow::mouseMove);
    container->addEventListener(display::MouseEvent::ROLL_OVER, me, &DrawWindow::mouseOver);
    container->addEventListener(display::MouseEvent::ROLL_OUT, me, &DrawWindow::mouseOut);
    // Children are drawn in the order they are added: the picture lies lowest, then the frame, and
    // further down the cursor and the grid.
    container->addChild(editableBitmap);
    container->addChild(frame);
    gridDisplay = std::make_shared<display::Shape>();
    gridDisplay->set_alpha(0.6);

    auto& pg = paper->get_graphics();
    pg.clear();
    pg.beginBitmapFill(loader->getBitmapData("paper"), std::nullopt, true, false);
    pg.drawRect(0, 0, canvasWidth(), canvasHeight() - 20);
    pg.endFill();
    canvas->get_content()->addChild(paper);
    canvas->get_content()->addChild(container);
    canvas->get_content()->addEventListener(display::MouseEvent::ROLL_OVER, me, &DrawWindow::setCursor);
    canvas->get_content()->addEventListener(display::MouseEvent::ROLL_OUT, me, &DrawWindow::revertCursor);

    std::weak_ptr<DrawWindow> weak = me;
    deleteMenu = widgets::WheelMenu::create(me, 3, 65, 38, 10, [weak](display::Event& e) {
        if (auto w = weak.lock()) w->deleteMenuHandler(&e);
    });
    deleteMenu->setItem(0, std::string("Animation"));
    deleteMenu->setItem(1, std::string("Cancel"));
    deleteMenu->setItem(2, std::string("Frame"));
    deleteMenu->hide();
    // Moves the menu from the window to the overlay, so removing the window doesn't remove it and
    // close() has to take it off separately.
    if (MainState::overlay) MainState::overlay->addChild(deleteMenu);

    // The left column.
    auto column = widgets::VBox::create(leftPane, 5, 0);
    column->set_spacing(12);
    thumbHolder = std::make_shared<display::Sprite>();
    column->addChild(thumbHolder);
    tile = widgets::CheckBox::create(column, 0, 0, "tile thumbnail", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->resetThumb(&e);
    });
    resetThumb();
    auto rows = widgets::VBox::create(column);
    rows->set_height(200);
    auto row1 = widgets::HBox::create(rows);
    pencilBtn = toolButton(row1, "pencil", &DrawWindow::pickPencil, "draw sharp lines", true);
    eraserBtn = toolButton(row1, "eraser", &DrawWindow::pickEraser, "erase pixels", true);
    shiftBtn = toolButton(row1, "shift", &DrawWindow::pickShift, "move sprite in canvas", true);
    auto row2 = widgets::HBox::create(rows);
    handBtn = toolButton(row2, "hand", &DrawWindow::pickMove, "move canvas", true);
    pickerBtn = toolButton(row2, "pipette", &DrawWindow::pickDropper, "pick color from sprite", true);
    paintcanBtn = toolButton(row2, "paintcan", &DrawWindow::pickBucket, "fill area with color", true);
    auto row3 = widgets::HBox::create(rows);
    toolButton(row3, "undo", &DrawWindow::undo, "undo", false);
    toolButton(row3, "redo", &DrawWindow::redo, "redo", false);
    crossBtn = toolButton(row3, "cross", &DrawWindow::pickCross, "delete sprite!", false);
    auto row4 = widgets::HBox::create(rows);
    animationBtn = toolButton(row4, "film", &DrawWindow::toggleAnimationTools, "animation tools", true);
    toolButton(row4, "magnifier_zoom_in", &DrawWindow::zoomIn, "zoom in", false);
    toolButton(row4, "magnifier_zoom_out", &DrawWindow::zoomOut, "zoom out", false);
    auto row5 = widgets::HBox::create(rows);
    toolButton(row5, "copy", &DrawWindow::copy, "copy sprite", false);
    toolButton(row5, "paste", &DrawWindow::paste, "paste sprite", false);
    resizeBtn = toolButton(row5, "resize", &DrawWindow::pickResize, "resize canvas", true);
    toggleAnimationTools();

    auto settingsRow = widgets::HBox::create(column);
    auto settings = widgets::VBox::create(settingsRow);
    gridSize = widgets::HUISlider::create(settings, 0, 0, "grid", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->resizeGrid(&e);
    });
    gridSize->setSliderParams(0, 4, 0);
    gridSize->set_tick(1);
    gridSize->setSize(150, 32);
    gridSize->get_captionLabel()->setSize(22, 32);
    gridSize->get_captionLabel()->set_y(8);
    gridSize->get_valueLabel()->set_y(8);
    int32_t position;
    // Turns the stored grid size into a slider position: 8, 4, 2 and 1 map to 4, 3, 2 and 1, and
    // any other size from 0 up maps to 0. For a negative size the zoom decides: zoom 6 gives 9 - 6
    // = 3, zoom 1 gives 8, clamped to 4, and zoom 20 gives -11, raised to 2.
    switch (BuilderState::drawGridSize) {
        case 8: position = 4; break;
        case 4: position = 3; break;
        case 2: position = 2; break;
        case 1: position = 1; break;
        default:
            position = BuilderState::drawGridSize >= 0
                           ? 0
                           : std::clamp(static_cast<int32_t>(std::max(2, 9 - editableBitmap->get_zoom())), 0, 4);
    }
    gridSize->set_value(position);
    snap = widgets::CheckBox::create(settings, 0, 0, "snap to grid", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->onSnapClick(&e);
    });
    snap->set_selected(true);
    colorChooser = ColorChooserEnhanced::create(settings, true);
    colorChooser->set_value(currentColor);
    colorChooser->addEventListener(ColorChooserEnhanced::COLOR, me, &DrawWindow::onChooserColor);

    // The palette along the canvas foot.
    imageeditor::Swatch::WIDTH = canvasWidth() / 32;
    imageeditor::Swatch::HEIGHT = 50;
    palettePanel = widgets::Panel::create(me, leftPane->get_width(), canvasHeight() - 50);
    palettePanel->set_width(canvasWidth());
    palettePanel->set_height(50);
    palettePanel->addChild(imageeditor::Palette::create(PALETTE, static_cast<int32_t>(canvasWidth()),
                                                        [weak](int32_t c) {
                                                            if (auto w = weak.lock()) w->pickColor(c);
                                                        }));

    cursor = std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(1, 1, true, 0));
    cursor->set_x(editableBitmap->get_x());
    cursor->set_y(editableBitmap->get_y());
    cursor->set_visible(false);

    resizePanel = widgets::Panel::create(me, leftPane->get_width(), canvasHeight() - 50,
                                         static_cast<int32_t>(canvasWidth()), 32, widgets::Style::darkSlices);
    resizePanel->set_width(canvasWidth());
    resizePanel->set_height(50);
    auto sliders = widgets::HBox::create(resizePanel, static_cast<int32_t>((canvasWidth() - 280) * 0.5), 6);
    // Capturing locals by reference works because this lambda is called within addImage() alone.
    // The callbacks inside it and inside footButton outlive the method, so they hold copies of the
    // weak pointer and the handler instead.
    auto tileSlider = [&](const char* label, int32_t maxTiles, int32_t value) {
        auto slider = widgets::HUISlider::create(sliders, 0, 0, label, [weak](display::Event& e) {
            if (auto w = weak.lock()) w->resizeTileWrapper(&e);
        });
        slider->setSliderParams(1, std::max(1, maxTiles), value);
        slider->set_tick(1);
        slider->setSize(200, 16);
        slider->get_captionLabel()->setSize(36, 16);
        return slider;
    };
    const auto& world = game::World::get_instance();
    // At least 1, so the divisions below can't be by zero; the slider's maximum is held at 1 or
    // more as well. A view 640 wide with cells of 32 allows 640 / 32 = 20 tiles.
    int32_t cell = std::max(1, Grid::get_size());
    tilesW = tileSlider("width", world->get_viewWidth() / cell, entityClass->get_cols());
    tilesH = tileSlider("height", world->get_viewHeight() / cell, entityClass->get_rows());

    container->addChild(cursor);
    container->addChild(gridDisplay);

    auto foot = widgets::VBox::create(leftPane, 5, 0);
    auto footButton = [&](const char* label, void (DrawWindow::*handler)(display::Event*), bool dark) {
        auto button = CustomButton::create(foot, 0, 0, label,
                                           [weak, handler](display::Event& e) {
                                               if (auto w = weak.lock()) ((*w).*handler)(&e);
                                           },
                                           130, 30, dark ? widgets::Style::darkSlices : nullptr);
        if (dark) button->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
        return button;
    };
    browseBtn = footButton("Browse", &DrawWindow::onBrowse, true);
    browseBtn->set_toggle(true);
    downloadBtn = footButton("Download", &DrawWindow::onClickDownload, true);
    OK = CustomButton::create(foot, 0, 0, "OK", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->onClose(e);
    });
    OK->setSize(130, 30);
    // The column ends 5 px above the pane's foot, as it starts 5 px in from its side.
    foot->draw();
    // draw() runs first so that the column is laid out when its height is read: a column 200 high
    // in a pane of 700 starts at 700 - 200 - 5 = 495.
    foot->set_y(leftPane->get_height() - foot->get_height() - 5);

    // From here on close() takes the full route, which relies on OK, animationBtn, canvas and
    // container being there.
    _built = true;
    updateFrame();
    rebuildCursor();
    resizeGrid();
    markUndo();
    pencilBtn->set_selected(true);
    pickPencil();
}

// Redraws the 130 by 85 preview: paper first, then the picture, either tiled over the whole area
// or centred and shrunk to fit. It does nothing until addImage() has made both the holder and the
// editable bitmap.
void DrawWindow::resetThumb(display::Event*) {
    if (!thumbHolder || !editableBitmap) return;
    auto& g = thumbHolder->get_graphics();
    g.clear();
    g.beginBitmapFill(loader->getBitmapData("paper"), std::nullopt, true, false);
    g.drawRect(0, 0, 130, 85);
    g.endFill();
    const auto& picture = editableBitmap->get_bitmapData();
    if (!picture) return;
    if (tile && tile->get_selected()) {
        g.beginBitmapFill(picture, std::nullopt, true, false);
        g.drawRect(0, 0, 130, 85);
    } else {
        double w = picture->get_width(), h = picture->get_height();
        // Limited to 1, so a small picture isn't enlarged, and the max() calls avoid dividing by
        // zero. A picture of 260 by 100 gives min(1, 0.5, 0.85) = 0.5, dx = 65 - 65 = 0 and dy =
        // 42 - 25 = 17, and is drawn 130 by 50.
        double s = std::min({1.0, 130 / std::max(1.0, w), 85 / std::max(1.0, h)});
        LOG("SCALE x:", s, "/", s);
        double dx = 65 - std::trunc(s * w * 0.5), dy = 42 - std::trunc(s * h * 0.5);
        display::Matrix m;
        // Scaling comes before translating, or the offset would be scaled too. The offset equals
        // the origin of the rectangle below, which puts the picture's corner on the rectangle's;
        // without it the repeating fill would start elsewhere.
        m.scale(s, s);
        m.translate(dx, dy);
        g.beginBitmapFill(picture, m, true, false);
        g.drawRect(dx, dy, std::trunc(w * s), std::trunc(h * s));
    }
    g.endFill();
}

// The outline starts 1 px above the picture and is 1 px taller, so its foot still meets the
// picture's: y - 1 + height + 1 = y + height. It copies the geometry, so it has to be redrawn when
// the picture's position or displayed size changes.
void DrawWindow::updateFrame() {
    if (!frame || !editableBitmap) return;
    auto& g = frame->get_graphics();
    g.clear();
    g.lineStyle(1, 0xCCCCCC);
    g.drawRect(editableBitmap->get_x(), editableBitmap->get_y() - 1, editableBitmap->displayedWidth(),
               editableBitmap->displayedHeight() + 1);
}

void DrawWindow::think() {
    auto me = selfWindow();
    if (image && image->currentAnimation && image->currentAnimation->running) image->stepAnimation();
    if (spriteBrowser) spriteBrowser->think();
}

void DrawWindow::onClose(display::Event&) { close(); }

// Before addImage() has finished there is nothing to save, so the listeners are dropped and, if
// buildUI() ran, the modal lock and the level's reference are released. Afterwards the edits go to
// startSave() before CLOSE is dispatched, though in a team game the save itself may follow later.
// The local me keeps the window alive while its parent and the level let go of it.
void DrawWindow::close() {
    auto me = selfWindow();
    if (_closed) return;
    // Set at once, because the OK button, the close button and a mode change all lead here, and a
    // step below could do so again.
    _closed = true;
    LOG("onClose");
    if (auto builder = BuilderState::modeEvents.lock())
        builder->removeEventListener(events::ModeChangedEvent::MODE_CHANGED, me, &DrawWindow::onClose);
    if (!_built) {
        // Closed while waiting for the version answer or the icons: there is
        // nothing edited to save and no interface to take down.
        if (auto img = entityClass ? entityClass->get_image() : nullptr)
            img->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, me,
                                     &DrawWindow::onLoadVersionCheckComplete);
        if (entityClass) entityClass->removeEventListener(display::Event::COMPLETE, me, &DrawWindow::onSpriteReload);
        if (loader) loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &DrawWindow::onIconsLoaded);
        if (_uiStarted) {
            Grid::set_modalLock(false);
            // Cleared only if it still points to this window, so a window opened since keeps its
            // entry.
            if (auto level = currentLevel(); level && level->drawWindow == me) level->drawWindow = nullptr;
        }
        if (auto parent = get_parent()) parent->removeChild(me);
        display::Event closed(display::Event::CLOSE);
        dispatchEvent(closed);
        return;
    }
    OK->set_enabled(false);
    Grid::set_modalLock(false);
    Cursor::revert();
    if (image && image->currentAnimation) image->currentAnimation->stepCallBack = nullptr;
    if (animationBtn->get_selected()) {
        LOG("animation tools on, so toggle them...");
        animationBtn->set_selected(false);
        toggleAnimationTools();
    }
    // Must come before startSave(), which joins the sheet: while it is still split, the default
    // frame takes over the edited picture here.
    if (image && image->get_spriteSheet() && !image->get_spriteSheet()->joined) {
        LOG("default atlas frame needs update...");
        image->get_spriteSheet()->updateDefaultFrame(*editableBitmap->get_bitmapData());
    }
    if (ColorChooserEnhanced::get_current()) ColorChooserEnhanced::get_current()->closePopup();
    canvas->get_content()->removeChild(paper);
    canvas->get_content()->removeChild(container);
    if (auto parent = get_parent()) parent->removeChild(me);
    if (deleteMenu && deleteMenu->get_parent()) deleteMenu->get_parent()->removeChild(deleteMenu);
    if (spriteBrowser) {
        spriteBrowser->cleanup();
        spriteBrowser = nullptr;
    }
    container->removeEventListener(display::MouseEvent::MOUSE_DOWN, me, &DrawWindow::mouseDown);
    container->removeEventListener(display::MouseEvent::MOUSE_UP, me, &DrawWindow::mouseUp);
    container->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &DrawWindow::mouseMove);
    // Runs before the bounds and the physics are refreshed, since it is what puts the edited
    // pixels into the image.
    startSave();
    if (image) image->cacheBounds();
    entityClass->updatePhysics();
    display::Event closed(display::Event::CLOSE);
    dispatchEvent(closed);
    if (auto level = currentLevel(); level && level->drawWindow == me) level->drawWindow = nullptr;
    TutorialHooks::hook("drawWindowClosed");
    undoBuffer.clear();
    ToolTip::clearTips();
}

// Hands the edits to the image, then saves now or after a version check. A sprite sheet is joined
// first, and the tileset and the animation geometry are brought in line with it before its
// cleanup. The edited bitmap is set on the image even when a check is still to come, so a failed
// check leaves the edits there for a later save.
void DrawWindow::startSave() {
    if (!image) return;
    if (auto sheet = image->get_spriteSheet()) {
        LOG("join and clean sprite sheet");
        sheet->join(*image);
        if (image->tileset) image->tileset->set_bitmapData(sheet->get_bitmapData());
        image->updateAnimationGeometry();
        sheet->cleanup(image->currentAnimation.get());
    }
    image->set_bitmapData(editableBitmap->get_bitmapData());
    if (game::World::get_instance()->get_teamEnabled()) {
        LOG("Team game, check sprite version before saving");
        image->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, selfWindow(),
                                &DrawWindow::onSaveVersionCheckComplete);
        image->checkVersion();
    } else {
        LOG("No need to check sprite version before saving");
        image->save();
    }
}

// Answers the check made before saving: a failed check saves nothing and marks the image dirty, a
// needed update opens the conflict choice, and otherwise the image is saved. When close() started
// the save, _closed is already set, so unlike onLoadVersionCheckComplete() this must not stop on
// it.
void DrawWindow::onSaveVersionCheckComplete(events::VersionCheckEvent& event) {
    auto me = selfWindow();
    entityClass->get_image()->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, me,
                                                  &DrawWindow::onSaveVersionCheckComplete);
    if (event.failed) {
        // Unknown is not a conflict: offering "Keep THEIR Changes" would drop the
        // edits over a network error. The image keeps them for a later save.
        LOG("ERROR: sprite version check failed, sprite not saved");
        image->dirty = true;
        ConnectionAlert::create("Unable to save sprite!");
        return;
    }
    if (event.needsUpdate) {
        LOG("ERROR: Sprite conflict found!");
        conflictAlert = ConflictAlert::create("Someone else was updating this sprite at the same time",
                                              {"Save MY Changes", "Keep THEIR Changes"});
        conflictAlert->addEventListener(ConflictAlert::CONFLICT_REVERT, me, &DrawWindow::onConflictRevert);
        conflictAlert->addEventListener(ConflictAlert::CONFLICT_OVERWRITE, me, &DrawWindow::onConflictOverwrite);
        return;
    }
    LOG("version is valid, we can save safely");
    image->save();
}

// Each choice drops both of the alert's listeners: they are what keeps a
// closed window alive until the choice, and nothing may hold it after.
void DrawWindow::onConflictOverwrite(display::Event&) {
    // Removing the listeners may drop the last other reference to the window, so me has to live
    // until the method ends.
    auto me = selfWindow();
    conflictAlert->removeEventListener(ConflictAlert::CONFLICT_OVERWRITE, me, &DrawWindow::onConflictOverwrite);
    conflictAlert->removeEventListener(ConflictAlert::CONFLICT_REVERT, me, &DrawWindow::onConflictRevert);
    LOG("overwriting sprite changes...");
    // Saves without another version check, so the edits startSave() placed in the image win.
    image->save();
}

void DrawWindow::onConflictRevert(display::Event&) {
    auto me = selfWindow();
    conflictAlert->removeEventListener(ConflictAlert::CONFLICT_REVERT, me, &DrawWindow::onConflictRevert);
    conflictAlert->removeEventListener(ConflictAlert::CONFLICT_OVERWRITE, me, &DrawWindow::onConflictOverwrite);
    LOG("reverting sprite changes...");
    // Loads the class's assets afresh, which gives up the edits startSave() placed in the image.
    entityClass->loadAssets(true);
}

}  // namespace ui
