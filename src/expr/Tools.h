#pragma once
// Visits or rebuilds the direct children of one tree node. Neither descends on
// its own: a caller that wants the whole tree recurses from its function.

#include <functional>

#include "expr/Expr.h"

namespace expr {

class Tools {
public:
    static void iter(const ExprPtr& e, const std::function<void(const ExprPtr&)>& f);
    static ExprPtr map(const ExprPtr& e, const std::function<ExprPtr(const ExprPtr&)>& f);
    static const ExprPtr& expr(const ExprPtr& e) { return e; }
    static const ExprPtr& mk(const ExprPtr& e, int) { return e; }
};

}  // namespace expr
