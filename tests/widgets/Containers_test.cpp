/*
 * Checks how panels, horizontal and vertical boxes and titled windows place, size, clip and stack
 * their children. Adding a child lays a box out at once, whereas a changed property such as
 * alignment is applied by the next draw, so those tests call drawAll or draw before reading
 * positions. Clipping and colours are checked on pixels after a frame. Drag tests send mouse down,
 * move and up in sequence, because the window follows the pointer just between down and up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/BitmapLabel.h"
#include "widgets/HBox.h"
#include "widgets/Panel.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"
#include "widgets/WindowComponent.h"

using namespace widgets;
using widgettest::WidgetTest;

namespace {
// A plain widget of a given size.
std::shared_ptr<Panel> block(double w, double h) { return Panel::create(nullptr, 0, 0, int32_t(w), int32_t(h)); }

// A plain sprite rather than a widget, so it adds nothing to the draw queue and its colour can be
// told from the skin's.
std::shared_ptr<display::Sprite> square(uint32_t color, double x, double y, double side) {
    auto s = std::make_shared<display::Sprite>();
    s->get_graphics().beginFill(color);
    s->get_graphics().drawRect(0, 0, side, side);
    s->get_graphics().endFill();
    s->set_x(x);
    s->set_y(y);
    return s;
}
}  // namespace

using ContainerTest = WidgetTest;

// The panel covers x 10 to 110 and y 10 to 60 on the stage. The child starts at (90, 40) and is 40
// wide and high, so it sticks out on the right and below.
TEST_F(ContainerTest, PanelHoldsChildrenInContentAndClipsThem) {
    auto panel = Panel::create(root, 10, 10, 100, 50);
    auto child = square(0xFF0000, 80, 30, 40);
    panel->addChild(child);
    auto raw = square(0x00FF00, -10, -10, 20);
    // A raw child sits beside the content sprite instead of in it, but the panel's clipping
    // applies to it too.
    panel->addRawChild(raw);
    EXPECT_EQ(panel->getChildAt(0), panel->get_content());
    EXPECT_EQ(panel->get_content()->getChildAt(1), child);  // the skin comes first
    EXPECT_EQ(panel->getChildAt(1), raw);
    frame();
    EXPECT_EQ(rgb(50, 30), 0x434C5Eu);   // skin
    EXPECT_EQ(rgb(100, 50), 0xFF0000u);  // child inside
    EXPECT_EQ(rgb(115, 50), 0x000000u);  // child beyond the right edge: clipped
    EXPECT_EQ(rgb(100, 65), 0x000000u);  // and below the bottom
    EXPECT_EQ(rgb(12, 12), 0x00FF00u);   // raw child inside
    EXPECT_EQ(rgb(5, 5), 0x000000u);     // raw child outside
}

TEST_F(ContainerTest, PanelWithoutRenderHasNoSkin) {
    // The last argument turns the skin off, so neither a sliced rectangle nor any pixel of the
    // panel appears.
    auto panel = Panel::create(root, 0, 0, 100, 100, nullptr, false);
    frame();
    EXPECT_FALSE(panel->get_slicedRect());
    EXPECT_EQ(panel->get_content()->get_numChildren(), 0);
    EXPECT_EQ(rgb(50, 50), 0x000000u);
    panel->set_shadow(false);
    EXPECT_FALSE(panel->isDrawQueued());
    // A new colour queues a draw even though there is no skin to paint.
    panel->set_color(0x123456);
    EXPECT_TRUE(panel->isDrawQueued());
}

// With a spacing of 5 the children start at 0, 10 + 5 = 15 and 15 + 20 + 5 = 40, which makes the
// width 40 + 30 = 70. The height is that of the tallest child.
TEST_F(ContainerTest, HBoxPlacesVisibleChildrenLeftToRight) {
    auto box = HBox::create(root);
    auto a = block(10, 10), b = block(20, 25), c = block(30, 5);
    box->addChild(a);
    box->addChild(b);
    box->addChild(c);
    EXPECT_EQ(a->get_x(), 0);
    EXPECT_EQ(b->get_x(), 15);
    EXPECT_EQ(c->get_x(), 40);
    EXPECT_EQ(box->get_width(), 70);
    EXPECT_EQ(box->get_height(), 25);
    b->set_visible(false);
    // Hiding a child does not lay the box out by itself here; the draw does.
    box->draw();
    EXPECT_EQ(c->get_x(), 15);  // no hole
    EXPECT_EQ(box->get_width(), 50);  // 10 + 30 + two spacings
    EXPECT_EQ(box->get_height(), 10);
    auto empty = HBox::create();
    Component::drawAll();
    // Spacing counts as often as there are children less one, hidden ones included: three children
    // give 10 + 30 + 2 * 5 = 50, and none gives -5.
    EXPECT_EQ(empty->get_width(), -5);
    EXPECT_EQ(empty->get_height(), 0);
}

// A hidden child is given a position but takes up no height, so b and c share y 15. Its width
// still counts, hence 50, and so do both spacings in the height: 10 + 5 + 2 * 5 = 25.
TEST_F(ContainerTest, VBoxMovesInvisibleChildrenAndCountsTheirWidth) {
    auto box = VBox::create(root);
    auto a = block(10, 10), b = block(50, 20), c = block(30, 5);
    b->set_visible(false);
    box->addChild(a);
    box->addChild(b);
    box->addChild(c);
    EXPECT_EQ(a->get_y(), 0);
    EXPECT_EQ(b->get_y(), 15);
    EXPECT_EQ(c->get_y(), 15);
    EXPECT_EQ(box->get_width(), 50);
    EXPECT_EQ(box->get_height(), 25);
}

// The row is 30 high and the small block 10, so middle gives (30 - 10) / 2 = 10 and bottom 20.
// Names are compared with their case: "Middle" counts as unknown, like "none", and leaves y at 7.
TEST_F(ContainerTest, AlignmentByExactName) {
    struct Case {
        const char* alignment;
        double y;
    } cases[] = {{"middle", 10}, {"bottom", 20}, {"top", 0}, {"Middle", 7}, {"none", 7}};
    for (const auto& c : cases) {
        auto box = HBox::create(root);
        box->addChild(block(10, 30));
        auto small = block(10, 10);
        small->set_y(7);
        box->addChild(small);
        // Set once more after the add, so the starting value is 7 whatever the layout during the
        // add did.
        small->set_y(7);
        box->set_alignment(c.alignment);
        Component::drawAll();
        EXPECT_EQ(small->get_y(), c.y) << c.alignment;
    }
}

// Pins the number of RESIZE events per operation: addChild sends 2, addChildAt 1, removeChildAt 2,
// removeChild 1 and a bad index none. Listeners see these counts, so merging or adding a layout
// step shows up here.
TEST_F(ContainerTest, LayoutCountsAndResizeEvents) {
    auto box = HBox::create(root);
    // Finishes the layout queued by creation before the counting starts.
    Component::drawAll();
    int resizes = 0;
    box->addEventListener(display::Event::RESIZE, [&](display::Event&) { ++resizes; });
    box->addChild(block(10, 10));
    EXPECT_EQ(resizes, 2);
    box->addChildAt(block(10, 10), 0);
    EXPECT_EQ(resizes, 3);
    box->removeChildAt(0);
    EXPECT_EQ(resizes, 5);
    box->removeChild(box->getChildAt(0));
    EXPECT_EQ(resizes, 6);
    EXPECT_EQ(box->removeChildAt(3), nullptr);  // a bad index removes nothing
    EXPECT_EQ(resizes, 6);
}

TEST_F(ContainerTest, NestedHBoxRelaysOutItsVBoxInTheSamePass) {
    auto outer = VBox::create(root);
    auto row = HBox::create();
    outer->addChild(row);
    auto tail = block(10, 10);
    outer->addChild(tail);
    Component::drawAll();
    EXPECT_EQ(tail->get_y(), 5);  // the empty row is 0 high
    // Only the inner row is touched. Its new size has to reach the outer box within the same pass,
    // moving the tail from 5 to 30 + 5 = 35.
    row->addChild(block(40, 30));
    Component::drawAll();
    EXPECT_EQ(tail->get_y(), 35);
    EXPECT_EQ(outer->get_width(), 40);
    EXPECT_EQ(Component::queuedCount(), 0u);
}

TEST_F(ContainerTest, WindowGeometry) {
    auto tiny = WindowComponent::create(root, 0, 0, "t");
    Component::drawAll();
    EXPECT_EQ(tiny->get_width(), 10);
    // The panel gets the window's height less the 20 of the title bar, without a lower limit, so a
    // window 10 high gives -10.
    EXPECT_EQ(tiny->get_panel()->get_height(), -10);
    auto w = WindowComponent::create(root, 20, 30, "Window", 200, 150);
    Component::drawAll();
    EXPECT_EQ(w->get_titleBar()->get_width(), 200);
    EXPECT_EQ(w->get_titleBar()->get_height(), 20);
    EXPECT_EQ(w->get_panel()->get_y(), 20);
    EXPECT_EQ(w->get_panel()->get_width(), 200);
    EXPECT_EQ(w->get_panel()->get_height(), 130);
    EXPECT_EQ(w->get_titleLabel()->get_x(), 5);
    EXPECT_EQ(w->get_titleLabel()->get_y(), 1);
    EXPECT_EQ(w->get_titleLabel()->get_text(), "Window");
    EXPECT_GT(w->get_titleLabel()->get_width(), 20);
}

TEST_F(ContainerTest, DraggingTheTitleBarMovesAndRaisesTheWindow) {
    auto w = WindowComponent::create(root, 20, 30, "Drag", 200, 150);
    // Created later and therefore on top, which makes it visible that pressing the title bar
    // raises the first window.
    auto other = WindowComponent::create(root, 250, 30, "Other", 100, 100);
    int selects = 0;
    w->addEventListener(display::Event::SELECT, [&](display::Event&) { ++selects; });
    frame();
    EXPECT_EQ(rgb(100, 100), 0x434C5Eu);
    // The press is at (40, 40) in a window at (20, 30), an offset of (20, 10). The window keeps
    // that offset, so a pointer at (90, 70) puts it at (70, 60).
    hs->moveTo(40, 40);
    hs->stage().handleMouseDown(40, 40);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(root->getChildAt(root->get_numChildren() - 1), w);
    hs->moveTo(90, 70);
    hs->stage().handleMouseUp(90, 70);
    EXPECT_EQ(w->get_x(), 70);
    EXPECT_EQ(w->get_y(), 60);
    hs->moveTo(140, 100);
    EXPECT_EQ(w->get_x(), 70);  // released: no longer follows
    frame();
    EXPECT_EQ(rgb(150, 150), 0x434C5Eu);
    // This spot belonged to the window before the move and must show the empty stage again.
    EXPECT_EQ(rgb(40, 120), 0x000000u);
}

TEST_F(ContainerTest, UndraggableWindowOnlySelects) {
    auto w = WindowComponent::create(root, 20, 30, "Fixed", 200, 150);
    auto other = WindowComponent::create(root, 250, 30, "Other", 100, 100);
    // Pressing the title bar still sends SELECT, but the window neither moves nor comes to the
    // front.
    w->set_draggable(false);
    int selects = 0;
    w->addEventListener(display::Event::SELECT, [&](display::Event&) { ++selects; });
    frame();
    hs->stage().handleMouseDown(40, 40);
    hs->moveTo(90, 70);
    hs->stage().handleMouseUp(90, 70);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(w->get_x(), 20);
    EXPECT_EQ(root->getChildAt(root->get_numChildren() - 1), other);
}

TEST_F(ContainerTest, MinimisingAlwaysAnnouncesResize) {
    auto w = WindowComponent::create(root, 0, 0, "Min", 200, 150);
    int resizes = 0;
    w->addEventListener(display::Event::RESIZE, [&](display::Event&) { ++resizes; });
    w->set_minimized(true);
    // The second call changes nothing about the state, yet it sends RESIZE as well.
    w->set_minimized(true);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(w->get_height(), 20);
    // Minimising takes the content panel out of the window, leaving just the 20 pixel title bar.
    // Restoring adds it back as the topmost child.
    EXPECT_FALSE(w->contains(w->get_panel()));
    w->set_minimized(false);
    EXPECT_EQ(w->get_height(), 150);
    EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1), w->get_panel());
}

TEST_F(ContainerTest, WindowWithoutTitleHasNoTitleBar) {
    auto w = WindowComponent::create(root, 0, 0, std::nullopt, 100, 80);
    // Without a title there is no bar to hold a close button or text, so these setters must cope
    // with its absence; the close button stays off.
    w->set_hasCloseButton(true);
    w->set_color(0x123456);
    w->set_title("late");
    frame();
    EXPECT_FALSE(w->get_titleBar());
    EXPECT_FALSE(w->get_hasCloseButton());
    // The 20 pixels for a title bar are taken off even though there is none: 80 - 20 = 60.
    EXPECT_EQ(w->get_panel()->get_height(), 60);
}

TEST_F(ContainerTest, WindowColourReachesBothPanelsAndChildrenAreClipped) {
    auto w = WindowComponent::create(root, 0, 0, "Clip", 100, 80);
    w->set_color(0x123456);
    // Added to the content panel, which starts at y 20, so the square spans y 70 to 100 on the
    // stage while the window ends at 80.
    auto child = square(0xFF0000, 10, 50, 30);
    w->addChild(child);
    frame();
    EXPECT_EQ(w->get_titleBar()->get_color(), 0x123456);
    EXPECT_EQ(w->get_panel()->get_color(), 0x123456);
    EXPECT_EQ(rgb(20, 75), 0xFF0000u);
    EXPECT_EQ(rgb(20, 85), 0x000000u);  // below the content panel's edge
}
