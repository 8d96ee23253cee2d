#pragma once
// Type annotations of the expression tree. They are parsed and carried, never checked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace expr {

struct CType;
struct Expr;
using CTypePtr = std::shared_ptr<CType>;
using ExprPtr = std::shared_ptr<Expr>;

struct MetaEntry {
    std::string name;
    std::optional<std::vector<ExprPtr>> params;  // absent when no parentheses followed the name
};

struct AnonField {
    std::string name;
    CTypePtr t;
    std::optional<std::vector<MetaEntry>> meta;
};

struct CType {
    enum class Kind : uint8_t { CTPath = 0, CTFun = 1, CTAnon = 2, CTParent = 3, CTOpt = 4, CTNamed = 5 };

    Kind kind = Kind::CTPath;
    std::vector<std::string> path;                   // CTPath
    std::optional<std::vector<CTypePtr>> params;     // CTPath: present when "<" ... ">" followed
    std::vector<CTypePtr> args;                      // CTFun argument types
    CTypePtr t;                                      // CTFun result; CTParent/CTOpt inner; CTNamed type (may be null)
    std::vector<AnonField> fields;                   // CTAnon
    std::string name;                                // CTNamed

    int index() const { return static_cast<int>(kind); }
    const char* kindName() const;
};

CTypePtr CTPath(std::vector<std::string> path, std::optional<std::vector<CTypePtr>> params = std::nullopt);
CTypePtr CTFun(std::vector<CTypePtr> args, CTypePtr result);
CTypePtr CTAnon(std::vector<AnonField> fields);
CTypePtr CTParent(CTypePtr inner);
CTypePtr CTOpt(CTypePtr inner);
CTypePtr CTNamed(std::string name, CTypePtr t);

}  // namespace expr
