/*
 * Keeps a list input's type in step with its links. A link change at input 0 either sets that
 * port's type and name and calls the typed hook, or undoes both through the untyped hook.
 */
#include "logic/data/ListInputNode.h"

#include "logic/Link.h"
#include "logic/Port.h"
#include "util/Log.h"

namespace logic::data {

void ListInputNode::onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) {
    auto in = link ? link->input.lock() : nullptr;
    if (!in || inputs.empty() || in != inputs[0]) return;
    Port& list = *inputs[0];
    // A deletion is announced while the link is still in the port, so a count of 1 here means the
    // last one.
    if (change == 2 && list.links.size() <= 1) {
        list.dataType = Port::ANY_LIST;
        name = plainName;
        untyped();
        showTitle();
        recolorPins();
        return;
    }
    auto out = link->output.lock();
    const int32_t t = out ? out->dataType : 0;
    const int32_t c = list.dataType;
    if (t == c) return;
    if (c != Port::ANY_LIST) {
        LOG("ERROR! invalid datatype found! cannot switch from '", c, "' to '", t, "'");
        return;
    }
    logRetype(t);
    list.dataType = t;
    if (t == Port::NUMBER_LIST)
        name = "Number " + plainName;
    else if (t == Port::TEXT_LIST)
        name = "Text " + plainName;
    typed(t, change != 0);
    showTitle();
    recolorPins();
}

}  // namespace logic::data
