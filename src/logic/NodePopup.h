#pragma once
// A balloon on a node on the behaviour canvas: its notes, or its last error.
// The node view opens and closes them through this interface; the behaviour
// editor draws them and installs its own (Node::makeNotesPopup,
// Node::makeErrorPopup). The default balloons only keep their state, so the
// view works, and can be tested, without the editor.

#include <memory>
#include <string>

namespace logic {

class Node;

class NodePopup {
public:
    enum class Kind { Notes, Error };

    NodePopup(Kind kind, std::weak_ptr<Node> node) : kind(kind), node(std::move(node)) {}
    virtual ~NodePopup() = default;

    const Kind kind;
    std::weak_ptr<Node> node;
    bool shown = false;
    std::string text;

    // Lays the balloon out over the node and shows it.
    virtual void open() { shown = true; }
    // Hides the balloon and clears what the node keeps of it: the error
    // message of an error balloon, the node's notes balloon of a notes one.
    virtual void closeAndClear();
    virtual void set_error(const std::string& error) { text = error; }
    // The node's notes changed while the balloon is up.
    virtual void set_notes(const std::string& notes) { text = notes; }
};

}  // namespace logic
