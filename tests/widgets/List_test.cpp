/*
 * Drives the list through its rows, scroll bar, selection and item edits. The list makes only as
 * many rows as fit its height and fills them from the items, starting at the scroll value, so a
 * row number plus that offset gives the item number. Setting an index scrolls it into view at the
 * next draw, while clicks and the wheel act at once. Several tests move the scroll bar by hand and
 * then call fillItems to bring the rows in line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/Label.h"
#include "widgets/List.h"
#include "widgets/ListItem.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBar.h"
#include "widgets/Style.h"

using namespace widgets;
using widgettest::WidgetTest;

class ListTest : public WidgetTest {
protected:
    // The constructor runs before SetUp, so the height is in place when the fixture sets itself
    // up.
    ListTest() { stageHeight = 420; }

    int selects = 0;
    void countSelects(List& list) {
        // The handler captures the fixture and adds to one running count, so tests set selects
        // back to 0 before each step they measure.
        list.addEventListener(display::Event::SELECT, [this](display::Event&) { ++selects; });
    }
    static ListItemsPtr numbered(int n) {
        auto items = std::make_shared<ListItems>();
        for (int i = 0; i < n; ++i) items->push_back("Item " + std::to_string(i));
        return items;
    }
    static std::vector<std::string> shown(const List& list) {
        std::vector<std::string> out;
        // rowAt gives null past the last row, which ends the loop. This reads the data in the
        // rows, not the text their labels have drawn.
        for (int r = 0; auto row = list.rowAt(r); ++r) out.push_back(row->get_data().displayText());
        return out;
    }
    static int offset(const List& list) { return int(list.get_scrollbar()->get_value()); }
};

TEST_F(ListTest, EmptyListIsOneRowHigh) {
    auto list = List::create(root);
    frame();
    EXPECT_EQ(list->get_width(), 100);
    EXPECT_EQ(list->get_height(), 32);
    // One row exists even without items, which is why the height is 32 and not 0.
    EXPECT_EQ(list->get_itemHolder()->get_numChildren(), 1);
    EXPECT_TRUE(list->get_items()->empty());
    EXPECT_EQ(list->get_selectedIndex(), -1);
    EXPECT_EQ(list->get_scrollbar()->get_maximum(), 0);
    EXPECT_EQ(list->get_scrollbar()->get_slider()->get_thumbPercent(), 1);
    EXPECT_TRUE(list->get_selectedItem().isNone());
}

TEST_F(ListTest, TwentyItemsMakeTenRowsAndAScrollRangeOfEleven) {
    auto list = List::create(root, 0, 0, numbered(20));
    frame();
    EXPECT_EQ(list->get_width(), 100);
    EXPECT_EQ(list->get_height(), 300);
    // 300 / 32 is 9.375: ten rows cover the height, but only nine fit whole. The page size is
    // therefore 9 and the scroll range 20 - 9 = 11.
    EXPECT_EQ(list->get_itemHolder()->get_numChildren(), 10);
    EXPECT_EQ(list->get_scrollbar()->get_pageSize(), 9);
    EXPECT_EQ(list->get_scrollbar()->get_maximum(), 11);
    EXPECT_EQ(list->get_scrollbar()->get_x(), 82);
    EXPECT_EQ(shown(*list).front(), "Item 0");
    EXPECT_EQ(shown(*list).back(), "Item 9");
    // The tenth row starts at 9 * 32 = 288, so just its top 12 pixels lie within the list.
    EXPECT_EQ(list->rowAt(9)->get_y(), 288);
}

TEST_F(ListTest, SelectedIndexScrollsIntoViewAtTheNextDraw) {
    auto list = List::create(root, 0, 0, numbered(20));
    countSelects(*list);
    frame();
    struct Case {
        int set;
        int stored;
        int offset;
    } cases[] = {{15, 15, 6}, {20, -1, 0}, {3, 3, 0}, {-5, -1, 0},
                 // One past the last whole row still comes into view.
                 {10, 10, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        selects = 0;
        list->set_selectedIndex(c.set);
        EXPECT_EQ(selects, 1) << c.set;
        EXPECT_EQ(list->get_selectedIndex(), c.stored) << c.set;
        frame();
        EXPECT_EQ(offset(*list), c.offset) << c.set;
    }
    list->set_selectedIndex(15);
    frame();
    EXPECT_EQ(shown(*list).front(), "Item 6");
    EXPECT_EQ(shown(*list).back(), "Item 15");
    // Item 15 at offset 6 is in row 9, the partly visible one.
    EXPECT_TRUE(list->rowAt(9)->get_selected());
    EXPECT_FALSE(list->rowAt(8)->get_selected());
}

TEST_F(ListTest, WheelMovesTwoRowsWithinTheRange) {
    auto list = List::create(root, 0, 0, numbered(20));
    frame();
    list->get_scrollbar()->set_value(6);
    struct Case {
        int delta;
        // Only the sign of the delta counts, not its size: 3 and 5 both move up two rows, and 0
        // moves up as well. From 6 the offsets run 4, 6, 4, 2, 0, then stay at 0 and return to 2.
        int offset;
    } cases[] = {{3, 4}, {-1, 6}, {0, 4}, {5, 2}, {5, 0}, {5, 0}, {-3, 2}};
    for (const auto& c : cases) {
        hs->moveTo(40, 100);
        hs->stage().handleMouseWheel(c.delta);
        EXPECT_EQ(offset(*list), c.offset) << c.delta;
        EXPECT_EQ(shown(*list).front(), "Item " + std::to_string(c.offset));
    }
    list->get_scrollbar()->set_value(11);
    // Two rows down from 11 would be 13, so the value stays at the maximum.
    hs->stage().handleMouseWheel(-3);
    EXPECT_EQ(offset(*list), 11);
}

TEST_F(ListTest, ClickSelectsTheRowAndStopsTheClick) {
    auto list = List::create(root, 10, 10, numbered(20));
    countSelects(*list);
    int rootClicks = 0;
    root->addEventListener(display::MouseEvent::CLICK, [&](display::Event&) { ++rootClicks; });
    frame();
    list->get_scrollbar()->set_value(4);
    // Puts the items from offset 4 into the rows before the click, so that the third row holds
    // item 4 + 2 = 6.
    list->fillItems();
    hs->click(40, 10 + 2 * 32 + 16);  // the third visible row
    EXPECT_EQ(list->get_selectedIndex(), 6);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(rootClicks, 0);
    int selectedRows = 0;
    for (int r = 0; auto row = list->rowAt(r); ++r) selectedRows += row->get_selected();
    EXPECT_EQ(selectedRows, 1);
    EXPECT_TRUE(list->rowAt(2)->get_selected());
    EXPECT_EQ(list->get_selectedItem(), ListValue("Item 6"));
    // A draw would scroll the selection into view; the click updates the rows directly and queues
    // none.
    EXPECT_FALSE(list->isDrawQueued());
}

TEST_F(ListTest, EventCountsPerWayOfSelecting) {
    auto list = List::create(root, 0, 0, listItemsOf({"A", "B", "C"}));
    countSelects(*list);
    frame();
    list->set_selectedItem("B");
    // Selecting by item sends two events where selecting by index sends one, and it does so even
    // when no item matches.
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(list->get_selectedIndex(), 1);
    selects = 0;
    list->set_selectedItem("Z");
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(list->get_selectedIndex(), -1);
    selects = 0;
    list->selectWithoutClosing("C");
    // This way sends no event, yet the row is marked at once, without a frame.
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(list->get_selectedIndex(), 2);
    EXPECT_TRUE(list->rowAt(2)->get_selected());
}

TEST_F(ListTest, ItemEditsKeepTheIndexUntilTheDrawClampsIt) {
    auto list = List::create(root, 0, 0, listItemsOf({"A", "B", "C"}));
    countSelects(*list);
    list->set_selectedIndex(1);
    frame();
    selects = 0;
    list->removeItemAt(1);
    // Removing B moves C into index 1, so the same index now means another item.
    EXPECT_EQ(list->get_selectedIndex(), 1);
    EXPECT_EQ(list->get_selectedItem(), ListValue("C"));
    list->removeItem("C");
    // One item is left and index 1 points past it. The next draw lowers it to 0 without sending an
    // event.
    EXPECT_EQ(list->get_selectedIndex(), 1);
    frame();
    EXPECT_EQ(list->get_selectedIndex(), 0);
    EXPECT_EQ(selects, 0);

    // Removing at an index outside the list, or an item that isn't there, does nothing. Adding is
    // different: below, -5 goes to the front and 99 to the end.
    list->removeItemAt(5);
    list->removeItemAt(-1);
    list->removeItem("nothing");
    EXPECT_EQ(*list->get_items(), ListItems{"A"});
    list->addItemAt("first", -5);
    list->addItemAt("last", 99);
    list->addItem(3);
    EXPECT_EQ(*list->get_items(), (ListItems{"first", "A", "last", 3}));
    EXPECT_EQ(list->get_height(), 128);
    EXPECT_EQ(list->get_itemHolder()->get_numChildren(), 4);

    auto old = list->get_items();
    list->removeAll();
    // removeAll gives the list a new array and does not empty the old one, so whoever still holds
    // that keeps its four items.
    EXPECT_EQ(old->size(), 4u);
    EXPECT_TRUE(list->get_items()->empty());
    EXPECT_EQ(list->get_height(), 32);
}

TEST_F(ListTest, RowTextFollowsTheKindOfItem) {
    auto items = std::make_shared<ListItems>(ListItems{
        "plain", listRecord({{"label", "Labelled"}, {"id", 3}}), listRecord({{"id", 4}, {"name", "Rock"}}), 2.5,
        listRecord({{"label", 7}})});
    auto list = List::create(root, 0, 0, items, 200, 0);
    frame();
    // A record shows its label only when that is a string; with no label, or a number as label,
    // the whole record is written out.
    EXPECT_EQ(list->rowAt(0)->get_label()->get_text(), "plain");
    EXPECT_EQ(list->rowAt(1)->get_label()->get_text(), "Labelled");
    EXPECT_EQ(list->rowAt(2)->get_label()->get_text(), "{id: 4, name: Rock}");
    EXPECT_EQ(list->rowAt(3)->get_label()->get_text(), "2.5");
    EXPECT_EQ(list->rowAt(4)->get_label()->get_text(), "{label: 7}");
    // A row whose item is none keeps its text; one past the last item shows nothing.
    list->rowAt(0)->set_data(ListValue());
    frame();
    EXPECT_EQ(list->rowAt(0)->get_label()->get_text(), "plain");
    // Five rows of 32 fit without scrolling, so the range has to be widened by hand. At offset 2,
    // row 3 asks for item 5, one past the last.
    list->get_scrollbar()->set_maximum(3);
    list->get_scrollbar()->set_value(2);
    list->fillItems();
    frame();
    EXPECT_EQ(list->rowAt(3)->get_label()->get_text(), "");
    // Records are one item each, whatever their fields.
    auto twin = listRecord({{"label", "Labelled"}, {"id", 3}});
    EXPECT_FALSE(twin == (*items)[1]);
    EXPECT_TRUE((*items)[1] == (*items)[1]);
}

TEST_F(ListTest, PopulateCallbackFillsAnEmptyArrayAtEachRebuild) {
    int calls = 0;
    auto list = List::create(root, 0, 0, nullptr, 0, 0, [&](ListItems& items) {
        ++calls;
        if (calls == 2) items.push_back("made");
    });
    // The callback runs once during create and again in removeAll, each time with an empty array;
    // adding a single item doesn't call it.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list->get_items()->empty());
    list->removeAll();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(*list->get_items(), ListItems{"made"});
    list->addItem("more");
    EXPECT_EQ(calls, 2);
}

TEST_F(ListTest, TallerThanItsRowsLogsMissingRowsUntilTheNextRebuild) {
    auto list = List::create(root, 0, 0, numbered(20), 100, 300);
    frame();
    log->clear();
    list->setSize(100, 400);
    frame();
    // A height of 400 needs 13 rows (400 / 32 is 12.5) but only ten were made, so indices 10, 11
    // and 12 are missing.
    EXPECT_EQ(log->count("ERROR! null child in list at index "), 3u);
    EXPECT_TRUE(log->contains("ERROR! null child in list at index 12"));
    // The resize event rebuilds the rows and takes the height back to 300, after which the errors
    // stop.
    display::Event resize(display::Event::RESIZE);
    list->dispatchEvent(resize);
    EXPECT_EQ(list->get_height(), 300);
    log->clear();
    frame();
    EXPECT_EQ(log->count("ERROR! null child"), 0u);
}

TEST_F(ListTest, RowColoursShowSelectionRolloverAndAlternation) {
    auto list = List::create(root, 10, 10, numbered(20), 200, 0);
    list->set_alternateRows(true);
    list->set_alternateColor(0x102030);
    list->set_selectedIndex(2);
    frame();
    frame();
    savePNG("list.png");
    // 28 pixels down in a row of 32 and 120 across is clear of the label's text, so the sample is
    // the row's background.
    auto rowColour = [&](int r) { return rgb(10 + 120, 10 + r * 32 + 28); };
    EXPECT_EQ(rowColour(0), uint32_t(Style::LIST_DEFAULT));
    EXPECT_EQ(rowColour(1), 0x102030u);
    EXPECT_EQ(rowColour(2), uint32_t(Style::LIST_SELECTED));
    // Odd items take the alternate colour, but selection and rollover win over the alternation.
    EXPECT_EQ(rowColour(3), 0x102030u);
    hs->moveTo(10 + 120, 10 + 4 * 32 + 20);
    frame();
    EXPECT_EQ(rowColour(4), uint32_t(Style::LIST_ROLLOVER));
    hs->moveTo(300, 400);
    frame();
    EXPECT_EQ(rowColour(4), uint32_t(Style::LIST_DEFAULT));
    // Alternation follows the item, not the row.
    list->get_scrollbar()->set_value(1);
    list->fillItems();
    frame();
    EXPECT_EQ(rowColour(0), 0x102030u);
    // The label draws its text in the row.
    int ink = 0;
    for (int x = 18; x < 70; ++x)
        for (int y = 18; y < 34; ++y) ink += rgb(x, y) != 0x102030u;
    EXPECT_GT(ink, 10);
}

TEST_F(ListTest, ReleaseOverARowEndsAThumbDrag) {
    auto list = List::create(root, 10, 10, numbered(20), 200, 0);
    frame();
    auto slider = list->get_scrollbar()->get_slider();
    display::Point thumb = slider->get_handle()->localToGlobal({9, 10});
    hs->stage().handleMouseDown(thumb.x, thumb.y);
    hs->moveTo(thumb.x, thumb.y + 60);
    EXPECT_GT(list->get_scrollbar()->get_value(), 0);
    int stageUps = 0;
    hs->stage().addEventListener(display::MouseEvent::MOUSE_UP, [&](display::Event&) { ++stageUps; });
    // The row stops the release, so the stage doesn't see it; the drag has to end all the same.
    hs->stage().handleMouseUp(60, 100);  // over a row
    EXPECT_EQ(stageUps, 0);
    double dropped = list->get_scrollbar()->get_value();
    // A drag still running would follow this move and change the value.
    hs->moveTo(thumb.x, thumb.y + 150);
    EXPECT_EQ(list->get_scrollbar()->get_value(), dropped);
}

TEST_F(ListTest, OwnRowKindsComeFromAFactory) {
    auto list = List::create(root, 0, 0, numbered(5));
    int made = 0;
    list->set_listItemClass([&](const Component::Parent& parent, double x, double y, const ListValue& data,
                                int32_t w, int32_t h) {
        ++made;
        return ListItem::create(parent, x, y, data, w, h);
    });
    EXPECT_EQ(made, 5);
    list->set_listItemHeight(64);
    EXPECT_EQ(made, 10);
    // Setting the factory rebuilds all five rows, and so does a new row height. Five rows of 64
    // would be 320 high, so the list stops at 300.
    EXPECT_EQ(list->get_height(), 300);
    // A height of 0 is refused: the old 64 stays and the refusal is logged.
    list->set_listItemHeight(0);
    EXPECT_EQ(list->get_listItemHeight(), 64);
    EXPECT_TRUE(log->contains("ERROR - list row height refused: 0"));
}
