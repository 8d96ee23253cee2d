/*
 * Turns script text into an expression tree (parseString) or a list of module declarations
 * (parseModule) with a hand-written lexer and recursive descent. token() is the single source of
 * tokens: it serves pushed-back tokens first and otherwise lexes more of _input, acting on
 * comments and #if directives as it goes. Parse methods look ahead by taking tokens and pushing
 * them back in reverse order. The right side of a binary operator is parsed whole and then
 * regrouped by makeBinop from the priority table. Both entry points call initParser and setInput
 * before reading, and errors leave as exceptions.
 */
#include "expr/Parser.h"

#include <cmath>

#include "expr/Exception.h"
#include "util/Numbers.h"

namespace expr {

namespace {
// The dot is absent, so "..." never comes from an operator run; the '.' case of lexOne and
// readNumber build it instead.
const char* OP_CHARS = "+*/-=!><&|^%~";
const char* IDENT_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
using TK = Token::Kind;
using K = Expr::Kind;

bool isDigit(int c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything that is not a hex digit, including the 0 that readChar returns at the end
// of input. That is what stops the hex loop in readNumber.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Counts the parser's recursion so that hostile text cannot exhaust the stack.
class Parser::Nest {
public:
    // Applies two limits, because recursive frames differ in size: the number of live Nest objects
    // and the stack bytes used since initParser recorded _stackBase.
    explicit Nest(Parser& p) : _p(p) {
        auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        // Assumes a stack that grows towards lower addresses. The first test keeps the unsigned
        // subtraction from wrapping to a huge value when this frame lies above the recorded base.
        bool deepStack = _p._stackBase > here && _p._stackBase - here > _p.maxStackBytes;
        if (++_p._depth > _p.maxNesting || deepStack) {
            // The destructor does not run for an object whose constructor throws, so the increment
            // has to be undone by hand.
            --_p._depth;
            throw Exception::limit("Expression nested too deeply");
        }
    }
    ~Nest() { --_p._depth; }
    // A copy would lower _depth a second time for a single increment.
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

private:
    Parser& _p;
};

// Builds the operator tables that makeBinop and the unary code consult. A group's position is its
// priority and a lower number binds tighter, so "%" (0) binds tighter than "*" (1), and assignment
// (9) is loosest.
Parser::Parser() {
    const std::vector<std::vector<std::string>> groups = {
        {"%"},
        {"*", "/"},
        {"+", "-"},
        {"<<", ">>", ">>>"},
        {"|", "&", "^"},
        {"==", "!=", ">", "<", ">=", "<="},
        {"..."},
        {"&&"},
        {"||"},
        {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"},
    };
    for (size_t i = 0; i < groups.size(); ++i)
        for (auto& op : groups[i]) _opPriority[op] = static_cast<int>(i);
    // Only the loosest group, the assignments and "=>", groups to the right: a = b = c becomes a =
    // (b = c).
    for (auto& op : groups.back()) _opRightAssoc[op] = true;
    // The flag says whether the operator may also follow its operand, as in x++. parseExpr accepts
    // every key here as a prefix, while parseExprNext looks for the flag.
    _unops = {{"!", false}, {"++", true}, {"--", true}, {"-", false}, {"~", false}};
}

// Clears what an earlier parse may have left behind, including one that ended in an exception.
// line and _nextEntry are not touched, so line counting carries on from its current value and
// directive ids are not reused.
void Parser::initParser() {
    _preprocStack.clear();
    _tokens.clear();
    _char = -1;
    for (auto& b : _ops) b = false;
    for (auto& b : _idents) b = false;
    for (const char* c = OP_CHARS; *c; ++c) _ops[static_cast<unsigned char>(*c)] = true;
    for (const char* c = IDENT_CHARS; *c; ++c) _idents[static_cast<unsigned char>(*c)] = true;
    _uid = 0;
    _depth = 0;
    // Taken afresh for each parse, since the caller may be at a different stack depth. Nest
    // measures from this address, so the parse must run on the same stack as this call.
    _stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

void Parser::setInput(std::string_view text) {
    // Copies the text, so the caller's buffer need not outlive the parse.
    _input.assign(text);
    _pos = 0;
}

// Reads full expressions until the end of input. A lone expression is returned as it is; several
// are wrapped in a block, and empty text gives an empty block.
ExprPtr Parser::parseString(std::string_view text, std::string_view) {
    initParser();
    setInput(text);
    std::vector<ExprPtr> list;
    for (;;) {
        Token tk = token();
        if (tk.is(TK::TEof)) break;
        push(std::move(tk));
        parseFullExpr(list);
    }
    if (list.size() == 1) return list[0];
    return EBlock(std::move(list));
}

// ---- lexer --------------------------------------------------------------------

int Parser::readChar() {
    // The end of input reads as 0, the same as a zero byte in the text. Further calls keep
    // returning 0 without moving _pos, so TEof can be consumed once and still be met again by the
    // caller.
    if (_pos >= _input.size()) return 0;
    // The cast keeps bytes above 127 positive, because callers use the result as an index into
    // _ops and _idents.
    return static_cast<unsigned char>(_input[_pos++]);
}

int Parser::takeChar() {
    // _char holds one character that was read too far, with -1 for none. readChar does not look at
    // it, so a new token has to start here or that character would be lost.
    if (_char >= 0) {
        int c = _char;
        _char = -1;
        return c;
    }
    return readChar();
}

void Parser::invalidChar(int c) { throw Exception::error(Error::InvalidChar(c)); }

Token Parser::token() {
    for (;;) {
        // Pushed-back tokens come out last in, first out. They are checked again after every
        // lexOne call because a directive may push tokens back while it reads its condition and
        // still return nothing itself.
        if (!_tokens.empty()) {
            Token t = std::move(_tokens.back());
            _tokens.pop_back();
            return t;
        }
        // An empty result means a comment or directive was consumed without producing a token, so
        // the loop goes round again.
        if (auto t = lexOne()) return std::move(*t);
    }
}

// Takes the first character unchecked, which lets '@' pass a ':' so that "@:keep" yields ":keep".
// The character that ends the name is saved in _char; 0 is not a name character, so the end of
// input stops the loop too.
std::string Parser::readIdent(int first) {
    std::string id(1, static_cast<char>(first));
    for (;;) {
        int c = readChar();
        if (!_idents[c]) {
            _char = c;
            return id;
        }
        id += static_cast<char>(c);
    }
}

std::optional<Token> Parser::lexOne() {
    int c = takeChar();
    for (;;) {
        switch (c) {
            case 0: return Token::of(TK::TEof);
            case 9:
            case 13:
            case 32: c = readChar(); continue;
            case 10:
                ++line;
                c = readChar();
                continue;
            case '"':
            case '\'': return Token::constant(Const::CString(readString(c)));
            case '(': return Token::of(TK::TPOpen);
            case ')': return Token::of(TK::TPClose);
            case '{': return Token::of(TK::TBrOpen);
            case '}': return Token::of(TK::TBrClose);
            case '[': return Token::of(TK::TBkOpen);
            case ']': return Token::of(TK::TBkClose);
            case ',': return Token::of(TK::TComma);
            case ';': return Token::of(TK::TSemicolon);
            case ':': return Token::of(TK::TDoubleDot);
            case '?': return Token::of(TK::TQuestion);
            case '.': {
                int n = readChar();
                if (isDigit(n)) {
                    // Collects the digits as a whole number and divides once at the end: ".25"
                    // gives v = 25 and s = 100, so 0.25.
                    double v = n - '0', s = 10;
                    for (;;) {
                        int d = readChar();
                        if (!isDigit(d)) {
                            _char = d;
                            break;
                        }
                        v = v * 10 + (d - '0');
                        s *= 10;
                    }
                    return Token::constant(Const::CFloat(v / s));
                }
                // Two dots are valid only as the start of "...", so a third one must follow.
                if (n == '.') {
                    int third = readChar();
                    if (third == '.') return Token::op("...");
                    invalidChar(third);
                }
                _char = n;
                return Token::of(TK::TDot);
            }
            // Kept apart from the general operator run below, which would read "=-" in x=-1 as one
            // operator. Here only "==" and "=>" take a second character.
            case '=': {
                int n = readChar();
                if (n == '=') return Token::op("==");
                if (n == '>') return Token::op("=>");
                _char = n;
                return Token::op("=");
            }
            case '#': {
                int n = readChar();
                if (!_idents[n]) invalidChar(n);
                std::string id = readIdent(n);
                return preprocess(id);
            }
            case '@': {
                int n = readChar();
                if (!_idents[n] && n != ':') invalidChar(n);
                return Token::withText(TK::TMeta, readIdent(n));
            }
            default: break;
        }
        // Must come before the identifier test, because _idents contains the digits as well.
        if (isDigit(c)) return readNumber(c);
        if (_ops[c]) {
            std::string text(1, static_cast<char>(c));
            int prev = -1;
            int n;
            for (;;) {
                n = readChar();
                // Takes the longest run of operator characters but stops after an '=' that was
                // added to it, so "+=-1" gives "+=" and leaves "-" for the next token.
                if (!_ops[n] || prev == '=') break;
                text += static_cast<char>(n);
                prev = n;
            }
            // Comment openers consist of operator characters, so they are recognised only once the
            // run is complete. n is the character after the run and goes along unsaved.
            if (text[0] == '/') return tokenComment(text, n);
            _char = n;
            return Token::op(std::move(text));
        }
        if (_idents[c]) return Token::id(readIdent(c));
        invalidChar(c);
    }
}

Token Parser::readNumber(int first) {
    double n = first - '0';
    // Tracks the decimal point: 0 means none seen. It is set to 1 at the point and multiplied by
    // 10 for every character read after it, the terminator included. For "1.25" n ends as 125 and
    // e as 1000, and 125 * 10 / 1000 gives 1.25.
    double e = 0;
    // Whole numbers that do not fit a signed 32-bit integer become floats, so 2147483648 is a
    // CFloat.
    auto intForm = [&]() {
        if (n <= 2147483647.0) return Token::constant(Const::CInt(static_cast<int32_t>(n)));
        return Token::constant(Const::CFloat(n));
    };
    for (;;) {
        int c = readChar();
        e *= 10;
        if (isDigit(c)) {
            n = n * 10 + (c - '0');
            continue;
        }
        if (c == '.') {
            if (e == 0) {
                e = 1;
                continue;
            }
            // e is exactly 10 only directly after the first point, so this is a second point in a
            // row. In "0...5" the point belongs to a range: the "..." is pushed for the next
            // token() call and the integer 0 is returned.
            if (e == 10 && readChar() == '.') {
                push(Token::op("..."));
                return intForm();
            }
            invalidChar(46);
        }
        if (c == 'x') {
            // The x is accepted only after zero and before any decimal point, as in "0x1F".
            if (n > 0 || e > 0) invalidChar(120);
            uint32_t h = 0;
            for (;;) {
                int d = readChar();
                int v = hexValue(d);
                if (v < 0) {
                    _char = d;
                    break;
                }
                // Unsigned arithmetic wraps instead of overflowing, so 0xFFFFFFFF becomes -1 and
                // longer literals keep their low 32 bits.
                h = h * 16u + static_cast<uint32_t>(v);
            }
            return Token::constant(Const::CInt(static_cast<int32_t>(h)));
        }
        if (c == 'e' || c == 'E') {
            std::optional<double> power;
            {
                // The exponent is read with token(), which can come back into readNumber, so a
                // chain such as 1e1e1e1 recurses and has to be counted.
                Nest nest(*this);
                Token t = token();
                if (t.is(TK::TConst) && t.c.kind == Const::Kind::CInt) {
                    power = t.c.i;
                } else if (t.isOp("-")) {
                    Token t2 = token();
                    if (t2.is(TK::TConst) && t2.c.kind == Const::Kind::CInt)
                        power = -static_cast<double>(t2.c.i);
                    else
                        push(std::move(t2));
                } else {
                    push(std::move(t));
                }
            }
            if (!power) invalidChar(c);
            // The extra factor of 10 cancels the step e took on reading the 'e' itself. For 1.5e3,
            // n is 15 and e is 100, so 1000 / 100 * 15 * 10 gives 1500.
            if (e > 0) return Token::constant(Const::CFloat((std::pow(10.0, *power) / e) * n * 10));
            return Token::constant(Const::CFloat(n * std::pow(10.0, *power)));
        }
        _char = c;
        if (e > 0) return Token::constant(Const::CFloat(n * 10 / e));
        return intForm();
    }
}

std::string Parser::readString(int quote) {
    // Remembered so that an unterminated string is reported at its opening quote and not at the
    // last line of the text.
    int32_t startLine = line;
    std::string buf;
    bool esc = false;
    // Reads bytes directly instead of through readChar, because a zero byte inside a string is
    // valid content and must not look like the end of input.
    auto raw = [&](int& b) {
        if (_pos >= _input.size()) return false;
        b = static_cast<unsigned char>(_input[_pos++]);
        return true;
    };
    for (;;) {
        int c;
        if (!raw(c)) {
            line = startLine;
            throw Exception::error(Error::UnterminatedString());
        }
        if (esc) {
            esc = false;
            switch (c) {
                case 'n': buf += '\n'; break;
                case 'r': buf += '\r'; break;
                case 't': buf += '\t'; break;
                case '"':
                case '\'':
                case '\\': buf += static_cast<char>(c); break;
                case '/':
                    if (!allowJSON) invalidChar(47);
                    buf += '/';
                    break;
                case 'u': {
                    if (!allowJSON) invalidChar(117);
                    if (_input.size() - _pos < 4) {
                        line = startLine;
                        throw Exception::error(Error::UnterminatedString());
                    }
                    uint32_t k = 0;
                    for (int i = 0; i < 4; ++i) {
                        int h = static_cast<unsigned char>(_input[_pos++]);
                        int v = hexValue(h);
                        // A byte that starts no one-byte character cannot be a hex digit.
                        if (v < 0) invalidChar(h >= 128 ? 0 : h);
                        k = k * 16 + static_cast<uint32_t>(v);
                    }
                    if (k <= 127) {
                        buf += static_cast<char>(k);
                    } else if (k <= 2047) {
                        buf += static_cast<char>(192 + k / 64);
                        buf += static_cast<char>(128 + k % 64);
                    } else {
                        buf += static_cast<char>(224 + k / 4096);
                        buf += static_cast<char>(128 + (k / 64) % 64);
                        buf += static_cast<char>(128 + k % 64);
                    }
                    break;
                }
                default: invalidChar(c);
            }
            continue;
        }
        if (c == '\\') {
            esc = true;
        } else if (c == quote) {
            return buf;
        } else {
            // Strings may span lines, so line breaks inside them have to be counted here; lexOne
            // does not see them.
            if (c == 10) ++line;
            buf += static_cast<char>(c);
        }
    }
}

// Decides whether an operator run starting with '/' opens a comment. It returns nothing once a
// comment has been skipped; otherwise it saves c and returns the run as an ordinary operator such
// as "/" or "/=".
std::optional<Token> Parser::tokenComment(const std::string& text, int c) {
    if (text.size() >= 2 && text[1] == '/') {
        while (c != 10 && c != 13 && c != 0) c = readChar();
        // The line break is handed back so that lexOne counts it.
        _char = c;
        return std::nullopt;
    }
    if (text.size() >= 2 && text[1] == '*') {
        // The greedy run has already taken the closing mark here, so there is nothing left to
        // search for.
        if (text == "/**/") {
            _char = c;
            return std::nullopt;
        }
        int32_t startLine = line;
        // c was read through readChar: 0 there may be the end of the input.
        bool atEnd = c == 0 && _pos >= _input.size();
        auto raw = [&](int& b) {
            if (_pos >= _input.size()) return false;
            b = static_cast<unsigned char>(_input[_pos++]);
            return true;
        };
        int b = c;
        for (;;) {
            while (atEnd || b != '*') {
                if (atEnd) {
                    // As with strings, the error points at the line where the comment began.
                    line = startLine;
                    throw Exception::error(Error::UnterminatedComment());
                }
                if (b == 10) ++line;
                atEnd = !raw(b);
            }
            atEnd = !raw(b);
            if (atEnd) continue;
            if (b == '/') return std::nullopt;
        }
    }
    _char = c;
    return Token::op(text);
}

// Handles conditional directives inside the lexer, so the grammar does not see them. Each open #if
// has an entry on _preprocStack whose r tells whether its current branch is being read. Anything
// that is not a known directive, or an #else or #end with no open #if, becomes a TPrepro token.
std::optional<Token> Parser::preprocess(const std::string& id) {
    Nest nest(*this);
    if (id == "if") {
        ExprPtr cond = parsePreproCond();
        if (evalPreproCond(cond)) {
            _preprocStack.push_back({true, _nextEntry++});
        } else {
            // The entry must be on the stack before skipping starts, because skipTokens watches
            // the top entry to learn when to stop.
            _preprocStack.push_back({false, _nextEntry++});
            skipTokens();
        }
        return std::nullopt;
    }
    if ((id == "else" || id == "elseif") && !_preprocStack.empty()) {
        // The branch just read was active, so what follows is skipped. Clearing r first makes a
        // later directive at this level take the path below.
        if (_preprocStack.back().r) {
            _preprocStack.back().r = false;
            skipTokens();
            return std::nullopt;
        }
        _preprocStack.pop_back();
        if (id == "else") {
            _preprocStack.push_back({true, _nextEntry++});
            return std::nullopt;
        }
        // An #elseif reached from an inactive branch acts as a new #if. The old entry is already
        // popped, so one #end still closes the whole chain.
        return preprocess("if");
    }
    if (id == "end" && !_preprocStack.empty()) {
        _preprocStack.pop_back();
        return std::nullopt;
    }
    return Token::withText(TK::TPrepro, id);
}

// Without brackets a condition is a single name, optionally negated, as in "#if !debug". Anything
// longer has to be bracketed; the bracket is pushed back so that parseExpr reads the group as a
// whole.
ExprPtr Parser::parsePreproCond() {
    Nest nest(*this);
    Token tk = token();
    if (tk.is(TK::TPOpen)) {
        push(std::move(tk));
        return parseExpr();
    }
    if (tk.is(TK::TId)) return EIdent(tk.text);
    if (tk.isOp("!")) return EUnop("!", true, parsePreproCond());
    unexpected(tk);
}

// Evaluates only names, "!", brackets, "&&" and "||". As both binary forms short-circuit, an
// unsupported part on the right is reported only when it is reached.
bool Parser::evalPreproCond(const ExprPtr& e) {
    Nest nest(*this);
    switch (e->kind) {
        case K::EIdent: {
            auto it = preprocesorValues.find(e->name);
            // A name counts as true when it is present with a non-null value; what that value is
            // plays no part.
            return it != preprocesorValues.end() && !it->second.isNull();
        }
        case K::EUnop:
            if (e->name == "!") return !evalPreproCond(e->e1);
            break;
        case K::EParent: return evalPreproCond(e->e1);
        case K::EBinop:
            if (e->name == "&&") return evalPreproCond(e->e1) && evalPreproCond(e->e2);
            if (e->name == "||") return evalPreproCond(e->e1) || evalPreproCond(e->e2);
            break;
        default: break;
    }
    throw Exception::error(Error::InvalidPreprocessor(std::string("Can't eval ") + e->kindName()));
}

// Drops tokens until the entry on top at the start has been removed or replaced. Directives are
// still carried out by token() meanwhile, so nested #if blocks balance themselves above this
// entry. Skipped text must therefore still be lexically valid.
void Parser::skipTokens() {
    size_t idx = _preprocStack.size() - 1;
    uint64_t id = _preprocStack[idx].id;
    for (;;) {
        Token tk = token();
        // The index alone is not enough: #else pops and pushes within one token() call, which
        // refills the same slot. The changed id reveals that.
        if (idx >= _preprocStack.size() || _preprocStack[idx].id != id) {
            // This token was read after the directive that ended the skip, so it belongs to live
            // text and is given back.
            push(std::move(tk));
            return;
        }
        if (tk.is(TK::TEof)) throw Exception::error(Error::InvalidPreprocessor("Unclosed"));
    }
}

std::string Parser::tokenString(const Token& t) {
    switch (t.kind) {
        case TK::TEof: return "<eof>";
        case TK::TConst: return constString(t.c);
        case TK::TId:
        case TK::TOp: return t.text;
        case TK::TPOpen: return "(";
        case TK::TPClose: return ")";
        case TK::TBrOpen: return "{";
        case TK::TBrClose: return "}";
        case TK::TDot: return ".";
        case TK::TComma: return ",";
        case TK::TSemicolon: return ";";
        case TK::TBkOpen: return "[";
        case TK::TBkClose: return "]";
        case TK::TQuestion: return "?";
        case TK::TDoubleDot: return ":";
        case TK::TMeta: return "@" + t.text;
        case TK::TPrepro: return "#" + t.text;
    }
    return "";
}

std::string Parser::constString(const Const& c) {
    switch (c.kind) {
        case Const::Kind::CInt: return std::to_string(c.i);
        case Const::Kind::CFloat: return util::numberToText(c.f);
        case Const::Kind::CString: return c.s;
    }
    return "";
}

// ---- parser -------------------------------------------------------------------

void Parser::unexpected(const Token& t) { throw Exception::error(Error::Unexpected(tokenString(t))); }

void Parser::ensure(const Token& t) {
    Token tk = token();
    if (!(tk == t)) unexpected(tk);
}

// Consumes the token only on a match; otherwise the input is left as it was, which makes this the
// test for optional syntax.
bool Parser::maybe(const Token& t) {
    Token tk = token();
    if (tk == t) return true;
    push(std::move(tk));
    return false;
}

std::string Parser::getIdent() {
    Token tk = token();
    if (!tk.is(TK::TId)) unexpected(tk);
    return tk.text;
}

// Parses one statement with its terminator and appends it to list. "var a = 1, b = 2;" appends two
// EVar nodes, which is why the caller passes a list.
void Parser::parseFullExpr(std::vector<ExprPtr>& list) {
    ExprPtr e = parseExpr();
    list.push_back(e);
    Token tk = token();
    while (tk.is(TK::TComma) && e->kind == K::EVar) {
        e = parseStructure("var");
        list.push_back(e);
        tk = token();
    }
    if (tk.is(TK::TSemicolon) || tk.is(TK::TEof)) return;
    // A statement ending in a closing brace needs no semicolon, so the token just read already
    // belongs to the next statement.
    if (isBlock(e)) {
        push(std::move(tk));
        return;
    }
    unexpected(tk);
}

// Tells whether an expression ends in braces and so may stand without a semicolon. It looks at
// whatever comes last in the text, so "x = function() { ... }" qualifies through the right operand
// and then the function body.
bool Parser::isBlock(const ExprPtr& e) {
    // Follows the last child iteratively; trees can be deep.
    const Expr* x = e.get();
    for (;;) {
        if (!x) return false;
        switch (x->kind) {
            case K::EBlock:
            case K::EObject:
            case K::ESwitch: return true;
            case K::EFunction: x = x->e1.get(); break;
            case K::EVar:
                if (x->e1) {
                    x = x->e1.get();
                    break;
                }
                return x->type && x->type->kind == CType::Kind::CTAnon;
            case K::EIf: x = x->e3 ? x->e3.get() : x->e2.get(); break;
            case K::EBinop: x = x->e2.get(); break;
            case K::EUnop:
                // flag marks a prefix operator, for which a semicolon is required; a postfix one
                // is judged by its operand.
                if (x->flag) return false;
                x = x->e1.get();
                break;
            case K::EWhile:
            case K::EDoWhile:
            case K::EFor: x = x->e2.get(); break;
            case K::EReturn:
                if (!x->e1) return false;
                x = x->e1.get();
                break;
            case K::ETry: x = x->e2.get(); break;
            case K::EMeta: x = x->e1.get(); break;
            default: return false;
        }
    }
}

ExprPtr Parser::parseExpr() {
    Nest nest(*this);
    Token tk = token();
    switch (tk.kind) {
        case TK::TConst: return parseExprNext(EConst(tk.c));
        case TK::TId: {
            // Keywords are lexed as plain names. parseStructure returns null for a name that is
            // not one, and the name then becomes an identifier.
            ExprPtr e = parseStructure(tk.text);
            if (!e) e = EIdent(tk.text);
            return parseExprNext(e);
        }
        case TK::TOp: {
            if (!_unops.count(tk.text)) unexpected(tk);
            // This takes the whole rest of the expression, so for "-a + b" it returns a + b and
            // makeUnop then moves the minus onto a.
            ExprPtr e = parseExpr();
            // Folds a negated literal into one constant. It applies only when the literal is the
            // whole operand; in "-5 + 3" the operand is a binary node and the minus stays an
            // EUnop.
            if (tk.text == "-" && e->kind == K::EConst) {
                if (e->c.kind == Const::Kind::CInt) return EConst(Const::CInt(util::wrapNeg(e->c.i)));
                if (e->c.kind == Const::Kind::CFloat) return EConst(Const::CFloat(-e->c.f));
            }
            return makeUnop(tk.text, e);
        }
        case TK::TPOpen: {
            // What follows the first expression decides the form: ")" gives a bracketed value, ":
            // T)" a type check, and a comma after a plain name starts a lambda's argument list.
            // Lambdas with one argument are recognised later, by parseExprNext on meeting "->".
            ExprPtr e = parseExpr();
            Token t2 = token();
            if (t2.is(TK::TPClose)) return parseExprNext(EParent(e));
            if (t2.is(TK::TDoubleDot)) {
                CTypePtr t = parseType();
                Token t3 = token();
                if (t3.is(TK::TPClose)) return parseExprNext(ECheckType(e, t));
                if (t3.is(TK::TComma) && e->kind == K::EIdent) {
                    FunctionArg a;
                    a.name = e->name;
                    a.t = t;
                    return parseLambda({a});
                }
                unexpected(t3);
            }
            if (t2.is(TK::TComma) && e->kind == K::EIdent) {
                FunctionArg a;
                a.name = e->name;
                return parseLambda({a});
            }
            unexpected(t2);
        }
        case TK::TBrOpen: {
            // "{" opens either an object or a block. A key followed by ":" means an object, which
            // takes two tokens to see, and "{}" is read as an empty object.
            Token t2 = token();
            if (t2.is(TK::TBrClose)) return parseExprNext(EObject({}));
            bool keyLike = t2.is(TK::TId) ||
                           (allowJSON && t2.is(TK::TConst) && t2.c.kind == Const::Kind::CString);
            if (keyLike) {
                Token t3 = token();
                bool isObject = t3.is(TK::TDoubleDot);
                // Pushed in reverse so that the key comes out before the colon.
                push(std::move(t3));
                push(std::move(t2));
                if (isObject) return parseExprNext(parseObject());
            } else {
                push(std::move(t2));
            }
            std::vector<ExprPtr> list;
            for (;;) {
                parseFullExpr(list);
                Token t4 = token();
                if (t4.is(TK::TBrClose)) break;
                push(std::move(t4));
            }
            // Returned without parseExprNext, so a bracket or operator after a block starts
            // something new and does not continue it.
            return EBlock(std::move(list));
        }
        case TK::TBkOpen: {
            std::vector<ExprPtr> list;
            Token t2 = token();
            while (!t2.is(TK::TBkClose)) {
                push(std::move(t2));
                list.push_back(parseExpr());
                t2 = token();
                if (t2.is(TK::TComma)) t2 = token();
            }
            // A lone loop in brackets is a comprehension. [for (i in 0...3) i] becomes a block
            // that declares __a_0 as an empty array, runs the loop with __a_0.push(i) as its body
            // and ends with __a_0 as its value. The counter gives nested comprehensions separate
            // temporaries.
            if (list.size() == 1 &&
                (list[0]->kind == K::EFor || list[0]->kind == K::EWhile || list[0]->kind == K::EDoWhile)) {
                std::string tmp = "__a_" + std::to_string(_uid++);
                ExprPtr block = EBlock({EVar(tmp, nullptr, EArrayDecl({})), mapCompr(tmp, list[0]), EIdent(tmp)});
                return parseExprNext(block);
            }
            return parseExprNext(EArrayDecl(std::move(list)));
        }
        case TK::TMeta:
            if (allowMetadata) {
                // A bracket directly after the tag is taken as its argument list and not as part
                // of the expression that follows.
                auto args = parseMetaArgs();
                return EMeta(tk.text, std::move(args), parseExpr());
            }
            unexpected(tk);
        default: unexpected(tk);
    }
}

// Extends e1 with whatever follows it. Field access, calls, indexing and postfix operators grow e1
// and loop; binary operators, "?" and "->" take everything to their right and return.
ExprPtr Parser::parseExprNext(ExprPtr e1) {
    for (;;) {
        Token tk = token();
        switch (tk.kind) {
            case TK::TOp: {
                if (tk.text == "->") {
                    // A lambda's single argument was already parsed as an expression, so its name
                    // and type are recovered from the x, (x) or (x : T) node.
                    const Expr* x = e1.get();
                    FunctionArg a;
                    if (x->kind == K::EIdent) {
                        a.name = x->name;
                    } else if (x->kind == K::EParent && x->e1->kind == K::EIdent) {
                        a.name = x->e1->name;
                    } else if (x->kind == K::ECheckType && x->e1->kind == K::EIdent) {
                        a.name = x->e1->name;
                        a.t = x->type;
                    } else {
                        unexpected(tk);
                    }
                    return EFunction({a}, EReturn(parseExpr()));
                }
                auto u = _unops.find(tk.text);
                if (u != _unops.end() && u->second) {
                    // Here the operator belongs to the next expression. In "while (c) ++i" the
                    // condition is parsed as an EParent, and the "++" has to stay available for
                    // the loop body.
                    if (isBlock(e1) || e1->kind == K::EParent) {
                        push(std::move(tk));
                        return e1;
                    }
                    e1 = EUnop(tk.text, false, e1);
                    continue;
                }
                return makeBinop(tk.text, e1, parseExpr());
            }
            case TK::TDot: e1 = EField(e1, getIdent()); continue;
            case TK::TPOpen: e1 = ECall(e1, parseExprList(TK::TPClose)); continue;
            case TK::TBkOpen: {
                ExprPtr e2 = parseExpr();
                ensure(Token::of(TK::TBkClose));
                e1 = EArray(e1, e2);
                continue;
            }
            case TK::TQuestion: {
                ExprPtr e2 = parseExpr();
                ensure(Token::of(TK::TDoubleDot));
                ExprPtr e3 = parseExpr();
                return ETernary(e1, e2, e3);
            }
            default: push(std::move(tk)); return e1;
        }
    }
}

// Tells whether op binds at least as tightly as op2. Two operators missing from the table count as
// equal; when only one is missing the answer is false, which keeps the right-hand grouping.
bool Parser::lowerOrEqual(const std::string& op, const std::string& op2) const {
    auto a = _opPriority.find(op), b = _opPriority.find(op2);
    if (a == _opPriority.end() && b == _opPriority.end()) return true;
    if (a == _opPriority.end() || b == _opPriority.end()) return false;
    return a->second <= b->second;
}

// Repairs grouping after the right side has been parsed in full. For a * b + c it gets "*", a and
// (b + c); since 1 <= 2 the "+" moves to the top, giving (a * b) + c. Equal priority also rotates,
// so a - b - c becomes (a - b) - c.
ExprPtr Parser::makeBinop(const std::string& op, ExprPtr e1, ExprPtr e) {
    bool right = _opRightAssoc.count(op) > 0;
    if (e->kind == K::EBinop) {
        if (lowerOrEqual(op, e->name) && !right) return EBinop(e->name, makeBinop(op, e1, e->e1), e->e2);
        return EBinop(op, e1, e);
    }
    // A condition binds looser than ordinary operators, so a + b ? c : d tests a + b.
    // Right-grouping operators keep the choice as their value: a = (b ? c : d).
    if (e->kind == K::ETernary) {
        if (right) return EBinop(op, e1, e);
        return ETernary(makeBinop(op, e1, e->e1), e->e2, e->e3);
    }
    return EBinop(op, e1, e);
}

// Pushes a prefix operator down to the leftmost operand, so !a && b becomes (!a) && b, and the
// same goes for the test of a ternary.
ExprPtr Parser::makeUnop(const std::string& op, ExprPtr e) {
    if (e->kind == K::EBinop) return EBinop(e->name, makeUnop(op, e->e1), e->e2);
    if (e->kind == K::ETernary) return ETernary(makeUnop(op, e->e1), e->e2, e->e3);
    return EUnop(op, true, e);
}

// Expects the opening token to be consumed already and consumes the closing one. A comma must be
// followed by another expression.
std::vector<ExprPtr> Parser::parseExprList(Token::Kind end) {
    std::vector<ExprPtr> list;
    Token tk = token();
    if (tk.is(end)) return list;
    push(std::move(tk));
    for (;;) {
        list.push_back(parseExpr());
        tk = token();
        if (tk.is(TK::TComma)) continue;
        if (tk.is(end)) break;
        unexpected(tk);
    }
    return list;
}

// Starts after the "{" and allows a comma before the closing brace. Quoted keys are accepted only
// in JSON mode.
ExprPtr Parser::parseObject() {
    std::vector<ObjectField> fields;
    for (;;) {
        Token tk = token();
        std::string key;
        if (tk.is(TK::TId)) {
            key = tk.text;
        } else if (tk.is(TK::TConst)) {
            if (!allowJSON || tk.c.kind != Const::Kind::CString) unexpected(tk);
            key = tk.c.s;
        } else if (tk.is(TK::TBrClose)) {
            break;
        } else {
            unexpected(tk);
        }
        ensure(Token::of(TK::TDoubleDot));
        fields.push_back({key, parseExpr()});
        tk = token();
        if (tk.is(TK::TBrClose)) break;
        if (tk.is(TK::TComma)) continue;
        unexpected(tk);
    }
    return parseExprNext(EObject(std::move(fields)));
}

// Called once the first argument and its comma have been read, so at least one more name must
// follow. The body is wrapped in EReturn so that the lambda yields its value.
ExprPtr Parser::parseLambda(std::vector<FunctionArg> args) {
    for (;;) {
        FunctionArg a;
        a.name = getIdent();
        if (maybe(Token::of(TK::TDoubleDot))) a.t = parseType();
        args.push_back(std::move(a));
        Token tk = token();
        if (tk.is(TK::TComma)) continue;
        if (tk.is(TK::TPClose)) {
            ensure(Token::op("->"));
            break;
        }
        unexpected(tk);
    }
    return EFunction(std::move(args), EReturn(parseExpr()));
}

// Rebuilds the loop with its innermost value wrapped in a push onto the array called name. It
// descends through nested loops, brackets and one-element blocks to find that value.
ExprPtr Parser::mapCompr(const std::string& name, const ExprPtr& e) {
    switch (e->kind) {
        case K::EFor: return EFor(e->name, e->e1, mapCompr(name, e->e2));
        case K::EWhile: return EWhile(e->e1, mapCompr(name, e->e2));
        case K::EDoWhile: return EDoWhile(e->e1, mapCompr(name, e->e2));
        case K::EIf:
            // Without an else the push goes inside the condition, so only matching items are
            // added. An if with an else has a value on both paths and is pushed as a whole.
            if (!e->e3) return EIf(e->e1, mapCompr(name, e->e2));
            break;
        case K::EBlock:
            if (e->list.size() == 1) return EBlock({mapCompr(name, e->list[0])});
            break;
        case K::EParent: return EParent(mapCompr(name, e->e1));
        default: break;
    }
    return ECall(EField(EIdent(name), "push"), {e});
}

ExprPtr Parser::parseStructure(const std::string& id) {
    if (id == "if") {
        ensure(Token::of(TK::TPOpen));
        ExprPtr c = parseExpr();
        ensure(Token::of(TK::TPClose));
        ExprPtr e1 = parseExpr();
        ExprPtr e2;
        Token tk = token();
        bool semi = false;
        // Allows "if (a) b; else c". The semicolon can be dropped only once an else has been seen.
        if (tk.is(TK::TSemicolon)) {
            semi = true;
            tk = token();
        }
        if (tk.isId("else")) {
            e2 = parseExpr();
        } else {
            // Restores both tokens in reverse, so the semicolon comes out first and still ends the
            // statement.
            push(std::move(tk));
            if (semi) push(Token::of(TK::TSemicolon));
        }
        return EIf(c, e1, e2);
    }
    if (id == "var") {
        std::string name = getIdent();
        CTypePtr t;
        ExprPtr v;
        Token tk = token();
        if (tk.is(TK::TDoubleDot) && allowTypes) {
            t = parseType();
            tk = token();
        }
        if (tk.isOp("="))
            v = parseExpr();
        else
            push(std::move(tk));
        return EVar(name, t, v);
    }
    if (id == "while") {
        // The brackets around the condition are not checked separately: they are read as part of
        // the expression.
        ExprPtr c = parseExpr();
        ExprPtr body = parseExpr();
        return EWhile(c, body);
    }
    if (id == "for") {
        ensure(Token::of(TK::TPOpen));
        std::string v = getIdent();
        ensure(Token::id("in"));
        ExprPtr it = parseExpr();
        ensure(Token::of(TK::TPClose));
        ExprPtr body = parseExpr();
        return EFor(v, it, body);
    }
    // Neither takes a value or label, so nothing further is read.
    if (id == "break") return EBreak();
    if (id == "continue") return EContinue();
    if (id == "else") unexpected(Token::id("else"));
    if (id == "function" || id == "inline") {
        // "inline" is accepted only directly in front of "function" and leaves no mark in the
        // tree.
        if (id == "inline" && !maybe(Token::id("function"))) unexpected(Token::id("inline"));
        Token tk = token();
        std::optional<std::string> name;
        if (tk.is(TK::TId))
            name = tk.text;
        else
            push(std::move(tk));
        FunctionDecl d = parseFunctionDecl();
        return EFunction(std::move(d.args), d.body, name, d.ret);
    }
    if (id == "do") {
        ExprPtr body = parseExpr();
        Token tk = token();
        if (!tk.isId("while")) unexpected(tk);
        ExprPtr c = parseExpr();
        return EDoWhile(c, body);
    }
    if (id == "return") {
        Token tk = token();
        // Only a semicolon marks a return without a value. It is pushed back because parseFullExpr
        // needs it to end the statement.
        bool none = tk.is(TK::TSemicolon);
        push(std::move(tk));
        return EReturn(none ? nullptr : parseExpr());
    }
    if (id == "new") {
        // Collects a dotted path such as "a.b.C" into one string; the argument list is required.
        std::string path = getIdent();
        for (;;) {
            Token tk = token();
            if (tk.is(TK::TDot)) {
                path += "." + getIdent();
                continue;
            }
            if (tk.is(TK::TPOpen)) break;
            unexpected(tk);
        }
        return ENew(path, parseExprList(TK::TPClose));
    }
    if (id == "throw") return EThrow(parseExpr());
    if (id == "try") {
        ExprPtr e = parseExpr();
        Token tk = token();
        if (!tk.isId("catch")) unexpected(tk);
        ensure(Token::of(TK::TPOpen));
        std::string v = getIdent();
        ensure(Token::of(TK::TDoubleDot));
        CTypePtr t;
        if (allowTypes) {
            t = parseType();
        } else {
            // With types off, the only accepted annotation is the name Dynamic, and t stays null.
            tk = token();
            if (!tk.isId("Dynamic")) unexpected(tk);
        }
        ensure(Token::of(TK::TPClose));
        ExprPtr ec = parseExpr();
        return ETry(e, v, t, ec);
    }
    if (id == "switch") {
        ExprPtr e = parseExpr();
        std::vector<SwitchCase> cases;
        ExprPtr def;
        bool hasDefault = false;
        ensure(Token::of(TK::TBrOpen));
        // Reads statements up to the next "case", "default" or closing brace and leaves that token
        // for the outer loop. One statement is returned bare, while an empty body gives an empty
        // block.
        auto caseBody = [&]() {
            std::vector<ExprPtr> list;
            for (;;) {
                Token tk = token();
                bool stop = tk.isId("case") || tk.isId("default") || tk.is(TK::TBrClose);
                push(std::move(tk));
                if (stop) break;
                parseFullExpr(list);
            }
            if (list.size() == 1) return list[0];
            return EBlock(std::move(list));
        };
        for (;;) {
            Token tk = token();
            if (tk.isId("case")) {
                SwitchCase c;
                for (;;) {
                    // Values are separated by commas, so "case 1, 2:" stores two values for one
                    // body. parseExpr stops at the colon because parseExprNext does not take it.
                    c.values.push_back(parseExpr());
                    Token t2 = token();
                    if (t2.is(TK::TComma)) continue;
                    if (t2.is(TK::TDoubleDot)) break;
                    unexpected(t2);
                }
                c.expr = caseBody();
                cases.push_back(std::move(c));
            } else if (tk.isId("default")) {
                if (hasDefault) unexpected(tk);
                ensure(Token::of(TK::TDoubleDot));
                def = caseBody();
                // Kept in a separate flag to reject a second default.
                hasDefault = true;
            } else if (tk.is(TK::TBrClose)) {
                break;
            } else {
                unexpected(tk);
            }
        }
        return ESwitch(e, std::move(cases), def);
    }
    // Tells parseExpr that id is not a keyword; no token has been consumed in this case.
    return nullptr;
}

// Reads what follows an optional function name: arguments, a return type when types are allowed,
// and a body that can be any expression.
Parser::FunctionDecl Parser::parseFunctionDecl() {
    FunctionDecl d;
    ensure(Token::of(TK::TPOpen));
    d.args = parseFunctionArgs();
    if (allowTypes) {
        Token tk = token();
        if (tk.is(TK::TDoubleDot))
            d.ret = parseType();
        else
            push(std::move(tk));
    }
    d.body = parseExpr();
    return d;
}

// Starts after the "(" and consumes the ")". It also serves named function types in parseType,
// which rejects default values itself.
std::vector<FunctionArg> Parser::parseFunctionArgs() {
    std::vector<FunctionArg> args;
    Token tk = token();
    if (tk.is(TK::TPClose)) return args;
    for (;;) {
        bool opt = false;
        if (tk.is(TK::TQuestion)) {
            opt = true;
            tk = token();
        }
        if (!tk.is(TK::TId)) unexpected(tk);
        FunctionArg a;
        a.name = tk.text;
        a.opt = opt;
        // This switch governs default values as well as annotations; with types off, either one is
        // an unexpected token.
        if (allowTypes) {
            if (maybe(Token::of(TK::TDoubleDot))) a.t = parseType();
            if (maybe(Token::op("="))) a.value = parseExpr();
        }
        args.push_back(std::move(a));
        tk = token();
        if (tk.is(TK::TComma)) {
            tk = token();
            continue;
        }
        if (tk.is(TK::TPClose)) break;
        unexpected(tk);
    }
    return args;
}

CTypePtr Parser::parseType() {
    Nest nest(*this);
    Token tk = token();
    switch (tk.kind) {
        case TK::TId: {
            push(std::move(tk));
            auto path = parsePath();
            Token t2 = token();
            // Stays unset without "<", which keeps a plain path distinct from one with parameters.
            std::optional<std::vector<CTypePtr>> params;
            if (t2.isOp("<")) {
                params.emplace();
                for (;;) {
                    params->push_back(parseType());
                    Token t3 = token();
                    if (t3.is(TK::TComma)) continue;
                    if (t3.isOp(">")) break;
                    // The lexer reads the end of Array<Array<Int>> as one ">>". This level uses
                    // the first ">" and pushes the rest back for the enclosing one; a ">=" before
                    // a default value is split the same way.
                    if (t3.is(TK::TOp) && t3.text[0] == '>') {
                        push(Token::op(t3.text.substr(1)));
                        break;
                    }
                    unexpected(t3);
                }
            } else {
                push(std::move(t2));
            }
            return parseTypeNext(CTPath(std::move(path), std::move(params)));
        }
        case TK::TPOpen: {
            Token a = token();
            Token b = token();
            // Two tokens of lookahead separate "()" and "(name : T" from a list of bare types.
            // Both are pushed back in reverse before parsing goes on.
            bool named = a.is(TK::TPClose) || (a.is(TK::TId) && b.is(TK::TDoubleDot));
            push(b);
            push(a);
            std::vector<CTypePtr> types;
            if (named) {
                auto args = parseFunctionArgs();
                for (auto& arg : args) {
                    if (arg.value) throw Exception::error(Error::Custom("Default values not allowed in function types"));
                    types.push_back(CTNamed(arg.name, arg.opt ? CTOpt(arg.t) : arg.t));
                }
            } else {
                CTypePtr t = parseType();
                Token t2 = token();
                if (t2.is(TK::TComma)) {
                    types.push_back(t);
                    do {
                        types.push_back(parseType());
                    } while (maybe(Token::of(TK::TComma)));
                    ensure(Token::of(TK::TPClose));
                } else if (t2.is(TK::TPClose)) {
                    // One bracketed type keeps its CTParent node, which parseTypeNext relies on to
                    // tell A -> (B -> C) from A -> B -> C.
                    return parseTypeNext(CTParent(t));
                } else {
                    unexpected(t2);
                }
            }
            Token arrow = token();
            if (!arrow.isOp("->")) unexpected(arrow);
            return CTFun(std::move(types), parseType());
        }
        case TK::TBrOpen: {
            std::vector<AnonField> fields;
            // Gathers tags until the next field takes them. Unset means the field had none.
            std::optional<std::vector<MetaEntry>> meta;
            for (;;) {
                Token t2 = token();
                if (t2.is(TK::TBrClose)) break;
                if (t2.isId("var")) {
                    AnonField f;
                    f.name = getIdent();
                    ensure(Token::of(TK::TDoubleDot));
                    f.t = parseType();
                    f.meta = std::move(meta);
                    // A moved-from optional still counts as set, so without this the next field
                    // would get an empty list instead of none.
                    meta.reset();
                    fields.push_back(std::move(f));
                    ensure(Token::of(TK::TSemicolon));
                } else if (t2.is(TK::TId)) {
                    AnonField f;
                    f.name = t2.text;
                    ensure(Token::of(TK::TDoubleDot));
                    f.t = parseType();
                    f.meta = std::move(meta);
                    meta.reset();
                    fields.push_back(std::move(f));
                    Token t3 = token();
                    if (t3.is(TK::TComma)) continue;
                    if (t3.is(TK::TBrClose)) break;
                    unexpected(t3);
                } else if (t2.is(TK::TMeta)) {
                    if (!meta) meta.emplace();
                    meta->push_back({t2.text, parseMetaArgs()});
                } else {
                    unexpected(t2);
                }
            }
            return parseTypeNext(CTAnon(std::move(fields)));
        }
        default: unexpected(tk);
    }
}

// Handles the arrow after a complete type and returns t unchanged when there is none.
CTypePtr Parser::parseTypeNext(CTypePtr t) {
    Token tk = token();
    if (!tk.isOp("->")) {
        push(std::move(tk));
        return t;
    }
    CTypePtr t2 = parseType();
    // Flattens curried arrows: for A -> B -> C the recursive call has already built (B) -> C, and
    // A goes in front to give (A, B) -> C. A bracketed function type is a CTParent, so it stays a
    // return type.
    if (t2->kind == CType::Kind::CTFun) {
        t2->args.insert(t2->args.begin(), t);
        return t2;
    }
    return CTFun({t}, t2);
}

std::vector<std::string> Parser::parsePath() {
    std::vector<std::string> path{getIdent()};
    for (;;) {
        Token tk = token();
        if (!tk.is(TK::TDot)) {
            push(std::move(tk));
            return path;
        }
        path.push_back(getIdent());
    }
}

// Keeps "@tag" and "@tag()" apart: the first returns nothing, the second an empty list.
std::optional<std::vector<ExprPtr>> Parser::parseMetaArgs() {
    Token tk = token();
    if (!tk.is(TK::TPOpen)) {
        push(std::move(tk));
        return std::nullopt;
    }
    std::vector<ExprPtr> args;
    tk = token();
    if (!tk.is(TK::TPClose)) {
        push(std::move(tk));
        for (;;) {
            args.push_back(parseExpr());
            tk = token();
            if (tk.is(TK::TComma)) continue;
            if (tk.is(TK::TPClose)) break;
            unexpected(tk);
        }
    }
    return args;
}

// ---- module declarations ------------------------------------------------------

std::vector<ModuleDecl> Parser::parseModule(std::string_view text, std::string_view) {
    initParser();
    setInput(text);
    // Declarations need types and metadata, so both are switched on whatever the caller had set,
    // and they remain on afterwards.
    allowTypes = true;
    allowMetadata = true;
    std::vector<ModuleDecl> out;
    for (;;) {
        Token tk = token();
        if (tk.is(TK::TEof)) break;
        push(std::move(tk));
        out.push_back(parseModuleDecl());
    }
    return out;
}

std::vector<MetaEntry> Parser::parseMetadata() {
    std::vector<MetaEntry> out;
    for (;;) {
        Token tk = token();
        if (!tk.is(TK::TMeta)) {
            push(std::move(tk));
            return out;
        }
        out.push_back({tk.text, parseMetaArgs()});
    }
}

// Type parameters are rejected with an error of their own, for classes and typedefs alike; any
// other token is given back.
void Parser::parseParams() {
    Token tk = token();
    if (tk.isOp("<")) throw Exception::error(Error::InvalidOp("Unsupported class type parameters"));
    push(std::move(tk));
}

// Metadata and modifiers come first for every kind of declaration, so they are read before the
// kind is known and copied into the result only where it has a place for them.
ModuleDecl Parser::parseModuleDecl() {
    auto meta = parseMetadata();
    std::string id = getIdent();
    bool isPrivate = false, isExtern = false;
    while (id == "private" || id == "extern") {
        (id == "private" ? isPrivate : isExtern) = true;
        id = getIdent();
    }
    ModuleDecl d;
    if (id == "package") {
        d.kind = ModuleDecl::Kind::DPackage;
        d.path = parsePath();
        ensure(Token::of(TK::TSemicolon));
        return d;
    }
    if (id == "import") {
        d.kind = ModuleDecl::Kind::DImport;
        // "import a.b.*;" gives path {a, b} with star set; the asterisk itself is not stored in
        // the path.
        d.path.push_back(getIdent());
        for (;;) {
            Token tk = token();
            if (!tk.is(TK::TDot)) {
                push(std::move(tk));
                break;
            }
            tk = token();
            if (tk.is(TK::TId))
                d.path.push_back(tk.text);
            else if (tk.isOp("*"))
                d.star = true;
            else
                unexpected(tk);
        }
        ensure(Token::of(TK::TSemicolon));
        return d;
    }
    if (id == "class") {
        d.kind = ModuleDecl::Kind::DClass;
        auto& c = d.classDecl;
        c.name = getIdent();
        parseParams();
        for (;;) {
            // Both clauses are optional and may come in any order; "implements" is repeated for
            // each further interface.
            Token tk = token();
            if (tk.isId("extends")) {
                c.extend = parseType();
            } else if (tk.isId("implements")) {
                c.implement.push_back(parseType());
            } else {
                push(std::move(tk));
                break;
            }
        }
        ensure(Token::of(TK::TBrOpen));
        while (!maybe(Token::of(TK::TBrClose))) c.fields.push_back(parseField());
        c.meta = std::move(meta);
        c.isPrivate = isPrivate;
        c.isExtern = isExtern;
        return d;
    }
    if (id == "typedef") {
        d.kind = ModuleDecl::Kind::DTypedef;
        auto& t = d.typedefDecl;
        t.name = getIdent();
        parseParams();
        ensure(Token::op("="));
        t.t = parseType();
        t.meta = std::move(meta);
        t.isPrivate = isPrivate;
        return d;
    }
    unexpected(Token::id(id));
}

// Collects modifiers in the order written until "function" or "var" settles the kind of member.
// Any other name is an error.
FieldDeclaration Parser::parseField() {
    FieldDeclaration f;
    f.meta = parseMetadata();
    for (;;) {
        std::string id = getIdent();
        static const std::pair<const char*, FieldAccess> mods[] = {
            {"public", FieldAccess::APublic},     {"private", FieldAccess::APrivate},
            {"inline", FieldAccess::AInline},     {"override", FieldAccess::AOverride},
            {"static", FieldAccess::AStatic},     {"macro", FieldAccess::AMacro}};
        bool isMod = false;
        for (auto& m : mods)
            if (id == m.first) {
                f.access.push_back(m.second);
                isMod = true;
            }
        if (isMod) continue;
        if (id == "function") {
            f.name = getIdent();
            FunctionDecl d = parseFunctionDecl();
            f.kind.kind = FieldKind::Kind::KFunction;
            f.kind.function = {std::move(d.args), d.body, d.ret};
            return f;
        }
        if (id == "var") {
            f.name = getIdent();
            auto& v = f.kind.var;
            f.kind.kind = FieldKind::Kind::KVar;
            // The accessor pair is read as plain names, so words such as "default" or "null" are
            // accepted here.
            if (maybe(Token::of(TK::TPOpen))) {
                v.get = getIdent();
                ensure(Token::of(TK::TComma));
                v.set = getIdent();
                ensure(Token::of(TK::TPClose));
            }
            if (maybe(Token::of(TK::TDoubleDot))) v.type = parseType();
            if (maybe(Token::op("="))) v.expr = parseExpr();
            // The semicolon follows the same rule as in parseFullExpr: it is optional after
            // something ending in braces, be it the initial value or, with no value, an anonymous
            // structure type.
            if (v.expr) {
                if (isBlock(v.expr))
                    maybe(Token::of(TK::TSemicolon));
                else
                    ensure(Token::of(TK::TSemicolon));
            } else if (v.type && v.type->kind == CType::Kind::CTAnon) {
                maybe(Token::of(TK::TSemicolon));
            } else {
                ensure(Token::of(TK::TSemicolon));
            }
            return f;
        }
        unexpected(Token::id(id));
    }
}

}  // namespace expr
