/*
 * Builds, frees and prints expression trees and their type annotations. Each builder makes a fresh
 * node, or hands out a shared one for break and continue, and moves its arguments into the node's
 * general slots. Only the kind tells what a slot means, so builders, printer and interpreter must
 * agree on the layout. A dying node feeds its children to one static queue instead of recursing
 * into them. The dump functions walk a tree with a small printer that carries the text and the
 * depth, while types are written by their own pair of recursive functions.
 */
#include "expr/Expr.h"

#include <cstring>

#include "util/Numbers.h"

namespace expr {

// Constants of different kinds are never equal, so the integer 1 and the float 1.0 differ.
bool Const::operator==(const Const& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::CInt: return i == o.i;
        // The byte comparison makes a NaN equal to a NaN with the same bits, which == alone would
        // deny. The second test is needed for 0.0 and -0.0, which are equal although their bytes
        // differ.
        case Kind::CFloat: return std::memcmp(&f, &o.f, sizeof f) == 0 || f == o.f;
        case Kind::CString: return s == o.s;
    }
    return false;
}

const char* CType::kindName() const {
    // The names must stay in the order of CType::Kind, because index() picks the entry; a kind
    // added without a name here would read past the end.
    static const char* names[] = {"CTPath", "CTFun", "CTAnon", "CTParent", "CTOpt", "CTNamed"};
    return names[index()];
}

// Absent params and an empty list are kept apart: dumpType writes nothing for the first and <> for
// the second.
CTypePtr CTPath(std::vector<std::string> path, std::optional<std::vector<CTypePtr>> params) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTPath;
    t->path = std::move(path);
    t->params = std::move(params);
    return t;
}
// The result type goes into t, the same slot that holds the inner type of the parenthesised,
// optional and named forms.
CTypePtr CTFun(std::vector<CTypePtr> args, CTypePtr result) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTFun;
    t->args = std::move(args);
    t->t = std::move(result);
    return t;
}
CTypePtr CTAnon(std::vector<AnonField> fields) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTAnon;
    t->fields = std::move(fields);
    return t;
}
CTypePtr CTParent(CTypePtr inner) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTParent;
    t->t = std::move(inner);
    return t;
}
CTypePtr CTOpt(CTypePtr inner) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTOpt;
    t->t = std::move(inner);
    return t;
}
CTypePtr CTNamed(std::string name, CTypePtr type) {
    auto t = std::make_shared<CType>();
    t->kind = CType::Kind::CTNamed;
    t->name = std::move(name);
    t->t = std::move(type);
    return t;
}

namespace {
// Set once the release queue itself is gone (at exit); later trees release recursively.
bool treeReleaseQueueGone = false;
// Holds children that wait for destruction. While draining is true, a destructor further up the
// stack is emptying items, so nested destructors need only add to it.
struct TreeReleaseQueue {
    std::vector<ExprPtr> items;
    bool draining = false;
    // Trees held by static objects can die after the queue does. The flag is a plain bool without
    // a destructor, so it can still be read at that point.
    ~TreeReleaseQueue() { treeReleaseQueueGone = true; }
};
// The queue is built on first use, which is when the first node with children dies.
TreeReleaseQueue& treeReleaseQueue() {
    static TreeReleaseQueue q;
    return q;
}
}  // namespace

// Flattens the destruction of a tree. For a thousand nested parentheses, the outermost destructor
// queues its child and starts the loop; each popped node queues its own child and returns at once
// because draining is set. The stack therefore holds two levels of this destructor, not a
// thousand.
Expr::~Expr() {
    // With the queue gone, the members are destroyed the ordinary way, one nested call per level.
    if (treeReleaseQueueGone) return;
    // Leaves such as names and constants have nothing to hand over and skip the queue altogether.
    if (!e1 && !e2 && !e3 && list.empty() && args.empty() && fields.empty() && cases.empty()) return;
    TreeReleaseQueue& q = treeReleaseQueue();
    auto put = [&q](ExprPtr& p) {
        // The move leaves the member null, so the member destructors that run after this body find
        // nothing to release. A child that also has another owner just loses this one reference
        // and lives on.
        if (p) q.items.push_back(std::move(p));
    };
    put(e1);
    put(e2);
    put(e3);
    for (auto& x : list) put(x);
    for (auto& a : args) put(a.value);
    for (auto& f : fields) put(f.e);
    for (auto& c : cases) {
        for (auto& v : c.values) put(v);
        put(c.expr);
    }
    // The outer loop will reach what was just queued; starting a second loop here would bring the
    // recursion back.
    if (q.draining) return;
    q.draining = true;
    while (!q.items.empty()) {
        // The pointer is taken out of the vector before the node dies, because its destructor may
        // push to items and move the vector's storage. The node is released at the end of each
        // pass, when last goes out of scope.
        ExprPtr last = std::move(q.items.back());
        q.items.pop_back();
    }
    q.draining = false;
}

const char* Expr::kindName(Kind k) {
    // One name per value of Expr::Kind, in the same order, as the kind is used directly as the
    // index.
    static const char* names[] = {"EConst", "EIdent", "EVar", "EParent", "EBlock", "EField", "EBinop",
                                  "EUnop", "ECall", "EIf", "EWhile", "EFor", "EBreak", "EContinue",
                                  "EFunction", "EReturn", "EArray", "EArrayDecl", "ENew", "EThrow",
                                  "ETry", "EObject", "ETernary", "ESwitch", "EDoWhile", "EMeta",
                                  "ECheckType"};
    return names[static_cast<int>(k)];
}

namespace {
ExprPtr make(Expr::Kind k) {
    auto e = std::make_shared<Expr>();
    e->kind = k;
    return e;
}
using K = Expr::Kind;
}  // namespace

ExprPtr EConst(Const c) {
    auto e = make(K::EConst);
    e->c = std::move(c);
    return e;
}
ExprPtr EIdent(std::string name) {
    auto e = make(K::EIdent);
    e->name = std::move(name);
    return e;
}
// A null type or initial value means that none was written, and dump leaves it out.
ExprPtr EVar(std::string name, CTypePtr type, ExprPtr init) {
    auto e = make(K::EVar);
    e->name = std::move(name);
    e->type = std::move(type);
    e->e1 = std::move(init);
    return e;
}
ExprPtr EParent(ExprPtr inner) {
    auto e = make(K::EParent);
    e->e1 = std::move(inner);
    return e;
}
ExprPtr EBlock(std::vector<ExprPtr> statements) {
    auto e = make(K::EBlock);
    e->list = std::move(statements);
    return e;
}
ExprPtr EField(ExprPtr object, std::string field) {
    auto e = make(K::EField);
    e->e1 = std::move(object);
    e->name = std::move(field);
    return e;
}
// The operator's text is kept in name; the interpreter uses it as the key into its operator table.
ExprPtr EBinop(std::string op, ExprPtr left, ExprPtr right) {
    auto e = make(K::EBinop);
    e->name = std::move(op);
    e->e1 = std::move(left);
    e->e2 = std::move(right);
    return e;
}
ExprPtr EUnop(std::string op, bool prefix, ExprPtr operand) {
    auto e = make(K::EUnop);
    e->name = std::move(op);
    e->flag = prefix;
    e->e1 = std::move(operand);
    return e;
}
ExprPtr ECall(ExprPtr callee, std::vector<ExprPtr> args) {
    auto e = make(K::ECall);
    e->e1 = std::move(callee);
    e->list = std::move(args);
    return e;
}
ExprPtr EIf(ExprPtr cond, ExprPtr then, ExprPtr otherwise) {
    auto e = make(K::EIf);
    e->e1 = std::move(cond);
    e->e2 = std::move(then);
    e->e3 = std::move(otherwise);
    return e;
}
ExprPtr EWhile(ExprPtr cond, ExprPtr body) {
    auto e = make(K::EWhile);
    e->e1 = std::move(cond);
    e->e2 = std::move(body);
    return e;
}
ExprPtr EFor(std::string var, ExprPtr iterated, ExprPtr body) {
    auto e = make(K::EFor);
    e->name = std::move(var);
    e->e1 = std::move(iterated);
    e->e2 = std::move(body);
    return e;
}
// The node carries no data, so all trees share one instance. It must not be modified through the
// returned pointer, since the change would show in every tree that contains it.
const ExprPtr& EBreak() {
    static const ExprPtr instance = make(K::EBreak);
    return instance;
}
const ExprPtr& EContinue() {
    static const ExprPtr instance = make(K::EContinue);
    return instance;
}
ExprPtr EFunction(std::vector<FunctionArg> args, ExprPtr body, std::optional<std::string> name, CTypePtr ret) {
    auto e = make(K::EFunction);
    e->args = std::move(args);
    e->e1 = std::move(body);
    // The flag, not the text, tells a named function from an anonymous one, so readers must test
    // it before they use name.
    e->flag = name.has_value();
    if (name) e->name = std::move(*name);
    e->type = std::move(ret);
    return e;
}
ExprPtr EReturn(ExprPtr value) {
    auto e = make(K::EReturn);
    e->e1 = std::move(value);
    return e;
}
ExprPtr EArray(ExprPtr array, ExprPtr index) {
    auto e = make(K::EArray);
    e->e1 = std::move(array);
    e->e2 = std::move(index);
    return e;
}
ExprPtr EArrayDecl(std::vector<ExprPtr> elements) {
    auto e = make(K::EArrayDecl);
    e->list = std::move(elements);
    return e;
}
ExprPtr ENew(std::string path, std::vector<ExprPtr> args) {
    auto e = make(K::ENew);
    e->name = std::move(path);
    e->list = std::move(args);
    return e;
}
ExprPtr EThrow(ExprPtr value) {
    auto e = make(K::EThrow);
    e->e1 = std::move(value);
    return e;
}
// The protected body is e1 and the catch body e2; the caught variable's name and type use the same
// slots as those of a var.
ExprPtr ETry(ExprPtr body, std::string var, CTypePtr type, ExprPtr catchBody) {
    auto e = make(K::ETry);
    e->e1 = std::move(body);
    e->name = std::move(var);
    e->type = std::move(type);
    e->e2 = std::move(catchBody);
    return e;
}
ExprPtr EObject(std::vector<ObjectField> fields) {
    auto e = make(K::EObject);
    e->fields = std::move(fields);
    return e;
}
ExprPtr ETernary(ExprPtr cond, ExprPtr a, ExprPtr b) {
    auto e = make(K::ETernary);
    e->e1 = std::move(cond);
    e->e2 = std::move(a);
    e->e3 = std::move(b);
    return e;
}
// The default branch sits in e2, not e3, and is null when the switch has none.
ExprPtr ESwitch(ExprPtr subject, std::vector<SwitchCase> cases, ExprPtr def) {
    auto e = make(K::ESwitch);
    e->e1 = std::move(subject);
    e->cases = std::move(cases);
    e->e2 = std::move(def);
    return e;
}
// The condition is e1 and the body e2, as in EWhile, although the body runs first.
ExprPtr EDoWhile(ExprPtr cond, ExprPtr body) {
    auto e = make(K::EDoWhile);
    e->e1 = std::move(cond);
    e->e2 = std::move(body);
    return e;
}
ExprPtr EMeta(std::string name, std::optional<std::vector<ExprPtr>> args, ExprPtr inner) {
    auto e = make(K::EMeta);
    e->name = std::move(name);
    // Records whether an argument list was present at all, since an empty list and a missing one
    // both leave list empty.
    e->flag = args.has_value();
    if (args) e->list = std::move(*args);
    e->e1 = std::move(inner);
    return e;
}
ExprPtr ECheckType(ExprPtr value, CTypePtr type) {
    auto e = make(K::ECheckType);
    e->e1 = std::move(value);
    e->type = std::move(type);
    return e;
}

namespace {

void dumpType(std::string& out, const CTypePtr& t);

void dumpTypes(std::string& out, const std::vector<CTypePtr>& ts) {
    for (size_t i = 0; i < ts.size(); ++i) {
        if (i) out += ",";
        dumpType(out, ts[i]);
    }
}

// Appends the text of a type, with "_" for a null one. A function type from Int and a.B to Void
// comes out as (Int,a.B)->Void.
void dumpType(std::string& out, const CTypePtr& t) {
    if (!t) {
        out += "_";
        return;
    }
    switch (t->kind) {
        case CType::Kind::CTPath:
            for (size_t i = 0; i < t->path.size(); ++i) out += (i ? "." : "") + t->path[i];
            if (t->params) {
                out += "<";
                dumpTypes(out, *t->params);
                out += ">";
            }
            break;
        case CType::Kind::CTFun:
            out += "(";
            dumpTypes(out, t->args);
            out += ")->";
            dumpType(out, t->t);
            break;
        case CType::Kind::CTAnon:
            out += "{";
            for (size_t i = 0; i < t->fields.size(); ++i) {
                if (i) out += ", ";
                // Only the number of metadata entries is shown: a field x with two of them begins
                // with "@2 x:".
                if (t->fields[i].meta) {
                    out += '@';
                    out += std::to_string(t->fields[i].meta->size());
                    out += ' ';
                }
                out += t->fields[i].name + ":";
                dumpType(out, t->fields[i].t);
            }
            out += "}";
            break;
        case CType::Kind::CTParent:
            out += "(";
            dumpType(out, t->t);
            out += ")";
            break;
        case CType::Kind::CTOpt:
            out += "?";
            dumpType(out, t->t);
            break;
        case CType::Kind::CTNamed:
            out += t->name + ":";
            dumpType(out, t->t);
            break;
    }
}

// Carries the state of one dump: the text grows in out, and every nested node appends to it in
// writing order.
struct Dumper {
    bool types;
    std::string out;
    int depth = 0;

    // Writes nothing for a missing type, so an untyped variable looks the same with types on or
    // off.
    void type(const CTypePtr& t) {
        if (types && t) {
            out += ":";
            dumpType(out, t);
        }
    }
    void each(const std::vector<ExprPtr>& l) {
        for (auto& x : l) {
            out += " ";
            e(x);
        }
    }
    // Children are printed through here, not through body, so that the null check and the depth
    // count apply at every level.
    void e(const ExprPtr& x) {
        if (!x) {
            out += "_";
            return;
        }
        // The root is printed at depth 0, so 201 nested levels appear and a deeper node becomes
        // "...". This bounds the recursion on very deep trees.
        if (depth > 200) {
            out += "...";
            return;
        }
        ++depth;
        body(x);
        --depth;
    }
    void body(const ExprPtr& x) {
        switch (x->kind) {
            case K::EConst:
                switch (x->c.kind) {
                    case Const::Kind::CInt: out += std::to_string(x->c.i); break;
                    // The trailing f tells a float from an integer with the same digits.
                    case Const::Kind::CFloat: out += util::numberToText(x->c.f) + "f"; break;
                    case Const::Kind::CString: out += "\"" + x->c.s + "\""; break;
                }
                break;
            case K::EIdent: out += x->name; break;
            case K::EVar:
                out += "(var " + x->name;
                type(x->type);
                if (x->e1) {
                    out += " ";
                    e(x->e1);
                }
                out += ")";
                break;
            case K::EParent: out += "(paren "; e(x->e1); out += ")"; break;
            case K::EBlock:
                out += "{";
                for (size_t i = 0; i < x->list.size(); ++i) {
                    if (i) out += "; ";
                    e(x->list[i]);
                }
                out += "}";
                break;
            case K::EField: out += "(. "; e(x->e1); out += " " + x->name + ")"; break;
            case K::EBinop:
                out += "(" + x->name + " ";
                e(x->e1);
                out += " ";
                e(x->e2);
                out += ")";
                break;
            case K::EUnop:
                // For example, ++i becomes (pre++ i) and i++ becomes (post++ i).
                out += std::string("(") + (x->flag ? "pre" : "post") + x->name + " ";
                e(x->e1);
                out += ")";
                break;
            case K::ECall: out += "(call "; e(x->e1); each(x->list); out += ")"; break;
            case K::EIf:
                out += "(if ";
                e(x->e1);
                out += " ";
                e(x->e2);
                // A missing else is left out, whereas a missing condition or branch would show as
                // "_".
                if (x->e3) {
                    out += " ";
                    e(x->e3);
                }
                out += ")";
                break;
            case K::EWhile: out += "(while "; e(x->e1); out += " "; e(x->e2); out += ")"; break;
            // Prints the condition before the body, following the slots and not the order of
            // execution.
            case K::EDoWhile: out += "(do "; e(x->e1); out += " "; e(x->e2); out += ")"; break;
            case K::EFor:
                out += "(for " + x->name + " ";
                e(x->e1);
                out += " ";
                e(x->e2);
                out += ")";
                break;
            case K::EBreak: out += "break"; break;
            case K::EContinue: out += "continue"; break;
            case K::EFunction:
                out += "(function";
                if (x->flag) out += " " + x->name;
                out += " (";
                // A function add with parameters a and optional b, default 1, that yields a is
                // written (function add (a ?b=1) a).
                for (size_t i = 0; i < x->args.size(); ++i) {
                    auto& a = x->args[i];
                    if (i) out += " ";
                    if (a.opt) out += "?";
                    out += a.name;
                    type(a.t);
                    if (a.value) {
                        out += "=";
                        e(a.value);
                    }
                }
                out += ")";
                type(x->type);
                out += " ";
                e(x->e1);
                out += ")";
                break;
            case K::EReturn:
                out += "(return";
                if (x->e1) {
                    out += " ";
                    e(x->e1);
                }
                out += ")";
                break;
            case K::EArray: out += "([] "; e(x->e1); out += " "; e(x->e2); out += ")"; break;
            case K::EArrayDecl:
                out += "[";
                for (size_t i = 0; i < x->list.size(); ++i) {
                    if (i) out += ", ";
                    e(x->list[i]);
                }
                out += "]";
                break;
            case K::ENew: out += "(new " + x->name; each(x->list); out += ")"; break;
            case K::EThrow: out += "(throw "; e(x->e1); out += ")"; break;
            case K::ETry:
                out += "(try ";
                e(x->e1);
                out += " " + x->name;
                type(x->type);
                out += " ";
                e(x->e2);
                out += ")";
                break;
            case K::EObject:
                out += "(obj";
                for (auto& f : x->fields) {
                    out += " " + f.name + ":";
                    e(f.e);
                }
                out += ")";
                break;
            case K::ETernary:
                out += "(? ";
                e(x->e1);
                out += " ";
                e(x->e2);
                out += " ";
                e(x->e3);
                out += ")";
                break;
            case K::ESwitch:
                out += "(switch ";
                e(x->e1);
                // With two values in one case and a default this gives, for example, (switch x
                // (case 1 2 : a) (default b)).
                for (auto& c : x->cases) {
                    out += " (case";
                    each(c.values);
                    out += " : ";
                    e(c.expr);
                    out += ")";
                }
                if (x->e2) {
                    out += " (default ";
                    e(x->e2);
                    out += ")";
                }
                out += ")";
                break;
            case K::EMeta:
                out += "(@" + x->name;
                // The parentheses appear even for an empty argument list, which keeps it distinct
                // from no list.
                if (x->flag) {
                    out += " (";
                    for (size_t i = 0; i < x->list.size(); ++i) {
                        if (i) out += " ";
                        e(x->list[i]);
                    }
                    out += ")";
                }
                out += " ";
                e(x->e1);
                out += ")";
                break;
            case K::ECheckType:
                out += "(check ";
                e(x->e1);
                if (types) {
                    out += " ";
                    dumpType(out, x->type);
                }
                out += ")";
                break;
        }
    }
};

}  // namespace

std::string dump(const ExprPtr& e, bool withTypes) {
    Dumper d{withTypes, {}, 0};
    d.e(e);
    return d.out;
}

std::string dump(const CTypePtr& t) {
    std::string out;
    dumpType(out, t);
    return out;
}

}  // namespace expr
