/*
 * Places a window beside a target and draws a filled triangle from the window to it. Both target
 * setters store a rectangle and run updateLayout(), which picks a side, records in _dx and _dy how
 * far clamping moved the window, and ends in drawArrow(). The arrow adds that shift back, so it
 * keeps facing the target. The layout reads the current size and flags, so these must be set
 * before the target.
 */
#include "ui/PopUp.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "display/Point.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "widgets/BitmapLabel.h"
#include "ui/PopUpPanel.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"

namespace ui {

namespace {
// Toward zero; a coordinate that is not finite places at 0 instead of an undefined cast.
double popUpTrunc(double v) {
    if (!std::isfinite(v)) return 0;
    // The clamp keeps the value within int32_t, which addChildren() casts it to.
    return std::trunc(std::clamp(v, -1e9, 1e9));
}
// Half of ARROW_W, measured to either side of the arrow's middle.
constexpr double ARROW_HALF = 19;
}  // namespace

std::shared_ptr<PopUp> PopUp::create(const Parent& parent, double x, double y, const std::string& title,
                                     int32_t color, int32_t width, int32_t height, bool dark) {
    std::shared_ptr<PopUp> popUp(new PopUp(title, width, height, dark));
    popUp->build(parent, x, y, color);
    return popUp;
}

PopUp::PopUp(const std::string& title, int32_t width, int32_t height, bool dark)
    : WindowComponent(title, width, height), dark(dark) {}

void PopUp::build(const Parent& parent, double x, double y, int32_t color) {
    construct(parent, x, y);
    _color = color < 0 ? widgets::Style::BACKGROUND : color;
}

void PopUp::addChildren() {
    // The title bar is made but never shown: the title is kept, and nothing can drag the pop-up.
    _titleBar = widgets::Panel::create();
    _titleBar->set_filters({});
    _titleBar->set_height(TITLE_HEIGHT);
    _titleLabel = BitmapLabel::create(_titleBar->get_content(), _title.value_or(""), nullptr, false, 5, 1);
    _grips = std::make_shared<display::Shape>();
    // The body starts below the unseen title bar and is shorter by the same amount, so a window
    // 100 high gets a body of 80 at y 20.
    _panel = PopUpPanel::create(nullptr, 0, TITLE_HEIGHT, static_cast<int32_t>(popUpTrunc(initialSize.x)),
                                static_cast<int32_t>(popUpTrunc(initialSize.y) - TITLE_HEIGHT), dark);
    addRawChild(_panel);
    // A strong capture would let the pop-up and the close button it holds keep each other alive.
    std::weak_ptr<PopUp> weak = selfAs<PopUp>();
    _closeButton = widgets::PushButton::create(nullptr, 86, 6, "", [weak](display::Event& e) {
        if (auto me = weak.lock()) me->onClose(e);
    });
}

void PopUp::set_targetObject(const std::shared_ptr<display::DisplayObject>& object) {
    if (!object) return;
    display::Point p = object->localToGlobal(display::Point(0, 0));
    // At density 2 a global point of (300, 200) becomes (150, 100); the size is used as the object
    // reports it.
    if (BuilderState::screenDensity > 1) {
        p.x /= BuilderState::screenDensity;
        p.y /= BuilderState::screenDensity;
    }
    _target = display::Rectangle(p.x, p.y, object->get_width(), object->get_height());
    _targetObj = object;
    updateLayout();
}

void PopUp::set_targetRect(const display::Rectangle& rect) {
    _target = rect;
    updateLayout();
}

void PopUp::updateLayout() {
    if (!_target) return;
    const display::Rectangle& T = *_target;
    double W = _width, H = _height;
    double SW = BuilderState::WIDTH, SH = BuilderState::HEIGHT;
    // The first try is north, centred: a target at x 200, 40 wide, with a pop-up 100 wide gives
    // 200 - 50 + 20 = 170.
    double x = popUpTrunc(T.x - W * 0.5 + T.width * 0.5);
    double y = popUpTrunc(T.y - (H + ARROW_H));
    direction = "north";
    _dx = _dy = 0;
    if (!northOnly) {
        double limitY = SH - H;
        // Centres the window vertically on the target and stops it at the stage's bottom. With a
        // limit of 500, a y of 530 becomes 500 and _dy 30, so the arrow moves down by what the
        // window moved up.
        auto sideY = [&] {
            y = popUpTrunc(T.height * 0.5 + T.y - H * 0.5);
            _dy = 0;
            if (y > limitY) {
                _dy = y - limitY;
                y = limitY;
            }
        };
        // A centred x below 0 also rules out north, since the window would stick out on the left.
        if (y < 0 || x < 0) {
            sideY();
            x = popUpTrunc(T.x + ARROW_H + T.width);
            direction = "east";
        }
        // Tests whichever placement stands now, so it catches a north window that is too far right
        // as well as an east one.
        if (x + get_width() > SW) {
            sideY();
            x = popUpTrunc(T.x - (get_width() + ARROW_H));
            direction = "west";
        }
        // South is tried when a side placement still starts above the stage, and it needs the full
        // height free below the target.
        if (y < 0 && enableSouth && SH > T.y + ARROW_H + T.height + H) {
            x = popUpTrunc(T.x - W * 0.5 + T.width * 0.5);
            _dx = 0;
            if (x < 0) {
                // An x of -15 becomes 0 with _dx -15, so the arrow slides left towards the target.
                _dx = x;
                x = 0;
            }
            if (x + W > SW) {
                _dx = x - (SW - W);
                x = SW - W;
            }
            // The title height is taken off because the visible body starts that far down; the
            // body then sits ARROW_H below the target.
            y = popUpTrunc(T.y + ARROW_H + T.height) - TITLE_HEIGHT;
            direction = "south";
        } else {
            _dx = 0;
        }
        if (y < 0 && enableSouth) {
            _dy = y;
            y = 0;
        }
    }
    set_x(x);
    set_y(y);
    drawArrow();
}

display::Point PopUp::get_arrowApex() const {
    double W = _width, H = _height;
    display::Point apex(W * 0.5, H + ARROW_H);
    // The body's top at 20 less the arrow's 24 gives -4, which lands on the target's lower edge.
    if (direction == "south") apex = display::Point(W * 0.5, -4);
    else if (direction == "east") apex = display::Point(-ARROW_H, H * 0.5);
    else if (direction == "west") apex = display::Point(W + ARROW_H, H * 0.5);
    return display::Point(apex.x + _dx, apex.y + _dy);
}

void PopUp::drawArrow() {
    double W = _width, H = _height;
    display::Point a = get_arrowApex(), b, c;
    if (direction == "south") {
        b = display::Point(W * 0.5 - ARROW_HALF, TITLE_HEIGHT);
        c = display::Point(W * 0.5 + ARROW_HALF, TITLE_HEIGHT);
    } else if (direction == "east") {
        b = display::Point(0, H * 0.5 - ARROW_HALF);
        c = display::Point(0, H * 0.5 + ARROW_HALF);
    } else if (direction == "west") {
        b = display::Point(W, H * 0.5 - ARROW_HALF);
        c = display::Point(W, H * 0.5 + ARROW_HALF);
    } else {
        b = display::Point(W * 0.5 - ARROW_HALF, H);
        c = display::Point(W * 0.5 + ARROW_HALF, H);
    }
    // The base moves with the apex, so a clamped arrow slides along the window's edge without
    // changing shape.
    b.x += _dx, b.y += _dy, c.x += _dx, c.y += _dy;
    auto& g = get_graphics();
    g.clear();
    g.beginFill(static_cast<uint32_t>(dark ? widgets::Style::VERY_DARK : widgets::Style::BACKGROUND) & 0xFFFFFF, 1);
    g.moveTo(a.x, a.y);
    g.lineTo(b.x, b.y);
    g.lineTo(c.x, c.y);
    g.lineTo(a.x, a.y);
    g.endFill();
}

void PopUp::close(display::Event*) {
    // Holds the pop-up alive through the removal, as the parent may own the last other reference.
    auto me = selfAs<PopUp>();
    // Focus goes back first, because the stage is reached through the parent the pop-up is about
    // to leave.
    if (auto stage = get_stage()) {
        stage->set_stageFocusRect(false);
        // Without a gameFocus hook the focus is cleared.
        stage->set_focus(BuilderState::gameFocus ? BuilderState::gameFocus() : nullptr);
    }
    if (auto parent = get_parent()) parent->removeChild(me);
}

}  // namespace ui
