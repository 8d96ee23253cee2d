// Listener identity and order as listeners come and go: duplicates, removal,
// owners that vanish without removing, and changes made during a dispatch.
#include <gtest/gtest.h>

#include "display/EventDispatcher.h"

using namespace display;

namespace {

struct Log {
    std::string text;
};

struct Member {
    std::shared_ptr<Log> log;
    std::string name;
    void on(Event&) { log->text += name; }
};

std::shared_ptr<Member> member(const std::shared_ptr<Log>& log, std::string name) {
    return std::make_shared<Member>(Member{log, std::move(name)});
}

std::string fire(EventDispatcher& d, const std::shared_ptr<Log>& log, const std::string& type = "x") {
    log->text.clear();
    Event e(type);
    d.dispatchEvent(e);
    return log->text;
}

}  // namespace

TEST(ListenerIndex, OwnersThatVanishDoNotDisturbDuplicatesOrOrder) {
    auto d = std::make_shared<EventDispatcher>();
    auto log = std::make_shared<Log>();
    std::vector<std::shared_ptr<Member>> owners;
    std::string expected;
    // Enough owners that gone ones are swept while others are still being added.
    for (int i = 0; i < 60; ++i) {
        owners.push_back(member(log, std::string(1, char('A' + i % 26))));
        d->addEventListener("x", owners.back(), &Member::on, false, 0, true);
        if (i % 3 == 1) owners.back().reset();
    }
    for (auto& o : owners)
        if (o) expected += o->name;
    // Adding every live owner again keeps one registration each, in the first place.
    for (auto& o : owners)
        if (o) d->addEventListener("x", o, &Member::on, false, 0, true);
    EXPECT_EQ(fire(*d, log), expected);
    for (auto& o : owners)
        if (o) d->removeEventListener("x", o, &Member::on);
    EXPECT_FALSE(d->hasEventListener("x"));
    EXPECT_EQ(fire(*d, log), "");
}

TEST(ListenerIndex, AGoneOwnerAtTheSameAddressIsNotTheNewOwner) {
    // Two owners with separate lifetimes at one address, as when memory is reused.
    static Member shared;
    auto log = std::make_shared<Log>();
    shared = Member{log, "m"};
    auto d = std::make_shared<EventDispatcher>();
    auto other = member(log, "o");
    d->addEventListener("x", other, &Member::on);
    auto lifeA = std::make_shared<int>(0);
    d->addEventListener("x", std::shared_ptr<Member>(lifeA, &shared), &Member::on, false, 0, true);
    lifeA.reset();
    EXPECT_EQ(fire(*d, log), "o");  // skips and sweeps the gone listener

    auto lifeB = std::make_shared<int>(0);
    std::shared_ptr<Member> ownerB(lifeB, &shared);
    d->addEventListener("x", ownerB, &Member::on, false, 0, true);
    d->addEventListener("x", ownerB, &Member::on, false, 0, true);
    EXPECT_EQ(fire(*d, log), "om");
    d->removeEventListener("x", ownerB, &Member::on);
    EXPECT_EQ(fire(*d, log), "o");
}

TEST(ListenerIndex, ReaddedListenerGoesLastAmongItsPriority) {
    auto d = std::make_shared<EventDispatcher>();
    auto log = std::make_shared<Log>();
    auto a = member(log, "a"), b = member(log, "b"), c = member(log, "c"), h = member(log, "h");
    d->addEventListener("x", a, &Member::on);
    d->addEventListener("x", b, &Member::on);
    d->addEventListener("x", c, &Member::on);
    d->addEventListener("x", h, &Member::on, false, 7);
    d->removeEventListener("x", a, &Member::on);
    d->addEventListener("x", a, &Member::on);
    EXPECT_EQ(fire(*d, log), "hbca");
    // Back with another priority: placed after the listeners of that priority.
    d->removeEventListener("x", b, &Member::on);
    d->addEventListener("x", b, &Member::on, false, 7);
    d->removeEventListener("x", h, &Member::on);
    d->addEventListener("x", h, &Member::on, false, 3);
    EXPECT_EQ(fire(*d, log), "bhca");
}

TEST(ListenerIndex, RemovalFindsOnlyTheListenerWithThatOwnerAndPhase) {
    auto d = std::make_shared<EventDispatcher>();
    auto root = std::make_shared<EventDispatcher>();
    std::string log;
    auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
    auto keyed = [&](const std::shared_ptr<int>& owner) {
        return Listener(owner, "changed", [&log, owner](Event&) { log += std::to_string(*owner); });
    };
    d->addEventListener("x", keyed(one));
    d->addEventListener("x", keyed(two));
    d->addEventListener("x", keyed(one), true);  // the capture listener is another registration
    d->removeEventListener("x", keyed(one));
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(log, "2");
    d->removeEventListener("x", keyed(two));
    EXPECT_TRUE(d->hasEventListener("x"));
    d->removeEventListener("x", keyed(one), true);
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(ListenerIndex, PointersToDifferentBasesOfOneOwnerAreOneOwner) {
    struct Other {
        virtual ~Other() = default;
        int pad = 0;
    };
    struct Both : Other, EventDispatcher {};
    auto both = std::make_shared<Both>();
    std::shared_ptr<Other> asOther = both;
    std::shared_ptr<EventDispatcher> asDispatcher = both;
    ASSERT_NE(static_cast<const void*>(asOther.get()), static_cast<const void*>(asDispatcher.get()));
    auto d = std::make_shared<EventDispatcher>();
    int calls = 0;
    d->addEventListener("x", Listener(asOther, "k", [&](Event&) { ++calls; }));
    d->addEventListener("x", Listener(asDispatcher, "k", [&](Event&) { ++calls; }));
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(calls, 1);
    d->removeEventListener("x", Listener(both, "k", [](Event&) {}));
    EXPECT_FALSE(d->hasEventListener("x"));
}

TEST(ListenerIndex, RemovedDuringDispatchStillRunsOnceWithItsOwnerAlive) {
    auto d = std::make_shared<EventDispatcher>();
    auto log = std::make_shared<Log>();
    auto later = member(log, "b");
    std::weak_ptr<Member> watch = later;
    d->addEventListener("x", Listener([&](Event&) {
        log->text += "a";
        d->removeEventListener("x", watch.lock(), &Member::on);
    }));
    d->addEventListener("x", later, &Member::on);  // held only by the dispatcher from here
    later.reset();
    ASSERT_FALSE(watch.expired());
    // Already under way for this dispatch: it runs, and its owner lives through it.
    EXPECT_EQ(fire(*d, log), "ab");
    // Removed for good: gone from the next dispatch, and no longer kept alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(fire(*d, log), "a");
}
