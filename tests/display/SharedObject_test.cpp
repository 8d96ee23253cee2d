/*
 * Checks that named local storage survives restarts, crashes and damaged files. Each test points
 * `XDG_DATA_HOME` at a folder of its own, so the user's real data stays out of it and files can be
 * planted or inspected under `pebblestorm`. `resetForTests()` stands in for a restart: it drops
 * the objects held in memory, so the next `getLocal` has to read the disk.
 */
#include "display/SharedObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "util/Log.h"

namespace {

using display::SharedObject;
namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps parallel runs and neighbouring tests from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("pebble_so_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied, because the `setenv` below may invalidate the pointer that `getenv` returned.
        if (old) saved = old;
        hadOld = old != nullptr;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        SharedObject::resetForTests();
    }
    void TearDown() override {
        SharedObject::resetForTests();
        // An unset variable and an empty one differ, hence the separate `hadOld` flag.
        if (hadOld) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string saved;
    bool hadOld = false;
};

TEST_F(SharedObjectTest, SurvivesARestartWithKindsKept) {
    auto so = SharedObject::getLocal("vantrel_42");
    EXPECT_EQ(so, SharedObject::getLocal("vantrel_42"));
    so->data["n"] = 5;
    // 5.0 must come back as a float and not collapse into the integer 5, which the kind checks
    // below tell apart.
    so->data["f"] = 5.0;
    so->data["t"] = "hi";
    so->data["list"] = {1, 2.5, "x"};
    ASSERT_TRUE(so->flush());
    EXPECT_TRUE(fs::exists(dir / "pebblestorm" / "vantrel_42.json"));

    SharedObject::resetForTests();  // a new run
    auto again = SharedObject::getLocal("vantrel_42");
    // `so` is still held, so the new object cannot reuse its address and the comparison is
    // reliable.
    EXPECT_NE(again, so);
    EXPECT_TRUE(again->data["n"].is_number_integer());
    EXPECT_TRUE(again->data["f"].is_number_float());
    EXPECT_EQ(again->data["t"], "hi");
    EXPECT_EQ(again->data["list"].dump(), R"([1,2.5,"x"])");
}

TEST_F(SharedObjectTest, CrashMidWriteKeepsThePreviousVersion) {
    auto so = SharedObject::getLocal("save");
    so->data["score"] = 1;
    ASSERT_TRUE(so->flush());
    so->data["score"] = 2;
    so->data["pad"] = std::string(20000, 'p');
    // The child process dies half-way through writing the new version.
    EXPECT_EXIT(
        {
            SharedObject::setWriteHookForTests([](size_t written, size_t total) {
                // The child dies once at least half of the padded version is written. `_exit`
                // skips destructors and stream flushing, much as a crash would. The hook is set
                // only in the child process, so the later flush in the parent is unaffected.
                if (written * 2 >= total) ::_exit(3);
            });
            so->flush();
        },
        ::testing::ExitedWithCode(3), "");
    // The parent's object still holds score 2 in memory; dropping it forces a read from disk.
    SharedObject::resetForTests();
    util::log::Capture cap;
    auto after = SharedObject::getLocal("save");
    EXPECT_EQ(after->data["score"], 1);
    EXPECT_TRUE(cap.lines().empty());
    after->data["score"] = 3;
    ASSERT_TRUE(after->flush());  // a stale temporary file does not block later writes
    SharedObject::resetForTests();
    EXPECT_EQ(SharedObject::getLocal("save")->data["score"], 3);
}

TEST_F(SharedObjectTest, DamagedFileIsReportedOnceAndReadsEmpty) {
    fs::create_directories(dir / "pebblestorm");
    std::ofstream(dir / "pebblestorm" / "g.json") << "{\"a\":1,";
    util::log::Capture cap;
    auto so = SharedObject::getLocal("g");
    EXPECT_TRUE(so->data.empty());
    SharedObject::getLocal("g");
    SharedObject::resetForTests();
    SharedObject::getLocal("g");  // the next run finds it set aside, not damaged again
    EXPECT_EQ(cap.count("damaged"), 1u);
    // The damaged text is kept byte for byte under the new name.
    EXPECT_EQ(read(dir / "pebblestorm" / "g.json.damaged"), "{\"a\":1,");
}

TEST_F(SharedObjectTest, DeepOrOversizedFilesAreSetAsideLikeDamagedOnes) {
    fs::create_directories(dir / "pebblestorm");
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');  // crashed every start
    std::ofstream(dir / "pebblestorm" / "deep.json") << deep;
    std::ofstream(dir / "pebblestorm" / "big.json") << "{}";
    fs::resize_file(dir / "pebblestorm" / "big.json", SharedObject::MAX_FILE_BYTES + 1);  // sparse: cheap
    util::log::Capture cap;
    for (const char* name : {"deep", "big"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SharedObject::getLocal(name)->data.empty());
        EXPECT_FALSE(fs::exists(dir / "pebblestorm" / (std::string(name) + ".json")));
        EXPECT_TRUE(fs::exists(dir / "pebblestorm" / (std::string(name) + ".json.damaged")));
    }
    EXPECT_EQ(cap.count("is damaged and was set aside"), 1u);
    EXPECT_EQ(cap.count("is larger than local storage allows and was set aside"), 1u);

    // Data past the limit is not written, so the next start still finds the last good file.
    auto so = SharedObject::getLocal("deep");
    so->data["v"] = 1;
    ASSERT_TRUE(so->flush());
    // The value alone fills the limit, so with its key and quotes the file must exceed it.
    so->data["pad"] = std::string(SharedObject::MAX_FILE_BYTES, 'p');
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(cap.count("more than the"), 1u);
    SharedObject::resetForTests();
    EXPECT_EQ(SharedObject::getLocal("deep")->data.dump(), R"({"v":1})");
}

TEST_F(SharedObjectTest, NamesCannotLeaveTheFolder) {
    auto so = SharedObject::getLocal("../../escape/x");
    so->data["v"] = 1;
    ASSERT_TRUE(so->flush());
    // Whatever the slashes and dots in the name become, the file has to sit directly in the
    // storage folder.
    EXPECT_EQ(fs::path(so->path()).parent_path(), dir / "pebblestorm");
    EXPECT_FALSE(fs::exists(dir / "escape"));
}

}  // namespace
