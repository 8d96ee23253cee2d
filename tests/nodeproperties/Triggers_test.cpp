#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "logic/triggers/InView.h"
#include "logic/triggers/MouseClick.h"
#include "logic/triggers/MouseMove.h"
#include "logic/triggers/Once.h"
#include "logic/triggers/Timer.h"
#include "ui/nodeproperties/InViewProperties.h"
#include "ui/nodeproperties/MouseClickProperties.h"
#include "ui/nodeproperties/MouseMoveProperties.h"
#include "ui/nodeproperties/OnceProperties.h"
#include "ui/nodeproperties/TimerProperties.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace paneltest {
namespace {

using namespace ui::nodeproperties;

class TriggerPanels : public PanelTest {};

TEST_F(TriggerPanels, TimerForeverHidesTheRepeatRowAndWritesCountsAtOnce) {
    auto timer = make<logic::triggers::Timer>(logic::triggers::Timer::PATH);
    timer->set_count(0);
    auto host = open(timer);
    auto panel = panelOf<TimerProperties>(*host);
    EXPECT_EQ(panel->helpLink, "Timer");
    EXPECT_EQ(panel->h, 140);
    EXPECT_TRUE(panel->infinite->get_selected());
    EXPECT_FALSE(panel->hBox->get_visible());
    EXPECT_EQ(panel->count->get_value(), 1);

    clickOn(panel->infinite);
    EXPECT_TRUE(panel->hBox->get_visible());
    EXPECT_EQ(timer->get_count(), 1);
    EXPECT_EQ(host->events, std::vector<std::string>{"resize"});
    clickOn(panel->infinite);
    EXPECT_EQ(timer->get_count(), 0);
    EXPECT_EQ(host->events.size(), 2u);
}

TEST_F(TriggerPanels, TimerTypedValuesReachTheNodeTruncatedOrNot) {
    auto timer = make<logic::triggers::Timer>(logic::triggers::Timer::PATH);
    auto host = open(timer);
    auto panel = panelOf<TimerProperties>(*host);
    typeInto(panel->count, "2.7");
    EXPECT_EQ(timer->get_count(), 2);
    typeInto(panel->delay, "2.5");
    EXPECT_EQ(timer->get_delay(), 2.5);
    typeInto(panel->delay, "-3");  // below the minimum: not taken
    EXPECT_EQ(timer->get_delay(), 2.5);
}

TEST_F(TriggerPanels, OnceWritesOnlyAtCommitAndNotForClassesResetAnyway) {
    struct Case {
        const char* persistence;
        bool stored, click, close, hasBox, expected;
    } cases[] = {
        {"level", true, true, true, true, false},   {"level", false, true, true, true, true},
        {"level", true, true, false, true, true},   {"none", true, false, true, false, true},
        {"none", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        cls->persistence = c.persistence;
        auto once = make<logic::triggers::Once>(logic::triggers::Once::PATH);
        once->resetOnLevelStart = c.stored;
        auto host = open(once);
        auto panel = panelOf<OnceProperties>(*host);
        ASSERT_EQ(panel->resetOnLevelStart != nullptr, c.hasBox) << c.persistence;
        if (c.click) clickOn(panel->resetOnLevelStart);
        EXPECT_EQ(once->resetOnLevelStart, c.stored) << "written before closing";
        if (c.close) host->close();
        else host->remove();
        EXPECT_EQ(once->resetOnLevelStart, c.expected) << c.persistence << c.stored;
    }
}

TEST_F(TriggerPanels, InViewWritesWholePixelsAndShowsNegativeAsZero) {
    auto inView = make<logic::triggers::InView>(logic::triggers::InView::PATH);
    inView->buffer = -5;
    auto host = open(inView);
    auto panel = panelOf<InViewProperties>(*host);
    EXPECT_EQ(panel->stepper->get_value(), 0);
    EXPECT_EQ(inView->buffer, -5) << "opening writes nothing";
    typeInto(panel->stepper, "12.9");
    EXPECT_EQ(inView->buffer, 12);
}

TEST_F(TriggerPanels, MouseClickRadioWritesBothAndTheBoxWaitsForCommit) {
    auto click = make<logic::triggers::MouseClick>(logic::triggers::MouseClick::PATH);
    auto host = open(click);
    auto panel = panelOf<MouseClickProperties>(*host);
    EXPECT_TRUE(panel->leftClick->get_selected());
    clickOn(panel->global);
    EXPECT_FALSE(click->global);
    clickOn(panel->rightClick);
    EXPECT_TRUE(click->rightClick);
    EXPECT_TRUE(click->global);
    EXPECT_FALSE(panel->leftClick->get_selected());
    clickOn(panel->global);
    host->close();
    EXPECT_FALSE(click->global);
}

TEST_F(TriggerPanels, MouseMoveLogsItsChoiceWithoutABlank) {
    auto move = make<logic::triggers::MouseMove>(logic::triggers::MouseMove::PATH);
    auto host = open(move);
    auto panel = panelOf<MouseMoveProperties>(*host);
    clickOn(panel->gameCoords);
    EXPECT_TRUE(move->gameCoords);
    EXPECT_TRUE(log->contains("update MouseMove setting:game coords"));
    clickOn(panel->screenCoords);
    EXPECT_FALSE(move->gameCoords);
    EXPECT_TRUE(log->contains("update MouseMove setting:screen coords"));
}

}  // namespace
}  // namespace paneltest
