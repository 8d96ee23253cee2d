#pragma once
// The pop-up beside a node on the behaviour canvas that hosts the node's
// settings panel, with "OK" and "Delete" under it. Closing writes the panel's
// values and notes into the node and, when the node's record changed, adds an
// "updateNode" step to the class's undo history; "Delete" removes the node and
// its links as one "delNodes" step. A host is used once: closing or deleting
// takes it off its parent, and the canvas makes a new one for the next node.
//
// At most one host is current (the canvas's `nodeProps`): toggle() opens one
// for a node or closes the one showing it, closeCurrent() closes it,
// reset() drops it unrecorded when the undo history rewrites its node.
// Handlers may close the host from inside its own buttons' and panel's events.

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "ui/PopUp.h"

namespace display {
class Event;
}
namespace logic {
class Node;
}
namespace widgets {
class HBox;
class Panel;
class PushButton;
class VBox;
}  // namespace widgets
namespace ui::nodeproperties {
class PropertyLayout;
}

namespace ui {

class NodeProperties : public PopUp {
public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* DEFAULT_NOTE = "Helpful notes can go here.";

    static std::shared_ptr<NodeProperties> create(const Parent& parent);

    // --- the current host ---
    static inline std::shared_ptr<NodeProperties> current;
    static void toggle(const std::shared_ptr<logic::Node>& node);
    static void closeCurrent();
    static void reset(const std::shared_ptr<logic::Node>& node);
    static void onPropsClosed();
    // Installs these as the canvas's property-host hooks.
    static void install();

    std::shared_ptr<logic::Node> node;
    std::shared_ptr<widgets::VBox> vBox;
    std::shared_ptr<widgets::Panel> layoutContainer;
    std::shared_ptr<widgets::HBox> buttons;
    std::shared_ptr<widgets::PushButton> okBtn;
    std::shared_ptr<widgets::PushButton> deleteBtn;
    std::shared_ptr<nodeproperties::PropertyLayout> layout;
    // The node's record (with list start values) when the host was filled.
    Json oldState;

    void open();
    bool isOpen() const;
    void populate(const std::shared_ptr<logic::Node>& node);
    void commit();
    void close(display::Event* event = nullptr) override;
    void deleteNode();
    void editNotes();
    void handlePanelResize();
    void autoLayout();

    std::string className() const override { return "NodeProperties"; }

private:
    NodeProperties();
    bool _closed = false;
};

}  // namespace ui
