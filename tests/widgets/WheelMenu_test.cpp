/*
 * Checks the wheel menu, a ring of segments that is shown at a point and makes or drops a choice
 * when the mouse is released. Tests build a menu with makeMenu, show it, and send a press and
 * release at a point worked out with midSegment; the shared handler records what the menu reports.
 * A menu listens for releases only while it is on the stage, and hides both on arrival there and
 * after a release, so each choice needs a fresh show. Colours are read back from the drawn frame,
 * which therefore has to be stepped after a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "widgets/ArcButton.h"
#include "widgets/Label.h"
#include "widgets/Style.h"
#include "widgets/WheelMenu.h"

using namespace widgets;
using widgettest::WidgetTest;

// Holds the menu weakly beside the record of its last choice, so that the fixture does not keep a
// menu alive once root lets it go.
class WheelMenuTest : public WidgetTest {
protected:
    int selects = 0;
    // Starts at -2 because -1 already means "nothing selected"; a handler that never ran stays
    // distinguishable.
    int seenIndex = -2;
    ListValue seenItem;
    std::shared_ptr<WheelMenu> makeMenu(int n) {
        auto menu = WheelMenu::create(root, n, 80, 60, 10, [this](display::Event&) {
            ++selects;
            // The handler is handed over before create returns and before the pointer is stored,
            // so it has to cope with an empty one. When a test makes several menus, this refers to
            // the latest.
            if (auto m = held.lock()) {
                seenIndex = m->get_selectedIndex();
                seenItem = m->get_selectedItem();
                EXPECT_FALSE(m->get_visible());  // hidden before the choice goes out
            }
        });
        held = menu;
        return menu;
    }
    // Sends a full click at stage coordinates. The pointer is moved first so that the hover state
    // agrees with where the button goes down and up.
    void release(double x, double y) {
        hs->moveTo(x, y);
        hs->stage().handleMouseDown(x, y);
        hs->stage().handleMouseUp(x, y);
    }
    // A point in the middle of segment i of n around (cx, cy).
    static display::Point midSegment(int i, int n, double cx, double cy, double r = 45) {
        // Segment 0 starts at the top, hence the -90, and half a segment is added to reach the
        // middle. For segment 1 of 4 that is 90 - 90 + 45 = 45 degrees; as y grows downwards it
        // lies to the lower right, about (31.8, 31.8) from the centre at the default radius.
        double a = (360.0 / n * i - 90 + 180.0 / n) * std::numbers::pi / 180;
        return {cx + std::cos(a) * r, cy + std::sin(a) * r};
    }
    // A filled sprite of w x h at the origin, below everything else.
    std::shared_ptr<display::Sprite> underlay(double w, double h) {
        auto sprite = std::make_shared<display::Sprite>();
        sprite->get_graphics().beginFill(0x102030);
        sprite->get_graphics().drawRect(0, 0, w, h);
        root->addChildAt(sprite, 0);
        return sprite;
    }
    std::weak_ptr<WheelMenu> held;
};

// Segment i starts at 360 / n * i - 90 degrees: for three segments -90, 30 and 150. The last of
// four is expected as 180, not as the equal angle -180.
TEST_F(WheelMenuTest, SegmentsShareTheRingClockwiseFromTheTop) {
    struct Case {
        int n;
        std::vector<double> rotations;
    } cases[] = {{2, {-90, 90}}, {4, {-90, 0, 90, 180}}, {3, {-90, 30, 150}}};
    for (const auto& c : cases) {
        auto menu = makeMenu(c.n);
        ASSERT_EQ(menu->get_buttons().size(), size_t(c.n));
        for (int i = 0; i < c.n; ++i) {
            EXPECT_DOUBLE_EQ(menu->get_buttons()[size_t(i)]->get_rotation(), c.rotations[size_t(i)]);
            EXPECT_EQ(menu->get_buttons()[size_t(i)]->id, i);
        }
        EXPECT_FALSE(menu->get_visible());  // hidden when it reached the stage
        EXPECT_EQ(menu->get_filters().size(), 1u);
    }
}

TEST_F(WheelMenuTest, ShowPlacesTheMenuOnWholePixelsAtThePointerOrAPoint) {
    auto menu = makeMenu(4);
    // The pointer is given in stage coordinates and must be converted to the parent's: 100.4 - 5 =
    // 95.4 rounds to 95, and 60.6 rounds to 61. A point passed to show is already in the parent's
    // coordinates, so 10.4 becomes 10 with no shift.
    root->set_x(5);
    hs->moveTo(100.4, 60.6);
    menu->show();
    EXPECT_EQ(menu->get_x(), 95);
    EXPECT_EQ(menu->get_y(), 61);
    EXPECT_TRUE(menu->get_visible());
    EXPECT_EQ(menu->get_selectedIndex(), -1);
    menu->show(10.4, 20.6);
    EXPECT_EQ(menu->get_x(), 10);
    EXPECT_EQ(menu->get_y(), 21);
    // On top of its siblings.
    auto sibling = std::make_shared<display::Sprite>();
    // Added after the menu, so it starts out above it; show has to raise the menu again.
    root->addChild(sibling);
    menu->show(0, 0);
    EXPECT_EQ(root->getChildIndex(menu), root->get_numChildren() - 1);
}

TEST_F(WheelMenuTest, ReleaseOverASegmentChoosesIt) {
    auto menu = makeMenu(4);
    menu->setItem(1, std::string("Delete"), 7);
    int rootUps = 0;
    // Listens above the menu to prove that a chosen segment keeps the release from bubbling to
    // objects behind it.
    root->addEventListener(display::MouseEvent::MOUSE_UP, [&](display::Event&) { ++rootUps; });
    menu->show(150, 150);
    frame();
    display::Point p = midSegment(1, 4, 150, 150);
    release(p.x, p.y);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(seenIndex, 1);
    EXPECT_EQ(seenItem, ListValue(7));
    EXPECT_EQ(menu->get_selectedIndex(), 1);
    EXPECT_FALSE(menu->get_visible());
    EXPECT_EQ(rootUps, 0);  // the segment stops the release
    // A further frame is needed for the hidden menu to leave the picture before the pixel is read.
    frame();
    EXPECT_NE(rgb(int(p.x), int(p.y)), uint32_t(Style::LABEL_TEXT));
}

TEST_F(WheelMenuTest, ReleaseElsewhereOnlyHides) {
    auto menu = makeMenu(4);
    auto backdrop = underlay(400, 300);
    struct Case {
        double x, y;
    } cases[] = {{10, 10}, {150, 150}};  // over another object; in the hole at the centre
    for (const auto& c : cases) {
        // Shown again on every pass, since the previous release has hidden it.
        menu->show(150, 150);
        frame();
        release(c.x, c.y);
        EXPECT_FALSE(menu->get_visible());
        EXPECT_EQ(selects, 0);
        EXPECT_EQ(menu->get_selectedIndex(), -1);
    }
    // Over the bare stage too.
    root->removeChild(backdrop);
    // With the backdrop gone the release hits no object, so only a listener on the stage itself
    // can notice it.
    menu->show(150, 150);
    frame();
    release(390, 290);
    EXPECT_FALSE(menu->get_visible());
    // Hidden, a release over a segment does nothing.
    menu->show(150, 150);
    menu->hide();
    display::Point p = midSegment(2, 4, 150, 150);
    release(p.x, p.y);
    EXPECT_EQ(selects, 0);
    EXPECT_FALSE(menu->get_visible());
}

TEST_F(WheelMenuTest, SegmentsDrawInTheirColourAndHighlightUnderThePointer) {
    auto menu = makeMenu(4);
    menu->show(150, 150);
    frame();
    savePNG("wheelmenu.png");
    display::Point p0 = midSegment(0, 4, 150, 150);
    display::Point p2 = midSegment(2, 4, 150, 150);
    // Segments start in the button face colour; the menu's colours reach them when set.
    EXPECT_EQ(rgb(int(p0.x), int(p0.y)), uint32_t(Style::BUTTON_FACE));
    menu->set_color(0x336699);
    menu->set_highlightColor(0xAA5500);
    frame();
    EXPECT_EQ(rgb(int(p0.x), int(p0.y)), 0x336699u);
    EXPECT_EQ(rgb(int(p2.x), int(p2.y)), 0x336699u);
    // Highlighting follows the pointer alone, no button being pressed: segment 2 changes colour
    // while segment 0 keeps its own, and moving off the ring restores it.
    hs->moveTo(p2.x, p2.y);
    frame();
    EXPECT_EQ(rgb(int(p2.x), int(p2.y)), 0xAA5500u);
    EXPECT_EQ(rgb(int(p0.x), int(p0.y)), 0x336699u);
    savePNG("wheelmenu-hover.png");
    hs->moveTo(390, 290);
    frame();
    EXPECT_EQ(rgb(int(p2.x), int(p2.y)), 0x336699u);
    // The centre stays open.
    EXPECT_NE(rgb(150, 150), 0x336699u);
}

TEST_F(WheelMenuTest, IconsStayUprightAtTheMiddleOfTheirSegment) {
    auto menu = makeMenu(4);
    menu->setItem(1, std::string("Delete"), 7);
    auto b = menu->get_buttons()[1];
    auto label = std::dynamic_pointer_cast<Label>(b->get_icon());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_text(), "Delete");
    EXPECT_TRUE(label->get_autoSize());
    // Segment 1 covers 0..90 degrees; its middle is at 45.
    double m = std::numbers::pi / 4;
    EXPECT_EQ(b->get_iconHolder()->get_x(), std::floor(std::cos(m) * 60 + 0.5));
    EXPECT_EQ(b->get_iconHolder()->get_y(), std::floor(std::sin(m) * 60 + 0.5));
    EXPECT_EQ(label->get_x(), std::floor(-label->get_width() / 2 + 0.5));
    EXPECT_EQ(b->get_iconHolder()->get_rotation(), 0);
    // Turning the segment must move the icon holder along the ring without turning it, or the
    // caption would tilt. The holder's own rotation therefore stays 0.
    b->set_rotation(30);
    EXPECT_EQ(b->get_rotation(), 30);
    EXPECT_EQ(b->get_iconHolder()->get_rotation(), 0);

    // Null keeps the icon; a number keeps and re-places it; a maker gives a new one.
    b->setIcon(std::monostate());
    EXPECT_EQ(b->get_icon(), label);
    b->setIcon(3.0);
    EXPECT_EQ(b->get_icon(), label);
    EXPECT_EQ(b->get_iconHolder()->get_numChildren(), 1);
    // The segment now starts at 30, so its middle is at 75 degrees and x becomes floor(15.5 + 0.5)
    // = 16. The position has to be derived from the current rotation, not from the segment's
    // index.
    double m30 = 30 * std::numbers::pi / 180 + std::numbers::pi / 4;
    EXPECT_EQ(b->get_iconHolder()->get_x(), std::floor(std::cos(m30) * 60 + 0.5));
    auto made = std::make_shared<display::Sprite>();
    b->setIcon(std::function<std::shared_ptr<display::DisplayObject>()>([&] { return made; }));
    EXPECT_EQ(b->get_icon(), made);
    EXPECT_EQ(b->get_iconHolder()->getChildAt(0), made);

    // Four segments have indexes 0 to 3. A wrong one is logged and otherwise ignored; nothing is
    // thrown.
    menu->setItem(9, std::string("nowhere"));
    EXPECT_TRUE(log->contains("ERROR - wheel menu has no segment 9"));
}

TEST_F(WheelMenuTest, LeavingTheStageStopsTheListening) {
    auto menu = makeMenu(2);
    menu->show(150, 150);
    // Removal leaves the visible flag alone, so the flag can show whether a later release still
    // reaches the menu.
    root->removeChild(menu);
    EXPECT_TRUE(menu->get_visible());
    release(10, 10);
    EXPECT_TRUE(menu->get_visible());  // no longer listening
    root->addChild(menu);
    EXPECT_FALSE(menu->get_visible());  // hidden on arrival
}

TEST_F(WheelMenuTest, AMenuShownByAReleaseStaysForTheNextOne) {
    auto menu = makeMenu(2);
    auto pad = underlay(100, 100);
    // The menu is shown while a release is still being delivered, and that same release must not
    // count as the one that closes it. The last release lands off both pad and menu, so nothing
    // shows the menu again and it hides.
    pad->addEventListener(display::MouseEvent::MOUSE_UP, [&](display::Event&) { menu->show(250, 150); });
    release(50, 50);
    EXPECT_TRUE(menu->get_visible());
    release(60, 60);  // shows it again
    EXPECT_TRUE(menu->get_visible());
    release(390, 290);
    EXPECT_FALSE(menu->get_visible());
}

// A menu nobody has opened lays out no text: its labels are measured and
// centred when it is shown (or its segments are asked for).
TEST_F(WheelMenuTest, LabelsAreMeasuredWhenTheMenuIsFirstShown) {
    auto menu = makeMenu(2);
    // The counter is shared by all text fields and keeps growing, so only its difference means
    // anything. It is read after the menu is built, to leave out layouts made during creation.
    uint64_t before = display::TextField::layoutsMade();
    menu->setItem(0, std::string("Cancel"));
    menu->setItem(1, std::string("Create"));
    Component::drawAll();
    frame();
    EXPECT_EQ(display::TextField::layoutsMade(), before);
    menu->show(100, 100);
    // Checked before get_buttons is called, because asking for the segments would also trigger the
    // measuring.
    EXPECT_GT(display::TextField::layoutsMade(), before);
    for (const auto& b : menu->get_buttons()) {
        auto label = std::dynamic_pointer_cast<Label>(b->get_icon());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->get_x(), std::floor(-label->get_width() / 2 + 0.5));
        EXPECT_EQ(label->get_y(), std::floor(-label->get_height() / 2 + 0.5));
        EXPECT_LT(label->get_width(), 80);
    }
}
