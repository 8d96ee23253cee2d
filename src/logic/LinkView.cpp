// Drawing a link on its canvas: the textured strip, its highlight levels and
// scrolling, the pick line in the click map, the value indicator, and the
// dragging of a new link.

#include <cmath>

#include "appstate/BuilderState.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Point.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "logic/Link.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "math/Path.h"
#include "ui/BehaviorWindow.h"
#include "widgets/BitmapLabel.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"

namespace logic {

std::shared_ptr<display::BitmapData> Link::textureMap;
std::shared_ptr<display::BitmapData> Link::dottedLine;

namespace {
constexpr double ROW = 0.125;  // one texture row of eight

uint32_t rgb(int32_t c) { return static_cast<uint32_t>(c) & 0xFFFFFF; }

// Fills the whole 32 px width, so repeats along a strip join into an unbroken line; dot() leaves
// gaps at both sides and gives a row of dots.
void bar(display::Graphics& g, int32_t color, double y0, double y1) {
    g.beginFill(rgb(color), 1);
    g.drawRect(0, y0, 32, y1 - y0);
    g.endFill();
}

void dot(display::Graphics& g, int32_t color, double y, double r) {
    g.beginFill(rgb(color), 1);
    g.drawCircle(16, y, r);
    g.endFill();
}

// The order of the rows, 16 px each, is a contract: selectTexture() reaches row n by adding n *
// ROW, and rowOf() returns fixed offsets. Moving a shape to another row means changing those
// numbers too.
void makeTextures() {
    using S = widgets::Style;
    auto shape = std::make_shared<display::Shape>();
    auto& g = shape->get_graphics();
    bar(g, S::LINK_THROUGH, 4, 12);
    dot(g, S::LINK_PENDING, 24, 6);
    bar(g, S::LINK_DELETE, 36, 44);
    dot(g, S::LINK_VALID, 56, 6);
    bar(g, S::LINK_VALID, 53, 59);
    // Row 4, the active look: the wider workbench-coloured shapes go down first and the active
    // colour on top, which leaves a 2 px rim.
    dot(g, S::WORKBENCH, 72, 8);
    bar(g, S::WORKBENCH, 67, 77);
    dot(g, S::LINK_ACTIVE, 72, 6);
    bar(g, S::LINK_ACTIVE, 69, 75);
    bar(g, S::LINK_TYPE_TEXT, 84, 92);
    bar(g, S::LINK_TYPE_LIST, 100, 108);
    // The shape's alpha is ignored by draw(): it goes in through a colour transform.
    display::ColorTransform alpha(1, 1, 1, 0.84);
    Link::textureMap = std::make_shared<display::BitmapData>(32, 128, true, 0);
    Link::textureMap->draw(*shape, nullptr, &alpha, "", nullptr, true);

    auto dots = std::make_shared<display::Shape>();
    auto& d = dots->get_graphics();
    dot(d, 0xFFFFFF, 8, 6);
    bar(d, 0xFFFFFF, 6, 12);
    display::ColorTransform half(1, 1, 1, 0.5);
    Link::dottedLine = std::make_shared<display::BitmapData>(32, 16, true, 0);
    Link::dottedLine->draw(*dots, nullptr, &half, "", nullptr, true);
}

// Top edge of the resting row for a data type. Text gives 0.625, or 80 px of 128, the row that
// holds the bar from 84 to 92.
double rowOf(int32_t dataType) {
    switch (dataType) {
        case Port::TEXT: return 0.625;
        case Port::NUMBER_LIST:
        case Port::TEXT_LIST:
        case Port::ANY_LIST: return 0.75;
        default: return 0;
    }
}

// Overwrites points the path already owns. A node's control point bends the stretch from it to the
// next node, so the last node just gets its own position.
void setNode(math::Path& path, size_t i, double px, double py, double cx, double cy) {
    auto& n = path.nodes[i];
    n.position->x = px;
    n.position->y = py;
    n.control->x = cx;
    n.control->y = cy;
}
}  // namespace

std::shared_ptr<ui::Workbench> Link::canvas() const {
    if (auto own = workbench.lock()) return own;
    return ui::Workbench::get_inFocus();
}

void Link::makeRenderable(const std::shared_ptr<ui::Workbench>& canvasW) {
    if (indicator) return;
    indicator = std::make_shared<ui::SimpleSprite>();
    indicator->set_visible(false);
    indicator->set_mouseEnabled(false);
    indicator->set_mouseChildren(false);
    const uint32_t fill = rgb(widgets::Style::LINK_ACTIVE);
    bgShape = std::make_shared<display::Shape>();
    bgShape->get_graphics().beginFill(fill, 1);
    bgShape->get_graphics().drawRect(0, -10, 20, 20);
    bgShape->get_graphics().endFill();
    bgShapeL = std::make_shared<display::Shape>();
    bgShapeL->get_graphics().beginFill(fill, 1);
    bgShapeL->get_graphics().drawCircle(0, 0, 10);
    bgShapeL->get_graphics().endFill();
    bgShapeL->set_x(-10);
    bgShapeR = std::make_shared<display::Shape>();
    bgShapeR->get_graphics().beginFill(fill, 1);
    bgShapeR->get_graphics().drawCircle(0, 0, 10);
    bgShapeR->get_graphics().endFill();
    bgShapeR->set_x(10);
    indicator->addChild(bgShapeL);
    indicator->addChild(bgShapeR);
    indicator->addChild(bgShape);
    indicatorLabel = ui::BitmapLabel::create(indicator, "0", nullptr, false, -9, -9);
    indicatorLabel->set_color(rgb(widgets::Style::LINK_TEXT));
    indicatorLabel->set_autoSize(true);
    if (canvasW) canvasW->addLink(shared_from_this(), linkId);
    initTriData();
    if (canvasW) canvasW->sprite->addChild(indicator);
}

// Six nodes is the largest shape render() lays out; other shapes replace the path there. Play-only
// mode gets no path and no textures, as render() returns at once in it.
void Link::initTriData() {
    if (BuilderState::playOnly) return;
    path = std::make_shared<math::Path>(6);
    top.clear();
    btm.clear();
    if (!textureMap || !dottedLine) makeTextures();
}

bool Link::render(bool clickMap, bool force, bool popped) {
    if (BuilderState::playOnly) return false;
    // Lifted links and links at rest go into separate lists, so a pass for one kind skips the
    // other and leaves its dirty mark standing.
    if (popped != get_isPopped()) return false;
    auto cv = canvas();
    if (!force && !dirty) {
        if (!cv) return false;
        // A kept strip lands where the list ends now: its indices move with it,
        // and it holds resting coordinates.
        auto& list = popped ? cv->triListPopped : cv->triList;
        // A strip's first index is its base, as tessellatePath() writes it. If that was 40 and the
        // list now holds 24 vertices, each index moves by -16; unshifted, the strip would be drawn
        // with the wrong vertices.
        const int32_t base = list.vertexCount();
        const int32_t keptBase = triList.idx.empty() ? base : triList.idx.front();
        if (base != keptBase)
            for (auto& i : triList.idx) i += base - keptBase;
        // The uvs appended here are resting ones, so the level goes back to 0. With the old level
        // kept, selectTexture() would return early and the highlight would be lost.
        textureOffset = 0;
        // Read before concat(): this is where the link's uvs will start, and selectTexture() and
        // scroll() write from there.
        uvOffset = static_cast<int32_t>(list.uvs.size());
        list.concat(triList);
        return false;
    }
    dirty = false;

    auto out = output.lock();
    auto in = input.lock();
    auto window = ui::BehaviorWindow::instance;
    // The end of a lifted link whose node stays on the canvas is drawn in the
    // drag area's coordinates.
    auto end = [&](const std::shared_ptr<Port>& port, bool isOutput) {
        if (!port) return mousePos;
        auto node = port->node.lock();
        double nx = 0;
        double ny = 0;
        if (!node || !node->sprite) {
            LOG(isOutput ? "ERROR - output node sprite is null" : "ERROR - input node sprite is null");
        } else {
            nx = node->sprite->get_x();
            ny = node->sprite->get_y();
            const bool convert = (isOutput && poppedOut == std::optional<std::string>("input")) ||
                                 (!isOutput && poppedOut == std::optional<std::string>("output"));
            if (convert && window && window->dragArea) {
                const display::Point g = node->sprite->localToGlobal(display::Point(0, 0));
                const display::Point l = window->dragArea->globalToLocal(g);
                nx = l.x;
                ny = l.y;
            }
        }
        return math::Vector2D{port->anchorX(nx), port->anchorY(ny)};
    };
    p1 = end(out, true);
    p2 = end(in, false);

    display::Graphics* pick = nullptr;
    if (clickMap) {
        if (!cv || !cv->clickSprite) {
            LOG("ERROR - unable to render link into clickmap!");
            return false;
        }
        // Ends are worked out relative to the canvas sprite, and the click map needs that sprite's
        // position added. p1, p2 and the center derived from them carry the offset for the rest of
        // this pass.
        const double sx = cv->sprite->get_x();
        const double sy = cv->sprite->get_y();
        p1.x += sx;
        p1.y += sy;
        p2.x += sx;
        p2.y += sy;
        pick = &cv->clickSprite->get_graphics();
        // The link's id is the line's colour, so a pixel of the click map tells which link lies
        // under it.
        pick->lineStyle(PICK_THICKNESS, static_cast<uint32_t>(linkId), 1, true);
        pick->moveTo(p1.x, p1.y);
    }

    const double midX = std::trunc(p1.x) + std::trunc((p2.x - p1.x) * 0.5);
    const double midY = std::trunc(p1.y) + std::trunc((p2.y - p1.y) * 0.5);
    // Which way a backward link turns off its output: 1 is down, -1 is up. Equal heights count as
    // up.
    const double s = p1.y < p2.y ? 1 : -1;
    auto outNode = out ? out->node.lock() : nullptr;
    auto inNode = in ? in->node.lock() : nullptr;
    const bool sameNode = outNode && inNode && outNode == inNode;

    // The strip's path keeps its nodes while their number fits the shape.
    auto need = [&](size_t n) {
        if (!pick && (!path || path->nodes.size() != n)) path = std::make_shared<math::Path>(static_cast<int>(n));
    };
    // Input at least 24 to the right: two quadratic halves that meet in the middle. From (100, 50)
    // to (300, 150), k is 50 and the controls are (150, 50) and (250, 150); the middle (200, 100)
    // lies on the line between them, so the join has no kink. In each branch the pick calls and
    // the path nodes describe the same curve and have to change together.
    if (p2.x >= p1.x + 24) {
        center = {midX, midY};
        const double k = std::trunc(std::fabs(p2.x - p1.x)) * 0.25;
        if (pick) {
            pick->curveTo(p1.x + k, p1.y, midX, midY);
            pick->curveTo(p2.x - k, p2.y, p2.x, p2.y);
        } else {
            need(3);
            setNode(*path, 0, p1.x, p1.y + 2, p1.x + k, p1.y + 2);
            setNode(*path, 1, midX, midY + 2, p2.x - k, p2.y + 2);
            setNode(*path, 2, p2.x, p2.y + 2, p2.x, p2.y + 2);
        }
    } else if (p2.x >= p1.x) {
        // With so little width a quarter of it would hardly bend the line, so the controls swing
        // out by a fixed 20. From (100, 0) to (110, 200) they are (120, 50) and (90, 150), again
        // in line with the middle (105, 100).
        center = {(p1.x - p2.x) * 0.5 + p2.x, midY};
        const double qy = std::trunc((p2.y - p1.y) * 0.25 + p1.y);
        const double ry = std::trunc(p2.y - (p2.y - p1.y) * 0.25);
        if (pick) {
            pick->curveTo(p1.x + 20, qy, center.x, midY);
            pick->curveTo(p2.x - 20, ry, p2.x, p2.y);
        } else {
            need(3);
            setNode(*path, 0, p1.x, p1.y, p1.x + 20, qy);
            setNode(*path, 1, center.x, midY, p2.x - 20, ry);
            setNode(*path, 2, p2.x, p2.y, p2.x, p2.y);
        }
    } else if (!sameNode) {
        // Input to the left, on another node: the curve leaves rightwards, hooks round, crosses
        // the centre and enters the input from its left. From (300, 100) to (100, 300) the strip's
        // nodes are (300, 102), (318, 120), (200, 202), (82, 284) and (100, 302).
        center = {(p1.x - p2.x) * 0.5 + p2.x, (p1.y - p2.y) * 0.5 + p2.y};
        if (pick) {
            pick->curveTo(p1.x + 18, p1.y, p1.x + 18, p1.y + 18 * s);
            pick->curveTo(p1.x + 18, p1.y + 36 * s, center.x, center.y);
            pick->curveTo(p2.x - 18, p2.y - 36 * s, p2.x - 18, p2.y - 18 * s);
            pick->curveTo(p2.x - 18, p2.y, p2.x, p2.y);
        } else {
            need(5);
            setNode(*path, 0, p1.x, p1.y + 2, p1.x + 18, p1.y + 2);
            setNode(*path, 1, p1.x + 18, p1.y + 18 * s + 2, p1.x + 18, p1.y + 36 * s + 2);
            setNode(*path, 2, center.x, center.y + 2, p2.x - 18, p2.y - 36 * s + 2);
            setNode(*path, 3, p2.x - 18, p2.y - 18 * s + 2, p2.x - 18, p2.y + 2);
            setNode(*path, 4, p2.x, p2.y + 2, p2.x, p2.y + 2);
        }
    } else {
        // A link back into its own node goes round below it. With the output at y 60 and the input
        // at y 40, the bottom run lies at yb = 140 and the left turn has its middle at ym = 90.
        const double yb = p1.y + 80;
        const double ym = (yb - p2.y) * 0.5 + p2.y;
        center = {(p1.x - p2.x) * 0.5 + p2.x, yb};
        if (pick) {
            pick->curveTo(p1.x + 42, p1.y, p1.x + 42, p1.y + 40);
            pick->curveTo(p1.x + 42, yb, p1.x, yb);
            pick->lineTo(p2.x, yb);
            pick->curveTo(p2.x - 42, yb, p2.x - 42, ym);
            pick->curveTo(p2.x - 42, p2.y, p2.x, p2.y);
        } else {
            need(6);
            setNode(*path, 0, p1.x, p1.y, p1.x + 42, p1.y);
            setNode(*path, 1, p1.x + 42, p1.y + 40, p1.x + 42, yb);
            setNode(*path, 2, p1.x, yb, midX, yb);
            setNode(*path, 3, p2.x, yb, p2.x - 42, yb);
            setNode(*path, 4, p2.x - 42, ym, p2.x - 42, p2.y);
            setNode(*path, 5, p2.x, p2.y, p2.x, p2.y);
        }
    }
    if (pick) {
        pick->lineStyle();
        pick->endFill();
        return true;
    }
    tessellatePath(*path);
    if (indicator) {
        indicator->set_x(center.x);
        indicator->set_y(center.y);
    }
    return true;
}

// Turns the curve into a ribbon: the sampled points are pushed out by HALF_WIDTH to both sides,
// and each pair of edge points gives two vertices, top then bottom. The result stays in triList at
// level 0, from where render() can append it again while nothing has changed, and a copy goes into
// the canvas list for the link's state.
void Link::tessellatePath(const math::Path& curve) {
    const auto samples = curve.segmentCurve(SEGMENTS, curve.nodes);
    top.clear();
    btm.clear();
    math::Path::extrudeVectPath(samples, HALF_WIDTH, top);
    math::Path::extrudeVectPath(samples, -HALF_WIDTH, btm);
    triList.clear();
    auto cv = canvas();
    auto out = output.lock();
    auto in = input.lock();
    const bool pending = pendingLink.get() == this;
    const bool popped = get_isPopped();
    int32_t base = 0;
    // Indices count from the start of the shared list, so the base is its vertex count before this
    // strip goes in. A link with a free end starts at 0.
    if (cv && out && in) base = (popped ? cv->triListPopped : cv->triList).vertexCount();
    // Each rebuild moves the pattern on by a step, so a strip rebuilt frame after frame scrolls
    // without scroll().
    ++uvStep;
    const double row = (!pending && !popped && out) ? rowOf(out->dataType) : 0;
    const size_t n = std::min(top.size(), btm.size());
    double d = 0;
    for (size_t i = 0; i < n; ++i) {
        triList.verts.push_back(top[i]->x);
        triList.verts.push_back(top[i]->y);
        triList.verts.push_back(btm[i]->x);
        triList.verts.push_back(btm[i]->y);
        if (i > 0) d += std::hypot(top[i]->x - top[i - 1]->x, top[i]->y - top[i - 1]->y);
        // Follows the length along the top edge rather than the sample number, so the pattern
        // keeps its scale on long and short links alike.
        const double u = d / TEXTURE_PERIOD - uvStep * SCROLL_STEP;
        triList.uvs.push_back(u);
        triList.uvs.push_back(row);
        triList.uvs.push_back(u);
        triList.uvs.push_back(popped ? 1 : row + ROW);
    }
    // Two triangles fill the gap between neighbouring pairs. With base 10 and i = 1, e is 12 and
    // they are 12, 14, 13 and 13, 14, 15. The bound is written i + 1 < n because n - 1 would wrap
    // round for n = 0.
    for (size_t i = 0; i + 1 < n; ++i) {
        const int32_t e = base + static_cast<int32_t>(2 * i);
        triList.idx.insert(triList.idx.end(), {e, e + 2, e + 1, e + 1, e + 2, e + 3});
    }
    textureOffset = 0;
    if (!cv) return;
    auto& target = pending ? cv->triListPending : (popped ? cv->triListPopped : cv->triList);
    uvOffset = static_cast<int32_t>(target.uvs.size());
    target.concat(triList);
}

// Moves the link's v coordinates to another row of the texture map. Each value is worked out from
// the resting copy in triList, so repeated changes do not add up. uvOffset counts from the start
// of the list the strip was last appended to. Returns whether the level changed.
bool Link::selectTexture(int32_t level, render::TriList& list) {
    if (level == textureOffset) return false;
    textureOffset = level;
    double shift = 0;
    auto out = output.lock();
    // Text rests on row 5, so its own offset has to come off: 0.625 + 4 * 0.125 - 0.625 = 0.5, the
    // active row. Level 0 takes nothing off and so brings the type's colour back.
    if (out && pendingLink.get() != this && level != 0) {
        if (out->dataType == Port::TEXT) shift = 0.625;
        else if (out->dataType == Port::NUMBER_LIST || out->dataType == Port::TEXT_LIST) shift = 0.75;
    }
    for (size_t i = 1; i < triList.uvs.size(); i += 2) {
        const size_t at = static_cast<size_t>(uvOffset) + i;
        if (at >= list.uvs.size()) break;
        list.uvs[at] = triList.uvs[i] + level * ROW - shift;
    }
    return true;
}

void Link::scroll() {
    ++uvStep;
    auto cv = canvas();
    // A lifted link's strip is not in the canvas's list.
    if (!cv || get_isPopped()) return;
    // Even entries are u and odd ones v, so scrolling and the highlight level change the same
    // vertices without disturbing each other.
    for (size_t i = 0; i < triList.uvs.size(); i += 2) {
        const size_t at = static_cast<size_t>(uvOffset) + i;
        if (at >= cv->triList.uvs.size()) break;
        cv->triList.uvs[at] = triList.uvs[i] - uvStep * SCROLL_STEP;
    }
}

// Rounds to two decimals, halves going up: 0.125 becomes 0.13 and -0.125 becomes -0.12.
void Link::indicateNumber(double value) {
    if (!indicatorLabel) return;
    indicatorLabel->set_text(util::numberToText(std::floor(value * 100 + 0.5) / 100));
    indicate();
}

void Link::indicateString(const std::optional<std::string>& text) {
    if (!indicatorLabel) return;
    indicatorLabel->set_text(!text ? "null" : (text->empty() ? "empty" : *text));
    indicate();
}

void Link::indicate() {
    if (!indicator || !indicatorLabel) return;
    indicator->set_visible(true);
    // Drawn before it is measured, so the width belongs to the new text. A width of 40 puts the
    // background from -20 to 20 and the cap centres at -10 and 10.
    indicatorLabel->draw();
    const double w = indicatorLabel->get_width();
    indicatorLabel->set_x(std::trunc(-w * 0.5));
    bgShape->set_x(-w * 0.5);
    bgShape->set_width(w);
    bgShapeL->set_x(bgShape->get_x() + 10);
    bgShapeR->set_x(bgShape->get_x() + bgShape->get_width() - 10);
}

// The first kind present wins: number, then text, then list, which shows as its length, such as
// [3]. activate() lights the link at once, and enableLink() stamps it, so a further signal
// restarts the highlight time.
void Link::showSignal(const Value& value, const Text& text, const List& list) {
    if (value)
        indicateNumber(value.value_or(0.0));
    else if (text)
        indicateString(text);
    else if (list) {
        // Appended piece by piece: g++ 12 warns falsely about a prefix put
        // before a temporary.
        std::string count = "[";
        count += std::to_string(list->size());
        count += ']';
        indicateString(count);
    }
    else
        indicateString(std::string("null"));
    activate();
    LiveMode::enableLink(shared_from_this());
}

void Link::activate() {
    if (auto cv = canvas()) selectTexture(4, cv->triList);
    for (const auto& end : {input.lock(), output.lock()})
        if (end) end->setColor(Port::rectIdActive);
}

void Link::deactivate() {
    if (auto cv = canvas()) selectTexture(0, cv->triList);
    if (indicator) indicator->set_visible(false);
    for (const auto& end : {input.lock(), output.lock()})
        if (end) end->setColor(Port::rectId);
}

void Link::makePending() {
    pendingLink = shared_from_this();
    auto from = input.lock();
    if (!from) from = output.lock();
    if (from) {
        auto node = from->node.lock();
        const double nx = node && node->sprite ? node->sprite->get_x() : 0;
        const double ny = node && node->sprite ? node->sprite->get_y() : 0;
        // The free end starts at the fixed port, so the strip grows from there and not from an old
        // mouse position.
        mousePos = {from->anchorX(nx), from->anchorY(ny)};
    }
    auto cv = canvas();
    auto stage = cv ? cv->sprite->get_stage() : nullptr;
    if (!stage) return;
    _stage = stage;
    auto self = shared_from_this();
    stage->addEventListener(display::MouseEvent::MOUSE_UP, self, &Link::stageMouseUp);
    stage->addEventListener(display::MouseEvent::MOUSE_MOVE, self, &Link::mouseMoveHandler);
    stage->addEventListener(display::Event::ENTER_FRAME, self, &Link::tick);
}

void Link::mouseMoveHandler(display::MouseEvent& event) {
    if (auto focus = ui::Workbench::get_inFocus()) {
        const display::Point l = focus->sprite->globalToLocal(display::Point(event.stageX, event.stageY));
        mousePos = {l.x, l.y};
    }
    if (auto own = workbench.lock()) {
        // Without the mark render() would append the kept strip again, with its free end still at
        // the old position.
        dirty = true;
        own->renderLinks(false, false, true);
    }
}

// Rebuilds the dragged link on each frame even while the mouse rests, since a rebuild is what
// moves its pattern on.
void Link::tick(display::Event&) {
    if (BuilderState::playOnly) return;
    if (auto own = workbench.lock()) {
        dirty = true;
        own->renderLinks(false, false, true);
    }
}

void Link::stageMouseUp(display::Event&) { mouseUpHandler(); }

void Link::removeStageListeners() {
    auto stage = _stage.lock();
    if (!stage) return;
    auto self = shared_from_this();
    stage->removeEventListener(display::MouseEvent::MOUSE_UP, self, &Link::stageMouseUp);
    stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, self, &Link::mouseMoveHandler);
    stage->removeEventListener(display::Event::ENTER_FRAME, self, &Link::tick);
    _stage.reset();
}

}  // namespace logic
