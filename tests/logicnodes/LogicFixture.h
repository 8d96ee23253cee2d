#pragma once
// Logic and data nodes on real placed objects: the property-node fixture with
// the logic kinds registered, helpers to read what a node sent as numbers or
// texts, and lists made from literals.

#include <string>
#include <vector>

#include "PropsFixture.h"
#include "display/Clock.h"
#include "game/World.h"
#include "logic/logic/Kinds.h"
#include "logic/logic/RandomSource.h"

namespace propstest {

class LogicTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        logic::logic::Kinds::registerAll();
        logic::logic::RandomSource::script = nullptr;
        BuilderState::live = false;
        game::World::frame = 1;
    }
    void TearDown() override {
        logic::logic::RandomSource::script = nullptr;
        display::Clock::useManual(0);
        PropsTest::TearDown();
    }

    static logic::List nums(std::vector<double> xs) {
        auto l = logic::newList();
        for (double x : xs) l->emplace_back(x);
        return l;
    }
    static logic::List texts(std::vector<std::string> xs) {
        auto l = logic::newList();
        for (auto& x : xs) l->emplace_back(x);
        return l;
    }
    static std::string join(const logic::List& l) { return l ? "[" + logic::joinList(l, ",") + "]" : "null"; }

    // What a node sent, one line per signal: "output:value|text|list".
    std::vector<std::string> lines(const std::shared_ptr<logic::Node>& n) {
        std::vector<std::string> out;
        for (const auto& s : sent(n)) {
            std::string line = std::to_string(s.output) + ":" + (s.value ? s.value.toText() : "-");
            if (s.text) line += "|" + *s.text;
            if (s.list) line += "|" + join(s.list);
            out.push_back(line);
        }
        return out;
    }

    // An object of a run-time class (negative id) that goes away after the test.
    std::shared_ptr<Entity> spawned(int32_t id = -5) { return place(cls, 0, 0, id, "spawned"); }

    static constexpr auto none = std::nullopt;
};

}  // namespace propstest
