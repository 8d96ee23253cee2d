/*
 * Keeps a list for each object in states and lets the inputs replace, change or read it. The list
 * comes into being with a "set" or, at another input, as a copy of _startVal; it goes on
 * resetEntity, onDespawn or a reset that drops it. Lists are shared pointers, so pushing one item
 * or popping also shows to whoever received the list through "all". build must run first, because
 * texts decides how items are read, compared and sent.
 */
#include "logic/data/ListBlock.h"

#include <cmath>
#include <limits>

#include "expr/Value.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

Node::Json getListBlockStart(const Node& n) {
    Node::Json out = Node::Json::array();
    if (const auto& l = static_cast<const ListBlock&>(n).get_startVal())
        for (const auto& item : *l) {
            if (const double* d = std::get_if<double>(&item))
                out.push_back(*d);
            else
                out.push_back(std::get<std::string>(item));
        }
    return out;
}
// A record without a start list starts from an empty one.
void setListBlockStart(Node& n, const Node::Json& v) {
    auto& node = static_cast<ListBlock&>(n);
    node.set_startVal(node.listFromJson(v));
}

const Node::Setting listBlockSettings[] = {{"startVal", &getListBlockStart, &setListBlockStart}, triggers::tagRow()};

// An item read as a number: a text gives the number it begins with, NaN when none.
double listBlockNumberOf(const ListItem& item) {
    if (const double* d = std::get_if<double>(&item)) return *d;
    bool found = false;
    double x = expr::leadingFloat(std::get<std::string>(item), &found);
    return found ? x : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

// Needs a node already held by a shared_ptr, because of shared_from_this. texts is set first, as
// the port types depend on it and so does reading the start list, which converts items by kind.
void ListBlock::build(const char* path, const char* display, bool textItems, const Json* record) {
    texts = textItems;
    _startVal = newList();
    name = display;
    behaviorType = path;
    iconName = "category.png";
    passIndices = {false, false, true, true, true, true, true};
    inputNames = {"set", "push", "all", "one", "pop", "join", "find"};
    outputNames = {"all", "one", "pop", "join", "find"};
    const int32_t list = texts ? Port::TEXT_LIST : Port::NUMBER_LIST;
    const int32_t one = texts ? Port::TEXT : Port::NUMBER;
    const std::vector<int32_t> ins = {list, one, one, one, one, Port::TEXT, one};
    const std::vector<int32_t> outs = {list, one, one, Port::TEXT, Port::NUMBER};
    setup(record, 7, 5, &ins, &outs);
    resetOnToggleMode[shared_from_this()] = true;
    serializable(record, listBlockSettings);
}

// Fits an item of either kind to this node: the text "7px" becomes 7 in a number list.
ListItem ListBlock::item(const ListItem& from) const {
    if (texts) return itemText(from);
    return listBlockNumberOf(from);
}

// Each element yields exactly one item, so positions are kept: what has no number form becomes NaN
// in a number list, and what has no text form becomes "null" in a text list. Anything but an array
// gives an empty list.
List ListBlock::listFromJson(const Json& value) const {
    List out = newList();
    if (!value.is_array()) return out;
    out->reserve(value.size());
    for (const auto& v : value) {
        if (texts)
            out->emplace_back(util::loose::toText(v).value_or("null"));
        else if (v.is_string())
            out->emplace_back(listBlockNumberOf(v.get<std::string>()));
        else
            out->emplace_back(v.is_number() || v.is_boolean() ? util::loose::toNumber(v)
                                                              : std::numeric_limits<double>::quiet_NaN());
    }
    return out;
}

const List& ListBlock::set_startVal(const List& list) {
    // Null is replaced, because evaluate copies from _startVal without a test.
    _startVal = list ? list : newList();
    setStatus();
    return _startVal;
}

std::string ListBlock::statusOf(const List& list) {
    if (!list || list->empty()) return "[empty]";
    return joinList(list, ",");
}

void ListBlock::setStatus() { set_status(statusOf(_startVal)); }

Node::Json ListBlock::data(Json record, bool withState) const {
    // The record holds its own array either way: JSON never shares the list.
    return Node::data(std::move(record), withState);
}

void ListBlock::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (texts)
        LOG("eval TextList - i:", index, " num:", value.toText(), " str:", text ? *text : std::string("null"));
    List own;
    if (index > SET) {
        if (List* found = states.find(entity)) {
            own = *found;
        } else {
            // A copy, or a push for one object would change the start list that later objects
            // begin with.
            own = std::make_shared<std::vector<ListItem>>(*_startVal);
            states.set(entity, own);
            noteRuntimeObject(entity);
        }
    }
    switch (index) {
        case SET: {
            if (!list)
                own = newList();
            else if (texts)
                own = list;  // the sender's list itself
            else
                own = std::make_shared<std::vector<ListItem>>(*list);
            // In a text list a later pop or push of one item changes the sender's list too; the
            // number kind works on its copy.
            states.set(entity, own);
            endProfile();
            break;
        }
        case PUSH: {
            // The first form present is used: text (text lists only), then value, then list. A
            // number list passes over text, so text alone adds nothing there.
            if (texts && text) {
                own->emplace_back(*text);
            } else if (value) {
                own->push_back(texts ? ListItem(value.toText()) : ListItem(*value));
            } else if (list) {
                // A new list: holders of the old one keep it as it was.
                auto joined = std::make_shared<std::vector<ListItem>>(*own);
                // Reads one list and writes another, so a list pushed onto itself ends after one
                // round: 1,2 becomes 1,2,1,2.
                for (const auto& i : *list) joined->push_back(item(i));
                own = joined;
                states.set(entity, own);
            }
            endProfile();
            break;
        }
        case ALL: evaluateOutputs(entity, 0, std::nullopt, std::nullopt, own); break;
        case ONE: {
            std::optional<ListItem> found;
            if (value) {
                double n = *value;
                const double len = static_cast<double>(own->size());
                // Positions outside the list move to its ends: of three items, 0 gives the first
                // and 9 the third. An empty list fails the test on at below, and then a text list
                // sends no text and a number list sends 0.
                if (n < 1)
                    n = 1;
                else if (n > len)
                    n = len;
                const int32_t at = util::toInt32Checked(n);
                if (at >= 1 && static_cast<size_t>(at) <= own->size()) found = (*own)[at - 1];
            }
            if (texts)
                evaluateOutputs(entity, 1, std::nullopt, found ? Text(itemText(*found)) : std::nullopt, nullptr);
            else
                evaluateOutputs(entity, 1, found ? Value(listBlockNumberOf(*found)) : Value(0), std::nullopt, nullptr);
            break;
        }
        case POP: {
            if (own->empty()) {
                endProfile();
                break;
            }
            // Taken off before sending, so a node behind that signals back meets the shortened
            // list.
            ListItem last = std::move(own->back());
            own->pop_back();
            if (texts)
                evaluateOutputs(entity, 2, std::nullopt, itemText(last), nullptr);
            else
                evaluateOutputs(entity, 2, listBlockNumberOf(last), std::nullopt, nullptr);
            break;
        }
        case JOIN: {
            if (!text && !value) {
                LOG("did not join!");
                endProfile();
                break;
            }
            const std::string sep = text ? *text : value.toText();
            if (!texts) LOG("join with string:", sep);
            evaluateOutputs(entity, 3, std::nullopt, joinList(own, sep), nullptr);
            break;
        }
        case FIND: {
            // Positions count from 1, and 0 means not found: "b" in a,b gives 2. In a number list
            // a missing value searches for 0, and a NaN item matches nothing.
            int32_t at = 0;
            if (texts) {
                // Texts only: a signal without text matches no item.
                for (size_t i = 0; text && i < own->size(); ++i)
                    if (itemText((*own)[i]) == *text) {
                        at = static_cast<int32_t>(i) + 1;
                        break;
                    }
            } else {
                const double x = value.value_or(0);
                for (size_t i = 0; i < own->size(); ++i)
                    if (listBlockNumberOf((*own)[i]) == x) {
                        at = static_cast<int32_t>(i) + 1;
                        break;
                    }
            }
            evaluateOutputs(entity, 4, at, std::nullopt, nullptr);
            break;
        }
        default:
            LOG("unknown input in list block");
            endProfile();
            break;
    }
    if (liveFor(entity)) {
        // Looked up again, as the nodes behind may have replaced or removed the list during the
        // send.
        const List* now = states.find(entity);
        set_status(statusOf(now ? *now : nullptr));
    }
}

void ListBlock::reset(bool editing) {
    // An object whose list is dropped starts over from the start list at its next use.
    states.dropResettable();
    if (BuilderState::live) setStatus();
    Node::reset(editing);
}

void ListBlock::resetEntity(const EntityPtr& entity) { states.erase(entity); }

void ListBlock::onDespawn(const EntityPtr& entity) { states.erase(entity); }

}  // namespace logic::data
