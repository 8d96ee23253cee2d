// The small interface pieces the editors share: title label, clear panel,
// tool cursors, spinner, bread crumbs and the tutorial's pointer shapes.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "WidgetFixture.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "ui/BreadCrumbs.h"
#include "ui/Circle.h"
#include "ui/ClearPanel.h"
#include "ui/Constants.h"
#include "ui/Cursor.h"
#include "ui/PointerData.h"
#include "ui/Spinner.h"
#include "ui/TitleLabel.h"
#include "widgets/BitmapLabel.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/WindowComponent.h"
#include "widgets/Style.h"

using widgettest::WidgetTest;
namespace fs = std::filesystem;

namespace {

using PiecesTest = WidgetTest;

// No text argument is passed, so the empty string comes from the default. The cast holds only
// while the title stays a subclass of the shared label, which is also where its text field comes
// from.
TEST_F(PiecesTest, TitleLabelIsAKitLabelThatStartsEmpty) {
    auto title = ui::TitleLabel::create(root, 4, 6);
    frame();
    EXPECT_EQ(title->get_text(), "");
    EXPECT_EQ(title->get_x(), 4);
    EXPECT_TRUE(std::dynamic_pointer_cast<widgets::Label>(title));
    EXPECT_TRUE(title->get_textField());
    EXPECT_EQ(ui::Constants::HEADER_H, 20);
}

TEST_F(PiecesTest, ClearPanelClipsItsContentAndNeverShowsASkin) {
    // With the corner at 10,10 and a size of 160 by 280, the clip ends at x 170 and y 290. The
    // samples below sit just inside and just outside those edges.
    auto panel = ui::ClearPanel::create(root, 10, 10, 0.2);
    panel->setSize(160, 300 - 20);
    panel->set_color(0xFF00FF);
    // The drawing is 200 by 400, larger than the panel both ways, so it would spill over the right
    // and bottom edges if nothing cut it off.
    auto drawing = std::make_shared<display::Shape>();
    drawing->get_graphics().beginFill(0xFF0000, 1);
    drawing->get_graphics().drawRect(0, 0, 200, 400);
    drawing->get_graphics().endFill();
    panel->addChild(drawing);
    frame();
    // The last create argument ends up in this field, yet the red sampled next is at full
    // strength, so the value does not fade the content.
    EXPECT_EQ(panel->a, 0.2);
    EXPECT_FALSE(panel->get_shadow());
    EXPECT_EQ(rgb(12, 12), 0xFF0000u);
    EXPECT_EQ(rgb(168, 200), 0xFF0000u);
    EXPECT_EQ(rgb(171, 200), 0x000000u);  // clipped at 160
    EXPECT_EQ(rgb(100, 291), 0x000000u);  // clipped at 280
    // Without content only the stage shows: no skin, whatever the colour.
    panel->get_content()->removeChildren();
    frame();
    EXPECT_EQ(rgb(50, 50), 0x000000u);
}

TEST_F(PiecesTest, ToolCursorsSelectSilentlyAndRevertLogsEveryTime) {
    log->clear();
    ui::Cursor::initialize();
    ui::Cursor::select(ui::Cursor::PIPETTE);
    ui::Cursor::select("no such cursor");
    // An unknown cursor name is accepted without a log line too, so a caller gets no sign of a
    // misspelt name.
    EXPECT_EQ(log->lines().size(), 0u);
    ui::Cursor::revert();
    ui::Cursor::revert();
    EXPECT_EQ(log->count("cursor not available on this platform"), 2u);
}

// The colour of the ring at `deg` degrees, on its middle line.
uint32_t ringAt(WidgetTest& t, double cx, double cy, double r, double deg,
                const std::function<uint32_t(int, int)>& rgbAt) {
    (void)t;
    // Stage y grows downwards, so angles run clockwise from the right: 90 degrees lies below the
    // centre.
    double a = deg * M_PI / 180;
    // Flooring picks the pixel that holds the point. For centre 150,100 and radius 40, 45 degrees
    // gives 178.28,128.28 and so pixel 178,128.
    return rgbAt(static_cast<int>(std::floor(cx + r * std::cos(a))), static_cast<int>(std::floor(cy + r * std::sin(a))));
}

TEST_F(PiecesTest, SpinnerArcsFollowTheirBoundariesAndMissingColoursAreBlack) {
    // A white card behind, so black arcs show.
    auto card = std::make_shared<display::Shape>();
    card->get_graphics().beginFill(0xFFFFFF, 1);
    card->get_graphics().drawRect(0, 0, 400, 300);
    card->get_graphics().endFill();
    root->addChild(card);
    auto at = [&](int x, int y) { return rgb(x, y); };

    auto grey = ui::Spinner::create(20, 6, 50, 50);
    // No draw call precedes this, so the grey arc sampled below is what create draws by itself.
    root->addChild(grey);
    auto three = ui::Spinner::create(40, 6, 150, 100, std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF});
    // After the line width come the start and the ends: red runs from 0 to 90 degrees, green from
    // 90 to 160, and blue takes the rest of the circle.
    three->draw(6, 0, 90, 160);
    root->addChild(three);
    auto one = ui::Spinner::create(40, 6, 280, 100, std::vector<uint32_t>{0xFF0000});
    // One boundary makes two segments but only one colour is given. The second segment falls back
    // to black, which on the black stage could not be told from nothing drawn.
    one->draw(6, 0, 90);
    root->addChild(one);
    frame();
    // Each row names a ring by centre and radius, then an angle well away from any boundary. The
    // grey ring is open at 300 degrees, where the white card shows through.
    struct Case {
        double cx, cy, r, deg;
        uint32_t color;
    } cases[] = {
        // Round caps (the line default) reach about 3 pixels past each boundary.
        {50, 50, 20, 10, 0x999999}, {50, 50, 20, 200, 0x999999}, {50, 50, 20, 300, 0xFFFFFF},
        {150, 100, 40, 45, 0xFF0000}, {150, 100, 40, 130, 0x00FF00}, {150, 100, 40, 250, 0x0000FF},
        {280, 100, 40, 45, 0xFF0000}, {280, 100, 40, 200, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ringAt(*this, c.cx, c.cy, c.r, c.deg, at), c.color) << c.cx << " at " << c.deg;
    EXPECT_EQ(grey->size, 20);
    EXPECT_EQ(grey->get_x(), 50);

    // Each spin adds 10 degrees to the container, leaving the arcs inside it as they were drawn.
    // The tolerance allows for rounding in the rotation.
    for (int i = 0; i < 10; ++i) three->spin();
    EXPECT_NEAR(three->container->get_rotation(), 100, 1e-9);
    frame();
    // Turned back by 100 degrees, this is the point at 45, which is red. Before the spins, 145
    // degrees was in the green arc, so a container that stood still would fail here.
    EXPECT_EQ(ringAt(*this, 150, 100, 40, 145, at), 0xFF0000u);  // the red arc turned from 0..91 to 100..191
}

TEST_F(PiecesTest, SpinnerFirstEndAtOrBeforeTheStartGivesTwoSegmentsOfTheFirstColour) {
    // Radius 100 and a thin line, so the two one-degree segments are wider than the caps.
    auto s = ui::Spinner::create(100, 3, 150, 150, std::vector<uint32_t>{0xFF0000, 0x00FF00});
    // The end, 10, lies before the start, 30. One degree at radius 100 is about 1.75 pixels of
    // arc, more than the 1.5 pixels a round cap of this line adds, so red still shows at 30.5 and
    // green has taken over by 33.5.
    s->draw(3, 30, 10);
    root->addChild(s);
    frame();
    auto at = [&](int x, int y) { return rgb(x, y); };
    EXPECT_EQ(ringAt(*this, 150, 150, 100, 30.5, at), 0xFF0000u);
    EXPECT_EQ(ringAt(*this, 150, 150, 100, 33.5, at), 0x00FF00u);
    EXPECT_EQ(ringAt(*this, 150, 150, 100, 200, at), 0x00FF00u);
}

TEST_F(PiecesTest, PointerShapesAndCircles) {
    ui::PointerShape rect(5, 6, 30);
    EXPECT_EQ(rect.h, 0);
    // The base shape does no bounds check and accepts a point far outside its own numbers; a
    // subclass has to override this to limit the area.
    EXPECT_TRUE(rect.contains(-1000, -1000));
    struct Case {
        int r, px, py;
        bool inside;
    } cases[] = {{24, 110, 110, true}, {24, 124, 100, false}, {24, 130, 100, false}, {0, 100, 100, false}};
    // An offset of 10,10 is about 14.1 from the centre and so inside 24. A distance of exactly 24
    // is already outside, so the comparison is strict, and a circle of radius 0 does not contain
    // even its own centre.
    for (const auto& c : cases) {
        // Clearing in each round lets the size check below prove that one call to contains writes
        // exactly one line.
        log->clear();
        ui::Circle circle(100, 100, c.r);
        EXPECT_EQ(circle.h, 0);
        EXPECT_EQ(circle.contains(c.px, c.py), c.inside) << c.px << "," << c.py;
        ASSERT_EQ(log->lines().size(), 1u);
        EXPECT_TRUE(log->contains(std::string("contains:") + (c.inside ? "true" : "false") + " x:100 y:100 px:" +
                                  std::to_string(c.px) + " py:" + std::to_string(c.py) + " r:" + std::to_string(c.r)));
    }
    ui::PointerData data;
    data.shape = std::make_shared<ui::Circle>(1, 2, 3);
    // The point is about 12 from the centre, beyond radius 3. The base shape would have said true,
    // so false shows that the call reaches the circle's own version through the pointer.
    EXPECT_FALSE(data.shape->contains(10, 10));
}

// Builds a small asset package on disk, with an icon and a manifest, registers it as the default
// library and puts a bar on the root. Each test gets its own package, and the teardown removes it.
class BreadCrumbsTest : public WidgetTest {
protected:
    // The process id keeps test processes that run at the same time from writing into, or
    // deleting, each other's folder.
    fs::path package = fs::temp_directory_path() / ("pebble_crumbs_" + std::to_string(::getpid()));
    void SetUp() override {
        // Assigned ahead of the base call so that the width is in place when the fixture sets
        // itself up.
        stageWidth = 600;
        WidgetTest::SetUp();
        // The check mark: a white 16 x 16 square (the tint makes it green).
        fs::create_directories(package / "assets/icons/toolbar");
        fs::create_directories(package / "manifest");
        display::BitmapData icon(16, 16, true, 0xFFFFFFFF);
        auto png = icon.encodePNG(display::Rectangle(0, 0, 16, 16));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the library is registered. Binary mode keeps the PNG bytes unaltered.
        std::ofstream(package / ui::BreadCrumbs::OK_ICON, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        nlohmann::json manifest = {
            {"assets", {{{"id", ui::BreadCrumbs::OK_ICON}, {"path", ui::BreadCrumbs::OK_ICON}, {"type", "IMAGE"}}}}};
        std::ofstream(package / "manifest/default.json") << manifest.dump();
        // Drops whatever libraries are registered, so the name "default" can only mean the package
        // just written.
        display::Assets::reset();
        // A failed assertion here skips the test body, but TearDown still runs and removes the
        // folder.
        ASSERT_TRUE(display::Assets::registerLibrary("default", "manifest/default.json", package.string() + "/"));
        bar = ui::BreadCrumbs::create();
        root->addChild(bar);
    }
    void TearDown() override {
        display::Assets::reset();
        std::error_code ec;
        // The overload with an error code does not throw for file system errors, so a failed
        // removal still lets the base teardown run.
        fs::remove_all(package, ec);
        WidgetTest::TearDown();
    }
    std::shared_ptr<ui::BreadCrumbs> bar;
};

TEST_F(BreadCrumbsTest, TwoCanvasesGiveOneTextSegmentAndTheCheckMark) {
    EXPECT_EQ(bar->get_x(), 10);
    // The first name gets no segment: two names give one text segment, for the second name, and
    // then the check mark.
    ASSERT_TRUE(bar->updateLabels({"Workbench", "Jump bundle"}));
    frame();
    ASSERT_EQ(bar->segments.size(), 2u);
    auto& text = bar->segments[0];
    auto& check = bar->segments[1];
    EXPECT_EQ(text->sprite->get_x(), 0);
    EXPECT_EQ(text->label->get_x(), 22);
    EXPECT_EQ(text->label->get_y(), 18);
    EXPECT_EQ(text->label->get_text(), "Jump bundle");
    // The next segment starts 26 pixels before the end of the previous one, cut to a whole pixel,
    // so the two overlap.
    EXPECT_EQ(check->sprite->get_x(), std::trunc(text->sprite->get_width() - 26));
    // The icon is the last child of its sprite, which places it above the segment's own drawing.
    auto icon = std::dynamic_pointer_cast<display::Bitmap>(check->sprite->getChildAt(check->sprite->get_numChildren() - 1));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_x(), 40);
    EXPECT_EQ(icon->get_y(), 16);
    // Green on the panel colour, the body of the segment in the theme's panel colour.
    int checkX = 10 + static_cast<int>(check->sprite->get_x());
    // The icon covers 40 to 56 across and 16 to 32 down, so 48,24 is its middle. The added tens
    // turn bar coordinates into stage coordinates.
    EXPECT_EQ(rgb(checkX + 48, 10 + 24), 0x00FF00u);
    EXPECT_EQ(rgb(checkX + 60, 10 + 50), static_cast<uint32_t>(widgets::Style::PANEL) & 0xFFFFFF);
    // The check segment's body spans 70 pixels and its arrow reaches 88.
    EXPECT_EQ(rgb(checkX + 86, 10 + 27), static_cast<uint32_t>(widgets::Style::PANEL) & 0xFFFFFF);
    EXPECT_EQ(rgb(checkX + 90, 10 + 27), 0x000000u);
    savePNG("breadcrumbs.png");
}

TEST_F(BreadCrumbsTest, ThreeCanvasesStackEachNewSegmentBehindAndShiftLaterLabels) {
    ASSERT_TRUE(bar->updateLabels({"Top", "Outer", "Inner"}));
    ASSERT_EQ(bar->segments.size(), 3u);
    // A first label sits at 22; the second is moved 10 further right.
    EXPECT_EQ(bar->segments[1]->label->get_x(), 32);
    // Child 0 is drawn first, so the check mark lies at the back and the first segment on top,
    // each segment covering the start of the one after it.
    EXPECT_EQ(bar->getChildAt(0), bar->segments[2]->sprite);
    EXPECT_EQ(bar->getChildAt(bar->get_numChildren() - 1), bar->segments[0]->sprite);
    EXPECT_EQ(bar->segments[1]->sprite->get_x(),
              std::trunc(bar->segments[0]->sprite->get_width() - 26));
}

TEST_F(BreadCrumbsTest, FewerThanTwoCanvasesChangeNothingAndRepeatsDoNotDuplicate) {
    ASSERT_TRUE(bar->updateLabels({"Top", "Inner"}));
    // This copies the list of pointers, so the comparison below shows that refused updates keep
    // the very same segment objects and don't rebuild equal ones.
    auto first = bar->segments;
    EXPECT_FALSE(bar->updateLabels({"Top"}));
    EXPECT_FALSE(bar->updateLabels({}));
    EXPECT_FALSE(bar->update({}));
    EXPECT_EQ(bar->segments, first);
    ASSERT_TRUE(bar->updateLabels({"Top", "Inner"}));
    // The child count matters as well as the list: old sprites left on the bar would raise it to
    // 4.
    EXPECT_EQ(bar->get_numChildren(), 2);
    EXPECT_EQ(bar->segments.size(), 2u);
}

TEST_F(BreadCrumbsTest, ReleasingOverTheCheckMarkDispatchesDoneOnceAndStopsTheEvent) {
    ASSERT_TRUE(bar->updateLabels({"Top", "Inner"}));
    int done = 0, below = 0;
    bar->addEventListener(ui::BreadCrumbs::DONE, [&](display::Event&) { ++done; });
    // The root is the bar's parent, so a release that bubbled on would be counted here.
    root->addEventListener(display::MouseEvent::MOUSE_UP, [&](display::Event&) { ++below; });
    frame();
    // 60 pixels into the check segment is still within its 70-pixel body, and clear of the icon.
    double x = 10 + bar->segments[1]->sprite->get_x() + 60;
    hs->stage().handleMouseDown(x, 30);
    hs->stage().handleMouseUp(x, 30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(below, 0);
    // The text segment does not listen.
    hs->stage().handleMouseDown(20, 30);
    hs->stage().handleMouseUp(20, 30);
    EXPECT_EQ(done, 1);
}

}  // namespace

namespace {

// Every piece in one frame, written as a PNG to look at: bitmap-font labels in
// each border style and alignment, a title label, a clear panel, a spinner and
// a ring gauge, the bread crumbs, and a button and window whose captions are labels.
class PiecesGallery : public BreadCrumbsTest {};

TEST_F(PiecesGallery, EveryPieceInOneFrame) {
    auto plain = ui::BitmapLabel::create(root, "Bitmap-font label", nullptr, false, 10, 80);
    auto big = ui::BitmapLabel::create(root, "Outline x2", nullptr, false, 10, 100);
    big->set_size(1);
    big->set_color(0xFFE066);
    big->set_borderColor(0x7A1F1F);
    big->set_borderStyle(ui::BitmapLabel::BORDER_STYLE_OUTLINE);
    big->set_borderSize(2);
    auto shadow = ui::BitmapLabel::create(root, "Shadow x2", nullptr, false, 10, 140);
    shadow->set_size(1);
    shadow->set_color(0xFFFFFF);
    shadow->set_borderColor(0x3050A0);
    shadow->set_borderStyle(ui::BitmapLabel::BORDER_STYLE_SHADOW);
    shadow->set_borderSize(2);
    auto centred = ui::BitmapLabel::create(root, "centred on 300", nullptr, false, 300, 80);
    // With this alignment x is the middle of the text; with "right" below, x is its right edge.
    centred->set_textAlign("center");
    centred->set_color(0x88C0D0);
    auto right = ui::BitmapLabel::create(root, "right edge at 590", nullptr, false, 590, 100);
    right->set_textAlign("right");
    auto wrapped = ui::BitmapLabel::create(root, "a longer text wrapped between its words at 120 pixels", nullptr,
                                           false, 200, 130);
    wrapped->maxWidth = 120;
    wrapped->set_color(0xA3BE8C);
    auto title = ui::TitleLabel::create(root, 10, 190, "Title label");
    auto panel = ui::ClearPanel::create(root, 330, 180, 0.2);
    panel->setSize(100, 60);
    auto drawing = std::make_shared<display::Shape>();
    drawing->get_graphics().beginFill(0x5E81AC, 1);
    // The circle reaches from -15 to 75 vertically in a panel 60 high, so its top and bottom are
    // cut off while its sides fit.
    drawing->get_graphics().drawCircle(50, 30, 45);
    drawing->get_graphics().endFill();
    panel->addChild(drawing);
    auto busy = ui::Spinner::create(16, 6, 480, 210);
    root->addChild(busy);
    for (int i = 0; i < 4; ++i) busy->spin();
    auto gauge = ui::Spinner::create(20, 6, 550, 210, std::vector<uint32_t>{0xFEE440, 0x00BBF9, 0x2FE262});
    gauge->draw(6, 0, 90, 160);
    root->addChild(gauge);
    ASSERT_TRUE(bar->updateLabels({"Workbench", "Player", "Jump"}));
    auto button = widgets::PushButton::create(root, 10, 230, "Push button");
    auto window = widgets::WindowComponent::create(root, 150, 230, "Window title", 160, 60);
    frame();
    frame();
    savePNG("pieces-gallery.png");
    // The outlined text has 10 characters against 17 in the plain label, so it can be wider only
    // through its larger size and border.
    EXPECT_GT(big->get_width(), plain->get_width());
    EXPECT_EQ(rgb(300, 82) != 0, true);
}

}  // namespace
