/*
 * Plain value structs joined by tags: the kind of a ModuleDecl says which of its members holds
 * data, a ClassDeclaration owns its fields by value, and each FieldDeclaration carries a FieldKind
 * tagged the same way. Members that the tag does not select stay at their defaults, so readers
 * must check kind first.
 */
#pragma once
// Top-level declarations of a module text (package, import, class, typedef):
// a plain description that nothing runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expr/Expr.h"

namespace expr {

enum class FieldAccess : uint8_t { APublic = 0, APrivate, AInline, AOverride, AStatic, AMacro };

struct VarFieldInfo {
    // Accessor names as written: "var x(get, set)" stores "get" and "set". Both stay unset when no
    // bracket follows the field name.
    std::optional<std::string> get;
    std::optional<std::string> set;
    CTypePtr type;
    ExprPtr expr;
};

struct FunctionFieldInfo {
    std::vector<FunctionArg> args;
    ExprPtr expr;
    CTypePtr ret;
};

struct FieldKind {
    enum class Kind : uint8_t { KFunction = 0, KVar = 1 };
    Kind kind = Kind::KVar;
    FunctionFieldInfo function;
    VarFieldInfo var;
};

struct FieldDeclaration {
    std::string name;
    std::vector<MetaEntry> meta;
    std::vector<FieldAccess> access;
    FieldKind kind;
};

struct ClassDeclaration {
    std::string name;
    std::vector<MetaEntry> meta;
    bool isPrivate = false;
    bool isExtern = false;
    CTypePtr extend;
    std::vector<CTypePtr> implement;
    std::vector<FieldDeclaration> fields;
};

struct TypedefDeclaration {
    std::string name;
    std::vector<MetaEntry> meta;
    bool isPrivate = false;
    CTypePtr t;
};

struct ModuleDecl {
    enum class Kind : uint8_t { DPackage = 0, DImport, DClass, DTypedef };
    Kind kind = Kind::DPackage;
    std::vector<std::string> path;  // DPackage, DImport
    bool star = false;              // DImport
    ClassDeclaration classDecl;     // DClass
    TypedefDeclaration typedefDecl; // DTypedef
};

}  // namespace expr
