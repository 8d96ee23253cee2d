/*
 * Builds three buttons that all lead to choose(), which marks the picked one, hands the layer to
 * Grid and then closes the pop-up. Grid's current layer is read once, while the buttons are made,
 * so the disabled state holds for a single opening. Closing also clears Grid's record of the
 * current window.
 */
#include "ui/editor/SelectLayerWindow.h"

#include "widgets/BitmapLabel.h"
#include "ui/editor/Grid.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace ui {

std::shared_ptr<SelectLayerWindow> SelectLayerWindow::create(const Parent& parent, int32_t x, int32_t y) {
    std::shared_ptr<SelectLayerWindow> w(new SelectLayerWindow());
    w->build(parent, x, y, -1);
    auto box = widgets::VBox::create(w, 16, 8);
    box->set_spacing(8);
    auto title = BitmapLabel::create(box, "SELECT LAYER", nullptr, false, 0, 0);
    title->set_color(static_cast<uint32_t>(widgets::Style::BUTTON_HL));
    // The callbacks hold a weak pointer: the window owns the buttons, so a strong one would make a
    // cycle that keeps both alive.
    std::weak_ptr<SelectLayerWindow> weak = w;
    auto button = [&](const char* label, void (SelectLayerWindow::*handler)(display::Event&), int32_t layer) {
        auto b = widgets::PushButton::create(box, 0, 0, label, [weak, handler](display::Event& e) {
            if (auto me = weak.lock()) (me.get()->*handler)(e);
        }, 132, 32);
        b->set_enabled(Grid::get_editingLayer() != layer);
        return b;
    };
    w->uiBtn = button("User Interface", &SelectLayerWindow::selectUI, Grid::LAYER_UI);
    w->fg = button("Game World", &SelectLayerWindow::selectFG, Grid::LAYER_FG);
    w->bg = button("Background", &SelectLayerWindow::selectBG, Grid::LAYER_BG);
    w->setSize(164, 182);
    return w;
}

SelectLayerWindow::SelectLayerWindow() : PopUp("Select Layer", 100, 100, false) {}

void SelectLayerWindow::choose(int32_t layer) {
    // Holds the window until the method ends, since changing the layer or closing may drop the
    // last other reference.
    auto keep = std::static_pointer_cast<SelectLayerWindow>(shared_from_this());
    bg->set_selected(layer == Grid::LAYER_BG);
    fg->set_selected(layer == Grid::LAYER_FG);
    uiBtn->set_selected(layer == Grid::LAYER_UI);
    Grid::set_editingLayer(layer);
    close(nullptr);
}

void SelectLayerWindow::selectUI(display::Event&) { choose(Grid::LAYER_UI); }
void SelectLayerWindow::selectFG(display::Event&) { choose(Grid::LAYER_FG); }
void SelectLayerWindow::selectBG(display::Event&) { choose(Grid::LAYER_BG); }

void SelectLayerWindow::close(display::Event* event) {
    // Tested before the base close runs, while the parent can still be compared; under another
    // parent Grid's record is left alone.
    if (get_parent() && get_parent() == Grid::instance) Grid::currentWindow.reset();
    PopUp::close(event);
}

}  // namespace ui
