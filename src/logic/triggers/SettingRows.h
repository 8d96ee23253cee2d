#pragma once
// Rows of a kind's settings table for plain int, bool, text and number fields:
// a missing or mistyped member reads as 0, false or no text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "logic/Node.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::triggers {

template <class N, int32_t N::*M>
Node::Json getInt(const Node& n) {
    return static_cast<const N&>(n).*M;
}
template <class N, int32_t N::*M>
void setInt(Node& n, const Node::Json& v) {
    static_cast<N&>(n).*M = util::loose::toInt(v);
}
template <class N, bool N::*M>
Node::Json getFlag(const Node& n) {
    return static_cast<const N&>(n).*M;
}
template <class N, bool N::*M>
void setFlag(Node& n, const Node::Json& v) {
    static_cast<N&>(n).*M = v.is_boolean() ? v.get<bool>() : util::loose::toInt(v) != 0;
}
template <class N, std::optional<std::string> N::*M>
Node::Json getText(const Node& n) {
    const auto& t = static_cast<const N&>(n).*M;
    return t ? Node::Json(*t) : Node::Json();
}
template <class N, std::optional<std::string> N::*M>
void setText(Node& n, const Node::Json& v) {
    static_cast<N&>(n).*M = util::loose::toText(v);
}

template <class N, int32_t N::*M>
constexpr Node::Setting intRow(const char* name) {
    return {name, &getInt<N, M>, &setInt<N, M>};
}
template <class N, bool N::*M>
constexpr Node::Setting flagRow(const char* name) {
    return {name, &getFlag<N, M>, &setFlag<N, M>};
}
template <class N, std::optional<std::string> N::*M>
constexpr Node::Setting textRow(const char* name) {
    return {name, &getText<N, M>, &setText<N, M>};
}

// The node's own tag, which every kind may carry: no text reads as null.
inline Node::Json getTag(const Node& n) {
    const auto& t = n.get_tag();
    return t ? Node::Json(*t) : Node::Json();
}
inline void setTag(Node& n, const Node::Json& v) { n.set_tag(util::loose::toText(v)); }
constexpr Node::Setting tagRow() { return {"tag", &getTag, &setTag}; }

// Applies a record's members to the settings in the given order, as
// Node::serializable reads them (a missing member reads as null), without
// registering them for writing.
inline void applyRecord(Node& node, const Node::Json* record, std::span<const Node::Setting> order) {
    if (!record || !record->is_object()) return;
    for (const auto& s : order) {
        auto it = record->find(s.name);
        try {
            s.set(node, it != record->end() ? *it : Node::Json());
        } catch (const std::exception& e) {
            LOG(node.toString(), " unable to deserialize property:", s.name, " from data object:", record->dump());
            LOG("... error info:", e.what());
        }
    }
}

}  // namespace logic::triggers
