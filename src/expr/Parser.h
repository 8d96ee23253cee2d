#pragma once
// Reads the text of the expression language into an expression tree. The lexer
// lives here too: it works byte by byte with one character of look-ahead and a
// stack of handed-back tokens, and carries out #if/#elseif/#else/#end on the way.
// Every failure is thrown as an expr::Exception.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expr/Expr.h"
#include "expr/ModuleDecl.h"
#include "expr/Token.h"
#include "expr/Value.h"

namespace expr {

class Parser {
public:
    Parser();

    // Options, all off by default.
    bool allowJSON = false;
    bool allowTypes = false;
    bool allowMetadata = false;
    // Names that count as defined in #if conditions (defined when not null).
    std::unordered_map<std::string, Value> preprocesorValues;
    // Line counter: 1 at creation, only ever grows.
    int32_t line = 1;
    // Deepest nesting of expressions, types and directives the parser accepts;
    // deeper text is refused with a thrown text instead of exhausting the stack.
    int maxNesting = 500;
    // Native stack one parse may use, a second guard beside the nesting count.
    size_t maxStackBytes = 4u << 20;

    ExprPtr parseString(std::string_view text, std::string_view origin = "expr");
    std::vector<ModuleDecl> parseModule(std::string_view text, std::string_view origin = "expr");

    // Text of a token and of a constant, as errors show them.
    static std::string tokenString(const Token& t);
    static std::string constString(const Const& c);

    // Lexer entry points, public for tests.
    void initParser();
    void setInput(std::string_view text);
    Token token();
    void push(Token t) { _tokens.push_back(std::move(t)); }

private:
    struct PreprocEntry {
        bool r;
        uint64_t id;
    };
    class Nest;

    // lexer
    int readChar();
    int takeChar();
    std::optional<Token> lexOne();
    std::string readIdent(int first);
    Token readNumber(int first);
    std::string readString(int quote);
    std::optional<Token> tokenComment(const std::string& text, int c);
    std::optional<Token> preprocess(const std::string& id);
    ExprPtr parsePreproCond();
    bool evalPreproCond(const ExprPtr& e);
    void skipTokens();
    [[noreturn]] void invalidChar(int c);

    // parser
    [[noreturn]] void unexpected(const Token& t);
    void ensure(const Token& t);
    bool maybe(const Token& t);
    std::string getIdent();
    void parseFullExpr(std::vector<ExprPtr>& list);
    ExprPtr parseExpr();
    ExprPtr parseExprNext(ExprPtr e1);
    ExprPtr makeBinop(const std::string& op, ExprPtr e1, ExprPtr e);
    ExprPtr makeUnop(const std::string& op, ExprPtr e);
    static bool isBlock(const ExprPtr& e);
    std::vector<ExprPtr> parseExprList(Token::Kind end);
    ExprPtr parseObject();
    ExprPtr parseLambda(std::vector<FunctionArg> args);
    ExprPtr mapCompr(const std::string& name, const ExprPtr& e);
    ExprPtr parseStructure(const std::string& id);
    struct FunctionDecl {
        std::vector<FunctionArg> args;
        CTypePtr ret;
        ExprPtr body;
    };
    FunctionDecl parseFunctionDecl();
    std::vector<FunctionArg> parseFunctionArgs();
    CTypePtr parseType();
    CTypePtr parseTypeNext(CTypePtr t);
    std::vector<std::string> parsePath();
    std::optional<std::vector<ExprPtr>> parseMetaArgs();
    std::vector<MetaEntry> parseMetadata();
    ModuleDecl parseModuleDecl();
    FieldDeclaration parseField();
    void parseParams();
    bool lowerOrEqual(const std::string& op, const std::string& op2) const;

    std::unordered_map<std::string, int> _opPriority;
    std::unordered_map<std::string, bool> _opRightAssoc;
    std::unordered_map<std::string, bool> _unops;
    bool _ops[256] = {};
    bool _idents[256] = {};

    std::string _input;
    size_t _pos = 0;
    int _char = -1;
    int _uid = 0;
    std::vector<Token> _tokens;
    std::vector<PreprocEntry> _preprocStack;
    uint64_t _nextEntry = 0;
    int _depth = 0;
    uintptr_t _stackBase = 0;
};

}  // namespace expr
