// The storage node: values kept under a key in the game's local store.

#include <filesystem>
#include <fstream>

#include "DataFixture.h"
#include "appstate/BuilderState.h"
#include "display/SharedObject.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/logic/Storage.h"

namespace propstest {
namespace {

namespace fs = std::filesystem;
using logic::logic::Storage;

// Gives each test its own empty store by pointing XDG_DATA_HOME at a temporary directory, and
// counts the completed writes. The process id in the directory name keeps test programs that run
// side by side apart.
class StorageTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        dir = fs::temp_directory_path() / ("pebble-storage-" + std::to_string(::getpid()));
        // A directory left by an earlier process with the same id would otherwise bring old values
        // into the test.
        fs::remove_all(dir);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied at once, because the pointer from getenv may not survive the setenv that follows.
        // The optional also keeps "not set" apart from "set to nothing", which TearDown needs to
        // restore either.
        if (old) saved = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        // Comes after the variable is set, so a store opened from here on belongs to the new
        // directory.
        display::SharedObject::resetForTests();
        // This id is part of the file name that onDisk() opens.
        BuilderState::gameId = 42;
        // A call counts only when everything has been written, so a write that is reported in
        // several parts still adds one.
        display::SharedObject::setWriteHookForTests([this](size_t written, size_t total) { flushes += written == total; });
    }
    void TearDown() override {
        // The hook holds this, so it has to go before the fixture does; a later write would
        // otherwise reach a destroyed object.
        display::SharedObject::setWriteHookForTests(nullptr);
        display::SharedObject::resetForTests();
        if (saved)
            ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir);
        DataTest::TearDown();
    }
    // In these tests type 1 is a text, 2 a number, 3 a number list and 4 a text list.
    std::shared_ptr<Storage> storage(const std::string& key, int32_t type = 2,
                                     const std::shared_ptr<core::EntityClass>& owner = nullptr) {
        Json r = record(2, 1, {{"storageKey", key}, {"dataType", type}});
        return node<Storage>(Storage::PATH, &r, owner);
    }
    // As a new run of the program: nothing cached, the store read from disk.
    void restart() {
        // Two layers keep values in memory, the shared object and the node kind's own cache. If
        // either stayed, a read could be answered without touching the file.
        display::SharedObject::resetForTests();
        Storage::resetCacheForTests();
    }
    Json onDisk() {
        std::ifstream in(dir / "pebblestorm" / "vantrel_42.json");
        // With exceptions turned off, a missing or broken file gives a discarded value, so the
        // comparison fails instead of the test throwing.
        return Json::parse(in, nullptr, false);
    }
    // Returned as a shared pointer so that a test can keep its handle and change the list after
    // saving it.
    static logic::List list(std::vector<logic::ListItem> items) {
        return std::make_shared<std::vector<logic::ListItem>>(std::move(items));
    }
    static constexpr int32_t SAVE = 0, READ = 1;
    fs::path dir;
    std::optional<std::string> saved;
    int flushes = 0;
};

TEST_F(StorageTest, ASavedNumberIsReadInTheNextRun) {
    auto n = storage("highscore");
    auto e = place(cls);
    n->evaluate(e, SAVE, v(120), std::nullopt, nullptr);
    EXPECT_EQ(values(n), std::vector<double>{120});  // "done" with the value saved
    EXPECT_EQ(onDisk(), Json::parse(R"({"highscore":120})"));
    restart();
    auto again = storage("highscore");
    again->evaluate(e, READ, v(1), std::nullopt, nullptr);
    // The 1 passed to "read" is only the signal; the 120 has to come from the file, since this
    // node has saved nothing itself.
    EXPECT_EQ(values(again), std::vector<double>{120});
}

TEST_F(StorageTest, OnlyChangedValuesAreWritten) {
    auto n = storage("k");
    auto e = place(cls);
    for (double x : {5.0, 5.0, 5.0}) n->evaluate(e, SAVE, v(x), std::nullopt, nullptr);
    // The first 5 differs from the empty store and is written; the next two equal the stored value
    // and cause no write. The 6 below then makes it two.
    EXPECT_EQ(flushes, 1);
    n->evaluate(e, SAVE, v(6), std::nullopt, nullptr);
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(values(n).size(), 4u);  // "done" every time
    n->evaluate(e, SAVE, v(0.25), std::nullopt, nullptr);
    EXPECT_EQ(onDisk()["k"], 0.25);
}

TEST_F(StorageTest, NeverSavedKeysReadAsTheTypesDefault) {
    auto e = place(cls);
    auto number = storage("n", 2), text = storage("t", 1), numbers = storage("nl", 3), texts = storage("tl", 4);
    for (const auto& n : {number, text, numbers, texts}) n->evaluate(e, READ, v(1), std::nullopt, nullptr);
    EXPECT_EQ(*sent(number)[0].value, 0);
    EXPECT_EQ(*sent(text)[0].text, "");
    // Asserted before it is dereferenced: a list key without a value has to give an empty list,
    // not a null pointer.
    ASSERT_TRUE(sent(numbers)[0].list);
    EXPECT_TRUE(sent(numbers)[0].list->empty());
    EXPECT_TRUE(sent(texts)[0].list->empty());
    texts->evaluate(e, READ, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(texts)[1].list, sent(texts)[0].list);  // the cached list itself
    EXPECT_EQ(flushes, 0);  // reading writes nothing
}

TEST_F(StorageTest, TextsAndListsSurviveARestart) {
    auto e = place(cls);
    // The quotes inside the text have to be escaped in the JSON file and come back unchanged.
    storage("name", 1)->evaluate(e, SAVE, std::nullopt, std::string("Ada \"L\""), nullptr);
    auto numbers = list({1.0, 2.5, -3.0});
    storage("path", 3)->evaluate(e, SAVE, std::nullopt, std::nullopt, numbers);
    numbers->push_back(9.0);  // changed in place after its save...
    storage("other")->evaluate(e, SAVE, v(1), std::nullopt, nullptr);  // ...goes out with the next write
    storage("words", 4)->evaluate(e, SAVE, std::nullopt, std::nullopt, list({std::string("a"), std::string("b")}));
    restart();
    auto name = storage("name", 1), path = storage("path", 3), words = storage("words", 4);
    for (const auto& n : {name, path, words}) n->evaluate(e, READ, v(1), std::nullopt, nullptr);
    EXPECT_EQ(*sent(name)[0].text, "Ada \"L\"");
    // Compares the contents, because after the restart the list is a new object built from the
    // file.
    EXPECT_EQ(*sent(path)[0].list, (std::vector<logic::ListItem>{1.0, 2.5, -3.0, 9.0}));
    EXPECT_EQ(*sent(words)[0].list, (std::vector<logic::ListItem>{std::string("a"), std::string("b")}));
}

TEST_F(StorageTest, ExitWritesListsChangedSinceTheirSave) {
    auto e = place(cls);
    auto numbers = list({1.0});
    storage("l", 3)->evaluate(e, SAVE, std::nullopt, std::nullopt, numbers);
    numbers->push_back(2.0);
    // No save follows the change, so the file still holds [1] here and only this call can bring
    // the 2 to disk.
    Storage::flushAtExit();
    EXPECT_EQ(onDisk()["l"], Json::parse("[1,2]"));
}

TEST_F(StorageTest, ClassesShareOneValuePerKey) {
    auto other = makeClass(9, "Other");
    auto a = storage("shared", 2), b = storage("shared", 2, other);
    a->evaluate(place(cls), SAVE, v(7), std::nullopt, nullptr);
    // The value is found by its key alone: this node belongs to another class and still reads the
    // 7 saved through the first.
    b->evaluate(place(other), READ, v(1), std::nullopt, nullptr);
    EXPECT_EQ(values(b), std::vector<double>{7});
}

TEST_F(StorageTest, StoredValuesOfAnotherKindReadSafely) {
    // The store file is outside input: whatever it holds reads as the node's type.
    fs::create_directories(dir / "pebblestorm");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before restart() lets the store be read again.
    std::ofstream(dir / "pebblestorm" / "vantrel_42.json")
        << R"({"nan":"nan","word":"12abc","obj":{"a":1},"mixed":[1,"x",true,null,[2]],"num":3.5,"big":1e308})";
    restart();
    auto e = place(cls);
    struct Case {
        const char* key;
        int32_t type;
        std::string expect;  // what "done" carries, as text
    };
    // As a number, "12abc" gives its leading 12, while "nan", an object and an array give 0. As
    // text, objects and arrays are written out, with the "x" inside the array losing its quotes. A
    // plain number read as a number list carries nothing at all, shown as "null".
    const Case cases[] = {{"nan", 2, "0"},           {"word", 2, "12"},      {"obj", 2, "0"},
                          {"mixed", 2, "0"},         {"obj", 1, R"({"a":1})"}, {"num", 1, "3.5"},
                          {"mixed", 1, "[1,x,true,null,[2]]"}, {"num", 3, "null"}, {"big", 2, "1e+308"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " as " + std::to_string(c.type));
        // Some keys are read twice as different types, such as "obj" as number and then as text,
        // so the value cached by the earlier case has to go first.
        Storage::resetCacheForTests();
        auto n = storage(c.key, c.type);
        n->evaluate(e, READ, v(1), std::nullopt, nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        const auto& s = sent(n)[0];
        // Takes the first thing the signal carries, in the order text, number, list. A list would
        // show as its size in brackets, so an empty one differs from none.
        std::string got = s.text ? *s.text
                          : s.value ? util::numberToText(*s.value)
                          : s.list  ? util::str("[", s.list->size(), "]")
                                    : "null";
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(StorageTest, TypeChangesRenameRetypeAndDropTypedLinks) {
    auto n = storage("k", 5);
    // The record asked for type 5, which is outside the known types and falls back to number.
    EXPECT_EQ(n->get_dataType(), 2);
    EXPECT_EQ(n->name, "Save Number");
    auto other = node(Storage::PATH);
    // One link each into "save", into "read" and out of the output, so the checks below can tell
    // typed ports from the untyped one.
    for (auto [in, out] : {std::pair{n->inputs[0], other->outputs[0]}, {n->inputs[1], other->outputs[0]},
                           {other->inputs[0], n->outputs[0]}}) {
        auto link = std::make_shared<logic::Link>();
        link->connect(in, out);
    }
    n->invalidateLinks(2);  // same type: nothing goes
    EXPECT_EQ(n->inputs[0]->links.size(), 1u);
    // Called while the node still has its old type. As the call with 2 shows, an equal type
    // removes nothing, so calling it after the setter would find no change to act on.
    n->invalidateLinks(1);
    n->set_dataType(1);
    EXPECT_EQ(n->name, "Save Text");
    EXPECT_TRUE(n->inputs[0]->links.empty());
    EXPECT_EQ(n->inputs[1]->links.size(), 1u);  // "read" keeps its links
    EXPECT_TRUE(n->outputs[0]->links.empty());  // the test's sink went too
    EXPECT_EQ(n->inputs[0]->dataType, 1);
    EXPECT_EQ(n->outputs[0]->dataType, 1);
    EXPECT_EQ(n->data()["dataType"], 1);
    // A node made without a record shows no status; one whose key was explicitly set to empty says
    // so.
    EXPECT_EQ(node<Storage>(Storage::PATH)->statusText(), "");
    n->set_storageKey("");
    EXPECT_EQ(n->statusText(), "key not set");
}

}  // namespace
}  // namespace propstest
