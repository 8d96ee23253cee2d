/*
 * Passes the node's address to the display library's opener, raises an error if that fails, and
 * then sends the signal on. The error is kept in errorMessage between signals.
 */
#include "logic/gameflow/Link.h"

#include "display/Lib.h"
#include "logic/triggers/SettingRows.h"
#include "util/Log.h"

namespace logic::gameflow {

namespace {
const Node::Setting linkSettings[] = {triggers::textRow<Link, &Link::url>("url")};
}

std::shared_ptr<Link> Link::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Link>(cls);
    n->name = "Open URL";
    n->inputNames = {"open"};
    n->outputNames = {"out"};
    n->passIndices = {true};
    n->iconName = "link.png";
    n->behaviorType = PATH;
    n->setup(record, 1, 1);
    n->serializable(record, linkSettings);
    return n;
}

void Link::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Only an unset address counts as missing; an empty text still goes to the opener, which
    // decides about it.
    if (url) {
        if (!display::Lib::navigateToURL(*url, "_blank")) {
            std::string error = "address refused (only http and https open): " + *url;
            LOG("Unknown exception : ", error);
            errorMessage = error;
        }
    } else {
        errorMessage = "No URL set";
    }
    // This error or one from before, until the user closes its balloon.
    if (errorMessage) raiseError(*errorMessage);
    LOG("[Link]:", url.value_or("null"));
    // The single input has index 0, so the index also names the single output.
    evaluateOutputs(entity, index, value, text, list);
}

// Makes the node active again but leaves errorMessage alone, so an old error outlives a reset.
void Link::reset(bool) { set_active(true); }

}  // namespace logic::gameflow
