// The tool bar in clone mode, in a running editor: entered from the edit
// menu's "Clone" or the class window's "Add to Level", it offers only "Done
// Cloning" (the other buttons open nothing and Play does not switch modes);
// "Done Cloning" puts the bar back as it was.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditorFixture.h"
#include "ui/IconButton.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/LevelsWindow.h"
#include "ui/editor/LibraryWindow.h"

namespace {

using editortest::Editor;

class CloneToolbar : public Editor {
protected:
    std::shared_ptr<ui::Toolbar> bar() { return Grid::toolbar; }
    // Opens the class's window as a user does: the library, then its cell on
    // the first page.
    std::shared_ptr<ui::EntityWindow> openFromLibrary(const std::shared_ptr<core::EntityClass>& cls) {
        clickOn(bar()->libraryBtn);
        auto library = std::dynamic_pointer_cast<ui::LibraryWindow>(bar()->currentPop);
        if (!library || library->get_page() != 0) return nullptr;
        auto page = std::dynamic_pointer_cast<display::DisplayObjectContainer>(library->pages->getChildAt(0));
        for (int r = 0; page && r < page->get_numChildren(); ++r) {
            auto row = std::dynamic_pointer_cast<display::DisplayObjectContainer>(page->getChildAt(r));
            for (int c = 0; row && c < row->get_numChildren(); ++c) {
                auto button = std::dynamic_pointer_cast<ui::IconButton>(row->getChildAt(c));
                if (button && button->get_tag() == cls->get_id()) {
                    clickOn(button);
                    return std::dynamic_pointer_cast<ui::EntityWindow>(bar()->currentPop);
                }
            }
        }
        return nullptr;
    }
};

TEST_F(CloneToolbar, OnlyDoneCloningTakesClicksUntilItIsClicked) {
    open({"--windowed", "--size", "960x640"});
    // The two ways into clone mode: the edit menu of the object under the
    // pointer, and the class window opened from the library.
    for (bool fromLibrary : {false, true}) {
        SCOPED_TRACE(fromLibrary ? "the class window's Add to Level" : "the edit menu's Clone");
        auto entity = editortest::firstObject();
        ASSERT_TRUE(entity);
        if (fromLibrary) {
            auto window = openFromLibrary(entity->entityClass);
            ASSERT_TRUE(window && window->addButton);
            clickOn(window->addButton);
            EXPECT_FALSE(window->get_parent());
        } else {
            ASSERT_TRUE(openEditMenu(entity));
            choose(grid()->editMenu, 3);
        }
        ASSERT_EQ(grid()->get_clone(), entity->entityClass);
        // Done Cloning stands in the Library button's place, marked and alone enabled.
        EXPECT_EQ(bar()->toolBox->getChildAt(1), bar()->okBtn);
        EXPECT_FALSE(bar()->libraryBtn->get_parent());
        EXPECT_EQ(bar()->okBtn->get_tag(), 1);
        EXPECT_TRUE(bar()->okBtn->get_enabled());
        for (const auto& button : {bar()->playBtn, bar()->levelsBtn, bar()->layersBtn, bar()->settingsBtn})
            EXPECT_FALSE(button->get_enabled()) << button->get_label();
        // Clicks on the others open nothing and leave the editor.
        for (const auto& button : {bar()->levelsBtn, bar()->layersBtn, bar()->settingsBtn, bar()->playBtn}) {
            clickOn(button);
            EXPECT_FALSE(bar()->currentPop) << button->get_label() << " opened a window";
            EXPECT_FALSE(Grid::currentWindow.lock()) << button->get_label() << " opened a window";
            EXPECT_EQ(Builder::mode, Builder::BUILD_MODE) << button->get_label();
        }
        EXPECT_EQ(grid()->get_clone(), entity->entityClass) << "clone mode ended";
        EXPECT_EQ(bar()->okBtn->get_tag(), 1);

        clickOn(bar()->okBtn);
        EXPECT_FALSE(grid()->get_clone());
        EXPECT_EQ(bar()->toolBox->getChildAt(1), bar()->libraryBtn);
        EXPECT_FALSE(bar()->okBtn->get_parent());
        EXPECT_TRUE(bar()->playBtn->get_enabled());
        for (const auto& button : {bar()->libraryBtn, bar()->levelsBtn, bar()->layersBtn, bar()->settingsBtn}) {
            EXPECT_TRUE(button->get_enabled()) << button->get_label();
            EXPECT_EQ(button->get_tag(), 0) << button->get_label();
        }
        clickOn(bar()->levelsBtn);
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::LevelsWindow>(bar()->currentPop));
        clickOn(bar()->levelsBtn);  // closes it again
        ASSERT_FALSE(bar()->currentPop);
    }
}

}  // namespace
