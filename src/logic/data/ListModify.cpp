/*
 * Edits one stored list per placed object through three inputs that work together over several
 * signals. Inputs 0 and 1 only store the list and the position in the object's record and end
 * there; input 2 applies the mode to the stored list and is the one that sends. A list therefore
 * has to arrive before the first value, while a position that never arrived counts as the first
 * item. The type given to input 0 by its link decides how an incoming value becomes an item.
 */
#include "logic/data/ListModify.h"

#include <algorithm>

#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

Node::Json getListModifyMode(const Node& n) { return static_cast<const ListModify&>(n).get_mode(); }
void setListModifyMode(Node& n, const Node::Json& v) { static_cast<ListModify&>(n).set_mode(util::loose::toInt(v)); }
Node::Json getListModifyCopy(const Node& n) { return static_cast<const ListModify&>(n).copy; }
void setListModifyCopy(Node& n, const Node::Json& v) { static_cast<ListModify&>(n).copy = util::loose::toInt(v) != 0; }
const Node::Setting listModifySettings[] = {{"mode", &getListModifyMode, &setListModifyMode}, {"copy", &getListModifyCopy, &setListModifyCopy}};

std::string listText(const List& list) { return list ? "[" + joinList(list, ",") + "]" : std::string("null"); }

}  // namespace

std::shared_ptr<ListModify> ListModify::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ListModify>(cls);
    n->plainName = "List Modify";
    n->name = n->plainName;
    n->behaviorType = PATH;
    n->passIndices = {true};
    n->inputNames = {"list", "index", "value"};
    n->outputNames = {"out"};
    n->iconName = "category.png";
    const std::vector<int32_t> ins = {Port::ANY_LIST, Port::NUMBER, Port::NUMBER}, outs = {Port::ANY_LIST};
    n->setup(record, 3, 1, &ins, &outs);
    resetOnToggleMode[n] = true;
    n->serializable(record, listModifySettings);
    // The copy setter does not touch the status, so the status is built again here once the
    // settings have been read.
    n->setStatus();
    return n;
}

int32_t ListModify::set_mode(int32_t mode) {
    // The mode is stored unchecked. One outside 1 to 3 shows as "Unknown", and evaluate then logs
    // it and sends the list on unchanged.
    _mode = mode;
    setStatus();
    return mode;
}

void ListModify::setStatus() {
    const char* names[] = {"Insert", "Remove", "Replace"};
    if (_mode < INSERT || _mode > REPLACE)
        set_status(std::string("Unknown"));
    else
        set_status(std::string(copy ? "Copy & " : "") + names[_mode - 1]);
}

void ListModify::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // The record is made on the first signal at whichever input, so the lookup below can be
    // dereferenced without a check.
    if (!states.has(entity)) {
        states.set(entity, Record{});
        noteRuntimeObject(entity);
    }
    Record& rec = *states.find(entity);
    if (index == 0) {
        LOG("Set list:", listText(list));
        // A null list is only logged: the list stored earlier stays and later values keep working
        // on it.
        if (list)
            rec.list = copy ? std::make_shared<std::vector<ListItem>>(*list) : list;
        else
            LOG("Error! null list input in ListModify");
        endProfile();
        return;
    }
    // A 3 at the input is stored as 2, while 1, 0, negative numbers and a missing value all become
    // 0.
    if (index == 1) {
        // Counted from 1 at the input, stored from 0; no upper bound.
        rec.index = util::toInt32Checked(std::max(value.value_or(0) - 1, 0.0));
        endProfile();
        return;
    }
    if (!rec.list) {
        LOG("Warning, cannot modify missing list :/");
        endProfile();
        return;
    }
    // This handle keeps the list alive through the send at the end, even if a node behind the
    // output causes the record to be erased or given another list.
    const List target = rec.list;
    const size_t at = static_cast<size_t>(std::max(rec.index, 0));
    const int32_t type = inputs.empty() ? 0 : inputs[0]->dataType;
    std::optional<ListItem> item;
    // With a number list and no value the item stays empty, so insert and replace change nothing,
    // yet the list is still sent. A text list gets an item from every signal, as the value's text
    // form stands in for a missing text.
    if (type == Port::NUMBER_LIST && value)
        item = ListItem(*value);
    else if (type == Port::TEXT_LIST)
        item = ListItem(text ? *text : value.toText());
    switch (_mode) {
        case INSERT:
            if (type != Port::NUMBER_LIST && type != Port::TEXT_LIST)
                LOG("Error! I have no idea what type of list for insert :(");
            else if (item)
                target->insert(target->begin() + static_cast<std::ptrdiff_t>(std::min(at, target->size())), *item);
            break;
        case REPLACE:
            if (type != Port::NUMBER_LIST && type != Port::TEXT_LIST) {
                LOG("Error! I have no idea what type of list for replace :(");
            } else if (item) {
                // The limit comes before the resize because the position itself has no upper bound
                // and would otherwise set how much memory is taken. The break leaves only the
                // switch, so the unchanged list is still sent.
                if (at >= static_cast<size_t>(MAX_ITEMS)) {
                    LOG("Error! list position too large for replace:", rec.index + 1);
                    break;
                }
                // Items between the old end and the position: 0 or the empty text.
                if (at >= target->size())
                    target->resize(at + 1, type == Port::NUMBER_LIST ? ListItem(0.0) : ListItem(std::string()));
                (*target)[at] = *item;
            }
            break;
        case REMOVE:
            // A position past the end removes nothing. The incoming value plays no part in this
            // mode.
            if (at < target->size()) target->erase(target->begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default: LOG("Error! Invalid MODIFY mode found:", _mode); break;
    }
    evaluateOutputs(entity, 0, std::nullopt, std::nullopt, target);
}

void ListModify::reset(bool editing) {
    states.dropResettable();
    Node::reset(editing);
}

void ListModify::resetEntity(const EntityPtr& entity) { states.erase(entity); }

void ListModify::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void ListModify::typed(int32_t type, bool linking) {
    if (outputs.empty() || inputs.size() < 3) return;
    outputs[0]->dataType = type;
    if (linking) {
        // The output has its new type by now, so links to ports of another type no longer fit and
        // go. The value input loses all its links, whatever they carry.
        deleteLinks(*outputs[0], [type](const std::shared_ptr<Port>& far) { return !far || far->dataType != type; });
        deleteLinks(*inputs[2], [](const std::shared_ptr<Port>&) { return true; });
    }
    if (type == Port::NUMBER_LIST) inputs[2]->dataType = Port::NUMBER;
    if (type == Port::TEXT_LIST) inputs[2]->dataType = Port::TEXT;
}

void ListModify::untyped() {
    if (!outputs.empty()) outputs[0]->dataType = Port::ANY_LIST;
    if (inputs.size() > 2) inputs[2]->dataType = Port::NUMBER;
}

}  // namespace logic::data
