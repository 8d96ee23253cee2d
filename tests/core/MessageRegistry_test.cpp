#include "core/MessageRegistry.h"

#include <gtest/gtest.h>

#include "LevelStub.h"
#include "util/Log.h"
#include "core/MailboxList.h"

namespace coretest {
namespace {

// A class tree P <- C <- G. P listens for "ping", C for "hello" (and "ping"),
// G has no mailbox of its own.
class MessageRegistryTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        P = makeClass(1, "P");
        C = makeClass(2, "C");
        G = makeClass(3, "G");
        C->updateParent(P);
        G->updateParent(C);
        addBox(P, "P.ping", "ping");
        addBox(C, "C.hello", "hello");
        addBox(C, "C.ping", "ping");
    }

    std::shared_ptr<RecordingMailbox> addBox(const std::shared_ptr<EntityClass>& cls, const std::string& name,
                                             const std::string& msg) {
        auto box = std::make_shared<RecordingMailbox>(name, msg, &log);
        cls->mailboxes->addMailboxForMessage(msg, box);
        return box;
    }

    std::vector<std::string> byClass(int32_t classId, const std::string& msg) {
        std::vector<std::shared_ptr<Entity>> buffer;
        int32_t n = registry().entitiesByClassIdForMsg(classId, msg, buffer);
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; ++i) names.push_back(buffer[i]->name);
        return names;
    }

    util::MessageRegistry& registry() { return *level->messageRegistry; }

    std::shared_ptr<EntityClass> P, C, G;
    std::vector<std::string> log;
};

TEST_F(MessageRegistryTest, RecipientsByIdAndByClassFollowAncestry) {
    auto p = place(P, 0, 0, 11, "p");
    auto c = place(C, 0, 0, 12, "c");
    auto g = place(G, 0, 0, 13, "g");
    for (auto& e : {p, c, g}) registry().registerAllMailboxes(e);

    // By id: only the object's own class's names file it.
    EXPECT_EQ(registry().entityByIdForMsg(11, "ping"), p);
    EXPECT_EQ(registry().entityByIdForMsg(12, "hello"), c);
    EXPECT_EQ(registry().entityByIdForMsg(13, "hello"), nullptr);  // G only inherits it
    EXPECT_EQ(registry().entityByIdForMsg(11, "hello"), nullptr);
    EXPECT_EQ(registry().entityByIdForMsg(99, "ping"), nullptr);
    EXPECT_EQ(registry().entityByIdForMsg(11, "unknown"), nullptr);

    struct Case {
        int32_t classId;
        const char* msg;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, "ping", {"p", "c", "g"}},  // descendants listen through their own or inherited boxes
        {1, "hello", {"c", "g"}},      // reached although P has no "hello" box
        {2, "hello", {"c", "g"}},
        {2, "ping", {"c", "g"}},
        {3, "ping", {}},  // G itself files nothing under its own id
        {4, "ping", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(byClass(c.classId, c.msg), c.expected) << c.classId << " " << c.msg;
}

TEST_F(MessageRegistryTest, ANameHeldByClassAndAncestorListsTheObjectOnce) {
    auto c = place(C, 0, 0, 12, "c");
    registry().registerAllMailboxes(c);
    EXPECT_EQ(byClass(1, "ping"), std::vector<std::string>{"c"});
    EXPECT_EQ(byClass(2, "ping"), std::vector<std::string>{"c"});
}

TEST_F(MessageRegistryTest, RegisteringAndUnregisteringTwiceChangesNothingTheSecondTime) {
    auto c = place(C, 0, 0, 12, "c");
    auto other = place(C, 0, 0, 14, "other");
    registry().registerAllMailboxes(c);
    registry().registerAllMailboxes(other);
    registry().registerAllMailboxes(c);
    EXPECT_EQ(byClass(2, "hello"), (std::vector<std::string>{"c", "other"}));

    registry().unregisterAllMailboxes(c);
    EXPECT_FALSE(c->messagesRegistered);
    registry().unregisterAllMailboxes(c);
    EXPECT_EQ(byClass(2, "hello"), std::vector<std::string>{"other"});
    EXPECT_EQ(byClass(1, "ping"), std::vector<std::string>{"other"});  // left the ancestor's lists too
    EXPECT_EQ(registry().entityByIdForMsg(12, "hello"), nullptr);
}

TEST_F(MessageRegistryTest, CleanupKeepsTheMarkSoSurvivorsNeedItCleared) {
    auto c = place(C, 0, 0, 12, "c");
    registry().registerAllMailboxes(c);
    registry().cleanup();
    EXPECT_TRUE(registry().messageEntities.empty());
    registry().registerAllMailboxes(c);
    EXPECT_EQ(registry().entityByIdForMsg(12, "hello"), nullptr);
    c->messagesRegistered = false;
    registry().registerAllMailboxes(c);
    EXPECT_EQ(registry().entityByIdForMsg(12, "hello"), c);
}

TEST_F(MessageRegistryTest, AClassWithoutMailboxesFilesNothingButIsMarked) {
    auto lone = makeClass(9, "Lone");
    auto e = place(lone, 0, 0, 20, "e");
    registry().registerAllMailboxes(e);
    EXPECT_TRUE(e->messagesRegistered);
    EXPECT_TRUE(registry().messageEntities.empty());
    EXPECT_TRUE(registry().messageClasses.empty());
}

TEST_F(MessageRegistryTest, TheBufferKeepsItsExtraSlotsAndTheLaterIdWins) {
    auto a = place(C, 0, 0, 12, "a");
    auto b = place(C, 0, 0, 12, "b");  // same id
    registry().registerAllMailboxes(a);
    registry().registerAllMailboxes(b);
    EXPECT_EQ(registry().entityByIdForMsg(12, "hello"), b);

    auto marker = place(P, 0, 0, 30, "marker");
    std::vector<std::shared_ptr<Entity>> buffer{marker, marker, marker, marker};
    EXPECT_EQ(registry().entitiesByClassIdForMsg(2, "hello", buffer), 2);
    ASSERT_EQ(buffer.size(), 4u);
    EXPECT_EQ(buffer[0], a);
    EXPECT_EQ(buffer[1], b);
    EXPECT_EQ(buffer[2], marker);
    EXPECT_EQ(buffer[3], marker);

    std::vector<std::shared_ptr<Entity>> untouched{marker};
    EXPECT_EQ(registry().entitiesByClassIdForMsg(2, "nothing", untouched), 0);
    EXPECT_EQ(untouched[0], marker);
}

TEST_F(MessageRegistryTest, RemovingTheLastMailboxKeepsTheNameFiled) {
    auto lone = makeClass(9, "Lone");
    auto box = addBox(lone, "L.only", "solo");
    lone->mailboxes->removeMailbox(box);
    EXPECT_TRUE(lone->mailboxes->has("solo"));
    EXPECT_TRUE(lone->mailboxes->boxMap["solo"].empty());

    auto e = place(lone, 0, 0, 21, "e");
    auto sender = place(P, 0, 0, 22, "sender");
    registry().registerAllMailboxes(e);
    EXPECT_EQ(registry().entityByIdForMsg(21, "solo"), e);
    e->sendMessage("solo", 1, sender);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(e->lastMessageSource.lock(), sender);
}

TEST_F(MessageRegistryTest, MailboxListRemovesByTheCurrentNameAndDumps) {
    auto box = addBox(P, "P.x", "x");
    addBox(P, "P.x2", "x");
    box->msg = "renamed";  // the node changed its name without telling the list
    P->mailboxes->removeMailbox(box);
    EXPECT_EQ(P->mailboxes->boxMap["x"].size(), 2u);
    box->msg = "x";
    P->mailboxes->removeMailbox(box);
    EXPECT_EQ(P->mailboxes->boxMap["x"].size(), 1u);

    util::log::Capture cap;
    P->mailboxes->dump();
    EXPECT_TRUE(cap.contains("-----[MailboxList]------"));
    EXPECT_TRUE(cap.contains(" message:x => 1"));
}

TEST_F(MessageRegistryTest, SendMessageRunsAncestorMailboxesFirst) {
    auto g = place(G, 0, 0, 13, "g");
    auto sender = place(P, 0, 0, 40, "s");
    addBox(G, "G.ping", "ping");
    g->sendMessage("ping", 5, sender);
    EXPECT_EQ(log, (std::vector<std::string>{"C.ping:5@g", "P.ping:5@g", "G.ping:5@g"}));
    EXPECT_EQ(g->lastMessageSource.lock(), sender);
}

TEST_F(MessageRegistryTest, AMailboxThatDestroysItsObjectStopsDelivery) {
    auto c = place(C, 0, 0, 12, "c");
    auto killer = addBox(P, "P.kill", "ping");
    killer->action = [this](const std::shared_ptr<Entity>& e) { level->despawn(e); };
    c->sendMessage("ping", 1, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"P.ping:1@c", "P.kill:1@c"}));  // C's own boxes never ran

    util::log::Capture cap;
    c->sendMessage("ping", 1, nullptr);
    EXPECT_TRUE(cap.contains("ERROR - cannot send message to cleaned object:[Entity] MISSING CLASS! name:c"));
}

TEST_F(MessageRegistryTest, DumpListsEntitiesAndClasses) {
    auto c = place(C, 0, 0, 12, "c");
    registry().registerAllMailboxes(c);
    util::log::Capture cap;
    registry().dump();
    EXPECT_TRUE(cap.contains("*** ENTITIES ***"));
    EXPECT_TRUE(cap.contains("    MESSAGE: 'hello'"));
    EXPECT_TRUE(cap.contains("     => [12] c"));
    EXPECT_TRUE(cap.contains("***  CLASSES ***"));
    EXPECT_TRUE(cap.contains("        [1] <12 c>"));
}

}  // namespace
}  // namespace coretest
