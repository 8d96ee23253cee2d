// A start that throws leaves no stuck loading screen behind: the stage says the
// game could not start, and the run reports the failure.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/ApplicationMain.h"
#include "display/MovieClip.h"
#include "display/TextField.h"
#include "support/HeadlessStage.h"
#include "util/Log.h"

namespace {

// A container that takes nothing in, as a start running out of memory would fail.
class Refusing : public display::MovieClip {
public:
    Child addChild(const Child&) override { throw std::runtime_error("no room"); }
};

TEST(Start, AFailedStartIsSaidOnTheStageAndMarksTheRunFailed) {
    testsupport::HeadlessStage headless;
    auto stage = headless.stagePtr();
    stage->uncaughtErrorHandler = nullptr;
    stage->addChild(std::make_shared<Refusing>());
    util::log::Capture cap;
    EXPECT_FALSE(ApplicationMain::start(stage));
    EXPECT_TRUE(ApplicationMain::startFailed);
    EXPECT_TRUE(cap.contains("ERROR - start-up failed: no room"));
    bool said = false;
    for (int i = 0; i < stage->get_numChildren(); ++i)
        if (auto tf = std::dynamic_pointer_cast<display::TextField>(stage->getChildAt(i)))
            said |= tf->get_text() == "The game could not start. The log says why.";
    EXPECT_TRUE(said);
    ApplicationMain::startFailed = false;
}

}  // namespace
