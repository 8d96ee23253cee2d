/*
 * Reorders a list in a single pass from input to output and keeps nothing per object between
 * signals. Sorting first turns the items into keys, then merges positions by those keys, and only
 * at the end moves the items. Reverse and shuffle work directly on the items. What leaves the
 * output is the received list itself or, with copy set, a fresh one, and a signal is sent on even
 * when the list is null.
 */
#include "logic/data/ListOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "expr/Value.h"
#include "logic/logic/RandomSource.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

Node::Json getListOrderMode(const Node& n) { return static_cast<const ListOrder&>(n).get_mode(); }
void setListOrderMode(Node& n, const Node::Json& v) { static_cast<ListOrder&>(n).set_mode(util::loose::toInt(v)); }
Node::Json getListOrderCopy(const Node& n) { return static_cast<const ListOrder&>(n).copy; }
void setListOrderCopy(Node& n, const Node::Json& v) { static_cast<ListOrder&>(n).copy = util::loose::toInt(v) != 0; }
Node::Json getNumSort(const Node& n) { return static_cast<const ListOrder&>(n).numSort; }
void setNumSort(Node& n, const Node::Json& v) { static_cast<ListOrder&>(n).numSort = util::loose::toInt(v) != 0; }
const Node::Setting listOrderSettings[] = {
    {"mode", &getListOrderMode, &setListOrderMode}, {"copy", &getListOrderCopy, &setListOrderCopy}, {"numSort", &getNumSort, &setNumSort}};

// An item as a whole number: a number truncated, a text the integer it begins with.
int64_t wholeOf(const ListItem& item) {
    if (const double* d = std::get_if<double>(&item)) return util::toInt32Checked(*d);
    return expr::leadingInt(std::get<std::string>(item));
}

// An item as a number: a text the number it begins with, NaN when none.
double listOrderNumberOf(const ListItem& item) {
    if (const double* d = std::get_if<double>(&item)) return *d;
    bool found = false;
    const double x = expr::leadingFloat(std::get<std::string>(item), &found);
    return found ? x : std::numeric_limits<double>::quiet_NaN();
}

// A stable merge sort that only asks whether one item goes after another, so
// keys that compare as neither smaller nor larger (NaN) keep their order and
// never break it. Each item's key is worked out once.
template <class Key, class After>
void stableSort(std::vector<ListItem>& items, const std::vector<Key>& keys, After after) {
    // Positions are sorted, not items, so the keys stay where they are and can be looked up by
    // original position. Runs of 1, 2, 4 and so on are merged in pairs: keys 3, 1, 2 give the
    // order 1, 0, 2 after the first pass and 1, 2, 0 after the second.
    const size_t n = items.size();
    std::vector<size_t> order(n), spare(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // Both bounds are clipped to n, so a run left without a partner has an empty right
            // side and is just carried over.
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) spare[out++] = after(keys[order[a]], keys[order[b]]) ? order[b++] : order[a++];
            while (a < mid) spare[out++] = order[a++];
            while (b < hi) spare[out++] = order[b++];
        }
        // Each pass reads order and writes spare, so the swap makes the merged result the input of
        // the next pass.
        order.swap(spare);
    }
    std::vector<ListItem> sorted;
    sorted.reserve(n);
    // The order holds each position exactly once, so no item is moved from twice.
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}

}  // namespace

std::shared_ptr<ListOrder> ListOrder::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ListOrder>(cls);
    n->plainName = "List Order";
    n->name = n->plainName;
    n->behaviorType = PATH;
    n->passIndices = {true};
    n->inputNames = {"in"};
    n->outputNames = {"out"};
    n->iconName = "category.png";
    const std::vector<int32_t> ins = {Port::ANY_LIST}, outs = {Port::ANY_LIST};
    n->setup(record, 1, 1, &ins, &outs);
    n->serializable(record, listOrderSettings);
    // Neither the copy nor the numSort setter refreshes the status, so it is built here after the
    // settings are read.
    n->setStatus();
    return n;
}

int32_t ListOrder::set_mode(int32_t mode) {
    _mode = mode;
    setStatus();
    return mode;
}

void ListOrder::setStatus() {
    const char* names[] = {"Sort", "Reverse", "Shuffle"};
    // Modes count from 1 and the names from 0, hence the range check before the lookup. Mode 2
    // with copy set reads "Copy & Reverse".
    if (_mode < SORT || _mode > SHUFFLE)
        set_status(std::string("Unknown"));
    else
        set_status(std::string(copy ? "Copy & " : "") + names[_mode - 1]);
}

void ListOrder::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // This shares the received list. Unless the next line replaces it with a copy, the changes
    // below are seen by every holder of that list.
    List l = list;
    if (l && copy) l = std::make_shared<std::vector<ListItem>>(*l);
    if (l) {
        auto& items = *l;
        switch (_mode) {
            case SORT:
                // The numSort flag has no effect on a number list, which takes the other branch.
                if (numSort && !inputs.empty() && inputs[0]->dataType == Port::TEXT_LIST) {
                    LOG("Force numeric sorting");
                    std::vector<double> keys;
                    keys.reserve(items.size());
                    for (const auto& i : items) keys.push_back(listOrderNumberOf(i));
                    stableSort(items, keys, [](double a, double b) {
                        LOG("Compare ", util::numberToText(a), "/", util::numberToText(b));
                        return a > b;
                    });
                } else {
                    LOG("Default sort");
                    // Fractions do not count here: 2.7 and 2.2 both get the key 2 and stay in the
                    // order they came in.
                    std::vector<int64_t> keys;
                    keys.reserve(items.size());
                    for (const auto& i : items) keys.push_back(wholeOf(i));
                    stableSort(items, keys, [](int64_t a, int64_t b) { return a > b; });
                }
                break;
            case REVERSE: std::reverse(items.begin(), items.end()); break;
            case SHUFFLE:
                if (items.size() == 2) {
                    // Two items are swapped in about half the cases, as the loop below would swap
                    // them every time. Lists of 0 or 1 items are left alone.
                    if (logic::RandomSource::next() >= 0.5) std::swap(items[0], items[1]);
                } else if (items.size() >= 3) {
                    // Every item moves: the result is one cycle through all of them.
                    for (size_t e = items.size() - 1; e >= 1; --e) {
                        // The partner is picked below e, never e itself, which is what makes every
                        // item move. With e at 3, a draw of 0.5 gives 1.5 and so position 1.
                        size_t g = static_cast<size_t>(std::floor(logic::RandomSource::next() * static_cast<double>(e)));
                        // Guards against a product that reaches e, which would leave the item in
                        // place.
                        if (g >= e) g = e - 1;
                        std::swap(items[g], items[e]);
                    }
                }
                break;
            default: LOG("Error! Invalid ORDER mode found:", _mode); break;
        }
    }
    // An unknown mode also ends up here, with the list in its old order.
    evaluateOutputs(entity, index, value, text, l);
}

void ListOrder::typed(int32_t type, bool linking) {
    if (outputs.empty()) return;
    outputs[0]->dataType = type;
    // Links the new type still fits are kept. When the node was only drawn, none are touched.
    if (linking)
        deleteLinks(*outputs[0], [type](const std::shared_ptr<Port>& far) { return !far || far->dataType != type; });
}

void ListOrder::untyped() {
    if (!outputs.empty()) outputs[0]->dataType = Port::ANY_LIST;
}

}  // namespace logic::data
