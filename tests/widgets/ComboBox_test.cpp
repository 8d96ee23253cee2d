/*
 * Exercises the drop-down box by clicking, typing and drawing frames on a test stage, then reads
 * its labels, list geometry, SELECT events and pixels. The fixture publishes a sprite as
 * MainState::overlay, and an open list is a child of that sprite, so the list's parent tells
 * whether it is shown. Much of the file turns on the time before the first opening: the list does
 * not exist yet, so added items, a selection and list settings are held by the box and handed over
 * when the list is made. Clicks go through a helper that draws a frame first.
 */
#include <gtest/gtest.h>

#include <string>

#include "WidgetFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/ComboBox.h"
#include "widgets/List.h"
#include "widgets/ListItem.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"

using namespace widgets;
using widgettest::WidgetTest;

class ComboBoxTest : public WidgetTest {
protected:
    // gtest runs the constructor before SetUp, so the height is already in place when the base
    // SetUp runs.
    ComboBoxTest() { stageHeight = 420; }

    // The base part goes first because the overlay is added to the stage. The overlay pointer and
    // the density are static, so they are set again for each test.
    void SetUp() override {
        WidgetTest::SetUp();
        overlay = std::make_shared<display::Sprite>();
        hs->stage().addChild(overlay);
        MainState::overlay = overlay;
        BuilderState::screenDensity = 1;
    }
    // Statics outlive the fixture. Without this a later test would start with this test's overlay
    // or with a density of 2.
    void TearDown() override {
        MainState::overlay = nullptr;
        BuilderState::screenDensity = 1;
        WidgetTest::TearDown();
    }

    int selects = 0;
    // One counter serves whatever boxes are passed in, so a test that listens to two of them sets
    // selects back to 0 in between.
    void countSelects(ComboBox& c) {
        c.addEventListener(display::Event::SELECT, [this](display::Event&) { ++selects; });
    }
    // After a frame: nothing can be clicked before it is drawn.
    void clickButton(const PushButton& b) {
        frame();
        // The centre is converted to stage coordinates, so a box nested in a moved parent is still
        // hit.
        display::Point p = b.localToGlobal({b.get_width() / 2, b.get_height() / 2});
        hs->click(p.x, p.y);
    }
    // The character is passed both as key code and as character code; the search reads the second,
    // as the tests with codes 0xE9 and 0 show.
    void type(char c) { hs->stage().handleKeyDown(uint32_t(c), uint32_t(c)); }
    // A closed list still exists and is merely detached, so a non-null list is not enough; its
    // parent has to be the overlay.
    bool listShown(const ComboBox& c) const { return c.get_list() && c.get_list()->get_parent() == overlay; }

    std::shared_ptr<display::Sprite> overlay;
};

TEST_F(ComboBoxTest, NewComboBoxIsALabelButtonBesideASquareButton) {
    auto c = ComboBox::create(root, 10, 10);
    frame();
    EXPECT_EQ(c->get_width(), 100);
    EXPECT_EQ(c->get_height(), 20);
    // The label button is one pixel wider than the 80 left beside the square button, so the two
    // overlap by a pixel and share one border line: 81 + 20 - 1 = 100.
    EXPECT_EQ(c->get_labelButton()->get_width(), 81);
    EXPECT_EQ(c->get_labelButton()->get_height(), 20);
    EXPECT_EQ(c->get_labelButton()->get_x(), 0);
    EXPECT_EQ(c->get_dropDownButton()->get_width(), 20);
    EXPECT_EQ(c->get_dropDownButton()->get_x(), 80);
    EXPECT_EQ(c->get_dropDownButton()->get_label(), "+");
    EXPECT_EQ(c->get_labelButton()->get_label(), "");
    // With no items given the box falls back to 6 rows.
    EXPECT_EQ(c->get_numVisibleItems(), 6);
    EXPECT_EQ(c->get_selectedIndex(), 0);
    EXPECT_TRUE(c->get_selectedItem().isNone());
    EXPECT_FALSE(c->get_isOpen());
    // One box: the label button's right edge is square against the square button.
    EXPECT_EQ(rgb(10 + 79, 10 + 1), uint32_t(Style::BUTTON_BACKGROUND));
}

// The box sits in a shifted holder, so the list's position shows that local coordinates are turned
// into stage coordinates before the list joins the overlay.
TEST_F(ComboBoxTest, FirstOpeningMakesTheListUnderTheBox) {
    auto holder = std::make_shared<display::Sprite>();
    holder->set_x(30);
    holder->set_y(40);
    root->addChild(holder);
    auto c = ComboBox::create(holder, 10, 10, "Pick", listItemsOf({"Red", "Green", "Blue"}));
    frame();
    EXPECT_EQ(c->get_numVisibleItems(), 3);
    clickButton(*c->get_labelButton());
    ASSERT_TRUE(c->get_list());
    auto list = c->get_list();
    EXPECT_TRUE(listShown(*c));
    EXPECT_EQ(list->get_width(), 100);
    // Three rows of 32 pixels each.
    EXPECT_EQ(list->get_height(), 96);
    EXPECT_EQ(list->maxHeight, 96);
    // Holder 30 plus box 10 gives x 40; holder 40 plus box 10 plus box height 20 gives y 70,
    // directly under the box.
    EXPECT_EQ(list->get_x(), 40);
    EXPECT_EQ(list->get_y(), 70);
    EXPECT_EQ(c->get_dropDownButton()->get_label(), "-");
    EXPECT_TRUE(c->get_isOpen());
    EXPECT_TRUE(log->contains("OPEN LIST at x:40 y:70 dens:1"));
    frame();
    frame();
    savePNG("combobox-open.png");
    // 40 pixels down the list falls in the second row, which is neither selected nor hovered and
    // so has the plain row colour.
    EXPECT_EQ(rgb(40 + 50, 70 + 40), uint32_t(Style::LIST_DEFAULT));
    // The square button closes it again.
    clickButton(*c->get_dropDownButton());
    EXPECT_FALSE(listShown(*c));
    EXPECT_FALSE(c->get_isOpen());
    EXPECT_EQ(c->get_dropDownButton()->get_label(), "+");
    frame();
    EXPECT_NE(rgb(40 + 50, 70 + 40), uint32_t(Style::LIST_DEFAULT));
}

// The row count given at creation fixes the list's maximum height, while items added later change
// the count but not the height of the list already made.
TEST_F(ComboBoxTest, VisibleRowsFollowTheItemsGiven) {
    struct Case {
        ListItemsPtr items;
        int visible;
        int maxHeight;
        int added;
        int visibleAfter;
        int heightAfter;
    };
    auto twenty = std::make_shared<ListItems>();
    for (int i = 0; i < 20; ++i) twenty->push_back(i);
    // Twenty rows would need 640 pixels but the height stops at 300, and a 21st item brings the
    // count to 16. An empty array counts as 1 row, 32 high, and stays that high with three items.
    // A null array gives 6 rows, 192 high, and nine items leave that as it is.
    Case cases[] = {{twenty, 20, 300, 1, 16, 300},
                    {std::make_shared<ListItems>(), 1, 32, 3, 3, 32},
                    {nullptr, 6, 192, 9, 9, 192}};
    for (auto& k : cases) {
        auto c = ComboBox::create(root, 0, 0, "", k.items);
        EXPECT_EQ(c->get_numVisibleItems(), k.visible);
        frame();
        clickButton(*c->get_dropDownButton());
        ASSERT_TRUE(c->get_list()) << k.visible;
        EXPECT_EQ(c->get_list()->maxHeight, k.maxHeight);
        for (int i = 0; i < k.added; ++i) c->addItem("more " + std::to_string(i));
        EXPECT_EQ(c->get_numVisibleItems(), k.visibleAfter);
        EXPECT_EQ(c->get_list()->get_height(), k.heightAfter);
        // The list hangs on the overlay and not on the box, so it is closed here before the box
        // goes; the next case puts its own box on the same spot.
        c->removeList();
        root->removeChild(c);
    }
}

TEST_F(ComboBoxTest, OpensAboveAndHonoursTheScreenDensity) {
    auto c = ComboBox::create(root, 20, 250, "", listItemsOf({"a", "b"}));
    c->set_openPosition(ComboBoxOpenPosition::TOP);
    // The count set here overrules the two items: the list takes 6 * 32 = 192 pixels and its top
    // lies that far above the box's top at 250.
    c->set_numVisibleItems(6);
    clickButton(*c->get_labelButton());
    EXPECT_EQ(c->get_list()->get_y(), 250 - 192);
    c->removeList();

    BuilderState::screenDensity = 2;
    auto d = ComboBox::create(root, 200, 100, "", listItemsOf({"a"}));
    clickButton(*d->get_labelButton());
    // The list position is divided by the density: x 200 / 2 = 100, and the box's lower edge (100
    // + 20) / 2 = 60.
    EXPECT_EQ(d->get_list()->get_x(), 100);
    EXPECT_EQ(d->get_list()->get_y(), 60);
}

// A selection made before the list exists is held. By index, nothing changes until the opening; by
// item, the label and the selected item answer at once, and the index follows at the opening.
TEST_F(ComboBoxTest, HeldSelectionIsAppliedAtTheFirstOpening) {
    auto c = ComboBox::create(root, 10, 10, "Choose", listItemsOf({"a", "b", "c", "d", "e"}));
    countSelects(*c);
    c->set_selectedIndex(2);
    // Still the starting index, because there is no list yet to carry the 2.
    EXPECT_EQ(c->get_selectedIndex(), 0);
    EXPECT_EQ(c->get_labelButton()->get_label(), "Choose");
    clickButton(*c->get_labelButton());
    EXPECT_EQ(c->get_selectedIndex(), 2);
    EXPECT_EQ(c->get_labelButton()->get_label(), "c");
    EXPECT_EQ(selects, 1);
    EXPECT_TRUE(listShown(*c));  // the held selection is applied before the list opens
    c->removeList();

    auto d = ComboBox::create(root, 10, 100, "Choose", listItemsOf({"a", "b"}));
    countSelects(*d);
    // Drops the event counted for the first box.
    selects = 0;
    d->set_selectedItem("b");
    EXPECT_EQ(d->get_labelButton()->get_label(), "b");
    EXPECT_EQ(d->get_selectedItem(), ListValue("b"));
    clickButton(*d->get_labelButton());
    // Selecting by item gives two SELECT events over the setter and the opening together, against
    // one for selecting by index.
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(d->get_selectedIndex(), 1);
    selects = 0;
    // The list is open now, so the new selection takes effect at once, again with two events, and
    // closes it.
    d->set_selectedItem("a");
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(d->get_labelButton()->get_label(), "a");
    EXPECT_FALSE(listShown(*d));
}

TEST_F(ComboBoxTest, HeldItemsFollowTheArrayInTheOrderAdded) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"given"}));
    c->addItem("one");
    // The index has no effect on a held item: "two" ends up behind "one", not at the front.
    c->addItemAt("two", 0);
    c->addItem("three");
    // Three adds were made before the list exists, yet the message is counted once.
    EXPECT_EQ(log->count("ERROR - LIST IS NULL! add to pending item"), 1u);
    clickButton(*c->get_labelButton());
    EXPECT_EQ(*c->get_list()->get_items(), (ListItems{"given", "one", "two", "three"}));

    auto d = ComboBox::create(root, 10, 100, "", listItemsOf({"given"}));
    d->addItem("dropped");
    // Only the held additions are dropped; the array given at creation keeps its item.
    d->removeAll();
    clickButton(*d->get_labelButton());
    EXPECT_EQ(*d->get_list()->get_items(), ListItems{"given"});
}

TEST_F(ComboBoxTest, RemovalsBeforeTheListExistActOnTheHeldItems) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"a", "b"}));
    c->addItem("c");
    c->addItem("d");
    // The selected index is still 0, so "a" goes, leaving "b" from the array and the held "c" and
    // "d".
    c->removeItemAt(c->get_selectedIndex());  // as the sprite editor does before wipeList
    c->removeItem("c");
    // Indexes outside the range, above or below, remove nothing and raise no error.
    c->removeItemAt(7);
    c->removeItemAt(-1);
    // Row settings made now are stored in the box and must reach the list when it is created.
    c->set_alternateRows(true);
    c->set_listItemHeight(20);
    EXPECT_EQ(c->get_listItemHeight(), 20);
    clickButton(*c->get_labelButton());
    EXPECT_EQ(*c->get_list()->get_items(), (ListItems{"b", "d"}));
    EXPECT_TRUE(c->get_list()->get_alternateRows());
    EXPECT_EQ(c->get_list()->get_listItemHeight(), 20);
}

TEST_F(ComboBoxTest, TypingSearchesSilentlyAndEnterConfirms) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"Apple", "grape", "Green"}));
    countSelects(*c);
    clickButton(*c->get_labelButton());
    // "g" matches "grape" at index 1 first, ahead of "Green", and "gr" still does. The list's
    // selection moves, but no SELECT is sent and the label stays empty until Enter.
    type('g');
    frame(100);
    type('r');
    EXPECT_EQ(c->get_list()->get_selectedIndex(), 1);
    EXPECT_EQ(selects, 0);
    EXPECT_TRUE(listShown(*c));
    EXPECT_EQ(c->get_labelButton()->get_label(), "");
    frame();
    frame();
    // The list begins at y 30, so this is 28 pixels into row 1, the row of "grape".
    EXPECT_EQ(rgb(10 + 50, 30 + 32 + 28), uint32_t(Style::LIST_SELECTED));
    hs->stage().handleKeyDown(13, 13);
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(listShown(*c));
    EXPECT_EQ(c->get_labelButton()->get_label(), "grape");
    EXPECT_EQ(c->searchTerm, "gr");  // closing keeps the term
}

TEST_F(ComboBoxTest, SearchTermLastsUntilASecondAfterTheLastKey) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"Apple", "grape", "Green"}));
    clickButton(*c->get_labelButton());
    type('g');
    type('r');
    // Half a second passes before the list is closed; neither that nor the reopening clears the
    // term.
    frame(500);
    c->removeList();
    clickButton(*c->get_labelButton());
    // The key is kept in its own case, yet matching ignores case: "grE" finds "Green" at index 2.
    type('E');
    EXPECT_EQ(c->searchTerm, "grE");
    EXPECT_EQ(c->get_list()->get_selectedIndex(), 2);
    // By now far more than a second has passed since "r", so the term survives only because "E"
    // started the wait again. Two milliseconds more make 1001 and clear it.
    frame(999);
    EXPECT_EQ(c->searchTerm, "grE");
    frame(2);
    EXPECT_EQ(c->searchTerm, "");
    type('a');
    EXPECT_EQ(c->get_list()->get_selectedIndex(), 0);
    // A key without a character adds nothing.
    hs->stage().handleKeyDown(16, 0);
    EXPECT_EQ(c->searchTerm, "a");
}

TEST_F(ComboBoxTest, OutsideClicksCloseButTheMarginAboveDoesNot) {
    auto c = ComboBox::create(root, 10, 100, "", listItemsOf({"a", "b"}));
    clickButton(*c->get_labelButton());
    auto list = c->get_list();
    ASSERT_EQ(list->get_y(), 120);
    int stageClicks = 0;
    // The priority of -1 puts this listener behind those of normal priority, so it counts just the
    // clicks whose event was not stopped before it.
    hs->stage().addEventListener(display::MouseEvent::CLICK, [&](display::Event&) { ++stageClicks; }, false, -1);
    // The margin reaches one row height, 32 pixels, above the list; 40 pixels above lies outside
    // it and closes the list.
    hs->click(50, 120 - 32);
    EXPECT_TRUE(listShown(*c));
    EXPECT_EQ(stageClicks, 1);
    hs->click(50, 120 - 40);
    EXPECT_FALSE(listShown(*c));
    EXPECT_EQ(stageClicks, 1);  // the closing click goes no further
    clickButton(*c->get_labelButton());
    hs->click(300, 300);
    EXPECT_FALSE(listShown(*c));
}

TEST_F(ComboBoxTest, ClickOnARowSelectsClosesAndRelays) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"a", "b", "c"}));
    countSelects(*c);
    clickButton(*c->get_labelButton());
    // The rows have to be drawn before one can be hit.
    frame();
    // List top 30, one row of 32, then half a row: the middle of "b".
    hs->click(40, 30 + 32 + 16);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(c->get_selectedItem(), ListValue("b"));
    EXPECT_EQ(c->get_labelButton()->get_label(), "b");
    EXPECT_FALSE(listShown(*c));
}

TEST_F(ComboBoxTest, LeavingTheStageOrWipingClosesTheList) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"a", "b"}));
    clickButton(*c->get_labelButton());
    ASSERT_TRUE(listShown(*c));
    // The list is on the overlay, so it would stay visible after its box has gone unless the box
    // closed it on leaving the stage.
    root->removeChild(c);
    EXPECT_FALSE(listShown(*c));
    EXPECT_EQ(c->get_dropDownButton()->get_label(), "+");
    EXPECT_FALSE(c->get_isOpen());
    type('a');
    EXPECT_EQ(c->searchTerm, "");  // no longer listening

    root->addChild(c);
    clickButton(*c->get_labelButton());
    auto list = c->get_list();
    ASSERT_TRUE(listShown(*c));
    // Unlike a plain close, wiping also makes the box forget the list object. The local pointer
    // keeps the old list alive so its parent can still be checked.
    c->wipeList();
    EXPECT_FALSE(list->get_parent());
    EXPECT_FALSE(c->get_list());
    type('b');
    EXPECT_EQ(c->searchTerm, "");
    // A new list is made over the same array.
    clickButton(*c->get_labelButton());
    // The old list is still held here, so its address cannot be reused and the comparison is
    // sound.
    EXPECT_NE(c->get_list(), list);
    EXPECT_EQ(*c->get_list()->get_items(), (ListItems{"a", "b"}));
}

TEST_F(ComboBoxTest, EnterWithoutASelectionClosesOnTheDefaultLabel) {
    auto c = ComboBox::create(root, 10, 10, "Choose", listItemsOf({"Éclair", "eel"}));
    countSelects(*c);
    clickButton(*c->get_labelButton());
    hs->stage().handleKeyDown(0, 0xE9);  // é: only A to Z are folded, so it does not match É
    EXPECT_EQ(c->searchTerm, "\xC3\xA9");
    // No match leaves nothing selected, shown as -1.
    EXPECT_EQ(c->get_list()->get_selectedIndex(), -1);
    // Enter sends SELECT and closes even with nothing selected, and the label falls back to the
    // default text.
    hs->stage().handleKeyDown(13, 13);
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(listShown(*c));
    EXPECT_EQ(c->get_labelButton()->get_label(), "Choose");
    c->set_defaultLabel("Pick one");
    EXPECT_EQ(c->get_labelButton()->get_label(), "Pick one");
}

TEST_F(ComboBoxTest, ListSettingsReachAnExistingListAtOnce) {
    auto c = ComboBox::create(root, 10, 10, "", listItemsOf({"a", "b", "c"}));
    EXPECT_EQ(c->get_defaultColor(), Style::LIST_DEFAULT);
    EXPECT_TRUE(c->get_autoHideScrollBar());
    // Set before the list exists, so it is held; the colours further down are set on a list that
    // is already there.
    c->set_autoHideScrollBar(false);
    clickButton(*c->get_labelButton());
    auto list = c->get_list();
    EXPECT_FALSE(list->get_autoHideScrollBar());
    c->set_defaultColor(0x112233);
    c->set_alternateRows(true);
    c->set_alternateColor(0x445566);
    EXPECT_EQ(list->get_defaultColor(), 0x112233);
    frame();
    frame();
    // The middle of row 0 has the default colour and the middle of row 1 the alternate one.
    EXPECT_EQ(rgb(10 + 50, 30 + 16), 0x112233u);
    EXPECT_EQ(rgb(10 + 50, 30 + 32 + 16), 0x445566u);
    c->set_items(listItemsOf({"x"}));
    // This compares pointers: box and list share one array, not two equal ones.
    EXPECT_EQ(c->get_items(), list->get_items());
}
