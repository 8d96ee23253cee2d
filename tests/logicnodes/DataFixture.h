#pragma once
// The data node kinds on real placed objects: every kind registered, the
// shared random source scripted, and the kinds' process-wide state (storage
// cache, cloud queue) back to a fresh run around each test.

#include <deque>

#include "PropsFixture.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "logic/logic/CloudStorage.h"
#include "logic/logic/Kinds.h"
#include "logic/logic/Random.h"
#include "logic/logic/Storage.h"

namespace propstest {

class DataTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        logic::logic::Kinds::registerAll();
        logic::logic::Storage::resetCacheForTests();
        logic::logic::CloudStorage::resetStatics();
        display::Clock::useManual(0);
    }
    void TearDown() override {
        PropsTest::TearDown();
        logic::logic::Random::resetSourceForTests();
        logic::logic::Storage::resetCacheForTests();
        logic::logic::CloudStorage::resetStatics();
        display::Clock::useSystem();
    }
    // The random source gives these numbers in turn, then 0.
    void script(std::deque<double> draws) {
        auto queue = std::make_shared<std::deque<double>>(std::move(draws));
        logic::logic::Random::source = [queue] {
            if (queue->empty()) return 0.0;
            double r = queue->front();
            queue->pop_front();
            return r;
        };
    }
    // An object of a class whose objects keep their state across resets.
    std::shared_ptr<core::Entity> placePersistent(const std::string& name) {
        if (!keeper) {
            keeper = makeClass(2, "Keeper");
            keeper->persistence = std::string(core::EntityClass::PERSISTENCE_GLOBAL);
        }
        return place(keeper, 0, 0, 5, name);
    }
    // What one output sent, as numbers.
    std::vector<double> values(const std::shared_ptr<logic::Node>& n, int32_t output = -1) {
        std::vector<double> out;
        for (const auto& s : sent(n))
            if (output < 0 || s.output == output) out.push_back(s.value ? *s.value : std::nan(""));
        return out;
    }
    std::shared_ptr<core::EntityClass> keeper;
};

}  // namespace propstest
