// The Global and Object Value panels when the user asks for a new name and then
// thinks better of it: "Add New Name" picked from the list, the "New Name"
// pop-up's Cancel clicked, the panel closed with OK. A Global node without a
// name is then bound to the variable of the empty name (its class's objects
// take part in that variable); an Object Value node is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "appstate/MainState.h"
#include "logic/logic/Global.h"
#include "logic/properties/CustomProperty.h"
#include "model/BehaviorComponent.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/nodeproperties/NamedValuePanel.h"
#include "util/Log.h"
#include "widgets/ComboBox.h"
#include "widgets/PushButton.h"

namespace paneltest {
namespace {

class NamedValueCancel : public PanelTest {};

TEST_F(NamedValueCancel, ACancelledNewNameBindsAGlobalToTheEmptyNameAndLeavesAnObjectValue) {
    const std::string NEW = ui::nodeproperties::NamedValuePanel<logic::logic::Global>::NEW_LABEL;
    struct Case {
        const char* path;
        const char* line;  // what the commit logs
        bool bound;        // to the variable of the empty name
    } cases[] = {
        {logic::logic::Global::PATH, "(new label) set tag to blank", true},
        {logic::properties::CustomProperty::PATH, "(new label)  Don't set tag to blank", false},
    };
    auto boundToEmpty = [this] {
        const auto& tags = cls->behaviorComponent->globalTags;
        return std::find(tags.begin(), tags.end(), "") != tags.end();
    };
    int32_t classId = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        cls = makeClass(classId++, "row");
        auto node = makeNode(c.path);
        ASSERT_EQ(node->get_tag().value_or("-"), "");
        ASSERT_FALSE(boundToEmpty());
        const auto valueNames = cls->behaviorComponent->customProps;
        auto host = open(node);
        auto combo = controlIn<widgets::ComboBox>(host->panel, "Name:");
        ASSERT_TRUE(combo);
        pick(combo, NEW);
        // The pop-up asks for the name; the user cancels it.
        auto cancel = controlIn<widgets::PushButton>(MainState::overlay, "Cancel");
        ASSERT_TRUE(cancel) << "no New Name pop-up";
        clickOn(cancel);
        frame();
        EXPECT_FALSE(controlIn<widgets::PushButton>(MainState::overlay, "Cancel")) << "the pop-up stayed";
        EXPECT_FALSE(boundToEmpty()) << "Cancel bound the node";
        util::log::Capture cap;
        clickOn(host->popup->okBtn);
        frame();
        EXPECT_FALSE(host->popup->isOpen());
        EXPECT_TRUE(cap.contains(c.line));
        EXPECT_EQ(node->data()["tag"], "");
        EXPECT_EQ(boundToEmpty(), c.bound);
        EXPECT_EQ(cls->behaviorComponent->customProps, valueNames);
        host->close();
    }
}

}  // namespace
}  // namespace paneltest
