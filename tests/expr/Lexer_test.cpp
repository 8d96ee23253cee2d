/*
 * Runs short texts through the lexer and compares the rendered tokens, or the rendered error, with
 * an expected string. Both outcomes become plain text, so the success, failure and directive
 * tables share one case type and one kind of loop. Line counting is checked through a full parse
 * instead, by reading the parser's line once it has finished or thrown.
 */
#include <gtest/gtest.h>

#include "Support.h"

using exprtest::lex;

namespace {

// Builds a new parser per call, so nothing a failed text leaves behind reaches the next row. Only
// expr::Exception becomes text; another exception type would fail the test.
std::string lexOrThrow(const std::string& text, bool json = false) {
    expr::Parser p;
    p.allowJSON = json;
    try {
        return lex(text, p);
    } catch (const expr::Exception& e) {
        return exprtest::thrown(e);
    }
}

// Holds C strings, so a text with an embedded 0 byte would be cut short here and has to be tested
// outside the tables.
struct LexerCase {
    const char* text;
    const char* tokens;
};

// Decimal integers above 2147483647 turn into floats, while hex wraps to 32 bits, so 0xFFFFFFFF is
// -1. An exponent is read as a token of its own, which is why a comment may stand between the e
// and its digits.
TEST(Lexer, TokenTable) {
    const LexerCase cases[] = {
        {"1.5", "f1.5"},
        {"1.", "f1"},
        {".5", "f0.5"},
        {"007", "i7"},
        {"2147483647", "i2147483647"},
        {"2147483648", "f2147483648"},
        {"1...3", "i1 op:... i3"},
        {"0x1F", "i31"},
        {"0xFFFFFFFF", "i-1"},
        {"0x ", "i0"},
        {"0x1g", "i1 id:g"},
        {"1.5e2", "f150"},
        {"2e2", "f200"},
        {"1e-2", "f0.01"},
        {"1E2", "f100"},
        {"1e /* c */ 2", "f100"},
        {"a+=1", "id:a op:+= i1"},
        {"a=-1", "id:a op:= op:- i1"},
        {"a*-1", "id:a op:*- i1"},
        {"a!==b", "id:a op:!= op:= id:b"},
        {"a>>>=b", "id:a op:>>>= id:b"},
        {"x==y=>z", "id:x op:== id:y op:=> id:z"},
        {"'it\"s' \"it's\"", "s'it\"s' s'it's'"},
        {"'a\\n\\t\\\\'", "s'a\n\t\\'"},
        {"(){}[],;:?.", "( ) { } [ ] , ; : ? ."},
        {"@:keep @meta", "@:keep @meta"},
        {"/**/ a", "id:a"},
        {"a // rest\nb", "id:a id:b"},
        {"a // to the end", "id:a"},
        {"a /* x \n y */ b", "id:a id:b"},
        {"#foo", "#foo"},
        {"#end", "#end"},
    };
    for (auto& c : cases) EXPECT_EQ(lexOrThrow(c.text), c.tokens) << c.text;
    // A 0 byte ends the text outside a string and is an ordinary byte inside one.
    EXPECT_EQ(lexOrThrow(std::string("a\0b", 3)), "id:a");
    // The explicit length 5 counts both quotes and the 0 byte. Comparing std::string objects also
    // checks the b after the 0.
    expr::Parser p;
    p.initParser();
    p.setInput(std::string("\"a\0b\"", 5));
    EXPECT_EQ(p.token().c.s, std::string("a\0b", 3));
}

// The number is the offending byte in decimal, taken as unsigned: \xff gives 255, not -1. A bad
// exponent reports the e itself, so 1e+2 gives 101. A skipped branch is still split into tokens,
// so an open string inside it fails.
TEST(Lexer, ErrorTable) {
    const LexerCase cases[] = {
        {"1..3", "!EInvalidChar(46)"},
        {"1.2.3", "!EInvalidChar(46)"},
        {"..a", "!EInvalidChar(97)"},
        {"1x2", "!EInvalidChar(120)"},
        {"1e+2", "!EInvalidChar(101)"},
        {"1e2.5", "!EInvalidChar(101)"},
        {"1E", "!EInvalidChar(69)"},
        {"$", "!EInvalidChar(36)"},
        {"\\", "!EInvalidChar(92)"},
        {"\x80", "!EInvalidChar(128)"},
        {"\xff", "!EInvalidChar(255)"},
        {"@ x", "!EInvalidChar(32)"},
        {"# x", "!EInvalidChar(32)"},
        {"'abc", "!EUnterminatedString"},
        {"'\\u0041'", "!EInvalidChar(117)"},
        {"'\\/'", "!EInvalidChar(47)"},
        {"'\\q'", "!EInvalidChar(113)"},
        {"/*+*/", "!EUnterminatedComment"},
        {"/* never closed", "!EUnterminatedComment"},
        {"#if x 1", "!EInvalidPreprocessor(Unclosed)"},
        {"#if (a == b) 1 #end", "!EInvalidPreprocessor(Can't eval EBinop)"},
        {"#if 3 1 #end", "!EUnexpected(3)"},
        {"#if x 'open #end", "!EUnterminatedString"},
    };
    for (auto& c : cases) EXPECT_EQ(lexOrThrow(c.text), c.tokens) << c.text;
}

// Escapes come out as UTF-8: 0041 takes one byte, 00e9 two and 20ac three.
TEST(Lexer, JsonEscapes) {
    EXPECT_EQ(lexOrThrow("'\\u0041\\/'", true), "s'A/'");
    EXPECT_EQ(lexOrThrow("'\\u00e9'", true), "s'\xc3\xa9'");
    EXPECT_EQ(lexOrThrow("'\\u20ac'", true), "s'\xe2\x82\xac'");
    EXPECT_EQ(lexOrThrow("'\\u00g1'", true), "!EInvalidChar(103)");
    EXPECT_EQ(lexOrThrow("'\\u00", true), "!EUnterminatedString");
}

// A name with no value is false. In the nested row x is false, so the inner #if is skipped
// together with its own #end, and the #else that follows belongs to the outer one, giving i3.
TEST(Lexer, Directives) {
    const LexerCase cases[] = {
        {"#if x 1 #else 2 #end", "i2"},
        {"#if (a || !b) 1 #end", "i1"},
        {"#if !x 1 #end 3", "i1 i3"},
        {"#if x 1 #elseif (!x) 2 #else 3 #end", "i2"},
        {"#if !x 1 #elseif (a == b) 2 #end", "i1"},  // a taken branch skips the elseif unread
        {"#if x #if y 1 #end 2 #else 3 #end", "i3"},
        {"#if !x 1", "i1"},  // a taken branch may run to the end
    };
    for (auto& c : cases) EXPECT_EQ(lexOrThrow(c.text), c.tokens) << c.text;

    // Truth depends on the value and not on the name being present: off is in the map but holds an
    // empty Value, so #else is taken.
    expr::Parser p;
    p.preprocesorValues["debug"] = expr::Value::integer(1);
    p.preprocesorValues["off"] = expr::Value();
    EXPECT_EQ(lex("#if debug 1 #else 2 #end", p), "i1");
    EXPECT_EQ(lex("#if off 1 #else 2 #end", p), "i2");
}

TEST(Lexer, LineCounting) {
    struct L {
        const char* text;
        int line;
    };
    const L cases[] = {
        {"a;\nb;\nc", 3},
        {"a\nb\nc", 2},  // the error at b is raised on line 2
        {"a // c\r\nb", 2},
        {"\n\n'x\ny\nz", 3},  // unterminated string that began on line 3
        {"\n/* a\nb\nc", 2},  // unterminated comment that began on line 2
        {"\n$", 2},
    };
    // The parser lives outside the try so that its line can still be read after a throw.
    for (auto& c : cases) {
        expr::Parser p;
        try {
            p.parseString(c.text);
        } catch (const expr::Exception&) {
        }
        EXPECT_EQ(p.line, c.line) << c.text;
    }
}

TEST(Lexer, ErrorTextForms) {
    EXPECT_EQ(expr::Error::UnterminatedString().toString(), "EUnterminatedString");
    EXPECT_EQ(expr::Error::InvalidChar(36).toString(), "EInvalidChar(36)");
    EXPECT_EQ(expr::Error::Unexpected("<eof>").toString(), "EUnexpected(<eof>)");
    EXPECT_EQ(expr::Error::InvalidPreprocessor("Unclosed").toString(), "EInvalidPreprocessor(Unclosed)");
}

}  // namespace
