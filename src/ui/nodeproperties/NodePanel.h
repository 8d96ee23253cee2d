#pragma once
// A panel for one node kind: keeps the node typed as its kind in `node`, and
// makes a panel of class P in the order every panel follows (store the node,
// build the base, which runs populate, then set the help link).
//
//   class TimerProperties : public NodePanel<logic::triggers::Timer> { ... };
//   auto panel = TimerProperties::create(timer);

#include <memory>
#include <string>

#include "ui/nodeproperties/PropertyLayout.h"

namespace ui::nodeproperties {

template <class Kind>
class NodePanel : public PropertyLayout {
public:
    using NodeKind = Kind;
    std::shared_ptr<Kind> node;

protected:
    template <class P>
    static std::shared_ptr<P> make(const std::shared_ptr<Kind>& node, const std::string& link) {
        std::shared_ptr<P> panel(new P());
        panel->node = node;
        panel->build(node);
        panel->helpLink = link;
        return panel;
    }
};

}  // namespace ui::nodeproperties
