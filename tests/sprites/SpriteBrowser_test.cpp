/*
 * Exercises the sprite browser's column of picture buttons: how library pictures are ordered and
 * stacked, how packs load from a fake HTTP backend, how the mouse position scrolls the column, and
 * how a clicked picture reaches the drawing window's canvas. The fixture's helpers build a
 * browser, switch its category and read the buttons back out of its scroller. Tests that depend on
 * library content first give the shared World a fresh Library. The last test runs without the
 * fixture and checks the browser's pack lists against the source files on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "game/Library.h"
#include "game/World.h"
#include "packer/PixelArt.h"
#include "support/HeadlessStage.h"
#include "util/Log.h"
#include "ui/CustomButton.h"
#include "ui/Spinner.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SpriteBrowser.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"

using ui::SpriteBrowser;

namespace {

namespace fs = std::filesystem;

class SpriteBrowserTest : public spritetest::SpriteTest {
protected:
    // The width of 150 puts the panel's centre line at 75, which the x checks rely on.
    std::shared_ptr<SpriteBrowser> browser(int height = 600) {
        auto b = SpriteBrowser::create(root, 0, 0, 150, height);
        frame();
        return b;
    }
    // Collects the buttons in child order, leaving out scroller children that are not Sprites, so
    // an index here is a place in the column.
    static std::vector<std::shared_ptr<display::Sprite>> column(const SpriteBrowser& b) {
        std::vector<std::shared_ptr<display::Sprite>> out;
        for (int i = 0; i < b.scroller->get_numChildren(); ++i)
            if (auto s = std::dynamic_pointer_cast<display::Sprite>(b.scroller->getChildAt(i))) out.push_back(s);
        return out;
    }
    // Samples the centre pixel, (16, 16) for a 32x32 picture, so one helper fits pictures of
    // differing sizes. It relies on the button's first child being a Bitmap.
    static uint32_t colorOf(const display::Sprite& button) {
        auto picture = std::dynamic_pointer_cast<display::Bitmap>(button.getChildAt(0));
        return picture->get_bitmapData()->getPixel32(picture->get_bitmapData()->get_width() / 2,
                                                     picture->get_bitmapData()->get_height() / 2);
    }
    // Calls the combo box handlers directly instead of clicking. onCategorySelect is given no
    // index, so the new one has to be set before it runs.
    void pick(SpriteBrowser& b, int index) {
        display::Event open(display::Event::SELECT);
        b.category->onDropDown(open);
        b.category->set_selectedIndex(index);
        b.onCategorySelect();
    }
};

// The three classes are inserted in the order ui, bg, fg but must come out as fg, bg, ui. Neither
// insertion order nor a plain sort on create's second argument (1, 0, 2 in the expected order)
// would pass.
TEST_F(SpriteBrowserTest, MySpritesListsTheGamesClassPicturesByLayer) {
    auto world = game::World::get_instance();
    world->library = std::make_shared<game::Library>();
    auto fg = makeClass(32, 32, 0xFF0000FF, 2001);
    auto bg = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 16, true, 0xFF00FF00), 0);
    bg->set_id(2002);
    auto ui = core::EntityClass::create(std::make_shared<display::BitmapData>(16, 16, true, 0xFFFF0000), 2);
    ui->set_id(2003);
    world->library->insert(ui);
    world->library->insert(bg);
    world->library->insert(fg);
    auto b = browser();
    auto buttons = column(*b);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(colorOf(*buttons[0]), 0xFF0000FFu);
    EXPECT_EQ(colorOf(*buttons[1]), 0xFF00FF00u);
    EXPECT_EQ(colorOf(*buttons[2]), 0xFFFF0000u);
    // Stacked with 10 pixels between them, centred in the panel.
    EXPECT_EQ(buttons[1]->get_y(), 42);
    // The second picture is 16 high, so the third starts at 42 + 16 + 10 = 68.
    EXPECT_EQ(buttons[2]->get_y(), 42 + 26);
    // Half the panel's width less half of the 32 pixel picture gives 59.
    EXPECT_EQ(buttons[0]->get_x(), 75 - 16);
    // yOffset is where the next picture would go: 68 + 16 + 10 = 94.
    EXPECT_EQ(b->yOffset, 42 + 26 + 26);

    int selects = 0;
    b->addEventListener(SpriteBrowser::SELECT, display::Listener([&](display::Event&) { ++selects; }));
    display::MouseEvent click(display::MouseEvent::CLICK);
    buttons[1]->dispatchEvent(click);
    EXPECT_EQ(selects, 1);
    ASSERT_TRUE(b->selectedBitmap);
    // A height of 16 rules out the first class, whose picture is 32 high.
    EXPECT_EQ(b->selectedBitmap->get_bitmapData()->get_height(), 16);
}

TEST_F(SpriteBrowserTest, PacksLoadWithASpinnerAndKeepTheirOrder) {
    auto player = std::make_shared<display::BitmapData>(40, 40, true, 0xFF123456);
    auto png = player->encodePNG(player->get_rect());
    // This is the one pack picture given a reply, so the first two buttons show both outcomes, a
    // loaded picture and a failed one.
    backend.http.reply("/images/tutorial/player.png", 200, std::string(png.begin(), png.end()), "image/png");
    auto b = browser();
    pick(*b, 1);
    ASSERT_TRUE(b->spinner);
    EXPECT_EQ(b->spinner->get_parent(), b->scroller);
    // The spinner goes away when loading ends, so its absence is the signal that the column can be
    // inspected.
    backend.pumpUntil([&] { return !b->spinner; });
    auto buttons = column(*b);
    // Only the pictures within 100 pixels below the stage are on the column.
    EXPECT_EQ(b->buttonTable.size(), 29u);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(colorOf(*buttons[0]), 0xFF123456u);
    EXPECT_EQ(colorOf(*buttons[1]), 0xFFFF0000u);  // not served: the loader's red stand-in
    // The served picture is 40 high, and the gap of 10 puts the next one at 50.
    EXPECT_EQ(buttons[1]->get_y(), 50);
    for (const auto& [button, shown] : b->buttonTable) EXPECT_EQ(shown, button->get_y() <= BuilderState::HEIGHT + 100);
    // "my sprites" while nothing is loading clears the column.
    pick(*b, 0);
    EXPECT_TRUE(b->buttonTable.empty());
}

TEST_F(SpriteBrowserTest, MouseNearTheEdgesDrivesTheColumn) {
    auto b = browser(600);
    // Thirty pictures of 32 with gaps of 10 take 1260 pixels, far more than the panel's 600, which
    // leaves room to scroll.
    for (int i = 0; i < 30; ++i) b->addToScroller(std::make_shared<display::BitmapData>(32, 32, true, 0xFF808080));
    hs->moveTo(10, 300);
    b->checkScroll();
    EXPECT_EQ(b->scrollDiff, 0);
    hs->moveTo(10, 100);
    b->checkScroll();
    // The value is the distance from the panel's middle to the mouse: 300 - 100 = 200 above it,
    // and 300 - 550 = -250 below it.
    EXPECT_EQ(b->scrollDiff, 200);
    b->think();
    EXPECT_EQ(b->scroller->get_y(), 56);  // already resting at the top
    hs->moveTo(10, 550);
    b->checkScroll();
    EXPECT_EQ(b->scrollDiff, -250);
    b->think();
    // One think step moves the column by a tenth of scrollDiff, so -250 takes it from 56 to 31.
    EXPECT_EQ(b->scroller->get_y(), 56 - 25);
    EXPECT_TRUE(log->contains("scrolling - -25"));
}

TEST_F(SpriteBrowserTest, BrowsingPutsAPickedPictureOnTheCanvas) {
    auto world = game::World::get_instance();
    world->library = std::make_shared<game::Library>();
    auto other = makeClass(40, 20, 0xFF00AA00, 2005);
    other->get_image()->set_bitmapData(std::make_shared<display::BitmapData>(40, 20, true, 0xFF00AA00));
    world->library->insert(other);
    auto w = open();
    // onBrowse acts on the button's selected state, so the state is set before each call: true
    // opens the browser and hides the stats, false undoes both.
    w->browseBtn->set_selected(true);
    w->onBrowse();
    ASSERT_TRUE(w->spriteBrowser);
    EXPECT_FALSE(w->stats->get_visible());
    auto buttons = column(*w->spriteBrowser);
    ASSERT_EQ(buttons.size(), 1u);
    display::MouseEvent click(display::MouseEvent::CLICK);
    buttons[0]->dispatchEvent(click);
    // The picture is 40 wide and the canvas becomes 64, the next multiple of 32.
    EXPECT_EQ(w->editableBitmap->get_bitmapData()->get_width(), 64);
    // (39, 19) is the last pixel of the 40x20 picture, and (40, 19) just beyond it must stay
    // transparent. Together they pin the picture to the top left corner at its own size.
    EXPECT_EQ(w->editableBitmap->colorAt(39, 19), 0xFF00AA00u);
    EXPECT_EQ(w->editableBitmap->colorAt(40, 19), 0u);
    frame();
    savePNG("sprite_browser.png");
    w->browseBtn->set_selected(false);
    w->onBrowse();
    EXPECT_FALSE(w->spriteBrowser);
    EXPECT_TRUE(w->stats->get_visible());
    closeAndSettle(*w);
}

// Without PEBBLE_SOURCE_DIR the path is relative, so the test must then run from the source root.
// A missing folder makes directory_iterator throw.
TEST(SpritePacks, EveryListedPictureHasASource) {
    const char* rootDir = std::getenv("PEBBLE_SOURCE_DIR");
    fs::path packs = fs::path(rootDir ? rootDir : ".") / "content" / "spritepacks";
    std::set<std::string> paths;
    for (const auto& pack : fs::directory_iterator(packs))
        for (const auto& file : fs::directory_iterator(pack.path())) {
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            auto art = packer::PixelArt::parse(text.str(), file.path().string());
            ASSERT_TRUE(art) << file.path();
            // Two sources with the same path would count once in the set, which the final size
            // check would reveal.
            paths.insert(art->path);
        }
    util::log::Capture quiet;
    testsupport::HeadlessStage stage;
    auto b = SpriteBrowser::create(nullptr, 0, 0, 150, 600);
    size_t listed = 0;
    // Category 0 is "my sprites" and has no pack behind it, so the loop starts at 1.
    for (int i = 1; i <= 5; ++i)
        for (const auto& f : *b->filesOf(i)) {
            ++listed;
            EXPECT_TRUE(paths.count(b->folderOf(i) + f)) << b->folderOf(i) + f;
        }
    EXPECT_EQ(listed, 218u);
    EXPECT_EQ(paths.size(), 218u);
}

}  // namespace
