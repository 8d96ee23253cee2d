/*
 * Checks how the library files classes into its three maps, finds them by id or name, lists them
 * sorted and removes them. The layer flags of a class are read when it is inserted, and the id is
 * the key, so a class has to have both before that. Class names go through a shared tag registry,
 * which is why tests reset it.
 */
#include <gtest/gtest.h>

#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Library.h"
#include "util/Log.h"
#include "util/TagRegistry.h"

namespace {

using core::EntityClass;

// Makes a class ready to insert, with its id, name and layer flags already set. An id of 0 stands
// for a class that was never saved.
std::shared_ptr<EntityClass> makeClass(int32_t id, const std::string& name, bool bg = false, bool ui = false) {
    auto cls = EntityClass::create(std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00), 1);
    cls->set_id(id);
    cls->set_name(name);
    cls->bgGlobalLayer = bg;
    cls->uiGlobalLayer = ui;
    return cls;
}

// Class names are kept unique through the tag registry, so each test starts
// with an empty one.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { util::TagRegistry::resetInstance(); }
    void TearDown() override { util::TagRegistry::resetInstance(); }
};

std::vector<std::string> names(const std::vector<game::Library::ClassPtr>& list) {
    std::vector<std::string> out;
    for (const auto& cls : list) out.push_back(cls->get_name().value_or(""));
    return out;
}

TEST_F(LibraryTest, FilesClassesByLayerAndRefusesUnsavedOnes) {
    game::Library library;
    util::log::Capture cap;
    library.insert(makeClass(0, "unsaved"));
    EXPECT_TRUE(cap.contains("refusing to insert library element with zero id:"));
    EXPECT_EQ(library.byId(0), nullptr);
    EXPECT_TRUE(cap.contains("Entity class not found in library - id:0"));

    // With both flags set the background map wins, so this class must turn up in `bgObjects`.
    auto both = makeClass(3, "Both", true, true);
    auto ui = makeClass(4, "Hud", false, true);
    auto fg = makeClass(5, "Rock");
    for (const auto& cls : {both, ui, fg}) library.insert(cls);
    EXPECT_EQ(library.bgObjects.count(3), 1u);
    EXPECT_EQ(library.uiObjects.count(4), 1u);
    EXPECT_EQ(library.objects.count(5), 1u);
    EXPECT_EQ(library.byId(4), ui);
    EXPECT_EQ(library.byName(std::string("Rock")), fg);
    // Lookup by name respects case, unlike the sorting of some of the lists.
    EXPECT_EQ(library.byName(std::string("rock")), nullptr);
    EXPECT_TRUE(cap.contains("Entity class not found in library - name:rock"));
}

TEST_F(LibraryTest, ListsSortByNameWithTheLayersCaseRule) {
    game::Library library;
    library.insert(makeClass(1, "beta"));
    library.insert(makeClass(2, "Alpha"));
    library.insert(makeClass(3, "gamma"));
    library.insert(makeClass(9, "gamma2"));
    // Both classes have id 9, so the second takes the first one's place and only "delta" is
    // listed.
    library.insert(makeClass(9, "delta"));  // replaces gamma2
    EXPECT_EQ(names(library.get_allFG()), (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));

    library.insert(makeClass(4, "alpha", true));
    library.insert(makeClass(5, "Beta", true));
    util::TagRegistry::resetInstance();  // the same names again, on the other layer
    library.insert(makeClass(6, "alpha", false, true));
    library.insert(makeClass(7, "Beta", false, true));
    // The background list ignores case, so "alpha" comes before "Beta".
    EXPECT_EQ(names(library.get_allBG()), (std::vector<std::string>{"alpha", "Beta"}));
    // The interface list compares the characters as they are, and capitals sort before small
    // letters.
    EXPECT_EQ(names(library.get_allUI()), (std::vector<std::string>{"Beta", "alpha"}));
}

TEST_F(LibraryTest, RemoveTakesTheFirstMapOnlyAndRemoveAllEmptiesEverything) {
    game::Library library;
    auto cls = makeClass(8, "Shifter");
    library.insert(cls);
    // Changing the flag moves nothing by itself. The second insert files the class in `uiObjects`
    // as well, so id 8 is now in two maps.
    cls->uiGlobalLayer = true;
    library.insert(cls);
    library.remove(8);
    EXPECT_EQ(library.objects.count(8), 0u);
    // One `remove` took the entry in `objects` only, so the lookup goes on to find the class in
    // the interface map.
    EXPECT_EQ(library.byId(8), cls);

    util::log::Capture cap;
    library.remove(99);
    EXPECT_TRUE(cap.contains("Entity class not found in library for DELETE:99"));
    library.removeAll();
    EXPECT_EQ(library.byId(8), nullptr);
    EXPECT_TRUE(library.get_allUI().empty());
}

}  // namespace
