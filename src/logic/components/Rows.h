#pragma once
// Settings-table rows of the component kinds beyond the trigger kinds' plain
// int, flag and optional-text rows: plain texts and real numbers. A missing or
// mistyped member reads as "" or 0.

#include <string>

#include "logic/triggers/SettingRows.h"

namespace logic::components {

using triggers::flagRow;
using triggers::intRow;
using triggers::textRow;

template <class N, std::string N::*M>
Node::Json getString(const Node& n) {
    return static_cast<const N&>(n).*M;
}
template <class N, std::string N::*M>
void setString(Node& n, const Node::Json& v) {
    static_cast<N&>(n).*M = util::loose::toText(v).value_or("");
}
template <class N, std::string N::*M>
constexpr Node::Setting stringRow(const char* name) {
    return {name, &getString<N, M>, &setString<N, M>};
}

template <class N, double N::*M>
Node::Json getReal(const Node& n) {
    return static_cast<const N&>(n).*M;
}
template <class N, double N::*M>
void setReal(Node& n, const Node::Json& v) {
    static_cast<N&>(n).*M = util::loose::toNumber(v);
}
template <class N, double N::*M>
constexpr Node::Setting realRow(const char* name) {
    return {name, &getReal<N, M>, &setReal<N, M>};
}

}  // namespace logic::components
