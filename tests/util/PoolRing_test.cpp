/*
 * Checks the two containers that reuse storage. The pool hands out its stored objects and calls
 * its maker when none are left; the ring keeps a fixed number of values and gives up the oldest
 * for a new one. The last test runs the ring beside a simple queue that must agree with it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>

#include "util/Log.h"
#include "util/Pool.h"
#include "util/Ring.h"

namespace {

struct Thing {
    int serial;
};

// Numbers the things in the order they are made, so a serial tells which one the pool handed out.
struct Maker {
    int made = 0;
    std::shared_ptr<Thing> operator()() { return std::make_shared<Thing>(Thing{made++}); }
};

TEST(Pool, HandsOutTheNewestFirstThenAllocates) {
    auto maker = std::make_shared<Maker>();
    // The maker is shared with the lambda, so the test can still read its counter after the pool
    // has taken the function.
    util::Pool<Thing> pool([maker] { return (*maker)(); }, 3);
    EXPECT_EQ(maker->made, 3);
    // Objects made to fill the pool are not counted; only those made because it ran empty are.
    EXPECT_EQ(pool.totalAllocated, 0);
    EXPECT_EQ(pool.getObject()->serial, 2);
    EXPECT_EQ(pool.getObject()->serial, 1);
    EXPECT_EQ(pool.getObject()->serial, 0);
    EXPECT_EQ(pool.getObject()->serial, 3);
    EXPECT_EQ(pool.totalAllocated, 1);
    // Still 3 after all stored objects were taken, so this is not the number left.
    EXPECT_EQ(pool.len, 3);
}

TEST(Pool, EmptyPoolsAllocateOnDemand) {
    // A negative size is treated like zero: nothing is made in advance.
    for (int size : {0, -4}) {
        auto maker = std::make_shared<Maker>();
        util::Pool<Thing> pool([maker] { return (*maker)(); }, size);
        EXPECT_EQ(maker->made, 0);
        EXPECT_NE(pool.getObject(), nullptr);
        EXPECT_EQ(pool.totalAllocated, 1);
    }
}

TEST(Pool, ReleasedObjectsComeBackEvenTwiceOrForeign) {
    util::Pool<Thing> pool([] { return std::make_shared<Thing>(Thing{-1}); });
    auto foreign = std::make_shared<Thing>(Thing{42});
    pool.releaseObject(foreign);
    // The pool checks neither origin nor duplicates. Released twice, one object is handed out
    // twice, and both callers then hold the same thing.
    pool.releaseObject(foreign);
    pool.releaseObject(nullptr);  // not kept
    EXPECT_EQ(pool.getObject(), foreign);
    EXPECT_EQ(pool.getObject(), foreign);
    EXPECT_EQ(pool.getObject()->serial, -1);
    EXPECT_EQ(pool.totalAllocated, 1);
}

TEST(Pool, DestroyLetsGoOfEverything) {
    util::Pool<Thing> pool([] { return std::make_shared<Thing>(); }, 2);
    // A weak reference does not keep the object alive, so its expiry shows that the pool held the
    // last one.
    std::weak_ptr<Thing> held = pool.objects.front();
    pool.destroy();
    EXPECT_TRUE(held.expired());
    util::log::Capture cap;
    // After destroy there is no maker to fall back on: the caller gets null and one line is
    // logged.
    EXPECT_EQ(pool.getObject(), nullptr);
    EXPECT_EQ(cap.lines().size(), 1u);
}

// Empties the ring, joining the values from oldest to newest.
std::string drain(util::Ring<std::string>& r) {
    std::string out;
    while (auto v = r.shift()) out += *v;
    return out;
}

TEST(Ring, OverwritesTheOldest) {
    util::Ring<std::string> r(3);
    // The fourth value takes the place of "a", leaving b, c, d; one from each end then leaves only
    // "c".
    for (const char* v : {"a", "b", "c", "d"}) r.push(v);
    EXPECT_EQ(r.shift(), "b");
    EXPECT_EQ(r.pop(), "d");
    EXPECT_EQ(r.get_len(), 1);

    util::Ring<std::string> s(3);
    for (const char* v : {"a", "b", "c", "d", "e", "f"}) s.push(v);
    // Three overwrites moved start to 3, one past the last slot. The next push has to treat that
    // as slot 0, where "g" replaces "d".
    EXPECT_EQ(s.start, 3);
    s.push("g");
    EXPECT_EQ(drain(s), "efg");
}

TEST(Ring, EmptyAfterShiftingAllThenUsableAgain) {
    util::Ring<std::string> r(3);
    for (const char* v : {"a", "b", "c"}) r.push(v);
    for (int k = 0; k < 3; ++k) r.shift();
    EXPECT_EQ(r.get_len(), 0);
    EXPECT_EQ(r.shift(), std::nullopt);
    EXPECT_EQ(r.pop(), std::nullopt);
    r.push("d");
    EXPECT_EQ(r.get_len(), 1);
    EXPECT_EQ(r.shift(), "d");
}

TEST(Ring, RemoveKeepsOrder) {
    util::Ring<std::string> r(4);
    for (const char* v : {"a", "b", "c"}) r.push(v);
    r.remove("b");
    // Removing a value that is not there changes nothing.
    r.remove("zz");
    EXPECT_EQ(drain(r), "ac");

    // Wrapped: holds c, d, e, f across the end of the storage.
    util::Ring<std::string> w(4);
    for (const char* v : {"a", "b", "c", "d", "e", "f"}) w.push(v);
    // This frees a place, so "g" fits without pushing out "c".
    w.remove("d");
    w.push("g");
    EXPECT_EQ(drain(w), "cefg");
}

TEST(Ring, TextFormResetAndCapacity) {
    util::Ring<int> r(4);
    EXPECT_EQ(r.toString(), "[i: 0, start: 0, len: 0, left: 0]");
    EXPECT_EQ(r.length(), 4);
    for (int v : {1, 2, 3, 4, 5}) r.push(v);
    // The fifth value went into slot 0, so the next write goes to slot 1, which also holds the
    // oldest value, 2.
    EXPECT_EQ(r.toString(), "[i: 1, start: 1, len: 4, left: 4]");
    r.reset();
    EXPECT_EQ(r.get_len(), 0);
    EXPECT_EQ(r.a[2], 3);  // slots keep their contents
    r.push(9);
    EXPECT_EQ(r.a[0], 9);
    EXPECT_EQ(r.shift(), 9);

    util::log::Capture cap;
    // With no capacity the push is dropped, the pop finds nothing, and one line is logged in all.
    util::Ring<int> none(0);
    none.push(1);
    EXPECT_EQ(none.get_len(), 0);
    EXPECT_EQ(none.pop(), std::nullopt);
    none.remove(1);
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST(Ring, BehavesLikeABoundedQueue) {
    // Random operations against a plain deque model, across many wrap states.
    for (int cap : {1, 2, 3, 5}) {
        // A fixed seed per capacity makes a failing step come up again on the next run.
        std::mt19937 rng(static_cast<unsigned>(cap));
        util::Ring<int> ring(cap);
        std::deque<int> model;
        for (int step = 0; step < 4000; ++step) {
            int op = static_cast<int>(rng() % 10);
            // Only six different values, so duplicates are common and remove often finds
            // something.
            int value = static_cast<int>(rng() % 6);
            if (op < 5) {
                ring.push(value);
                model.push_back(value);
                // The model drops its oldest value where the ring overwrites one.
                if (static_cast<int>(model.size()) > cap) model.pop_front();
            } else if (op < 7) {
                auto got = ring.shift();
                std::optional<int> want;
                if (!model.empty()) want = model.front(), model.pop_front();
                ASSERT_EQ(got, want) << "cap " << cap << " step " << step;
            } else if (op < 9) {
                auto got = ring.pop();
                std::optional<int> want;
                if (!model.empty()) want = model.back(), model.pop_back();
                ASSERT_EQ(got, want) << "cap " << cap << " step " << step;
            } else {
                ring.remove(value);
                // Only the first match from the old end goes; later duplicates stay, and the ring
                // must do the same.
                for (auto it = model.begin(); it != model.end(); ++it)
                    if (*it == value) {
                        model.erase(it);
                        break;
                    }
            }
            ASSERT_EQ(ring.get_len(), static_cast<int>(model.size())) << "cap " << cap << " step " << step;
        }
    }
}

}  // namespace
