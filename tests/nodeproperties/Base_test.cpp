/*
 * Pins down what the panels inherit from their common base, using kinds with few or no settings of
 * their own. The tests click the real buttons through the fixture's host and then read the panel,
 * the node or the host's list of events. Between them they cover the button row, the notes area,
 * the help link, the order in which a panel is built and the case where no panel is registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PanelFixture.h"
#include "bridge/Bridge.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "support/ScriptedBridge.h"
#include "ui/IconButton.h"
#include "ui/nodeproperties/NodePanel.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace paneltest {
namespace {

class PanelBase : public PanelTest {};

TEST_F(PanelBase, KindsWithoutSettingsShowOnlyTheButtonRowAndHiddenNotes) {
    struct Case {
        const char* path;
        const char* helpLink;
    } cases[] = {
        {"logic.data.ClipboardCopy", "Clipboard"}, {"logic.data.ListCount", "ListCount"},
        {"logic.data.TextLength", "TextLength"},   {"logic.data.TextSanitize", "TextSanitize"},
        {"logic.data.ToNumber", "ToNumber"},       {"logic.gameflow.UserInfo", "UserInfo"},
        {"logic.triggers.Always", "Always"},       {"logic.triggers.Shake", "Shake"},
        {"logic.logic.DeviceCheck", "DeviceCheck"}, {"logic.multiplayer.PlayerCheck", ""},
    };
    for (const auto& c : cases) {
        auto node = makeNode(c.path);
        ASSERT_TRUE(node) << c.path;
        auto host = open(node);
        auto& panel = *host->panel;
        // An unset link reads as "null", which keeps it apart from the empty link expected for
        // PlayerCheck.
        EXPECT_EQ(panel.helpLink.value_or("null"), c.helpLink) << c.path;
        ASSERT_EQ(panel.vBox->get_numChildren(), 2) << c.path;
        EXPECT_EQ(panel.vBox->getChildAt(0), panel.helpButton->get_parent()) << c.path;
        EXPECT_FALSE(panel.notes->get_visible()) << c.path;
        EXPECT_TRUE(panel.autoCenter);
        EXPECT_FALSE(panel.fadeBG);
        // Measured right after populate, which added nothing: an empty box
        // measures minus one spacing.
        EXPECT_EQ(panel.h, 35) << c.path;
        EXPECT_EQ(panel.vBox->get_width(), 190) << c.path;
        host->close();
        EXPECT_FALSE(host->changed) << c.path;
    }
}

TEST_F(PanelBase, NoteButtonTogglesTheAreaAndCaptionAndSendsEditNotes) {
    auto host = open(makeNode("logic.triggers.Always"));
    auto& panel = *host->panel;
    clickOn(panel.noteButton);
    EXPECT_TRUE(panel.notes->get_visible());
    EXPECT_EQ(panel.noteButton->get_label(), "Close");
    clickOn(panel.noteButton);
    EXPECT_FALSE(panel.notes->get_visible());
    EXPECT_EQ(panel.noteButton->get_label(), "Note");
    // One event for each click, for hiding the area as well as for showing it.
    EXPECT_EQ(host->events, (std::vector<std::string>{"editNodes", "editNodes"}));
}

TEST_F(PanelBase, NotesReachTheNodeByTheHostsRuleAndSurviveHiding) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        // An empty string is different from none: it replaces the text with nothing, which the
        // node must store as no notes.
        std::optional<std::string> typed;  // none: untouched
        // Clicks the note button a second time before closing, so the text must reach the node on
        // hiding and not only on OK.
        bool hideFirst;
        std::optional<std::string> expected;
    } cases[] = {
        {"untouched placeholder", std::nullopt, std::nullopt, false, std::nullopt},
        {"untouched stored notes", "keep me", std::nullopt, false, "keep me"},
        {"typed then OK", std::nullopt, "remember", false, "remember"},
        {"cleared then OK", "old", "", false, std::nullopt},
        {"typed, hidden, then OK", std::nullopt, "typed and hidden", true, "typed and hidden"},
    };
    for (const auto& c : cases) {
        auto node = makeNode("logic.triggers.Shake");
        node->set_notes(c.stored);
        auto host = open(node);
        auto& panel = *host->panel;
        clickOn(panel.noteButton);
        // The placeholder is shown as ordinary text in the area, so the first row checks that it
        // is not saved as if the user had typed it.
        EXPECT_EQ(panel.notes->get_text(), c.stored.value_or(PropertyLayout::NOTES_PLACEHOLDER)) << c.name;
        if (c.typed) panel.notes->set_text(*c.typed);
        if (c.hideFirst) {
            clickOn(panel.noteButton);
            // The host reloaded the area from the node: the typed text is still there.
            EXPECT_EQ(panel.notes->get_text(), *c.typed) << c.name;
        }
        host->close();
        EXPECT_EQ(node->get_notes(), c.expected) << c.name;
    }
}

// A panel whose populate records what it sees, to pin the construction order.
struct Probe : ui::nodeproperties::NodePanel<logic::Node> {
    // fadeBG is set only after make has returned, and populate has run by then; this is the order
    // the test below relies on.
    static std::shared_ptr<Probe> create(const std::shared_ptr<logic::Node>& node) {
        auto panel = make<Probe>(node, "Probe");
        panel->fadeBG = true;
        return panel;
    }
    void populate() override {
        sawNode = node != nullptr;
        sawFade = fadeBG;
        sawLink = helpLink.has_value();
        label = addLabel("probe", 120, 20);
    }
    // Each flag starts as the opposite of what the test expects, so a populate that never ran
    // would fail all three checks. It must run after these initializers, or they would overwrite
    // what it recorded.
    bool sawNode = false, sawFade = true, sawLink = true;
    std::shared_ptr<widgets::Label> label;
};

TEST_F(PanelBase, PopulateSeesTheNodeButNotTheFlagsSetAfterTheBase) {
    auto probe = Probe::create(makeNode("logic.triggers.Always"));
    EXPECT_TRUE(probe->sawNode);
    EXPECT_FALSE(probe->sawFade);
    EXPECT_FALSE(probe->sawLink);
    EXPECT_TRUE(probe->fadeBG);
    // The link is present on the finished panel though populate did not see it, so a populate must
    // not depend on helpLink.
    EXPECT_EQ(probe->helpLink, "Probe");
    // The widgets populate made survive, above the button row; h is measured right after populate.
    ASSERT_EQ(probe->vBox->get_numChildren(), 3);
    EXPECT_EQ(probe->vBox->getChildAt(0), probe->label);
    EXPECT_EQ(probe->h, 20 + 45);
}

TEST_F(PanelBase, HelpAsksTheHostPageOnlyWhenThereIsOne) {
    auto node = makeNode("logic.triggers.Always");
    auto host = open(node);
    clickOn(host->panel->helpButton);  // no page: nothing happens
    auto page = std::make_shared<test::ScriptedBridge>();
    // Installed while the panel is already open: the click has to look for the page at that
    // moment, not when the panel was built.
    bridge::Bridge::install(page);
    clickOn(host->panel->helpButton);
    auto calls = page->callsOf("showSnippet");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), "Always");
}

TEST_F(PanelBase, AKindWithoutAnyRegisteredPanelGetsNone) {
    auto node = makeNode("logic.triggers.Always");
    // The node is made first, so only the lookup of its panel runs against the emptied registry.
    // It must answer with null and a log line, not with some default panel.
    logic::PropertyPanels::clear();
    EXPECT_EQ(logic::PropertyPanels::getPropertyUI(node), nullptr);
    EXPECT_TRUE(log->contains("ERROR - no property panel for node type:logic.triggers.Always"));
}

}  // namespace
}  // namespace paneltest
