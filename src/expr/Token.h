/*
 * Carries one lexed unit as a kind plus the payload that kind uses; the static factories build it,
 * and the parser can match it by kind, by text or by whole-token equality.
 */
#pragma once
// One token of the expression language's lexer.

#include <cstdint>
#include <string>

#include "expr/Const.h"

namespace expr {

struct Token {
    enum class Kind : uint8_t {
        TEof = 0, TConst, TId, TOp, TPOpen, TPClose, TBrOpen, TBrClose, TDot, TComma, TSemicolon,
        TBkOpen, TBkClose, TQuestion, TDoubleDot, TMeta, TPrepro
    };

    Kind kind = Kind::TEof;
    Const c;           // TConst
    std::string text;  // TId, TOp, TMeta, TPrepro

    // Leaves c and text at their defaults, which is enough for punctuation and end of input.
    static Token of(Kind k) {
        Token t;
        t.kind = k;
        return t;
    }
    static Token constant(Const c) {
        Token t;
        t.kind = Kind::TConst;
        t.c = std::move(c);
        return t;
    }
    static Token withText(Kind k, std::string s) {
        Token t;
        t.kind = k;
        t.text = std::move(s);
        return t;
    }
    static Token id(std::string s) { return withText(Kind::TId, std::move(s)); }
    static Token op(std::string s) { return withText(Kind::TOp, std::move(s)); }

    int index() const { return static_cast<int>(kind); }
    bool is(Kind k) const { return kind == k; }
    bool isId(const char* s) const { return kind == Kind::TId && text == s; }
    bool isOp(const char* s) const { return kind == Kind::TOp && text == s; }

    // Kinds are compared first, so the identifier "in" differs from the operator "in". Constants
    // then go by c alone; tokens from of() have empty text on both sides and match.
    bool operator==(const Token& o) const {
        if (kind != o.kind) return false;
        if (kind == Kind::TConst) return c == o.c;
        return text == o.text;
    }
};

}  // namespace expr
