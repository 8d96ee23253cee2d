// Messages reaching mailboxes by class, by object and along the other routes.

#include "Fixture.h"
#include "logic/components/Mailbox.h"
#include "logic/components/Message.h"
#include "core/MailboxList.h"

namespace comptest {
namespace {

using logic::components::Mailbox;
using logic::components::Message;
using Strings = std::vector<std::string>;

// Three classes with ids 1, 2 and 3, plus one shared log of deliveries. Each entry reads
// class/message@object, where the class is the one owning the mailbox, not necessarily the
// object's own class.
class Messages : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        sender = makeClass(1, "Sender");
        door = makeClass(2, "Door");
        bigDoor = makeClass(3, "BigDoor");
        // Makes BigDoor a child of Door, so a message to class 2 also reaches BigDoor objects, and
        // those objects run the mailboxes of both classes.
        bigDoor->updateParent(door);
    }
    std::shared_ptr<Mailbox> mailbox(const std::shared_ptr<EntityClass>& cls, const std::string& msg) {
        auto box = node<Mailbox>(cls, Mailbox::PATH, record(Mailbox::PATH, {{"msg", msg}}));
        // The recorder is stored in the sink, so it holds the mailbox weakly and does not prolong
        // its life. The message name is read at delivery, which is why a renamed box is logged
        // under its new name.
        std::weak_ptr<Mailbox> weak = box;
        sinkOf(box).action = [this, cls, weak](const Node::EntityPtr& e, int32_t) {
            auto b = weak.lock();
            got.push_back(cls->get_name().value_or("") + "/" + (b ? b->msg : "?") + "@" + e->name);
        };
        return box;
    }
    std::shared_ptr<Message> message(Json settings) {
        return node<Message>(sender, Message::PATH, record(Message::PATH, std::move(settings)));
    }
    std::shared_ptr<EntityClass> sender, door, bigDoor;
    Strings got;
};

TEST_F(Messages, ClassAndObjectDeliveryReachTheRightMailboxes) {
    mailbox(door, "open");
    mailbox(bigDoor, "open");
    mailbox(door, "open");  // a second box on one class fires too, in order
    auto s = place(sender, 0, 0, 1, "s");
    auto d1 = place(door, 50, 0, 2, "d1");
    auto big = place(bigDoor, 100, 0, 3, "big");
    // For class 2, d1 passes the two Door boxes, then big passes the same two and its own, giving
    // five entries. Class 3 leaves d1 out. Sending to object 2 reaches d1 alone, while an unheard
    // message or the unused object id 9 delivers nothing.
    struct Row {
        Json settings;
        Strings expected;
    } rows[] = {
        {{{"msg", "open"}, {"targetClassId", 2}},
         {"Door/open@d1", "Door/open@d1", "Door/open@big", "Door/open@big", "BigDoor/open@big"}},
        {{{"msg", "open"}, {"targetClassId", 3}}, {"Door/open@big", "Door/open@big", "BigDoor/open@big"}},
        {{{"msg", "open"}, {"targetEntityId", 2}, {"sendToEntity", true}}, {"Door/open@d1", "Door/open@d1"}},
        {{{"msg", "close"}, {"targetClassId", 2}}, {}},
        {{{"msg", "open"}, {"targetEntityId", 9}, {"sendToEntity", true}}, {}},
    };
    for (auto& r : rows) {
        got.clear();
        auto m = message(r.settings);
        send(m, s, 0, 4.0);
        EXPECT_EQ(got, r.expected) << r.settings.dump();
    }
    (void)d1;
    (void)big;
}

TEST_F(Messages, TheValueArrivesOnOutAndTheSenderBecomesTheLastSource) {
    auto box = mailbox(door, "hit");
    auto s = place(sender, 0, 0, 1, "s");
    auto d = place(door, 50, 0, 2, "d");
    auto m = message({{"msg", "hit"}, {"targetClassId", 2}});
    // The signal carries both a number and a text; only the number is expected on the mailbox's
    // output.
    m->evaluate(s, 0, 7.5, std::string("dropped"), nullptr);
    ASSERT_EQ(sent(box).size(), 1u);
    EXPECT_EQ(sent(box)[0].value, v(7.5));
    EXPECT_FALSE(sent(box)[0].text);
    EXPECT_EQ(d->lastMessageSource.lock(), s);
}

TEST_F(Messages, SelfExcludesEveryOtherRouteAndTheOthersCombine) {
    mailbox(sender, "ping");
    mailbox(door, "ping");
    auto s = place(sender, 0, 0, 1, "s");
    auto d = place(door, 50, 0, 2, "d");
    auto other = place(sender, 90, 0, 4, "other");
    auto att = place(door, 0, 0, -7, "att");
    s->attachments.push_back(att);
    s->lastMessageSource = other;
    s->lastCollision = d;
    // With sendToSelf set, the other routes are ignored. Without it, the routes run in turn and an
    // object reached by two of them is served twice: in the last row other gets the reply first,
    // then s and other both get the class message.
    struct Row {
        Json settings;
        Strings expected;
    } rows[] = {
        {{{"sendToSelf", true}, {"sendToAttached", true}, {"sendReply", true}, {"targetClassId", 2}},
         {"Sender/ping@s"}},
        {{{"sendToAttached", true}, {"sendReply", true}, {"sendToLastContacted", true}},
         {"Door/ping@att", "Sender/ping@other", "Door/ping@d"}},
        {{{"sendReply", true}, {"targetClassId", 1}}, {"Sender/ping@other", "Sender/ping@s", "Sender/ping@other"}},
    };
    for (auto& r : rows) {
        got.clear();
        // Delivery overwrites the receiver's last source. After the first row s is its own source,
        // so without this reset the next reply would go to s instead of other.
        s->lastMessageSource = other;
        Json settings = r.settings;
        settings["msg"] = "ping";
        auto m = message(settings);
        send(m, s, 0);
        EXPECT_EQ(got, r.expected) << r.settings.dump();
    }
    s->attachments.clear();
    s->lastCollision.reset();
    util::log::Capture cap;
    send(message({{"msg", "ping"}, {"sendToLastContacted", true}}), s, 0);
    EXPECT_TRUE(cap.contains("MISSING: no last collision for message"));
}

TEST_F(Messages, RenamingMovesTheMailboxAndCleanupTakesItOut) {
    auto box = mailbox(door, "a");
    auto s = place(sender, 0, 0, 1, "s");
    place(door, 50, 0, 2, "d");
    box->updateMessage("b");
    // Object d was inserted while the box was still named a. The registry is therefore emptied and
    // each placed object registered afresh, so that lookups follow the class's current names.
    level->messageRegistry->cleanup();  // objects file themselves by their class's names again
    for (auto& e : made) {
        e->messagesRegistered = false;
        level->messageRegistry->registerAllMailboxes(e);
    }
    send(message({{"msg", "a"}, {"targetClassId", 2}}), s, 0);
    EXPECT_TRUE(got.empty());
    send(message({{"msg", "b"}, {"targetClassId", 2}}), s, 0);
    EXPECT_EQ(got, (Strings{"Door/b@d"}));
    got.clear();
    box->cleanup();
    EXPECT_TRUE(door->mailboxes->boxMap["b"].empty());
    send(message({{"msg", "b"}, {"targetClassId", 2}}), s, 0);
    EXPECT_TRUE(got.empty());
    auto empty = node<Mailbox>(door, Mailbox::PATH, record(Mailbox::PATH, {{"msg", ""}}));
    EXPECT_FALSE(door->mailboxes->has(""));
    (void)empty;
}

TEST_F(Messages, AMessageLoopStopsAtTheNestingLimitWithOneLine) {
    auto box = mailbox(sender, "again");
    auto m = message({{"msg", "again"}, {"sendToSelf", true}});
    auto link = std::make_shared<logic::Link>();
    // Closes the loop: the message reaches the mailbox on s, whose output feeds the message's
    // input again. The box's sink stays connected and logs each round.
    link->connect(m->inputs[0], box->outputs[0]);
    auto s = place(sender, 0, 0, 1, "s");
    util::log::Capture cap;
    send(m, s, 0);
    EXPECT_EQ(cap.count("ERROR - signal loop stopped after"), 1u);
    EXPECT_LE(got.size(), size_t(Node::MAX_SIGNAL_DEPTH));
    got.clear();
    // This new message node is not itself in the loop, but the box it reaches still feeds the
    // looping one. A delivery here shows that the nesting count did not stay at its limit after
    // the first cascade was stopped.
    send(message({{"msg", "again"}, {"sendToSelf", true}}), s, 0);  // the next cascade runs again
    EXPECT_FALSE(got.empty());
}

TEST_F(Messages, ACleanedUpReceiverIsRefusedAndDeliveryGoesOn) {
    mailbox(door, "x");
    auto s = place(sender, 0, 0, 1, "s");
    auto a = place(door, 50, 0, 2, "a");
    auto b = place(door, 90, 0, 3, "b");
    std::vector<std::shared_ptr<Entity>> list{a, b};
    // Cleaned up before the list is assigned, so the dead object is still the first attachment of
    // s. With b behind it, the single entry for b proves that a refusal skips one receiver and
    // does not end the delivery.
    a->cleanup();
    s->attachments = list;
    util::log::Capture cap;
    send(message({{"msg", "x"}, {"sendToAttached", true}}), s, 0);
    EXPECT_TRUE(cap.contains("ERROR - cannot send message to cleaned object:"));
    EXPECT_EQ(got, (Strings{"Door/x@b"}));
    s->attachments.clear();
}

}  // namespace
}  // namespace comptest
