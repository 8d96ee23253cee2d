#pragma once
// The failures of the expression language. Their text form ("EUnexpected(<eof>)")
// is what callers log and show.

#include <cstdint>
#include <string>

namespace expr {

struct Error {
    enum class Kind : uint8_t {
        EInvalidChar = 0, EUnexpected, EUnterminatedString, EUnterminatedComment, EInvalidPreprocessor,
        EUnknownVariable, EInvalidIterator, EInvalidOp, EInvalidAccess, ECustom
    };

    Kind kind = Kind::ECustom;
    int32_t code = 0;   // EInvalidChar
    std::string text;   // every other constructor with an argument

    static Error InvalidChar(int32_t c) { return {Kind::EInvalidChar, c, {}}; }
    static Error Unexpected(std::string s) { return {Kind::EUnexpected, 0, std::move(s)}; }
    static Error UnterminatedString() { return {Kind::EUnterminatedString, 0, {}}; }
    static Error UnterminatedComment() { return {Kind::EUnterminatedComment, 0, {}}; }
    static Error InvalidPreprocessor(std::string s) { return {Kind::EInvalidPreprocessor, 0, std::move(s)}; }
    static Error UnknownVariable(std::string s) { return {Kind::EUnknownVariable, 0, std::move(s)}; }
    static Error InvalidIterator(std::string s) { return {Kind::EInvalidIterator, 0, std::move(s)}; }
    static Error InvalidOp(std::string s) { return {Kind::EInvalidOp, 0, std::move(s)}; }
    static Error InvalidAccess(std::string s) { return {Kind::EInvalidAccess, 0, std::move(s)}; }
    static Error Custom(std::string s) { return {Kind::ECustom, 0, std::move(s)}; }

    int index() const { return static_cast<int>(kind); }
    const char* name() const;
    bool hasArgument() const { return kind != Kind::EUnterminatedString && kind != Kind::EUnterminatedComment; }
    // Constructor name, then the argument in parentheses when there is one.
    std::string toString() const;

    bool operator==(const Error& o) const { return kind == o.kind && code == o.code && text == o.text; }
};

}  // namespace expr
