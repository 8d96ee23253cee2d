/*
 * Fills a scrolling column with picture buttons and reports the one clicked. Choosing a category
 * either lists the library's class images at once or queues a pack's files in a loader, whose
 * completion fills the column. Both paths go through clearScroller() and addToScroller(), which
 * share yOffset, the running column height, and buttonTable, which owns the buttons even while
 * they are off the display list. Mouse moves set scrollDiff, think() turns it into movement, and
 * pruneScroller() then detaches and reattaches buttons. Pack numbers follow the order of the
 * categories list, so that list, folderOf() and filesOf() have to change together.
 */
#include "ui/sprites/SpriteBrowser.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/Spinner.h"
#include "ui/editor/EditorHooks.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/Style.h"

namespace ui {

namespace {
// "dirt" 1..9 -> "dirt1.png" ... "dirt9.png".
void numbered(std::vector<std::string>& out, const std::string& stem, int from, int to, const std::string& tail = "") {
    // Both ends are included and numbers are not padded, so 106 to 108 gives three names. A from
    // greater than to adds nothing.
    for (int i = from; i <= to; ++i) out.push_back(stem + std::to_string(i) + tail + ".png");
}
}  // namespace

SpriteBrowser::SpriteBrowser(int32_t width, int32_t height, bool render)
    : widgets::Panel(width, height, widgets::Style::darkSlices, render) {}

std::shared_ptr<SpriteBrowser> SpriteBrowser::create(const Parent& parent, double xpos, double ypos, int32_t width,
                                                     int32_t height, bool render) {
    // The listeners below need an owning shared_ptr, which does not exist yet inside a
    // constructor, so the set-up is done here on the finished object.
    std::shared_ptr<SpriteBrowser> browser(new SpriteBrowser(width, height, render));
    browser->construct(parent, xpos, ypos);
    auto& b = *browser;
    b.categories = {"my sprites", "tutorial", "pixel-blocks", "pixel-chars", "pixel-objects", "pixel-town"};
    b.tutorialSprites = {"player.png", "block.png", "bonus.png", "bonus_used.png", "bush.png", "coin.png",
                         "crate.png", "fence.png", "fence_broken.png", "fly_dead.png", "fly_fly.png",
                         "fly_normal.png", "grass.png", "ground.png", "ground_cave.png", "hill_body.png",
                         "hill_face.png", "player_jump.png", "player_walk_1.png", "player_walk_2.png",
                         "player_walk_3.png", "player_walk_4.png", "player_walk_5.png", "shroom.png",
                         "slime_dead.png", "slime_normal.png", "slime_walk.png", "spikes.png", "water.png"};
    // These names double as loader keys and set the order of the column. Numbered runs come out in
    // numeric order, while the tree names are listed by hand with tree10 before tree2.
    auto& blocks = b.pixelBlockSprites;
    numbered(blocks, "dirt", 1, 9);
    blocks.insert(blocks.end(), {"door1-open.png", "door1.png", "door2-open.png", "door2.png", "log.png"});
    numbered(blocks, "pink-breakable", 1, 5);
    numbered(blocks, "pink", 1, 9);
    numbered(blocks, "stone-breakable", 1, 5);
    numbered(blocks, "stone", 1, 9);
    blocks.insert(blocks.end(), {"tree1.png", "tree10.png", "tree11.png", "tree12.png", "tree2.png", "tree3.png",
                                 "tree4.png", "tree5.png", "tree6.png", "tree7.png", "tree8.png", "tree9.png"});
    b.pixelCharSprites = {"girl1.png", "girl2.png", "girl4.png", "guy1.png",   "guy2.png",   "guy4.png",
                          "cat1.png",  "cat2.png",  "cat3.png",  "black1.png", "black2.png", "black3.png",
                          "dog1.png",  "dog2.png",  "dog3.png",  "wolf1.png",  "wolf2.png",  "wolf3.png",
                          "bat1.png",  "bat2.png",  "bat3.png",  "bat4.png",   "pig1.png",   "pig2.png",
                          "pig4.png",  "red1.png",  "red2.png",  "red3.png",   "red4.png",   "char1.png",
                          "char2.png", "char3.png", "char4.png", "saw1.png",   "saw2.png"};
    b.pixelObjectSprites = {"apple.png",    "banana.png",   "bone.png",     "cheese.png",   "chest.png",
                            "chester-open.png", "coin1.png", "coin2.png",   "coin3.png",    "coin4.png",
                            "crate.png",    "crystal1.png", "crystal2.png", "daisy1.png",   "daisy2.png",
                            "daisy3.png",   "fence.png",    "flag.png",     "gem1.png",     "gem2.png",
                            "grass1.png",   "grass2.png",   "grass3.png",   "heart1.png",   "heart2.png",
                            "heart3.png",   "key.png",      "ladder.png",   "lock-unlocked.png", "lock.png",
                            "metal.png",    "pickaxe.png",  "shroom1.png",  "shroom2.png",  "shroom3.png",
                            "shroom4.png",  "spikes.png",   "star.png",     "switch-off.png", "switch-on.png"};
    auto& town = b.pixelTownSprites;
    numbered(town, "banner", 1, 4);
    numbered(town, "bench", 1, 3);
    numbered(town, "block", 1, 2);
    numbered(town, "brick", 1, 2);
    numbered(town, "garbage", 1, 3);
    numbered(town, "post", 1, 3);
    numbered(town, "roof", 1, 8);
    numbered(town, "shelf", 1, 3);
    numbered(town, "sprite-", 106, 108);
    numbered(town, "sprite-", 122, 127);
    numbered(town, "sprite-", 58, 63);
    numbered(town, "traffic", 1, 4);
    numbered(town, "window", 1, 9);
    town.insert(town.end(), {"wood-h1.png", "wood-h2.png", "wood-v1.png", "wood-v2.png"});

    // The scroller has to exist before showCustomSprites() runs at the end, because clearing and
    // filling both work on it. It is added before the picker, so the picker is drawn over pictures
    // that scroll up beneath it.
    b.scroller = std::make_shared<display::Sprite>();
    b.scroller->set_y(b.maxY);
    browser->addChild(b.scroller);
    auto items = std::make_shared<widgets::ListItems>(b.categories.begin(), b.categories.end());
    b.category = widgets::ComboBox::create(nullptr, 0, 14, "Select Category", items);
    // The listeners capture a weak pointer because the browser owns the picker and itself: a
    // strong capture would form a cycle and keep the panel alive for good.
    std::weak_ptr<SpriteBrowser> weak = browser;
    b.category->addEventListener(display::Event::SELECT,
                                 display::Listener(browser, "categorySelect", [weak](display::Event& e) {
                                     if (auto me = weak.lock()) me->onCategorySelect(&e);
                                 }));
    b.category->setSize(b.get_width(), 32);
    b.category->set_selectedIndex(0);
    browser->addChild(b.category);
    browser->addEventListener(display::MouseEvent::MOUSE_MOVE,
                              display::Listener(browser, "checkScroll", [weak](display::Event& e) {
                                  if (auto me = weak.lock()) me->checkScroll(&e);
                              }));
    b.showCustomSprites();
    return browser;
}

// Index 0 has no folder because its pictures come from the library and not from files.
std::string SpriteBrowser::folderOf(int32_t index) const {
    switch (index) {
        case 1: return "/images/tutorial/";
        case 2: return "/assets/sprites/pixel-blocks/";
        case 3: return "/assets/sprites/pixel-chars/";
        case 4: return "/assets/sprites/pixel-objects/";
        case 5: return "/assets/sprites/pixel-town/";
        default: return "";
    }
}

// A null result means that the index is not a pack, and callers test for it before loading or
// listing anything. The pointer refers to a member vector, so it is valid as long as the browser
// is.
const std::vector<std::string>* SpriteBrowser::filesOf(int32_t index) const {
    switch (index) {
        case 1: return &tutorialSprites;
        case 2: return &pixelBlockSprites;
        case 3: return &pixelCharSprites;
        case 4: return &pixelObjectSprites;
        case 5: return &pixelTownSprites;
        default: return nullptr;
    }
}

int32_t SpriteBrowser::pickedIndex() const {
    // With a list present its index is used directly. Without one, the selected item's text is
    // matched against categories, and text that matches none falls back to 0, the custom sprites.
    if (category->get_list()) return category->get_selectedIndex();
    auto item = category->get_selectedItem();
    for (size_t i = 0; i < categories.size(); ++i)
        if (item.isText() && item.text() == categories[i]) return static_cast<int32_t>(i);
    return 0;
}

void SpriteBrowser::onCategorySelect(display::Event*) {
    auto me = selfAs<SpriteBrowser>();
    int32_t index = pickedIndex();
    if (index == 0) {
        showCustomSprites();
        return;
    }
    const auto* files = filesOf(index);
    if (!files) return;
    if (loader) {
        // The dropped loader's completion must reach nobody.
        loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &SpriteBrowser::showLoadedSprites);
        loader->cleanup();
        loader = nullptr;
    }
    loader = util::AssetLoader::create();
    // Each file is queued under its bare name as key; showLoadedSprites() asks for the bitmap by
    // that same name, so the two must agree.
    for (const auto& f : *files) loader->enqueue(folderOf(index) + f, f);
    // Clearing comes first because it removes all children of the scroller, which would include a
    // spinner added earlier.
    clearScroller();
    addSpinner();
    // The listener is attached before load(), so a completion that comes at once is not missed.
    // Removal elsewhere passes the same event, owner and method.
    loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, me, &SpriteBrowser::showLoadedSprites);
    loader->load();
    TutorialHooks::hook("selectSprite");
}

// Lists foreground classes, then background, then UI. Without a world or library the column is
// left empty, and classes lacking an image are skipped without leaving a gap.
void SpriteBrowser::showCustomSprites() {
    clearScroller();
    const auto& world = game::World::get_instance();
    if (!world || !world->library) return;
    auto classes = world->library->get_allFG();
    auto bg = world->library->get_allBG();
    auto ui = world->library->get_allUI();
    classes.insert(classes.end(), bg.begin(), bg.end());
    classes.insert(classes.end(), ui.begin(), ui.end());
    for (const auto& cls : classes)
        if (cls && cls->get_image()) addToScroller(cls->get_image()->get_bitmapData());
}

void SpriteBrowser::showLoadedSprites(display::Event&) {
    auto me = selfAs<SpriteBrowser>();
    removeSpinner();
    // The pack is read again from the picker and not remembered from the request, so the files
    // listed are those of the category selected at this moment.
    int32_t index = pickedIndex();
    const auto* files = filesOf(index);
    if (!files) {
        LOG("ERROR: unknown sprite set selected:", index, " of ", categories.size());
        return;
    }
    for (const auto& f : *files) addToScroller(loader->getBitmapData(f));
}

// Appends one centred button below the previous ones. Null bitmap data counts as 0 by 0, so it
// still takes up the 10 pixel gap.
void SpriteBrowser::addToScroller(const std::shared_ptr<display::BitmapData>& bitmapData) {
    auto me = selfAs<SpriteBrowser>();
    auto btn = std::make_shared<display::Sprite>();
    auto picture = std::make_shared<display::Bitmap>(bitmapData);
    // The bitmap must stay the first child, since onClick() takes child 0 as the chosen picture.
    btn->addChild(picture);
    double w = bitmapData ? bitmapData->get_width() : 0, h = bitmapData ? bitmapData->get_height() : 0;
    // Truncation keeps the picture on whole pixels: in a panel 300 wide, a picture 33 wide gives
    // 133.5 and lands at 133.
    btn->set_x(std::trunc(get_width() * 0.5 - w * 0.5));
    btn->set_y(yOffset);
    btn->set_buttonMode(true);
    btn->set_mouseChildren(false);
    btn->addEventListener(display::MouseEvent::ROLL_OVER, me, &SpriteBrowser::onMouseOver);
    btn->addEventListener(display::MouseEvent::ROLL_OUT, me, &SpriteBrowser::onMouseOut);
    btn->addEventListener(display::MouseEvent::CLICK, me, &SpriteBrowser::onClick);
    // Buttons far below the view are only recorded as not shown; pruneScroller() attaches them
    // when scrolling brings them near.
    if (btn->get_y() > BuilderState::HEIGHT + 100) {
        buttonTable[btn] = false;
    } else {
        buttonTable[btn] = true;
        scroller->addChild(btn);
    }
    // Starting from 0, a picture 32 high moves the next one to 42, and one of 50 after it moves
    // the following to 102. Detached buttons count too, so the scroll limit covers the whole list.
    yOffset = static_cast<int32_t>(std::trunc(h + yOffset + 10));
}

// Table and children are both emptied, because detached buttons exist only in the table. Resetting
// yOffset and y makes the next list start at the top.
void SpriteBrowser::clearScroller() {
    buttonTable.clear();
    yOffset = 0;
    scroller->set_y(maxY);
    while (scroller->get_numChildren() > 0) scroller->removeChildAt(0);
}

void SpriteBrowser::checkScroll(display::Event*) {
    double y = get_mouseY();
    // Distance from the panel's middle sets direction and speed. At height 500, a mouse at y 100
    // gives 150 and one at 450 gives -200; inside the band the result is 0.
    scrollDiff = (y < scrollTop || y > scrollBottom) ? static_cast<int32_t>(std::trunc(get_height() * 0.5 - y)) : 0;
}

void SpriteBrowser::think() {
    auto me = selfAs<SpriteBrowser>();
    if (spinner) spinner->spin();
    if (scrollDiff == 0) return;
    int32_t direction = 1;
    // The column never moves below its resting place: a scrollDiff of 150 asks for 15 pixels, and
    // min() cuts the step short at maxY.
    if (scrollDiff > 0 && scroller->get_y() < maxY) {
        double step = scrollDiff * scrollScale;
        scroller->set_y(std::min<double>(maxY, scroller->get_y() + step));
        LOG("scrolling + ", step);
    }
    // Upward movement goes on while the column's end lies lower than maxY above the panel's
    // bottom. With height 500, yOffset 1000 and maxY 56, that is while the scroller's y is above
    // -556.
    if (scrollDiff < 0 && maxY + scroller->get_y() > get_height() - yOffset) {
        double step = scrollDiff * scrollScale;
        scroller->set_y(scroller->get_y() + step);
        LOG("scrolling - ", step);
        direction = -1;
    }
    // The mouse is sampled again after each scrolling frame, so the speed follows it even if no
    // move event arrives.
    checkScroll();
    pruneScroller(direction);
}

// Detaches buttons that left the range, then attaches those in the 100 pixel strip on the side
// pictures come in from. A frame's step has to stay below 100 pixels or a button could jump over
// the strip; at a scale of 0.1 that means a scrollDiff under 1000 either way.
void SpriteBrowser::pruneScroller(int32_t direction) {
    // Removal waits until the loop is over, since taking a child out while indexing would shift
    // the later ones and skip some.
    std::vector<std::shared_ptr<display::Sprite>> gone;
    for (int i = 0; i < scroller->get_numChildren(); ++i) {
        auto child = std::dynamic_pointer_cast<display::Sprite>(scroller->getChildAt(i));
        // The spinner is no picture; pruning it would also enter it in buttonTable as a button.
        if (!child || child == spinner) continue;
        double y = child->get_y() + scroller->get_y();
        if (y < -100 || y > BuilderState::HEIGHT + 100) {
            LOG("prune scrolled spriteBtn:", child->toString());
            gone.push_back(child);
        }
    }
    for (const auto& child : gone) {
        scroller->removeChild(child);
        buttonTable[child] = false;
    }
    // The map is ordered by pointer, not by position, which does no harm because each button
    // carries its own y. Writing to shown updates the table entry itself.
    for (auto& [button, shown] : buttonTable) {
        if (shown) continue;
        double y = button->get_y() + scroller->get_y();
        if (direction < 0 ? (BuilderState::HEIGHT < y && y < BuilderState::HEIGHT + 100) : (-100 < y && y < 0)) {
            LOG(direction < 0 ? "add new button (bottom):" : "add new button (top):", button->toString());
            scroller->addChild(button);
            shown = true;
        }
    }
}

void SpriteBrowser::addSpinner() {
    if (spinner && spinner->get_parent() == scroller) scroller->removeChild(spinner);
    spinner = Spinner::create(20);
    scroller->addChild(spinner);
    // The spinner is placed in scroller coordinates, so it appears maxY lower in the panel: height
    // 500 and a spinner 40 high give 210 here and 266 there.
    spinner->set_x(std::trunc((get_width() - spinner->get_width()) * 0.5));
    spinner->set_y(std::trunc(get_height() * 0.5 - spinner->get_height()));
}

void SpriteBrowser::removeSpinner() {
    // The parent test skips a spinner that clearScroller() has already detached.
    if (spinner && spinner->get_parent() == scroller) {
        scroller->removeChild(spinner);
        spinner = nullptr;
    }
}

void SpriteBrowser::onClick(display::Event& event) {
    auto me = selfAs<SpriteBrowser>();
    auto btn = std::dynamic_pointer_cast<display::Sprite>(event.get_currentTarget());
    if (!btn || btn->get_numChildren() == 0) return;
    // The selection is stored before the event goes out, because listeners read it while handling
    // the event.
    selectedBitmap = std::dynamic_pointer_cast<display::Bitmap>(btn->getChildAt(0));
    display::Event selected(SELECT);
    dispatchEvent(selected);
    TutorialHooks::hook("closeDrawWindow");
    category->removeList();
}

void SpriteBrowser::onMouseOver(display::Event& event) { event.stopImmediatePropagation(); }

void SpriteBrowser::onMouseOut(display::Event&) {}

// The completion listener goes before the loader is cleaned up, so nothing it still sends can
// refill the column. selectedBitmap is kept and stays readable afterwards.
void SpriteBrowser::cleanup() {
    auto me = selfAs<SpriteBrowser>();
    if (loader) {
        loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, me, &SpriteBrowser::showLoadedSprites);
        loader->cleanup();
        loader = nullptr;
    }
    category->removeList();
    clearScroller();
}

}  // namespace ui
