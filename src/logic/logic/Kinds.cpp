/*
 * Tells the node factory how to build the logic and data node kinds listed here. Each registration
 * pairs a kind's PATH with a callable that takes the owning class and an optional saved record,
 * runs that kind's create and hands back the result as a Node pointer. The template registerData
 * and the local add write this pairing in two forms with the same effect. Registration itself
 * builds no node; create runs when a factory is called.
 */
#include "logic/logic/Kinds.h"

#include "logic/logic/Value.h"
#include "logic/data/ClipboardCopy.h"
#include "logic/data/TextCase.h"
#include "logic/data/TextCompare.h"
#include "logic/data/TextLength.h"
#include "logic/data/TextSanitize.h"
#include "logic/data/ToNumber.h"
#include "logic/logic/CloudStorage.h"
#include "logic/logic/DeviceCheck.h"
#include "logic/logic/Ease.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Function.h"
#include "logic/logic/Random.h"
#include "logic/logic/Repeater.h"
#include "logic/logic/Storage.h"
#include "logic/data/ListCount.h"
#include "logic/data/ListEach.h"
#include "logic/data/ListModify.h"
#include "logic/data/ListOrder.h"
#include "logic/data/NumberList.h"
#include "logic/data/TextBlock.h"
#include "logic/data/TextList.h"
#include "logic/logic/FlipFlop.h"
#include "logic/logic/Filter.h"
#include "logic/logic/Gate.h"
#include "logic/logic/Global.h"
#include "logic/logic/Router.h"
#include "logic/logic/Switch.h"

namespace logic::logic {

namespace {
// Works for a type with a static PATH and a static create that accepts the class and the record; a
// type lacking either does not compile.
template <class Kind>
void registerData() {
    Node::registerKind(Kind::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        // The cast gives the factories one return type, while the pointer goes on sharing
        // ownership with the one create returned.
        return std::static_pointer_cast<Node>(Kind::create(cls, record));
    });
}
}  // namespace

void Kinds::registerAll() {
    Node::registerKind(Value::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(Value::create(cls, record));
    });
    registerData<Random>();
    registerData<Repeater>();
    registerData<Function>();
    registerData<Ease>();
    registerData<Expression>();
    registerData<DeviceCheck>();
    registerData<Storage>();
    registerData<CloudStorage>();
    registerData<data::TextCase>();
    registerData<data::TextCompare>();
    registerData<data::TextLength>();
    registerData<data::TextSanitize>();
    registerData<data::ToNumber>();
    registerData<data::ClipboardCopy>();
    // Each kind by its class path, made from its saved record (or from nothing).
    auto add = [](const char* path, auto make) {
        // make is captured by value because add's own parameter is gone by the time the factory is
        // called.
        Node::registerKind(path, [make](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
            return std::static_pointer_cast<Node>(make(cls, record));
        });
    };
    add(Global::PATH, &Global::create);
    add(Gate::PATH, &Gate::create);
    add(Filter::PATH, &Filter::create);
    add(Switch::PATH, &Switch::create);
    add(FlipFlop::PATH, &FlipFlop::create);
    add(Router::PATH, &Router::create);
    add(data::TextBlock::PATH, &data::TextBlock::create);
    add(data::NumberList::PATH, &data::NumberList::create);
    add(data::TextList::PATH, &data::TextList::create);
    add(data::ListCount::PATH, &data::ListCount::create);
    add(data::ListEach::PATH, &data::ListEach::create);
    add(data::ListModify::PATH, &data::ListModify::create);
    add(data::ListOrder::PATH, &data::ListOrder::create);
}

}  // namespace logic::logic
