#pragma once
// Helpers shared by the expression tests: token and value renderings that keep
// the case tables short.

#include <string>

#include "expr/Exception.h"
#include "expr/Interp.h"
#include "expr/Parser.h"
#include "util/Numbers.h"

namespace exprtest {

// Every token of a text, space separated: i7 f1.5 s'x' id:a op:+= and the
// token text of the punctuation.
inline std::string lex(const std::string& text, expr::Parser& p) {
    p.initParser();
    p.setInput(text);
    std::string out;
    for (int guard = 0; guard < 1000; ++guard) {
        expr::Token t = p.token();
        if (t.kind == expr::Token::Kind::TEof) break;
        if (!out.empty()) out += " ";
        switch (t.kind) {
            case expr::Token::Kind::TConst:
                if (t.c.kind == expr::Const::Kind::CInt) out += "i" + std::to_string(t.c.i);
                if (t.c.kind == expr::Const::Kind::CFloat) out += "f" + util::numberToText(t.c.f);
                if (t.c.kind == expr::Const::Kind::CString) out += "s'" + t.c.s + "'";
                break;
            case expr::Token::Kind::TId: out += "id:" + t.text; break;
            case expr::Token::Kind::TOp: out += "op:" + t.text; break;
            default: out += expr::Parser::tokenString(t);
        }
    }
    return out;
}

inline std::string lex(const std::string& text) {
    expr::Parser p;
    return lex(text, p);
}

// What a thrown exception looks like in the tables: !Error(arg) for an error
// value, !'text' for a thrown text, !limit:'text' for a limit.
inline std::string thrown(const expr::Exception& e) {
    if (e.isLimit()) return "!limit:'" + e.text() + "'";
    if (e.value().errorValue()) return "!" + e.text();
    if (e.value().isString()) return "!'" + e.text() + "'";
    return "!value:" + e.text();
}

// A value with its kind visible: 3 (Int), 3f (Float), "a" (String), true, null.
inline std::string describe(const expr::Value& v) {
    switch (v.kind()) {
        case expr::Value::Kind::Int: return std::to_string(v.intValue());
        case expr::Value::Kind::Float: return util::numberToText(v.floatValue()) + "f";
        case expr::Value::Kind::String: return "\"" + v.stringValue() + "\"";
        default: return v.toString();
    }
}

inline std::string parse(const std::string& text, expr::Parser& p, bool types = true) {
    try {
        return expr::dump(p.parseString(text), types);
    } catch (const expr::Exception& e) {
        return thrown(e);
    }
}

inline std::string parse(const std::string& text) {
    expr::Parser p;
    return parse(text, p);
}

inline std::string run(expr::Interp& in, const std::string& text) {
    try {
        expr::Parser p;
        return describe(in.execute(p.parseString(text)));
    } catch (const expr::Exception& e) {
        return thrown(e);
    }
}

inline std::string run(const std::string& text) {
    expr::Interp in;
    return run(in, text);
}

}  // namespace exprtest
