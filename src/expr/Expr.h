#pragma once
// The expression tree: one tagged node type for the 27 expression and statement
// forms. The constructor index is part of the binary encoding, so the order of
// Kind must never change. Nodes carry no source positions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expr/CType.h"
#include "expr/Const.h"

namespace expr {

struct FunctionArg {
    std::string name;
    CTypePtr t;            // null when no type was written
    bool opt = false;      // "?" before the name
    ExprPtr value;         // default value, null when none
};

struct ObjectField {
    std::string name;
    ExprPtr e;
};

struct SwitchCase {
    std::vector<ExprPtr> values;
    ExprPtr expr;
};

struct Expr {
    enum class Kind : uint8_t {
        EConst = 0, EIdent, EVar, EParent, EBlock, EField, EBinop, EUnop, ECall, EIf,
        EWhile, EFor, EBreak, EContinue, EFunction, EReturn, EArray, EArrayDecl, ENew,
        EThrow, ETry, EObject, ETernary, ESwitch, EDoWhile, EMeta, ECheckType
    };
    static constexpr int KIND_COUNT = 27;

    Kind kind = Kind::EConst;
    Const c;                       // EConst
    // EIdent/EVar/ECatch-variable/EFor variable/EFunction name/ENew path/EMeta name,
    // EField field name, EBinop/EUnop operator.
    std::string name;
    bool flag = false;             // EUnop prefix; EFunction has a name; EMeta has arguments
    CTypePtr type;                 // EVar type, EFunction return type, ETry catch type, ECheckType type
    ExprPtr e1, e2, e3;            // children in argument order; null = absent
    std::vector<ExprPtr> list;     // EBlock statements, ECall/ENew/EMeta arguments, EArrayDecl elements
    std::vector<FunctionArg> args; // EFunction
    std::vector<ObjectField> fields; // EObject
    std::vector<SwitchCase> cases;   // ESwitch

    // Where an interpreter last found this node's name (EIdent: a global's
    // value, EBinop: the operator's entry); valid while the table it came from
    // still has the generation noted here (see NameTable).
    mutable uint64_t slotGeneration = 0;
    mutable void* slot = nullptr;

    Expr() = default;
    // Releases children through a queue: a very deep tree must not recurse on destruction.
    ~Expr();
    Expr(const Expr&) = default;
    Expr& operator=(const Expr&) = default;

    int index() const { return static_cast<int>(kind); }
    const char* kindName() const { return kindName(kind); }
    static const char* kindName(Kind k);
};

// One builder per constructor, arguments in constructor order.
ExprPtr EConst(Const c);
ExprPtr EIdent(std::string name);
ExprPtr EVar(std::string name, CTypePtr type = nullptr, ExprPtr init = nullptr);
ExprPtr EParent(ExprPtr inner);
ExprPtr EBlock(std::vector<ExprPtr> statements);
ExprPtr EField(ExprPtr object, std::string field);
ExprPtr EBinop(std::string op, ExprPtr left, ExprPtr right);
ExprPtr EUnop(std::string op, bool prefix, ExprPtr operand);
ExprPtr ECall(ExprPtr callee, std::vector<ExprPtr> args);
ExprPtr EIf(ExprPtr cond, ExprPtr then, ExprPtr otherwise = nullptr);
ExprPtr EWhile(ExprPtr cond, ExprPtr body);
ExprPtr EFor(std::string var, ExprPtr iterated, ExprPtr body);
const ExprPtr& EBreak();
const ExprPtr& EContinue();
ExprPtr EFunction(std::vector<FunctionArg> args, ExprPtr body, std::optional<std::string> name = std::nullopt,
                  CTypePtr ret = nullptr);
ExprPtr EReturn(ExprPtr value = nullptr);
ExprPtr EArray(ExprPtr array, ExprPtr index);
ExprPtr EArrayDecl(std::vector<ExprPtr> elements);
ExprPtr ENew(std::string path, std::vector<ExprPtr> args);
ExprPtr EThrow(ExprPtr value);
ExprPtr ETry(ExprPtr body, std::string var, CTypePtr type, ExprPtr catchBody);
ExprPtr EObject(std::vector<ObjectField> fields);
ExprPtr ETernary(ExprPtr cond, ExprPtr a, ExprPtr b);
ExprPtr ESwitch(ExprPtr subject, std::vector<SwitchCase> cases, ExprPtr def = nullptr);
ExprPtr EDoWhile(ExprPtr cond, ExprPtr body);
ExprPtr EMeta(std::string name, std::optional<std::vector<ExprPtr>> args, ExprPtr inner);
ExprPtr ECheckType(ExprPtr value, CTypePtr type);

// A compact one-line rendering of a tree, for diagnostics and tests.
// Types are shown only when withTypes is set.
std::string dump(const ExprPtr& e, bool withTypes = true);
std::string dump(const CTypePtr& t);

}  // namespace expr
