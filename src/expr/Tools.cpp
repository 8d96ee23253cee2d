/*
 * Walks one level of an expression tree: iter hands the direct children of a node to a callback,
 * and map builds a new node from what the callback returns for them. Both switch on the node's
 * kind, because the generic slots e1, e2, e3, list, fields and cases hold different children for
 * different kinds. The two visit children in the same order, so a callback that keeps state sees
 * the same sequence from either. A new kind needs a case in both.
 */
#include "expr/Tools.h"

namespace expr {

namespace {
using K = Expr::Kind;
}

// The node itself must not be null. Children that may be absent go through opt: a variable's
// initial value, a return value, an else branch and a switch default. Other children reach f
// without a null check.
void Tools::iter(const ExprPtr& e, const std::function<void(const ExprPtr&)>& f) {
    auto opt = [&](const ExprPtr& x) {
        if (x) f(x);
    };
    switch (e->kind) {
        case K::EConst:
        case K::EIdent:
        case K::EBreak:
        case K::EContinue: break;
        case K::EVar: opt(e->e1); break;
        case K::EParent:
        case K::EField:
        case K::EUnop:
        case K::EFunction:
        case K::EThrow:
        case K::ECheckType: f(e->e1); break;
        case K::EReturn: opt(e->e1); break;
        case K::EBlock:
        case K::EArrayDecl:
        case K::ENew:
            for (auto& x : e->list) f(x);
            break;
        case K::EBinop:
        case K::EWhile:
        case K::EDoWhile:
        case K::EFor:
        case K::EArray:
        case K::ETry:
            f(e->e1);
            f(e->e2);
            break;
        case K::ECall:
            f(e->e1);
            for (auto& x : e->list) f(x);
            break;
        case K::EIf:
            f(e->e1);
            f(e->e2);
            opt(e->e3);
            break;
        case K::ETernary:
            f(e->e1);
            f(e->e2);
            f(e->e3);
            break;
        case K::EObject:
            for (auto& x : e->fields) f(x.e);
            break;
        case K::ESwitch:
            f(e->e1);
            for (auto& c : e->cases) {
                for (auto& v : c.values) f(v);
                f(c.expr);
            }
            opt(e->e2);
            break;
        case K::EMeta:
            // The flag tells whether the annotation was given an argument list at all; the list is
            // visited before the annotated expression.
            if (e->flag)
                for (auto& x : e->list) f(x);
            f(e->e1);
            break;
    }
}

// Leaves e untouched and returns a node of the same kind. Names, types and operators are carried
// over, while an absent optional child stays null without a call to f.
ExprPtr Tools::map(const ExprPtr& e, const std::function<ExprPtr(const ExprPtr&)>& f) {
    auto opt = [&](const ExprPtr& x) { return x ? f(x) : nullptr; };
    auto each = [&](const std::vector<ExprPtr>& l) {
        std::vector<ExprPtr> out;
        out.reserve(l.size());
        for (auto& x : l) out.push_back(f(x));
        return out;
    };
    switch (e->kind) {
        case K::EConst:
        case K::EIdent:
        case K::EBreak:
        // Leaves have no children to replace, so the same node is returned and shared between the
        // old and new trees.
        case K::EContinue: return e;
        case K::EVar: return EVar(e->name, e->type, opt(e->e1));
        case K::EParent: return EParent(f(e->e1));
        case K::EBlock: return EBlock(each(e->list));
        case K::EField: return EField(f(e->e1), e->name);
        case K::EBinop: {
            // The left side is mapped in its own statement because C++ does not fix the order in
            // which call arguments are evaluated. Written as two calls inside EBinop, f could see
            // the right side first. The other cases with several children use locals for the same
            // reason.
            ExprPtr l = f(e->e1);
            return EBinop(e->name, l, f(e->e2));
        }
        case K::EUnop: return EUnop(e->name, e->flag, f(e->e1));
        case K::ECall: {
            ExprPtr c = f(e->e1);
            return ECall(c, each(e->list));
        }
        case K::EIf: {
            ExprPtr c = f(e->e1);
            ExprPtr t = f(e->e2);
            return EIf(c, t, opt(e->e3));
        }
        case K::EWhile: {
            ExprPtr c = f(e->e1);
            return EWhile(c, f(e->e2));
        }
        case K::EDoWhile: {
            ExprPtr c = f(e->e1);
            return EDoWhile(c, f(e->e2));
        }
        case K::EFor: {
            ExprPtr it = f(e->e1);
            return EFor(e->name, it, f(e->e2));
        }
        case K::EFunction: {
            // The argument list is copied without passing through f, so only the body is mapped.
            // The flag and name are not given to this call and have to be copied onto the new node
            // afterwards.
            auto out = EFunction(e->args, f(e->e1), std::nullopt, e->type);
            out->flag = e->flag;
            out->name = e->name;
            return out;
        }
        case K::EReturn: return EReturn(opt(e->e1));
        case K::EArray: {
            ExprPtr a = f(e->e1);
            return EArray(a, f(e->e2));
        }
        case K::EArrayDecl: return EArrayDecl(each(e->list));
        case K::ENew: return ENew(e->name, each(e->list));
        case K::EThrow: return EThrow(f(e->e1));
        case K::ETry: {
            ExprPtr body = f(e->e1);
            return ETry(body, e->name, e->type, f(e->e2));
        }
        case K::EObject: {
            std::vector<ObjectField> fields;
            for (auto& x : e->fields) fields.push_back({x.name, f(x.e)});
            return EObject(std::move(fields));
        }
        case K::ETernary: {
            ExprPtr c = f(e->e1);
            ExprPtr a = f(e->e2);
            return ETernary(c, a, f(e->e3));
        }
        case K::ESwitch: {
            ExprPtr subject = f(e->e1);
            std::vector<SwitchCase> cases;
            for (auto& c : e->cases) {
                SwitchCase n;
                n.values = each(c.values);
                n.expr = f(c.expr);
                cases.push_back(std::move(n));
            }
            return ESwitch(subject, std::move(cases), opt(e->e2));
        }
        case K::EMeta: {
            // An annotation without arguments keeps nullopt, while one with an empty list keeps an
            // empty vector, so the difference survives the rebuild.
            std::optional<std::vector<ExprPtr>> args;
            if (e->flag) args = each(e->list);
            return EMeta(e->name, std::move(args), f(e->e1));
        }
        case K::ECheckType: return ECheckType(f(e->e1), e->type);
    }
    return e;
}

}  // namespace expr
