/*
 * Pins down the listener contract of the dispatcher: identity, order, ownership, cloning and
 * propagation. Most tests register handlers that append to a string or vector, dispatch one event,
 * and compare the full record, so a missing, extra or misplaced call fails. Handlers are either
 * lambdas or an owner paired with a member function; the second form is what lets a listener be
 * recognised again and its owner be held strongly or weakly. Events passed on from inside a
 * handler are expected to travel as clones, which is why the custom event types here need a
 * working clone.
 */
#include <gtest/gtest.h>

#include "display/CloneableEvent.h"
#include "display/EventDispatcher.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "util/Log.h"

using namespace display;

namespace {

// The letter in front tells which handler ran. The mouse handler takes the derived event class and
// cuts localX to an integer, so expected strings hold no decimals.
struct DispatchRecorder {
    std::vector<std::string> calls;
    void onA(Event& e) { calls.push_back("A:" + e.get_type()); }
    void onB(Event& e) { calls.push_back("B:" + e.get_type()); }
    void onMouse(MouseEvent& e) { calls.push_back("M:" + std::to_string(int(e.localX))); }
};

// The clone is built from the value alone, so it carries the payload but none of the dispatch
// state, such as target or stopped flags.
struct Payload : Event {
    explicit Payload(int v) : Event("payload", true), value(v) {}
    int value;
    std::shared_ptr<Event> clone() const override {
        auto e = std::make_shared<Payload>(value);
        return e;
    }
};

}  // namespace

TEST(EventDispatcher, SameListenerTwiceIsOneRegistrationAndRemovalFindsIt) {
    auto d = std::make_shared<EventDispatcher>();
    auto r = std::make_shared<DispatchRecorder>();
    d->addEventListener("x", r, &DispatchRecorder::onA);
    // Same type, owner and method as the line before, so it adds nothing; the onB registration
    // differs by method and counts separately.
    d->addEventListener("x", r, &DispatchRecorder::onA);
    d->addEventListener("x", r, &DispatchRecorder::onB);
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"A:x", "B:x"}));
    d->removeEventListener("x", r, &DispatchRecorder::onA);
    r->calls.clear();
    Event e2("x");
    d->dispatchEvent(e2);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"B:x"}));
    // A listener for another owner with the same method is a different listener.
    auto r2 = std::make_shared<DispatchRecorder>();
    d->removeEventListener("x", r2, &DispatchRecorder::onB);
    EXPECT_TRUE(d->hasEventListener("x"));
}

TEST(EventDispatcher, PriorityOrderThenRegistrationOrder) {
    auto d = std::make_shared<EventDispatcher>();
    std::string order;
    d->addEventListener("x", [&](Event&) { order += "a"; }, false, 0);
    d->addEventListener("x", [&](Event&) { order += "b"; }, false, 5);
    d->addEventListener("x", [&](Event&) { order += "c"; }, false, 0);
    // Higher priority runs first: 9999, then 5, then the two zeros in the order they were added,
    // giving d, b, a, c.
    d->addEventListener("x", [&](Event&) { order += "d"; }, false, 9999);
    d->dispatchEvent(std::make_shared<Event>("x"));
    EXPECT_EQ(order, "dbac");
}

TEST(EventDispatcher, HandlersMayRemoveThemselvesAddOthersAndDispatchAgain) {
    auto d = std::make_shared<EventDispatcher>();
    std::string log;
    // Declared before it is assigned so that the lambda can refer to it and remove the very
    // listener that was registered.
    Listener once;
    once = Listener([&](Event&) {
        log += "once;";
        d->removeEventListener("x", once);
        // Added during dispatch: runs from the next dispatch on.
        d->addEventListener("x", [&](Event&) { log += "late;"; });
    });
    d->addEventListener("x", once);
    int depth = 0;
    d->addEventListener("x", [&](Event&) {
        log += "nest" + std::to_string(depth) + ";";
        // Only the first call dispatches again, which ends the recursion. The inner run logs nest1
        // and late; the outer run then finishes without late, because that listener was added
        // after it began.
        if (depth++ == 0) d->dispatchEvent(std::make_shared<Event>("x"));
    });
    d->dispatchEvent(std::make_shared<Event>("x"));
    // The nested dispatch sees the list as it is then: once gone, late added after nest.
    EXPECT_EQ(log, "once;nest0;nest1;late;");
}

TEST(EventDispatcher, WeakAndDisplayOwnersAreNotKeptAlive) {
    auto d = std::make_shared<EventDispatcher>();
    auto weakOwner = std::make_shared<DispatchRecorder>();
    auto strongOwner = std::make_shared<DispatchRecorder>();
    std::weak_ptr<DispatchRecorder> wWeak = weakOwner, wStrong = strongOwner;
    // The last argument asks for a weak hold on the owner; the next registration leaves it out and
    // keeps its owner alive.
    d->addEventListener("x", weakOwner, &DispatchRecorder::onA, false, 0, true);
    d->addEventListener("x", strongOwner, &DispatchRecorder::onA);
    weakOwner.reset();
    strongOwner.reset();
    EXPECT_TRUE(wWeak.expired());
    ASSERT_FALSE(wStrong.expired());  // a plain listener keeps its owner, like a closure would
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(wStrong.lock()->calls.size(), 1u);

    // A parent listening on its child must not be kept alive by the child.
    auto parent = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    parent->addChild(child);
    struct Widget : Sprite {
        int clicks = 0;
        void onClick(Event&) { ++clicks; }
    };
    auto w = std::make_shared<Widget>();
    // No weak flag is passed, yet the widget must expire after the reset: an owner that is a
    // display object is not held strongly.
    child->addEventListener("click", w, &Widget::onClick);
    std::weak_ptr<Widget> ww = w;
    w.reset();
    EXPECT_TRUE(ww.expired());
    Event c("click");
    child->dispatchEvent(c);  // the dead listener is skipped and pruned
    EXPECT_FALSE(child->hasEventListener("click"));
}

TEST(EventDispatcher, OwnerAndSenderStayAliveDuringTheirHandler) {
    struct Client : EventDispatcher {
        std::shared_ptr<Client>* holder = nullptr;
        bool aliveAfter = false;
        void onDone(Event&) {
            holder->reset();  // drops the last outside reference mid-dispatch
            aliveAfter = true;  // touching members must still be safe
        }
    };
    auto keep = std::make_shared<Client>();
    keep->holder = &keep;
    // The client listens to itself. If this registration held it strongly, the cycle would keep it
    // alive and the final expiry check would fail.
    keep->addEventListener("done", std::static_pointer_cast<Client>(keep), &Client::onDone);
    // The handler empties keep during the dispatch, so the call goes through a raw pointer and the
    // dispatcher has to hold the object until the handler returns.
    Client* raw = keep.get();
    std::weak_ptr<Client> watch = keep;
    raw->dispatchEvent(std::make_shared<Event>("done"));
    EXPECT_TRUE(watch.expired());
}

TEST(EventDispatcher, RedispatchSendsACloneWithPayloadAndFreshTarget) {
    auto a = std::make_shared<EventDispatcher>();
    auto b = std::make_shared<EventDispatcher>();
    int seen = 0;
    std::shared_ptr<EventDispatcher> bTarget;
    a->addEventListener("payload", [&](Event& e) {
        // Stops the original before passing it on. The handler on b must still run, so the stopped
        // state may not carry over to the clone.
        e.stopImmediatePropagation();
        b->dispatchEvent(e);
    });
    b->addEventListener("payload", [&](Event& e) {
        // This cast is valid only because clone returns a Payload and not a plain Event.
        seen = static_cast<Payload&>(e).value;
        bTarget = e.get_target();
    });
    Payload p(42);
    a->dispatchEvent(p);
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(bTarget, b);
    // The original keeps its own target although the clone was sent to b.
    EXPECT_EQ(p.get_target(), a);
}

TEST(EventDispatcher, CaptureTargetBubbleOrderAndStopPropagation) {
    auto root = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Sprite>();
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    auto rec = [&](const std::string& name) {
        // The name is copied into the returned lambda, since the parameter is gone once rec
        // returns. The digit logged is the phase: 1 capture, 2 target, 3 bubble.
        return [&log, name](Event& e) { log.push_back(name + std::to_string(e.get_eventPhase())); };
    };
    root->addEventListener("ping", rec("root"), true);
    root->addEventListener("ping", rec("root"));
    mid->addEventListener("ping", rec("mid"), true);
    mid->addEventListener("ping", rec("mid"));
    leaf->addEventListener("ping", rec("leaf"), true);  // capture listeners do not run at the target
    leaf->addEventListener("ping", rec("leaf"));
    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(log, (std::vector<std::string>{"root1", "mid1", "leaf2", "mid3", "root3"}));

    log.clear();
    // Without bubbling the capture phase still runs from the root down; only the way back up is
    // missing.
    Event flat("ping", false);
    leaf->dispatchEvent(flat);
    EXPECT_EQ(log, (std::vector<std::string>{"root1", "mid1", "leaf2"}));

    log.clear();
    // Priority 10 places this ahead of mid's recorder, so mid1 in the log shows that
    // stopPropagation does not silence the same node.
    mid->addEventListener("ping", [](Event& e) { e.stopPropagation(); }, true, 10);
    Event stopped("ping", true);
    leaf->dispatchEvent(stopped);
    // Listeners of the node where propagation stopped still run.
    EXPECT_EQ(log, (std::vector<std::string>{"root1", "mid1"}));
}

TEST(EventDispatcher, MouseLocalCoordinatesFollowTheCurrentTarget) {
    auto root = std::make_shared<Sprite>();
    auto child = std::make_shared<Sprite>();
    root->set_x(100);
    child->set_x(10);
    child->set_scaleX(2);
    root->addChild(child);
    auto r = std::make_shared<DispatchRecorder>();
    child->addEventListener("click", r, &DispatchRecorder::onMouse);
    root->addEventListener("click", r, &DispatchRecorder::onMouse);
    MouseEvent e("click");
    // Local x is worked out anew for each node: (130 - 100 - 10) / 2 = 10 in the child, then 130 -
    // 100 = 30 in the root.
    e.stageX = 130;
    child->dispatchEvent(e);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"M:10", "M:30"}));
}

namespace {
// The base class template takes this type as its argument and supplies clone, so no override is
// written here, unlike in Payload.
struct Spawned : CloneableEvent<Spawned> {
    Spawned(std::string type, int id_) : CloneableEvent(std::move(type), true), id(id_) {}
    int id;
};
struct SpawnWatcher {
    int last = 0;
    void onSpawn(Spawned& e) { last = e.id; }
};
}  // namespace

TEST(EventDispatcher, CloneableEventsKeepClassAndPayloadThroughRelays) {
    auto first = std::make_shared<EventDispatcher>();
    auto second = std::make_shared<EventDispatcher>();
    auto w = std::make_shared<SpawnWatcher>();
    // The event is already being dispatched by first, so second receives a clone. The handler
    // there takes a Spawned, so the clone must keep its class as well as the id.
    first->addEventListener("spawned", [&](Event& e) { second->dispatchEvent(e); });
    second->addEventListener("spawned", w, &SpawnWatcher::onSpawn);
    Spawned e("spawned", 9);
    first->dispatchEvent(e);
    EXPECT_EQ(w->last, 9);
    // A plain event of that type does not fit the handler: logged, not delivered.
    util::log::Capture cap;
    second->dispatchEvent(std::make_shared<Event>("spawned"));
    EXPECT_EQ(w->last, 9);
    EXPECT_TRUE(cap.contains("expects another event class"));
}
