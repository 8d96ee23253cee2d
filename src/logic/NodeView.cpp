// The node's view on a behaviour canvas: body, pins, texts, icon, balloons and
// the skin changes of hover, selection, flashes and live signals.

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/BitmapTextField.h"
#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "display/Rectangle.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "display/Timer.h"
#include "logic/Link.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/NodePopup.h"
#include "logic/Port.h"
#include "widgets/BitmapLabel.h"
#include "logic/Workbench.h"
#include "ui/BehaviorWindow.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace logic {

// The three skins are shared by the nodes: the first node to be drawn cuts them from the atlas,
// and later ones reuse them. The notes icon and the pin pictures are rectangles added to
// nineSlice's tileset, so their ids mean something only as long as that skin lives;
// resetViewStatics drops the skins and the ids together.
std::shared_ptr<widgets::NineSlicedBitmap> Node::nineSlice;
std::shared_ptr<widgets::NineSlicedBitmap> Node::nineSliceTrigger;
std::shared_ptr<widgets::NineSlicedBitmap> Node::nineSliceActive;
std::vector<uint32_t> Node::colors = {0x84A3B2, 0xBACFC3, 0xD9E0BC, 0xF0CE67, 0xE0A45E};

namespace {
constexpr int32_t SLICE = 16;
// The notes icon's rectangle, registered once in the shared skin's tileset.
int32_t notesRect = -1;
constexpr int32_t STATUS_MAX = 19;
const std::vector<uint32_t> START_COLORS = {0x84A3B2, 0xBACFC3, 0xD9E0BC, 0xF0CE67, 0xE0A45E};

// Both hooks below and resetViewStatics come here for a balloon that only keeps state. It holds
// its node weakly, so a node and its balloon don't keep each other alive.
std::shared_ptr<NodePopup> defaultPopup(NodePopup::Kind kind, const Node::Ptr& node) {
    return std::make_shared<NodePopup>(kind, node);
}

// The theme's bitmap font as the interface's labels cached it. When no label
// has loaded it yet, one label of our own starts the load (a packaged font
// arrives at once).
std::shared_ptr<display::BitmapFont> nodeFont() {
    auto find = [] {
        auto it = ui::BitmapLabel::fontCache.find(widgets::Style::BITMAP_FONT);
        return it == ui::BitmapLabel::fontCache.end() ? nullptr : it->second;
    };
    if (auto font = find()) return font;
    // The static keeps the label alive between calls, so one label is created however often the
    // font is found missing. The cache is searched again afterwards, because creating the label
    // may have filled it.
    static std::shared_ptr<ui::BitmapLabel> loader;
    if (!loader) loader = ui::BitmapLabel::create(nullptr, "", nullptr, false);
    auto font = find();
    if (!font) LOG("node view - no bitmap font cached for ", widgets::Style::BITMAP_FONT);
    return font;
}

// Gives null without a font or a map, so a node can be drawn without text. Users of nameTF,
// statusLabel and a port's textField have to test for null.
std::shared_ptr<display::BitmapTextField> makeText(const std::shared_ptr<display::BitmapFont>& font,
                                                   const std::string& text,
                                                   const std::shared_ptr<display::Tilemap>& map) {
    if (!font || !map) return nullptr;
    auto field = display::BitmapTextField::create(font, text, map);
    field->set_size(widgets::Style::BITMAP_FONT_SIZE);
    return field;
}

// Only a picture the loader really has: a missing icon leaves the holder
// empty rather than showing the loader's stand-in square.
std::shared_ptr<display::BitmapData> loadedPicture(const std::shared_ptr<util::AssetLoader>& loader,
                                                   const std::string& tag) {
    if (loader && loader->loaded) {
        auto it = loader->loaded->find(tag);
        if (it != loader->loaded->end()) return it->second;
    }
    auto cached = util::AssetLoader::cachedAssets.find(tag);
    return cached != util::AssetLoader::cachedAssets.end() ? cached->second : nullptr;
}

// Shares the height left over by n pins, each 2 * PORT_SIZE high, among the n + 1 gaps around
// them, then adds a small base that shrinks above eight pins. With a PORT_SIZE of 5, a body of 60
// and two pins it gives (60 - 20) / 3 + 1, about 14.33. The result turns negative when the pins
// need clearly more height than the body has.
double spacing(int32_t bodyHeight, size_t n) {
    const double count = static_cast<double>(n);
    const double base = n <= 8 ? 1.0 : 0.25;
    return (bodyHeight - count * 2 * widgets::Style::PORT_SIZE) / (count + 1) + base;
}

// The fraction is cut off once, after the whole sum, so rounding doesn't add up from pin to pin.
// With s = 14.33 and yOffset = 10, pin 0 sits 14 below the header and pin 1 at 28.66 + 10, cut to
// 38.
double portY(int32_t i, double s, int32_t yOffset) {
    const int32_t k = i + 1;
    return Node::HEADER_H + static_cast<int32_t>(k * s + i * yOffset);
}
}  // namespace

// Replaceable hooks: the view calls them through these statics, and tests for a null result before
// using the balloon.
std::function<std::shared_ptr<NodePopup>(const Node::Ptr&)> Node::makeNotesPopup = [](const Node::Ptr& node) {
    return defaultPopup(NodePopup::Kind::Notes, node);
};
std::function<std::shared_ptr<NodePopup>(const Node::Ptr&)> Node::makeErrorPopup = [](const Node::Ptr& node) {
    return defaultPopup(NodePopup::Kind::Error, node);
};

// For an error balloon only the message goes; the node keeps the balloon for the next error. A
// notes balloon is let go by its node, which may destroy this very object, so no member may be
// touched after that reset. The comparison with this keeps an old balloon from dropping a newer
// one that has taken its place.
void NodePopup::closeAndClear() {
    shown = false;
    auto n = node.lock();
    if (!n) return;
    if (kind == Kind::Error) n->errorMessage.reset();
    else if (n->notesPopup.get() == this) n->notesPopup.reset();
}

double Node::getInputPadding() const { return spacing(bodyHeight, inputs.size()); }
double Node::getOutputPadding() const { return spacing(bodyHeight, outputs.size()); }
// Height without the status strip; heightNow and draw add another HEADER_H for that.
int32_t Node::blockHeight() const { return HEADER_H + bodyHeight + 4; }

// Hands out the palette in turn by moving the front colour to the back, so with five colours the
// sixth call repeats the first. The refill comes first because front() on an empty vector is
// undefined.
uint32_t Node::get_nextColor() {
    if (colors.empty()) colors = START_COLORS;
    const uint32_t c = colors.front();
    colors.erase(colors.begin());
    colors.push_back(c);
    return c;
}

std::string Node::titleText() const { return _tag && !_tag->empty() ? *_tag : name; }

// The tag up to its first colon: "door:2" gives "door", and "door" stays whole because substr
// accepts npos as a length. An empty part, as from ":2" or from no tag, falls back to the name.
std::string Node::tagNamePart() const {
    const std::string tag = _tag.value_or("");
    std::string part = tag.substr(0, tag.find(':'));
    return part.empty() ? name : part;
}

void Node::showTitle() {
    if (!nameTF) return;
    nameTF->set_text(titleText());
    const bool tagged = _tag && !_tag->empty();
    nameTF->set_textColor(tagged ? static_cast<uint32_t>(widgets::Style::ACTIVE) : 0xFFFFFF);
    nameTF->set_useTextColor(tagged);
}

// Position of a pin relative to the node's corner. Links find their ends through it (Port::anchorX
// and anchorY), so it has to be kept up to date even for a port without a tile.
math::Vector2D Node::portOffset(bool input, size_t index) const {
    math::Vector2D at;
    at.x = input ? -xOffset : FULL_WIDTH + 2;
    at.y = portY(static_cast<int32_t>(index), input ? getInputPadding() : getOutputPadding(), yOffset);
    return at;
}

void Node::layOutPorts() {
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i]) inputs[i]->offset = portOffset(true, i);
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i]) outputs[i]->offset = portOffset(false, i);
}

// Starts the drawing; the rest happens in onTilemapReady once the atlas is loaded, and _renderable
// turns true only at its end. Forcing a drawn node repeats the layout but not the first-time
// setup.
void Node::makeRenderable(std::optional<bool> forced) {
    const bool force = forced.value_or(false);
    LOG("make renderable: ", toString());
    if (_renderable && !force) {
        LOG("make renderable skip. renderable:", "true", " force:", force ? "true" : "false");
        return;
    }
    if (!sprite) {
        sprite = std::make_shared<ui::SimpleSprite>();
        sprite->set_x(evalPos.x);
        sprite->set_y(evalPos.y);
        auto canvas = workbench.lock();
        if (!canvas) canvas = ui::Workbench::get_inFocus();
        if (canvas) canvas->sprite->addChild(sprite);
        LOG("Add node sprite to workbench: ", evalPos.x, ",", evalPos.y);
    }
    // This build always runs as the web platform does: the atlas is loaded.
    tileLoader = util::AssetLoader::create();
    // The listener is attached before load(), so that a load which completes at once is heard too.
    // The loader stays in a member because onTilemapReady reads the atlas from it.
    tileLoader->addEventListener(util::AssetLoader::LOAD_COMPLETE, shared_from_this(), &Node::onTilemapReady, false,
                                 0, true);
    tileLoader->enqueue(std::string(TILEMAP_PATH), std::string(ATLAS_TAG), true);
    tileLoader->load();
}

// Works in two stages. The block under !_renderable runs for the first drawing and makes what must
// exist once: skin, texts, listeners, icon loader and error balloon. The layout after it runs on
// each call, so it has to cope with tiles and labels that are already there.
void Node::onTilemapReady(display::Event&) {
    if (!sprite) return;
    auto self = shared_from_this();
    auto canvas = workbench.lock();
    if (!canvas) canvas = ui::Workbench::get_inFocus();
    auto font = nodeFont();
    auto heightNow = [this] { return HEADER_H + bodyHeight + 4 + (_status ? HEADER_H : 0); };
    if (!_renderable) {
        const int32_t h0 = heightNow();
        if (name.empty()) name = "Node";
        auto atlas = tileLoader ? tileLoader->getBitmapData(ATLAS_TAG) : nullptr;
        if (!nineSlice) nineSlice = widgets::NineSlicedBitmap::create(atlas, SLICE, 0, 0);
        if (!nineSliceActive) nineSliceActive = widgets::NineSlicedBitmap::create(atlas, SLICE, 100, 0);
        if (!nineSliceTrigger) nineSliceTrigger = widgets::NineSlicedBitmap::create(atlas, SLICE, 50, 0);
        slicedRect = std::make_shared<widgets::SlicedRect>(nineSlice);
        sprite->addChildAt(slicedRect->tilemap, 0);
        // The tilemap starts 12 to the left of the node and is 24 wider, leaving room for pins on
        // both edges, while nudgeTiles moves the body back by 12. Tile positions are therefore 12
        // more than node positions: an input pin at x = 0 is drawn at -12, an output pin at
        // FULL_WIDTH + 12 at FULL_WIDTH.
        slicedRect->tilemap->set_x(-12);
        if (notesIconRectId < 0) {
            // The rectangle is registered once for all nodes, but the tile is this node's own. At
            // half scale the 36 pixel picture is 18 wide, so with the shift of 12 it ends 5 pixels
            // inside the body's right edge.
            if (notesRect < 0) notesRect = nineSlice->tileset->addRect(display::Rectangle(0, 80, 36, 36));
            notesIconRectId = notesRect;
            notesIcon = std::make_shared<display::Tile>(notesIconRectId);
            slicedRect->tilemap->addTile(notesIcon);
            notesIcon->y = 5;
            notesIcon->x = FULL_WIDTH - 11;
            notesIcon->alpha = 1;
            notesIcon->scaleX = notesIcon->scaleY = 0.5;
            notesIcon->visible = _notes && !_notes->empty();
            if (n_o > 0) {
                notesPopup = makeNotesPopup(self);
                if (notesPopup) notesPopup->open();
            }
        }
        // On the sprite before the texts are made, so that they share it.
        fontTilemap = std::make_shared<display::Tilemap>(FULL_WIDTH, h0, font ? font->tileset() : nullptr, true);
        sprite->addChild(fontTilemap);
        nameTF = makeText(font, titleText(), fontTilemap);
        if (nameTF) {
            nameTF->set_x(5);
            nameTF->set_y(2);
        }
        // A negative rectId means that the pin pictures aren't registered yet. The first node
        // drawn adds them for all ports, which needs nineSlice to exist already.
        if (Port::rectId < 0) {
            auto& set = *nineSlice->tileset;
            Port::rectId = set.addRect(display::Rectangle(0, 50, 24, 24));
            Port::rectIdValid = set.addRect(display::Rectangle(26, 50, 24, 24));
            Port::rectIdActive = set.addRect(display::Rectangle(52, 50, 24, 24));
            Port::rectIdPending = set.addRect(display::Rectangle(78, 50, 24, 24));
            Port::rectIdText = set.addRect(display::Rectangle(104, 50, 24, 24));
            Port::rectIdTextNumber = set.addRect(display::Rectangle(156, 50, 24, 24));
            Port::rectIdList = set.addRect(display::Rectangle(130, 50, 24, 24));
        }
        // Stays hidden until set_status is given a value.
        statusLabel = makeText(font, "", fontTilemap);
        if (statusLabel) {
            statusLabel->set_visible(false);
            statusLabel->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
            statusLabel->set_useTextColor(true);
        }
        // The title only: set_tag of kinds that register their tag must not
        // register again on every drawing.
        showTitle();
        sprite->set_buttonMode(true);
        sprite->addEventListener(display::MouseEvent::ROLL_OVER, self, &Node::onRollOver, false, 0, true);
        sprite->addEventListener(display::MouseEvent::ROLL_OUT, self, &Node::onRollOut, false, 0, true);
        sprite->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &Node::onMouseDown, false, 0, true);
        sprite->addEventListener(display::MouseEvent::MOUSE_UP, self, &Node::mouseUpListener, false, 0, true);
        if (!iconName.empty()) {
            iconLoader = util::AssetLoader::create();
            iconLoader->addEventListener(util::AssetLoader::LOAD_COMPLETE, self, &Node::addImage, false, 0, true);
            iconLoader->enqueue(std::string(BEHAVIOR_PATH) + iconName, iconName, true);
            iconLoader->load();
        }
        if (!errorPopup) errorPopup = makeErrorPopup(self);
        validate();
        // Shows an error that raiseError stored while the node had no sprite.
        displayErrors();
    }

    // B: lay out the body, the pins and the labels.
    const int32_t h0 = heightNow();
    slicedRect->resize(FULL_WIDTH, h0);
    slicedRect->tilemap->set_width(FULL_WIDTH + 24);
    nudgeTiles();
    fontTilemap->set_height(h0);
    fontTilemap->set_width(FULL_WIDTH);
    // Fills in what a port lacks and places everything anew, so it can run again after ports were
    // added or moved.
    auto layOut = [&](std::vector<std::shared_ptr<Port>>& ports, bool isInput) {
        for (size_t i = 0; i < ports.size(); ++i) {
            const auto& port = ports[i];
            if (!port) continue;
            if (!port->textField) port->textField = makeText(font, port->name.value_or(""), fontTilemap);
            // The missing tile marks a port that is new to the view. Entering it in pinnedPorts
            // and the canvas lists here, and not on each pass, keeps those lists free of
            // duplicates; dropPortView undoes all of it.
            if (!port->tile) {
                port->tile = std::make_shared<display::Tile>(Port::rectId);
                port->tile->scaleX = port->tile->scaleY = 0.5;
                slicedRect->tilemap->addTile(port->tile);
                pinnedPorts.push_back(port);
                if (canvas) (isInput ? canvas->inputPorts : canvas->outputPorts).push_back(port);
            }
            port->offset = portOffset(isInput, i);
            const double y = port->offset.y;
            if (auto& label = port->textField) {
                label->set_alpha(0.7);
                // Output labels are right-aligned: a text 40 wide starts at FULL_WIDTH - 44 and
                // ends 4 short of the edge, matching the 4 on the input side.
                const double lx =
                    isInput ? 4 : static_cast<int32_t>(FULL_WIDTH + 2 - (label->get_textWidth() + 6));
                label->set_x(lx);
                label->set_y(static_cast<int32_t>(y - 5));
            }
            port->tile->x = isInput ? 0 : FULL_WIDTH + 12;
            port->tile->y = y - 2;
            // Passing rectId asks for the resting look, for which setColor picks the picture by
            // data type.
            port->setColor(Port::rectId);
            // Goes through a copy of the links, so onLinkChanged may alter the port's own list
            // without breaking the loop.
            if (isInput)
                for (const auto& link : std::vector(port->links)) onLinkChanged(link, 0);
        }
    };
    layOut(inputs, true);
    layOut(outputs, false);
    if (icon) alignIcon();
    // Comes after the body's layout, since with a status and a label it places the text under the
    // body and resizes through draw().
    set_status(_status);
    if (isTrigger && !skipTriggerRender) {
        slicedRect->set_slices(nineSliceTrigger);
        draw();
    }
    _renderable = true;
}

// The holder is added even when no picture was found, because showIcon needs one to fill later.
// The picture goes in before alignIcon, which measures the holder.
void Node::addImage(display::Event&) {
    if (!sprite) return;
    icon = std::make_shared<display::Sprite>();
    sprite->addChild(icon);
    if (auto bitmap = loadedPicture(iconLoader, iconName))
        icon->addChild(std::make_shared<display::Bitmap>(bitmap, "auto", false));
    alignIcon();
    icon->set_alpha(0.8);
}

void Node::alignIcon() {
    if (!icon) return;
    icon->set_x(FULL_WIDTH / 2.0 - icon->get_width() / 2);
    icon->set_y(HEADER_H + bodyHeight / 2.0 - icon->get_height() / 2);
}

// A negative scale draws the picture upwards from its y, so a flipped icon is placed by its bottom
// edge. With a body of 60 and an icon 40 high, y is 10 below the header when upright and 48 when
// flipped, where it reaches up to 8. The height is read before the scale changes.
void Node::flipIcon(bool upsideDown) {
    if (BuilderState::playOnly || !icon) return;
    const double middle = HEADER_H + bodyHeight / 2.0;
    const double h = icon->get_height();
    icon->set_scaleY(upsideDown ? -1 : 1);
    icon->set_y(upsideDown ? middle + h / 2 - 2 : middle - h / 2);
}

// Swaps the picture inside the existing holder, and the old one stays until the new load
// completes. The listener holds the node weakly, so a node deleted meanwhile is simply skipped.
void Node::showIcon(const std::string& file) {
    if (!icon) return;
    pictureLoader = util::AssetLoader::create();
    std::weak_ptr<Node> weak = weak_from_this();
    pictureLoader->addEventListener(
        util::AssetLoader::LOAD_COMPLETE,
        display::Listener([weak, file](display::Event&) {
            auto self = weak.lock();
            if (!self || !self->icon) return;
            self->icon->removeChildren();
            if (auto bitmap = loadedPicture(self->pictureLoader, file))
                self->icon->addChild(std::make_shared<display::Bitmap>(bitmap, "auto", true));
        }));
    pictureLoader->enqueue(std::string(BEHAVIOR_PATH) + file, file, true);
    pictureLoader->load();
}

// Takes a port off the canvas but leaves its links alone. Tile and label are cleared as well as
// removed, so that the layout builds new ones if the port comes back.
void Node::dropPortView(const std::shared_ptr<Port>& port) {
    if (!port) return;
    if (port->tile && slicedRect) slicedRect->tilemap->removeTile(port->tile);
    port->tile.reset();
    if (port->textField) port->textField->dispose();
    port->textField.reset();
    if (auto canvas = workbench.lock()) {
        for (auto* list : {&canvas->inputPorts, &canvas->outputPorts})
            list->erase(std::remove(list->begin(), list->end(), port), list->end());
    }
    pinnedPorts.erase(std::remove(pinnedPorts.begin(), pinnedPorts.end(), port), pinnedPorts.end());
}

// To be called after inputs or outputs changed. It drops the pins of ports the node no longer
// holds, refreshes labels and then lays out again; a node that was not drawn yet is left to its
// first drawing.
void Node::portsChanged() {
    if (cleanedUp || !_renderable || !sprite || !slicedRect) return;
    auto held = [this](const std::shared_ptr<Port>& port) {
        const auto& list = port->flow ? inputs : outputs;
        return std::find(list.begin(), list.end(), port) != list.end();
    };
    // Iterates over a copy, because dropPortView erases from pinnedPorts and takes its port by
    // reference.
    for (const auto& port : std::vector(pinnedPorts))
        if (!held(port)) dropPortView(port);
    // A label shows its port's name; bundle ports are named by their ties.
    for (const auto* ports : {&inputs, &outputs})
        for (const auto& port : *ports)
            if (port && port->textField && port->name && port->textField->get_text() != *port->name &&
                !port->get_nodeGroupInput() && !port->nodeGroupOutput.lock())
                port->textField->set_text(*port->name);
    // The body again at the height it has now, with pins for new ports, every
    // pin in its place and look, without a second title or listener.
    Node::makeRenderable(true);
    if (auto canvas = workbench.lock()) canvas->renderLinks(false, true);
}

void Node::recolorPins() {
    for (const auto* ports : {&inputs, &outputs})
        for (const auto& port : *ports)
            if (port) port->setColor(Port::rectId);
}

// Makes up for the tilemap's shift to the left. The 12 is added to the current positions, so this
// belongs once after each resize; calling it twice in a row would push the body off its place.
void Node::nudgeTiles() {
    if (!slicedRect) return;
    for (const auto& t : {slicedRect->tileTL, slicedRect->tileTC, slicedRect->tileTR, slicedRect->tileCL,
                          slicedRect->tileCC, slicedRect->tileCR, slicedRect->tileBL, slicedRect->tileBC,
                          slicedRect->tileBR})
        t->x += 12;
}

void Node::draw() {
    if (BuilderState::playOnly || !fontTilemap) return;
    const int32_t h = HEADER_H + bodyHeight + 4 + (_status && !_status->empty() ? HEADER_H : 0);
    fontTilemap->set_height(h);
    slicedRect->resize(FULL_WIDTH, h);
    slicedRect->tilemap->set_width(FULL_WIDTH + 24);
    nudgeTiles();
}

// The label takes one short line: line breaks become spaces, so "on\r\noff" shows with two spaces,
// and the text is cut to STATUS_MAX bytes. The stored status keeps its full text.
const std::optional<std::string>& Node::set_status(const std::optional<std::string>& value) {
    _status = value;
    if (value && statusLabel) {
        std::string text = *value;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        if (text.size() > STATUS_MAX) text.resize(STATUS_MAX);
        statusLabel->set_text(text);
        statusLabel->set_visible(true);
        // Centring needs the width of the new text, so it follows set_text.
        statusLabel->set_x(static_cast<int32_t>(FULL_WIDTH / 2.0 - statusLabel->get_textWidth() / 2) + 2);
        statusLabel->set_y(bodyHeight + HEADER_H);
        draw();
    }
    return _status;
}

std::shared_ptr<widgets::NineSlicedBitmap> Node::restingSkin() const {
    return isTrigger && !skipTriggerRender ? nineSliceTrigger : nineSlice;
}

void Node::indicateSelected(bool selected) {
    if (!slicedRect) return;
    slicedRect->set_slices(selected ? nineSliceActive : restingSkin());
    draw();
}

void Node::showHighlight() {
    if (slicedRect) {
        slicedRect->set_slices(nineSliceActive);
        draw();
    }
    LiveMode::enableNode(shared_from_this());
}

// Shows a signal only while the node is on a canvas that is on the stage and the behaviour window
// is watching this entity. The links are copied first, so showSignal may change the port's list.
void Node::showOutputLive(const Port& port, const EntityPtr& entity, Value value, const Text& text,
                          const List& list) {
    auto canvas = workbench.lock();
    if (!sprite || !canvas || !canvas->sprite->get_stage() || !ui::BehaviorWindow::watching(entity)) return;
    if (slicedRect) {
        slicedRect->set_slices(nineSliceActive);
        draw();
    }
    for (const auto& link : std::vector(port.links))
        if (link) link->showSignal(value, text, list);
}

// Flashes by counting flickers down, odd for the active skin and even for the resting one. From 3
// it shows active, resting, active, resting: the step at 0 is the last and sets no timer. The
// counter is then -1, so it has to be set again before another run.
void Node::flicker() {
    indicateSelected(flickers % 2 != 0);
    const int32_t before = flickers--;
    if (before > 0) {
        // The timer holds the node weakly, so a flash in progress doesn't keep a removed node
        // alive.
        std::weak_ptr<Node> weak = shared_from_this();
        display::Timer::delay(
            [weak] {
                if (auto n = weak.lock()) n->flicker();
            },
            FLICKER_MS);
    }
}

void Node::raiseError(const std::string& message) {
    errorMessage = message;
    // A node not on a canvas has no balloon to show it in yet: drawing it
    // shows the error then.
    if (sprite) displayErrors(message);
}

// A passed message is stored after validate() and so has the last word over anything validate()
// does to errorMessage. Without a message the stored one is shown, and if there is none the
// balloon closes.
void Node::displayErrors(const std::optional<std::string>& message) {
    if (BuilderState::playOnly) return;
    validate();
    if (message) errorMessage = message;
    if (errorMessage) {
        if (!errorPopup) errorPopup = makeErrorPopup(shared_from_this());
        if (errorPopup) {
            errorPopup->set_error(*errorMessage);
            errorPopup->open();
        }
    } else if (errorPopup) {
        errorPopup->closeAndClear();
    }
}

// Returns the shared view state to its starting values. Setting Port::rectId and notesRect to -1
// makes the next drawn node register its rectangles in the new skin's tileset; ids kept from the
// old one would point into a tileset that is gone.
void Node::resetViewStatics() {
    nineSlice.reset();
    nineSliceTrigger.reset();
    nineSliceActive.reset();
    notesRect = -1;
    colors = START_COLORS;
    Port::rectId = -1;
    Port::rectIdValid = Port::rectIdActive = Port::rectIdPending = 0;
    Port::rectIdText = Port::rectIdList = Port::rectIdTextNumber = 0;
    dragging = false;
    activePort.reset();
    linkCycleDetect = 0;
    makeNotesPopup = [](const Ptr& node) { return defaultPopup(NodePopup::Kind::Notes, node); };
    makeErrorPopup = [](const Ptr& node) { return defaultPopup(NodePopup::Kind::Error, node); };
}

}  // namespace logic
