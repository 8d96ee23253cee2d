/*
 * Builds the two callouts on a node's sprite and installs their factories on logic::Node. The
 * notes callout is fully built and laid out in create(), so open() merely flags it as shown. The
 * error callout starts hidden and is measured and drawn on each open(). Both hold their node
 * weakly, so each use of it after creation locks it first. Closing the notes callout dismantles it
 * and drops the node's reference, while closing the error callout keeps its sprite on the node for
 * the next error.
 */
#include "ui/behavior/NodePopups.h"

#include <cmath>

#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "logic/Node.h"
#include "util/Log.h"
#include "widgets/AssetLoader.h"
#include "widgets/BitmapLabel.h"
#include "widgets/Label.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"

namespace ui {

// --- notes ---

NodeNotesPopup::NodeNotesPopup(std::weak_ptr<logic::Node> node) : logic::NodePopup(Kind::Notes, std::move(node)) {}

std::shared_ptr<NodeNotesPopup> NodeNotesPopup::create(const std::shared_ptr<logic::Node>& node) {
    auto popup = std::make_shared<NodeNotesPopup>(node);
    // Without a sprite to attach to, the popup comes back with no label or box; set_notes() and
    // updateDisplay() test for that and skip the drawing.
    if (!node || !node->sprite) return popup;
    // The skin is cut once, from the atlas of the first node that needs it. arrowRectId is an
    // index into that skin's tileset, so the two must be set together.
    if (!nineSlice) {
        auto atlas = node->tileLoader ? node->tileLoader->getBitmapData(logic::Node::ATLAS_TAG) : nullptr;
        nineSlice = widgets::NineSlicedBitmap::create(atlas, 16, 150, 0);
        arrowRectId = nineSlice->tileset->addRect(display::Rectangle(40, 80, 32, 16));
    }
    popup->slicedRect = std::make_shared<widgets::SlicedRect>(nineSlice);
    popup->slicedRect->tilemap->set_alpha(0.9);
    node->sprite->addChild(popup->slicedRect->tilemap);
    // The 32 by 16 arrow rectangle is shown at half scale, which is where the 16 in the arrow's
    // centring in updateDisplay() comes from.
    popup->arrowTile = std::make_shared<display::Tile>(arrowRectId, 0, 0, 0.5, 0.5);
    popup->slicedRect->tilemap->addTile(popup->arrowTile);
    popup->label = BitmapLabel::create(node->sprite, "", nullptr, false, 0, 0);
    popup->label->maxWidth = MAX_WIDTH;
    popup->text = node->get_notes().value_or("");
    popup->label->set_text(popup->text);
    // The second pass lays out with the sizes the first one settled.
    popup->updateDisplay();
    popup->updateDisplay();
    return popup;
}

const std::string& NodeNotesPopup::get_notes() const { return text; }

// The text is kept even when there is no label, so get_notes() still answers for a callout without
// display objects.
void NodeNotesPopup::set_notes(const std::string& notes) {
    text = notes;
    if (!label) return;
    label->set_text(notes);
    updateDisplay();
}

// Works upwards from the node's top edge, y = 0. A label 100 by 30 goes to y = -50, the box to y =
// -60 with a size of 140 by 50, and the 10 added for the pointer brings the map's bottom to 0. The
// arrow then sits at y = 49, overlapping the box by one pixel so no seam shows.
void NodeNotesPopup::updateDisplay() {
    if (!label || !slicedRect) return;
    label->draw();
    const double lw = label->get_width(), lh = label->get_height();
    label->set_y(-(lh + 20));
    label->set_x((logic::Node::FULL_WIDTH - lw) * 0.5);
    auto& map = slicedRect->tilemap;
    map->set_y(std::trunc(label->get_y() - PAD_H));
    map->set_x(std::trunc(label->get_x() - PAD_W));
    slicedRect->resize(std::trunc(lw + 2 * PAD_W), std::trunc(lh + 2 * PAD_H));
    // Room under the box for the pointer.
    map->set_height(map->get_height() + TRI_HEIGHT);
    arrowTile->x = std::trunc((map->get_width() - 16) * 0.5);
    arrowTile->y = std::trunc(lh + 2 * PAD_H) - 1;
}

void NodeNotesPopup::open() { shown = true; }

void NodeNotesPopup::closeAndClear() {
    shown = false;
    auto n = node.lock();
    // The parent checks keep removeChild() from being called for an object that has already left
    // this sprite.
    if (n && n->sprite) {
        if (slicedRect && slicedRect->tilemap->get_parent() == n->sprite) n->sprite->removeChild(slicedRect->tilemap);
        if (label && label->get_parent() == n->sprite) n->sprite->removeChild(label);
    }
    if (label) label->cleanup();
    // Comes last because the node's reference may be the final owner of this popup. The identity
    // test leaves a newer popup on the node alone.
    if (n && n->notesPopup.get() == this) n->notesPopup.reset();
}

// --- error ---

NodeErrorPopup::NodeErrorPopup(std::weak_ptr<logic::Node> node) : logic::NodePopup(Kind::Error, std::move(node)) {}

std::shared_ptr<NodeErrorPopup> NodeErrorPopup::create(const std::shared_ptr<logic::Node>& node) {
    auto popup = std::make_shared<NodeErrorPopup>(node);
    popup->sprite = std::make_shared<display::Sprite>();
    popup->sprite->set_visible(false);
    popup->label = widgets::Label::create(popup->sprite, 0, 0, "", -1, true);
    popup->label->get_textField()->set_textColor(TEXT_COLOR);
    if (node && node->sprite) node->sprite->addChild(popup->sprite);
    else LOG("Error: unable to display error for non-displayed node");
    // The popup owns the sprite and the sprite holds the listener, so a strong capture would form
    // a cycle that keeps both alive.
    std::weak_ptr<NodeErrorPopup> weak = popup;
    popup->sprite->addEventListener(display::MouseEvent::MOUSE_DOWN,
                                    display::Listener(popup->sprite, "closeError", [weak](display::Event& e) {
                                        if (auto p = weak.lock()) p->onMouseDown(e);
                                    }));
    return popup;
}

std::string NodeErrorPopup::get_error() const { return label ? label->get_text() : std::string(); }

// The box is not refitted here; draw() does that, and open() runs it.
void NodeErrorPopup::set_error(const std::string& error) {
    text = error;
    if (label) label->set_text(error);
}

// Centres the label on y = 24, the middle of the 48 high box, and lifts the sprite by its own
// height so that its lower end meets the node's top.
void NodeErrorPopup::resize() {
    label->draw();
    label->set_y(24 - label->get_height() * 0.5);
    label->set_x(sprite->get_width() * 0.5 - label->get_width() * 0.5);
    sprite->set_x((logic::Node::FULL_WIDTH - 12) * 0.5 - sprite->get_width() * 0.5);
    sprite->set_y(-sprite->get_height());
    label->draw();
}

void NodeErrorPopup::draw() {
    resize();
    auto& g = sprite->get_graphics();
    g.clear();
    g.beginFill(BG_COLOR, 1);
    g.drawRoundRect(0, 0, label->get_width() + 2 * PAD_W, HEIGHT, 6, 6);
    g.endFill();
    // With a measured height of 48 the triangle's base lies at y = 47, one pixel inside the box,
    // and its tip at y = 57.
    const double u = std::trunc(sprite->get_height());
    const double w = sprite->get_width();
    g.beginFill(BG_COLOR, 1);
    g.moveTo(w * 0.5, u + 9);
    g.lineTo(w * 0.5 - 9, u - 1);
    g.lineTo(w * 0.5 + 9, u - 1);
    g.lineTo(w * 0.5, u + 9);
    g.endFill();
    // The graphics drawn above changed the sprite's size, so the positions from the first pass are
    // worked out again.
    resize();
}

void NodeErrorPopup::open() {
    shown = true;
    draw();
    sprite->set_visible(true);
}

void NodeErrorPopup::closeAndClear() {
    shown = false;
    if (sprite) sprite->set_visible(false);
    if (auto n = node.lock()) n->errorMessage.reset();
}

void NodeErrorPopup::onMouseDown(display::Event& event) {
    closeAndClear();
    // A click on the callout does not reach the node under it.
    event.stopImmediatePropagation();
}

void installNodePopups() {
    logic::Node::makeNotesPopup = [](const logic::Node::Ptr& node) -> std::shared_ptr<logic::NodePopup> {
        return NodeNotesPopup::create(node);
    };
    logic::Node::makeErrorPopup = [](const logic::Node::Ptr& node) -> std::shared_ptr<logic::NodePopup> {
        return NodeErrorPopup::create(node);
    };
}

}  // namespace ui
