#pragma once
// What the expression language throws: the thrown value (an Error, a text, or
// whatever a program threw). Limit errors (step budget, nesting, sizes) are
// flagged so that a program's own try statement cannot swallow them.

#include <exception>
#include <string>

#include "expr/Error.h"
#include "expr/Value.h"

namespace expr {

class Exception : public std::exception {
public:
    explicit Exception(Value v, bool limit = false);
    static Exception error(const Error& e) { return Exception(Value::error(e)); }
    static Exception text(std::string s) { return Exception(Value::string(std::move(s))); }
    static Exception limit(std::string s) { return Exception(Value::string(std::move(s)), true); }

    const Value& value() const { return _value; }
    bool isLimit() const { return _limit; }
    // The text form: a text unchanged, an error as "Name(argument)". Made on
    // first use: a program that throws and catches in a loop never pays for it.
    const std::string& text() const;
    const char* what() const noexcept override { return text().c_str(); }

private:
    Value _value;
    bool _limit;
    mutable bool _hasText = false;
    mutable std::string _text;
};

}  // namespace expr
