/*
 * Sends a list's items one after another and then 1 on "done". Without a delay, or with at most
 * one item, evaluate does this in a single call. Otherwise it stores an Iteration for the object,
 * sends the first item at once and leaves the rest to trigger, whose ticks come back into evaluate
 * as index -1. activeIterators counts the stored iterations, and _active stays true while there
 * are some.
 */
#include "logic/data/ListEach.h"

#include <cmath>
#include <limits>

#include "display/Clock.h"
#include "expr/Value.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

Node::Json getDelay(const Node& n) { return static_cast<const ListEach&>(n).delay; }
void setDelay(Node& n, const Node::Json& v) { static_cast<ListEach&>(n).delay = util::loose::toNumber(v); }
const Node::Setting listEachSettings[] = {{"delay", &getDelay, &setDelay}};

}  // namespace

std::shared_ptr<ListEach> ListEach::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ListEach>(cls);
    n->plainName = "List Each";
    n->name = n->plainName;
    n->behaviorType = PATH;
    n->passIndices = {true};
    n->inputNames = {"list", "stop", "reset"};
    n->outputNames = {"out", "done"};
    n->iconName = "category.png";
    const std::vector<int32_t> ins = {Port::ANY_LIST, Port::NUMBER};
    n->setup(record, 1, 2, &ins);
    n->serializable(record, listEachSettings);
    // Ticked every frame while it works, but drawn as the data node it is.
    n->isTrigger = true;
    n->skipTriggerRender = true;
    n->_active = false;
    resetOnToggleMode[n] = true;
    return n;
}

// Turns the time into milliseconds, the unit of prevStampMS and delayMS.
void ListEach::trigger(const EntityPtr& entity, double time) { evaluate(entity, -1, time * 1000, std::nullopt); }

void ListEach::sendItem(const EntityPtr& entity, const ListItem& item) {
    // The output port's type decides, not the item's: on a NUMBER port the text "12px" leaves as
    // 12 and "abc" as NaN. With no output port the item goes the text way.
    if (!outputs.empty() && outputs[0]->dataType == Port::NUMBER) {
        LOG("treat val as number...");
        double x;
        if (const double* d = std::get_if<double>(&item)) {
            x = *d;
        } else {
            bool found = false;
            x = expr::leadingFloat(std::get<std::string>(item), &found);
            if (!found) x = std::numeric_limits<double>::quiet_NaN();
        }
        evaluateOutputs(entity, 0, x, std::nullopt, nullptr);
    } else {
        LOG("treat val as text...");
        evaluateOutputs(entity, 0, std::nullopt, itemText(item), nullptr);
    }
}

void ListEach::finish(const EntityPtr& entity) {
    // Lets finish be called for an object without an iteration, as on despawn, without lowering
    // the count.
    if (!iterStates.erase(entity)) return;
    if (activeIterators <= 1) {
        activeIterators = 0;
        _active = false;
    } else {
        --activeIterators;
    }
}

void ListEach::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    LOG("eval ListEach");
    if (index == 0 && list && (delay <= 0 || list->size() <= 1)) {
        LOG("... no delay ...");
        // Keeps the list alive for the whole loop, even if its sender lets go of it. Each item is
        // copied as well, since a list that grows during the send may move its storage.
        const List held = list;
        // The length is read again before each item: the graph behind may change the list.
        for (size_t i = 0; i < held->size(); ++i) {
            const ListItem item = (*held)[i];
            sendItem(entity, item);
        }
        evaluateOutputs(entity, 1, 1, std::nullopt, nullptr);
        return;
    }
    if (index == 0) {
        if (!list) {
            endProfile();
            return;
        }
        List iterated;
        if (Iteration* running = iterStates.find(entity)) {
            // A new list restarts the running iteration on its own list.
            running->iteration = 0;
            iterated = running->list;
        } else {
            const int64_t now = display::Clock::getTimer();
            // The delay counts tenths of a second: 5 is stored as 500 ms. It is read here once, so
            // a later change does not touch an iteration under way.
            iterStates.set(entity, Iteration{0, now > 0 ? static_cast<double>(now) : 0.0, delay * 100, list});
            noteRuntimeObject(entity);
            ++activeIterators;
            _active = true;
            iterated = list;
        }
        if (iterated->empty()) {
            // Emptied under the running iteration: it ends.
            finish(entity);
            evaluateOutputs(entity, 1, 1, std::nullopt, nullptr);
            return;
        }
        const ListItem first = (*iterated)[0];
        sendItem(entity, first);
        return;
    }
    if (index == -1) {
        Iteration* it = iterStates.find(entity);
        const double tick = value.value_or(0);
        if (!it || tick - it->prevStampMS < it->delayMS) {
            endProfile();
            return;
        }
        ++it->iteration;
        // Counted from this tick, not from the due time, so a late frame sends one item and does
        // not catch up.
        it->prevStampMS = tick;
        const List iterated = it->list;
        const size_t at = static_cast<size_t>(it->iteration);
        // With three items, item 0 went out at the start and the ticks send 1 and 2; at 2, 2 + 1
        // >= 3 ends the iteration. If the list has shrunk below this position, only "done" is
        // sent.
        const bool last = !iterated || at + 1 >= iterated->size();
        // Ended before sending, so a list sent back by the nodes behind starts a new iteration
        // instead of being cut off here.
        if (last) finish(entity);
        LOG("eval List each. dataType:", outputs.empty() ? 0 : outputs[0]->dataType);
        if (iterated && at < iterated->size()) {
            const ListItem item = (*iterated)[at];
            sendItem(entity, item);
        }
        if (last) evaluateOutputs(entity, 1, 1, std::nullopt, nullptr);
        else endProfile();
        return;
    }
    endProfile();
}

void ListEach::reset(bool) {
    iterStates.dropResettable();
    // Iterations of objects kept across resets go on.
    activeIterators = static_cast<int32_t>(iterStates.size());
    _active = activeIterators > 0;
}

void ListEach::resetEntity(const EntityPtr& entity) { finish(entity); }

void ListEach::onDespawn(const EntityPtr& entity) { finish(entity); }

void ListEach::onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) {
    LOG("**** ON LINK CHANGED ****:", toString());
    ListInputNode::onLinkChanged(link, change);
}

void ListEach::logRetype(int32_t type) {
    LOG("----------------------------------");
    LOG("Update our datatype from input:", type);
    LOG("----------------------------------");
}

// Fits the output to the list's kind. Linking a text list removes the output's links, whatever
// they lead to; a type other than the two lists leaves the port as it was.
void ListEach::typed(int32_t type, bool linking) {
    if (outputs.empty()) return;
    if (type == Port::NUMBER_LIST) {
        outputs[0]->dataType = Port::NUMBER;
    } else if (type == Port::TEXT_LIST) {
        outputs[0]->dataType = Port::TEXT;
        if (linking) deleteLinks(*outputs[0], [](const std::shared_ptr<Port>&) { return true; });
    }
}

// Back to NUMBER: links to TEXT ports no longer match and are removed, the others stay.
void ListEach::untyped() {
    if (outputs.empty()) return;
    outputs[0]->dataType = Port::NUMBER;
    deleteLinks(*outputs[0], [](const std::shared_ptr<Port>& far) { return far && far->dataType == Port::TEXT; });
}

}  // namespace logic::data
