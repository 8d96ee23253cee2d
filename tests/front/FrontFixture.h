#pragma once
// The front screens under test: a 960 x 640 headless stage with the kit's
// theme, the back end on a loopback server, and the home icons and splash logo
// packed from their sources. Helpers find a widget's centre on the stage,
// click it and type into it.

#include <functional>
#include <memory>
#include <string>

#include "UIFixture.h"
#include "server/BackendFixture.h"

namespace display {
class DisplayObject;
}

namespace fronttest {

class FrontTest : public uitest::UITest {
protected:
    struct Backend : backend::BackendFixture {
        void TestBody() override {}
    };
    Backend backend;

    void SetUp() override;
    void TearDown() override;

    // Packs one of the readable icon sources under content/icons.
    void packageIcon(const std::string& name);
    // The stage point at the centre of the object's bounds.
    void centreOf(const display::DisplayObject& object, double& x, double& y) const;
    void clickOn(const display::DisplayObject& object);
    // Clicks the field, then types the text into it.
    void typeInto(const display::DisplayObject& field, const std::string& text);
    // Runs frames and the network until the condition holds (or a few seconds pass).
    bool settle(const std::function<bool()>& done);
};

}  // namespace fronttest
