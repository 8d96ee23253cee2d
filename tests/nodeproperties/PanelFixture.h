#pragma once
// Panel tests on the headless display: the widget-kit stage, a level with
// object classes and placed objects, every node family's kinds and the panels
// registered, and PanelHost, which opens a node's panel in the behaviour
// editor's node-properties pop-up and records what the panel sends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Event.h"
#include "display/InteractiveObject.h"
#include "game/Level.h"
#include "logic/Node.h"
#include "logic/PropertyPanels.h"
#include "ui/nodeproperties/PropertyLayout.h"

namespace ui {
class NodeProperties;
}
namespace widgets {
class ComboBox;
class NumericStepper;
class InputText;
class Component;
class Text;
class UISlider;
}  // namespace widgets

namespace paneltest {

using logic::Node;
using ui::nodeproperties::PropertyLayout;

class PanelHost {
public:
    PanelHost(const std::shared_ptr<display::DisplayObjectContainer>& parent, const Node::Ptr& node);
    ~PanelHost();

    Node::Ptr node;
    std::shared_ptr<PropertyLayout> panel;
    Node::Json before;
    // Events the panel sent: "editNodes", "resize", "close".
    std::vector<std::string> events;
    // Whether closing found the node's record changed (an undo step).
    bool changed = false;

    // OK: commit, the notes, compare, cleanup.
    void close();
    // A click on the pop-up's OK button on the stage, as the user closes it;
    // false when the pop-up stayed open.
    bool clickOk();
    // How the host clicks on the stage (the test's click).
    std::function<void(const std::shared_ptr<display::DisplayObject>&)> click;
    // Delete: the node goes, without a commit.
    void remove();
    // Sizes the panel to its layout box, as the pop-up does on opening and on
    // "resize" and "editNodes".
    void layout();
    // The pop-up that shows the panel.
    std::shared_ptr<ui::NodeProperties> popup;

private:
    std::shared_ptr<display::DisplayObjectContainer> parent;
    bool open = true;
};

class PanelTest : public uitest::UITest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<core::EntityClass> makeClass(int32_t id, const std::string& name, int32_t layer = 1);
    std::shared_ptr<core::Entity> place(const std::shared_ptr<core::EntityClass>& cls, int32_t id,
                                        const std::string& name);
    // A node of the kind, made as the palette makes it (or from a record).
    template <class K = Node>
    std::shared_ptr<K> make(const std::string& path, const Node::Json* record = nullptr) {
        return std::dynamic_pointer_cast<K>(makeNode(path, record));
    }
    Node::Ptr makeNode(const std::string& path, const Node::Json* record = nullptr);
    // A node of the kind loaded from its palette record with `fields` laid over it.
    Node::Ptr makeWith(const std::string& path, const Node::Json& fields);
    // The steps in the class's undo history.
    size_t undoSteps() const;
    // Opens the node's panel in a stand-in host on the stage and draws a frame.
    std::unique_ptr<PanelHost> open(const Node::Ptr& node);
    // The host's panel as its class.
    template <class P>
    std::shared_ptr<P> panelOf(PanelHost& host) {
        auto p = std::dynamic_pointer_cast<P>(host.panel);
        EXPECT_TRUE(p);
        return p;
    }

    // --- driving widgets as a user does ---
    // A click in the middle of the object (its stage position).
    void clickOn(const std::shared_ptr<display::DisplayObject>& target);
    // Types text into a stepper's field and commits it (focus out).
    void typeInto(const std::shared_ptr<widgets::NumericStepper>& stepper, const std::string& text);
    void typeInto(const std::shared_ptr<widgets::InputText>& input, const std::string& text);
    void typeInto(const std::shared_ptr<widgets::Text>& area, const std::string& text);
    // Opens the combo's list, scrolls it with the wheel until the row showing
    // `label` is in view and clicks that row.
    void pick(const std::shared_ptr<widgets::ComboBox>& combo, const std::string& label);
    // Clicks the slider's track where the handle stands at `fraction` (0 the
    // minimum, 1 the maximum) of its travel.
    void slide(const std::shared_ptr<widgets::UISlider>& slider, double fraction);

    // The controls of a panel (or of a pop-up on the overlay) in the order a
    // reader meets them, top to bottom and left to right: every visible check
    // box, radio button, push button, combo box, stepper, input field, text
    // area, slider and colour chooser, with the text that names it: its own
    // caption, else the last label before it.
    struct Control {
        std::shared_ptr<display::DisplayObject> widget;
        std::string name;
    };
    static std::vector<Control> controlsIn(const std::shared_ptr<display::DisplayObject>& root);
    // The control of class W named `name`, or the n-th control of class W for "#n".
    template <class W>
    static std::shared_ptr<W> controlIn(const std::shared_ptr<display::DisplayObject>& root, const std::string& name) {
        int skip = name.size() > 1 && name[0] == '#' ? std::stoi(name.substr(1)) : -1;
        for (const auto& c : controlsIn(root)) {
            auto w = std::dynamic_pointer_cast<W>(c.widget);
            if (!w) continue;
            if (skip < 0 ? c.name == name : skip-- == 0) return w;
        }
        return nullptr;
    }

    std::shared_ptr<game::Level> level;
    std::shared_ptr<core::EntityClass> cls;
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    std::vector<std::shared_ptr<core::Entity>> objects;
    std::vector<Node::Ptr> nodes;
};

}  // namespace paneltest
