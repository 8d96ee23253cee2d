#pragma once
// The level editor's tool bar: a panel 48 pixels high along the bottom of the
// stage with the buttons Play, Library, Game Levels, Layer and Settings (and
// Done Cloning in the Library button's place while clone mode runs). Each
// window button opens its pop-up above itself, with the grid as parent, and
// marks itself by tinting its icon; at most one button is marked. The bar also
// owns the three layer hints ("NOW EDITING GAME LAYER" ...) shown above it,
// which are children of the grid, and a faint version label.
//
// The grid makes the bar (Grid::toolbar) and adds it as its child. The icons
// load in the background: buttons, hints and the version label appear when
// they have arrived. A pop-up over the grid that closes calls activateButton
// with none, which clears the marks; closingAllPopups is set while the bar
// itself closes its pop-up, so listeners of that close can tell.
//
// Play dispatches "modeChange" on the bar; the application controller listens.

#include <cstdint>
#include <memory>

#include "display/ColorTransform.h"
#include "widgets/Panel.h"

namespace core {
class EntityClass;
}
namespace util {
class AssetLoader;
}
namespace widgets {
class HBox;
}

namespace ui {

class BitmapLabel;
class IconButton;
class PopUp;

class Toolbar : public widgets::Panel {
public:
    static constexpr int32_t TBAR_HEIGHT = 48;
    static constexpr int32_t GREEN = 0x00FF00;
    static constexpr const char* ICON_DIR = "/assets/icons/toolbar/buddha_white_24/";
    static inline bool closingAllPopups = false;
    // The client's build number, shown faintly in the version label; the shell sets it.
    static inline int32_t buildVersion = 0;

    static std::shared_ptr<Toolbar> create();

    std::shared_ptr<util::AssetLoader> loader;
    std::shared_ptr<IconButton> settingsBtn, layersBtn, playBtn, libraryBtn, okBtn, levelsBtn;
    std::shared_ptr<widgets::HBox> toolBox;
    std::shared_ptr<PopUp> currentPop;
    std::shared_ptr<BitmapLabel> uiLayerHint, bgLayerHint, fgLayerHint;
    display::ColorTransform blueXform, greenXform;
    std::shared_ptr<BitmapLabel> version;

    // Puts the layer hints into the bar's parent (the grid); icons that load
    // before the grid has taken the bar leave them to this.
    void placeHints();
    // Fits the bar, its row, the hints and the open pop-up to the stage.
    void updateLayout();
    // Closes the open pop-up and marks the button (true); an already marked
    // button clears every mark instead (false). None clears every mark.
    bool activateButton(const std::shared_ptr<IconButton>& button);
    // The five row buttons but Done Cloning.
    bool set_enabled(bool value) override;
    void showDoneCloning(display::Event* event = nullptr);
    void doneCloning(display::Event* event = nullptr);
    // Opens the object-class window for the class, pointing at Library.
    std::shared_ptr<PopUp> showEntityEdit(const std::shared_ptr<core::EntityClass>& entityClass);

    void play(display::Event& event);
    void library(display::Event& event);
    void levels(display::Event& event);
    void layers(display::Event& event);
    void settings(display::Event& event);
    void doneCloningClick(display::Event& event);
    void addButtons(display::Event& event);
    void updateTutSettings();
    void updateTutBgColor();

    std::string className() const override { return "Toolbar"; }

private:
    Toolbar();
    void openWindow(const std::shared_ptr<IconButton>& button, const std::shared_ptr<PopUp>& window, bool north);
    std::shared_ptr<display::DisplayObjectContainer> grid() const { return get_parent(); }
};

}  // namespace ui
