/*
 * Checks loading a shared library at run time and filling a table of its functions.
 * LibraryFunctions opens the file on the first get, has a binder fill the table, and remembers
 * success or failure until another file is set. The C library stands in as one that is present.
 */
#include "util/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A library every process has, and one function of it.
struct CApi {
    // The type comes from the declaration of strlen, so the pointer matches its signature.
    decltype(&::strlen) length = nullptr;
};

// A binder fills the table from the opened library; false means a function was not found, with the
// reason in error.
bool bindC(util::SharedLibrary& library, CApi& api, std::string& error) {
    return library.bind("strlen", api.length, error);
}

// Here the library opens but the lookup fails, which separates the two kinds of failure.
bool bindMissingFunction(util::SharedLibrary& library, CApi& api, std::string& error) {
    return library.bind("no_such_function_anywhere", api.length, error);
}

TEST(SharedLibraryTest, OpensALibraryAndCallsThroughIt) {
    util::LibraryFunctions<CApi> c("libc.so.6", &bindC);
    std::string error;
    const CApi* api = c.get(error);
    ASSERT_TRUE(api) << error;
    EXPECT_EQ(api->length("pebble"), 6u);
    // The same address shows that the table is reused, not built again.
    EXPECT_EQ(c.get(error), api);  // opened once
    EXPECT_EQ(c.lastLoaded(), api);
}

TEST(SharedLibraryTest, MissingLibraryOrFunctionIsAFailureThatSaysWhich) {
    struct Case {
        const char* file;
        util::LibraryFunctions<CApi>::Binder binder;
        const char* said;
    } cases[] = {
        {"libpebble-missing.so.0", &bindC, "cannot load libpebble-missing.so.0"},
        {"", &bindC, "cannot load"},
        {"libc.so.6", &bindMissingFunction, "libc.so.6 lacks no_such_function_anywhere"},
    };
    for (const auto& c : cases) {
        util::LibraryFunctions<CApi> library(c.file, c.binder);
        std::string error;
        EXPECT_EQ(library.get(error), nullptr) << c.file;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        // Asked again, it reports the same failure without trying again.
        std::string again;
        EXPECT_EQ(library.get(again), nullptr);
        EXPECT_EQ(again, error);
        // A failed attempt never counts as loaded.
        EXPECT_EQ(library.lastLoaded(), nullptr);
    }
}

TEST(SharedLibraryTest, AnotherFileTakesEffectAtTheNextGetAndTheLoadedTableStays) {
    util::LibraryFunctions<CApi> c("libc.so.6", &bindC);
    std::string error;
    const CApi* loaded = c.get(error);
    ASSERT_TRUE(loaded) << error;
    // Setting a file does not touch the table already loaded; the new name is tried at the next
    // get.
    c.setFile("libpebble-missing.so.0");
    EXPECT_EQ(c.get(error), nullptr);
    // What was made through the first library is still released through it.
    EXPECT_EQ(c.lastLoaded(), loaded);
    c.setFile("libc.so.6");
    // Going back to the first file gives the same table, so pointers kept from before still match.
    EXPECT_EQ(c.get(error), loaded);
}

TEST(SharedLibraryTest, UnopenedLibraryHasNoSymbols) {
    // Constructing it only names the file. Until it is loaded, bind fails and leaves the pointer
    // null, even for a function the library has.
    util::SharedLibrary library("libc.so.6");
    std::string error;
    decltype(&::strlen) fn = nullptr;
    EXPECT_FALSE(library.bind("strlen", fn, error));
    EXPECT_EQ(fn, nullptr);
    EXPECT_NE(error.find("not loaded"), std::string::npos);
}

}  // namespace
