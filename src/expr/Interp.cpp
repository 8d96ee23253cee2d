/*
 * Evaluates expression trees directly. execute resets the state of a run and sends the tree
 * through exprReturn to expr, which recurses over the nodes; variables live in shared cells in
 * locals, or else in the table of globals, which survives from run to run. The declared stack
 * remembers what each declaration hid, so that leaving a scope can undo it. Break, continue and
 * return are passed as plain results where possible and as a C++ exception elsewhere. Steps,
 * allocation, call depth and stack use are checked along the way, and unreachable cycles are
 * collected between runs.
 */
#include "expr/Interp.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "expr/Builtins.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace expr {

namespace {

using K = Expr::Kind;
using VK = Value::Kind;

// Break, continue and return travel as this signal; programs never see it.
struct Stop {
    enum class Kind { SBreak, SContinue, SReturn } kind;
};

uintptr_t stackPosition() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

// A function made by the evaluator for a function expression or declaration.
class ScriptFunction final : public Function {
public:
    // The captured table is a copy made by makeFunction, but its cells are the very ones the
    // enclosing scope uses, so both sides see each other's assignments.
    ScriptFunction(Interp* in, std::vector<FunctionArg> args, ExprPtr body, std::optional<std::string> name,
                   size_t required, Interp::Locals captured)
        : _in(in), _args(std::move(args)), _body(std::move(body)), _name(std::move(name)), _required(required),
          captured(std::move(captured)) {}
    // Sends the captured cells to the release queue, so a long chain of closures does not recurse
    // when it dies.
    ~ScriptFunction() override { clear(); }

    Value call(Interp& in, const Value& self, std::vector<Value>& args) override;
    void children(std::vector<HeapObject*>& out) const override {
        for (auto& c : captured)
            if (c.second) out.push_back(c.second.get());
    }
    // Breaks the cycle between a function and a cell that holds it. The table is emptied before
    // the references are released. With _in null, a later call is refused by the interpreter check
    // in call.
    void clear() override {
        std::vector<std::shared_ptr<HeapObject>> refs;
        for (auto& c : captured) refs.push_back(std::move(c.second));
        captured.clear();
        release(refs);
        _in = nullptr;
    }

    Interp* _in;
    std::vector<FunctionArg> _args;
    ExprPtr _body;
    std::optional<std::string> _name;
    size_t _required;
    Interp::Locals captured;
};

// Matches arguments to parameters, swaps in a new set of locals and runs the body. When the counts
// differ, the arguments beyond the required number go to the optional parameters from left to
// right. With parameters a, ?b, c and two arguments, extra is 0, so a and c receive them and b is
// null; with a single parameter and three arguments, the last two are dropped.
Value ScriptFunction::call(Interp& in, const Value&, std::vector<Value>& callArgs) {
    // A function uses cells and limits of the interpreter that made it, so it can't run in another
    // one, nor after clear.
    if (_in != &in) throw Exception::text("Function belongs to another interpreter");
    size_t n = callArgs.size();
    std::vector<Value> filled;
    // If the counts match, the caller's vector is used as it stands and nothing is copied.
    const std::vector<Value>* use = &callArgs;
    if (n != _args.size()) {
        if (n < _required) {
            std::string msg = "Invalid number of parameters. Got " + std::to_string(n) + ", required " +
                              std::to_string(_required);
            if (_name) msg += " for function '" + *_name + "'";
            throw Exception::text(msg);
        }
        size_t extra = n - _required, next = 0;
        for (auto& a : _args) {
            if (a.opt) {
                if (extra > 0) {
                    filled.push_back(next < n ? callArgs[next++] : Value());
                    --extra;
                } else {
                    filled.emplace_back();
                }
            } else {
                filled.push_back(next < n ? callArgs[next++] : Value());
            }
        }
        use = &filled;
    }
    // Checked before the frame exists, so a refused call leaves the caller's locals untouched.
    if (in.depth >= in.limits.maxCallDepth) throw Exception::limit("Call depth limit exceeded");

    // The caller's locals, depth and declaration stack come back however the body ends.
    struct Frame {
        Interp& in;
        Interp::Locals saved;
        int depth;
        size_t declared;
        ~Frame() {
            // The entries above the saved count belong to the function's own scope, so they are
            // undone while its locals are still in place. Doing this after the next line would
            // write them into the caller's variables.
            in.restore(declared);
            in.locals = std::move(saved);
            in.depth = depth;
        }
    } frame{in, std::move(in.locals), in.depth, in.declared.size()};
    ++in.depth;
    Budget::spendElements(2 * captured.size());  // a table entry is an allocation besides its slot
    // Copying the table gives each call its own names over shared cells: a counter captured by a
    // closure keeps its value between calls, while names declared in the body vanish with the
    // call.
    in.locals = Interp::duplicate(captured);
    // Each parameter gets a new cell that replaces a captured one of the same name in this call's
    // table only, so the outer variable keeps its value.
    for (size_t i = 0; i < _args.size(); ++i)
        in.locals[_args[i].name] = in.track<Cell>(i < use->size() ? (*use)[i] : Value());
    ExprPtr body = _body;  // the function may be dropped while its body runs
    return in.exprReturn(body);
}

// ---- state ----------------------------------------------------------------------

uint64_t nextNameGeneration() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

Interp::Interp() : Interp(Limits{}) {}

Interp::Interp(const Limits& l) : limits(l) {
    // These are ordinary entries in the globals, so looking up a name needs no special case for
    // them.
    variables["null"] = Value();
    variables["true"] = Value::boolean(true);
    variables["false"] = Value::boolean(false);
    variables["trace"] = Builtins::trace();
    initOps();
}

// Drops the roots first, which frees whatever is not in a cycle, and then empties the tracked
// objects that are still alive. A local function that captured its own cell would otherwise keep
// itself alive for good. Objects that are still held elsewhere lose their contents too.
Interp::~Interp() {
    variables.clear();
    locals.clear();
    declared.clear();
    returnValue = Value();
    binops.clear();
    for (auto& w : _tracked)
        if (auto p = w.lock()) p->clear();
}

// Notes an object for the collector without keeping it alive. Expired entries are pruned when the
// list reaches its threshold, which is then set to twice the survivors but at least 4096: 5000
// live objects give 10000. The cost of pruning is thus spread over many additions.
void Interp::remember(const std::shared_ptr<HeapObject>& p) {
    if (_tracked.size() >= _pruneAt) {
        std::erase_if(_tracked, [](const std::weak_ptr<HeapObject>& w) { return w.expired(); });
        _pruneAt = std::max<size_t>(4096, _tracked.size() * 2);
    }
    _tracked.push_back(p);
}

// Marks what can be reached from globals, locals and the pending return value, then clears the
// remaining tracked objects. Values held only in C++ variables or in declared are not roots, so
// this must not run in the middle of an evaluation; execute calls it before the tree starts.
void Interp::collectGarbage() {
    // A new epoch makes all older marks stale at once, so no pass is needed to reset them.
    ++_epoch;
    std::vector<HeapObject*> stack;
    for (auto& v : variables)
        if (v.second.isRef()) stack.push_back(v.second.object());
    for (auto& c : locals)
        if (c.second) stack.push_back(c.second.get());
    if (returnValue.isRef()) stack.push_back(returnValue.object());
    while (!stack.empty()) {
        HeapObject* o = stack.back();
        stack.pop_back();
        // Skipping marked objects is what ends the walk on cyclic structures; the explicit stack
        // keeps it from recursing on deep ones.
        if (!o || o->mark == _epoch) continue;
        o->mark = _epoch;
        o->children(stack);
    }
    // All garbage is held here by strong references until each object has been cleared. Otherwise
    // clearing one could destroy another that the loop has yet to visit.
    std::vector<std::shared_ptr<HeapObject>> garbage;
    std::vector<std::weak_ptr<HeapObject>> kept;
    for (auto& w : _tracked) {
        auto p = w.lock();
        if (!p) continue;
        if (p->mark == _epoch)
            kept.push_back(w);
        else
            garbage.push_back(std::move(p));
    }
    _tracked = std::move(kept);
    for (auto& g : garbage) g->clear();
    garbage.clear();
    // The next collection waits until the tracked list has doubled, so a large set of live objects
    // is not scanned before every run.
    _collectAt = std::max<size_t>(COLLECT_OBJECTS, _tracked.size() * 2);
    _allocatedSinceCollect = 0;
}

// Says whether one more trace line may be written. With a limit of 100, call 101 logs the notice
// and returns false, and later calls return false silently.
bool Interp::takeTraceLine() {
    ++_traceLines;
    if (_traceLines == limits.maxTraceLines + 1) LOG("expr:0: further trace lines of this run dropped");
    return _traceLines <= limits.maxTraceLines;
}

// _allocated counts everything a run has asked for and is not reduced when objects die, so it
// limits total allocation and not current use. The second counter carries on across runs and helps
// execute decide when to collect.
void Interp::charge(size_t bytes) {
    _allocated += bytes;
    _allocatedSinceCollect += bytes;
    if (_allocated > limits.maxAllocation) throw Exception::limit("Memory limit exceeded");
}

void Interp::checkArrayLength(size_t n) {
    if (n > limits.maxArrayLength) throw Exception::limit("Array too large");
}

// Measures the distance from the frame of execute to the current one, for a stack that grows
// towards lower addresses. Without it, a deeply nested tree could exhaust the native stack before
// the step limit is reached.
void Interp::checkStack() {
    uintptr_t here = stackPosition();
    if (_stackBase > here && _stackBase - here > limits.maxStackBytes)
        throw Exception::limit("Expression nested too deeply");
}

// The length and the allocation are checked before the object is made, so a refused array is never
// tracked.
Value Interp::newArray(std::vector<Value> items) {
    checkArrayLength(items.size());
    charge(items.size() * sizeof(Value));
    auto a = track<Array>();
    a->items = std::move(items);
    return Value::ref(VK::Array, a);
}

Value Interp::newString(std::string s) {
    if (s.size() > limits.maxStringLength) throw Exception::limit("String too large");
    charge(s.size());
    Budget::spendCopied(s.size());
    return Value::string(std::move(s));
}

// The joined length is checked first, so that an oversized text is never built.
Value Interp::concat(const std::string& a, const std::string& b) {
    if (a.size() + b.size() > limits.maxStringLength) throw Exception::limit("String too large");
    return newString(a + b);
}

// Starts a run with fresh counters and locals but with the globals of earlier runs. It can't be
// entered again while running, because the reset would destroy the outer run's variables.
Value Interp::execute(const ExprPtr& e) {
    if (_running) throw Exception::text("Interpreter is already running");
    // Clears the flag on every way out, exceptions included. It is created after the check above,
    // so a refused nested call does not clear the outer run's flag.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{_running};
    _running = true;
    depth = 0;
    locals = {};
    declared = {};
    returnValue = Value();
    inTry = false;
    _steps = 0;
    _traceLines = 0;
    _allocated = 0;
    _stackBase = stackPosition();
    // Locals and the return value have just been emptied, so at this point only the globals keep
    // objects alive.
    if (_tracked.size() >= _collectAt || _allocatedSinceCollect >= COLLECT_BYTES) collectGarbage();
    Budget budget(_steps, limits.maxSteps);
    return exprReturn(e);
}

// Counts one evaluated node and checks the stack at the same time, so the recursion of expr is
// covered at each level.
void Interp::step() {
    if (++_steps > limits.maxSteps) throw Exception::limit("Step limit exceeded");
    checkStack();
}

// Evaluates e where a return ends the function: a return reached through the
// last statements of blocks and the branches of ifs needs no signal.
Value Interp::tailValue(const ExprPtr& ep, bool& returned) {
    const Expr& e = *ep;
    switch (e.kind) {
        case K::EReturn: {
            step();
            // The value is evaluated before returned is set; if it throws, the caller sees no
            // return.
            Value v = e.e1 ? expr(e.e1) : Value();
            returned = true;
            return v;
        }
        case K::EBlock: {
            // An empty block goes to expr below, which counts the step itself, so the node is not
            // counted twice.
            if (e.list.empty()) break;
            step();
            size_t n = declared.size();
            // Only the last statement is in tail position. A return nested in an earlier one still
            // arrives as a Stop.
            for (size_t i = 0; i + 1 < e.list.size(); ++i) expr(e.list[i]);
            Value last = tailValue(e.list.back(), returned);
            // After a return the whole frame is about to be dropped, so undoing the block's
            // declarations would be wasted work.
            if (!returned) restore(n);
            return last;
        }
        case K::EIf:
            step();
            if (isTrue(expr(e.e1))) return tailValue(e.e2, returned);
            return e.e3 ? tailValue(e.e3, returned) : Value();
        default: break;
    }
    return expr(ep);
}

// Runs a loop body; break and continue reached through blocks and ifs come
// back as a Flow, the others are caught as signals.
Interp::Flow Interp::runBody(const ExprPtr& body) {
    try {
        return bodyFlow(body);
    } catch (const Stop& s) {
        if (s.kind == Stop::Kind::SContinue) return Flow::Continue;
        if (s.kind == Stop::Kind::SBreak) return Flow::Break;
        // A return has to leave the loop and the function, so it travels on to exprReturn.
        throw;
    }
}

// Avoids the cost of a C++ exception for the usual break and continue. For a body { if (x) break;
// f(); } the if reports Flow::Break, the block stops before f, and the loop sees the result
// directly.
Interp::Flow Interp::bodyFlow(const ExprPtr& ep) {
    const Expr& e = *ep;
    switch (e.kind) {
        case K::EBreak: step(); return Flow::Break;
        case K::EContinue: step(); return Flow::Continue;
        case K::EIf:
            step();
            if (isTrue(expr(e.e1))) return bodyFlow(e.e2);
            return e.e3 ? bodyFlow(e.e3) : Flow::Normal;
        case K::EBlock: {
            step();
            size_t n = declared.size();
            for (auto& st : e.list) {
                // Each statement is examined with the same function, so nested blocks and ifs pass
                // the result outwards. Declarations left behind by an early exit are undone by the
                // loop's own restore.
                Flow f = bodyFlow(st);
                if (f != Flow::Normal) return f;  // left like a signal: no restore
            }
            restore(n);
            return Flow::Normal;
        }
        // A break inside a switch or a ternary ends up here: expr throws the signal and runBody
        // turns it into a Flow.
        default: expr(ep); return Flow::Normal;
    }
}

// The boundary at which a signal stops. Function bodies run through it, so a break in a function
// can't end a loop of its caller; it becomes an error that a program can catch.
Value Interp::exprReturn(const ExprPtr& e) {
    try {
        bool returned = false;
        return tailValue(e, returned);
    } catch (const Stop& s) {
        switch (s.kind) {
            case Stop::Kind::SReturn: {
                // The field is emptied after the move so that it does not keep the returned object
                // alive as a root.
                Value v = std::move(returnValue);
                returnValue = Value();
                return v;
            }
            case Stop::Kind::SBreak: throw Exception::text("Invalid break");
            case Stop::Kind::SContinue: throw Exception::text("Invalid continue");
        }
    }
    return {};
}

// Copies names and cell pointers, not the values in the cells.
Interp::Locals Interp::duplicate(const Locals& l) { return l; }

// Undoes declarations from newest to oldest until count remain. If x is declared twice in a block,
// the second entry puts back the first cell and the first entry then puts back the outer one. A
// name that had no cell gets a null pointer, so every lookup must test the pointer as well as the
// presence of the name.
void Interp::restore(size_t count) {
    while (declared.size() > count) {
        DeclaredEntry d = std::move(declared.back());
        declared.pop_back();
        locals[d.n] = std::move(d.old);
    }
}

Value Interp::resolve(const std::string& name) {
    if (!locals.empty()) {
        auto l = locals.find(name);
        if (l != locals.end() && l->second) return l->second->r;
    }
    auto v = variables.find(name);
    if (v == variables.end()) throw Exception::error(Error::UnknownVariable(name));
    return v->second;
}

// Notes the entry found in the node itself, so repeated evaluation skips the hash lookup while the
// table's generation stays the same. A miss is not noted, and the next use searches again.
Value* Interp::findGlobal(const Expr& e) {
    if (e.slotGeneration == variables.generation()) return static_cast<Value*>(e.slot);
    auto v = variables.find(e.name);
    if (v == variables.end()) return nullptr;
    e.slot = &v->second;
    e.slotGeneration = variables.generation();
    return &v->second;
}

// Assigning to an unknown name creates a global here. The generation is read after the insertion,
// because the insertion itself may change it.
Value& Interp::globalSlot(const Expr& e) {
    if (Value* v = findGlobal(e)) return *v;
    Value& v = variables[e.name];
    e.slot = &v;
    e.slotGeneration = variables.generation();
    return v;
}

// resolve() for a name node: locals first, then the global the node noted.
Value Interp::identValue(const Expr& e) {
    if (!locals.empty()) {
        auto l = locals.find(e.name);
        if (l != locals.end() && l->second) return l->second->r;
    }
    if (Value* v = findGlobal(e)) return *v;
    throw Exception::error(Error::UnknownVariable(e.name));
}

// Saves the cell that name has now, so it must be called before the new cell is stored.
void Interp::declare(const std::string& name) {
    auto it = locals.find(name);
    declared.push_back({name, it == locals.end() ? nullptr : it->second});
}

// ---- the evaluator ------------------------------------------------------------------

Value Interp::expr(const ExprPtr& ep) {
    // Every node evaluated here costs one step, which bounds loops and recursion alike.
    step();
    const Expr& e = *ep;
    switch (e.kind) {
        case K::EConst:
            switch (e.c.kind) {
                case Const::Kind::CInt: return Value::integer(e.c.i);
                case Const::Kind::CFloat: return Value::number(e.c.f);
                case Const::Kind::CString:
                    Budget::spendCopied(e.c.s.size());
                    return Value::string(e.c.s);
            }
            return {};
        case K::EIdent: return identValue(e);
        case K::EVar: {
            // The old cell is recorded but still in place while the initial value is evaluated, so
            // var x = x + 1 reads the outer x.
            declare(e.name);
            Value v = e.e1 ? expr(e.e1) : Value();
            // Each execution makes a new cell, so closures created in different passes of a loop
            // do not share the variable.
            locals[e.name] = track<Cell>(std::move(v));
            return {};
        }
        case K::EParent: return expr(e.e1);
        case K::EBlock: {
            size_t n = declared.size();
            Value last;
            for (auto& s : e.list) last = expr(s);
            // Reached on normal completion only. After an exception or a signal, the enclosing
            // loop, try or call frame does the undoing.
            restore(n);
            return last;
        }
        case K::EField: return get(expr(e.e1), e.name);
        case K::EBinop: {
            // The node keeps a pointer to the operator's entry while the table is unchanged, in
            // the way findGlobal does for names.
            if (e.slotGeneration != binops.generation()) {
                auto it = binops.find(e.name);
                if (it == binops.end()) throw Exception::error(Error::InvalidOp(e.name));
                e.slot = &it->second;
                e.slotGeneration = binops.generation();
            }
            // The operator receives the operand trees and not their values, which lets assignments
            // write to the left side and || or && skip the right one.
            return (*static_cast<Binop*>(e.slot))(e.e1, e.e2);
        }
        case K::EUnop: {
            if (e.name == "!") return Value::boolean(!isTrue(expr(e.e1)));
            if (e.name == "-") {
                Value v = expr(e.e1);
                // Negating null gives the integer 0.
                if (v.isNull()) return Value::integer(0);
                return Value::number(-v.toFloat());
            }
            if (e.name == "~") return Value::integer(~expr(e.e1).toInt());
            if (e.name == "++") return increment(e.e1, e.flag, 1);
            if (e.name == "--") return increment(e.e1, e.flag, -1);
            throw Exception::error(Error::InvalidOp(e.name));
        }
        case K::ECall: {
            std::vector<Value> args;
            args.reserve(e.list.size());
            // Arguments are evaluated before the receiver or callee: in f().g(h()), h runs before
            // f.
            for (auto& a : e.list) args.push_back(expr(a));
            // A call through a field needs the object as receiver and goes to fcall, which also
            // knows the built-in methods.
            if (e.e1->kind == K::EField) {
                Value o = expr(e.e1->e1);
                if (o.isNull()) throw Exception::error(Error::InvalidAccess(e.e1->name));
                return fcall(o, e.e1->name, args);
            }
            Value callee = expr(e.e1);
            return call(Value(), callee, args);
        }
        case K::EIf:
            if (isTrue(expr(e.e1))) return expr(e.e2);
            return e.e3 ? expr(e.e3) : Value();
        case K::ETernary: return isTrue(expr(e.e1)) ? expr(e.e2) : expr(e.e3);
        case K::EWhile: whileLoop(e.e1, e.e2); return {};
        case K::EDoWhile: doWhileLoop(e.e1, e.e2); return {};
        case K::EFor: forLoop(e.name, e.e1, e.e2); return {};
        case K::EBreak: throw Stop{Stop::Kind::SBreak};
        case K::EContinue: throw Stop{Stop::Kind::SContinue};
        case K::EReturn:
            // The value waits in returnValue, since the signal carries only its kind; exprReturn
            // picks it up.
            returnValue = e.e1 ? expr(e.e1) : Value();
            throw Stop{Stop::Kind::SReturn};
        case K::EFunction: return makeFunction(e);
        case K::EArray: {
            Value a = expr(e.e1);
            Value i = expr(e.e2);
            if (isMap(a)) return getMapValue(a, i);
            return elementRead(a, i);
        }
        case K::EArrayDecl: {
            // The first element decides: with a => there, the whole literal is a map. An empty []
            // is therefore an array.
            if (!e.list.empty() && e.list[0]->kind == K::EBinop && e.list[0]->name == "=>") return mapLiteral(e);
            std::vector<Value> items;
            items.reserve(e.list.size());
            for (auto& x : e.list) items.push_back(expr(x));
            return newArray(std::move(items));
        }
        case K::ENew: {
            std::vector<Value> args;
            for (auto& a : e.list) args.push_back(expr(a));
            return cnew(e.name, args);
        }
        case K::EThrow: throw Exception(expr(e.e1));
        case K::ETry: {
            size_t n = declared.size();
            bool oldTry = inTry;
            inTry = true;
            Value thrown;
            try {
                Value v = expr(e.e1);
                restore(n);
                inTry = oldTry;
                return v;
            } catch (const Stop&) {
                // Break, continue and return pass through a try without being caught, but inTry
                // has to be reset first.
                inTry = oldTry;
                throw;
            } catch (const Exception& ex) {
                inTry = oldTry;
                // Limit errors are passed on, or a program could catch them and keep running past
                // its limits.
                if (ex.isLimit()) throw;
                thrown = ex.value();
            }
            // Undoes what the failed body declared before the catch variable is added, so the
            // catch body sees the outer names.
            restore(n);
            declare(e.name);
            locals[e.name] = track<Cell>(std::move(thrown));
            Value v = expr(e.e2);
            restore(n);
            return v;
        }
        case K::EObject: {
            auto o = track<AnonObject>();
            Value ov = Value::ref(VK::Object, o);
            for (auto& f : e.fields) {
                Value v = expr(f.e);
                charge(sizeof(Value) + f.name.size());
                // The cost follows the number of fields already present, as they are kept in a
                // plain vector: an object with four distinct fields spends 0 + 1 + 2 + 3 = 6
                // elements.
                Budget::spendElements(o->fields.size());
                o->set(f.name, std::move(v));
            }
            return ov;
        }
        case K::ESwitch: {
            Value subject = expr(e.e1);
            // Case values are evaluated one at a time, in order, until one equals the subject.
            // Only that case's expression runs, with no fall-through.
            for (auto& c : e.cases)
                for (auto& v : c.values)
                    if (compare(Cmp::EQ, expr(v), subject)) return expr(c.expr);
            return e.e2 ? expr(e.e2) : Value();
        }
        case K::EMeta: return expr(e.e1);
        // The type has no effect at run time; the value is returned as it is.
        case K::ECheckType: return expr(e.e1);
    }
    return {};
}

Value Interp::makeFunction(const Expr& e) {
    // The whole table of locals is copied, whether or not the body uses the names, so the cost is
    // counted for all of it.
    Budget::spendElements(2 * locals.size());  // a table entry is an allocation besides its slot
    Locals captured = duplicate(locals);
    size_t required = 0;
    for (auto& a : e.args)
        if (!a.opt) ++required;
    charge(captured.size() * 64);
    std::optional<std::string> name;
    if (e.flag) name = e.name;
    auto fn = track<ScriptFunction>(this, e.args, e.e1, name, required, std::move(captured));
    Value fv = Value::ref(VK::Function, fn);
    if (e.flag) {
        // Outside any call a named function becomes a global, even when it is declared in a block.
        if (depth == 0) {
            variables[e.name] = fv;
        } else {
            declare(e.name);
            auto cell = track<Cell>(fv);
            locals[e.name] = cell;
            // The captured copy was taken before the function had its name, so its own cell is
            // added here to make recursion work. Function and cell then refer to each other, a
            // cycle that reference counting alone can't free.
            fn->captured[e.name] = cell;
        }
    }
    return fv;
}

// Builds a map whose key kind is derived from all its keys, so the pairs are collected first. Keys
// 1 and 2.0 give an integer map, since whole floats within 32 bits count; 1 and 2.5 fit no kind
// and are refused.
Value Interp::mapLiteral(const Expr& e) {
    std::vector<std::pair<Value, Value>> pairs;
    bool allInt = true, allText = true, allEnum = true, allObject = true;
    for (auto& x : e.list) {
        if (x->kind != K::EBinop || x->name != "=>") throw Exception::text("=> expected");
        Value k = expr(x->e1);
        Value v = expr(x->e2);
        if (allInt) {
            bool whole = k.isInt() || (k.isFloat() && std::floor(k.floatValue()) == k.floatValue() &&
                                       k.floatValue() >= -2147483648.0 && k.floatValue() <= 2147483647.0);
            allInt = whole;
        }
        if (allText) allText = k.isString();
        if (allEnum) allEnum = k.kind() == VK::Enum;
        if (allObject) {
            VK kk = k.kind();
            // Texts are accepted among object keys, so a text next to an array makes an object
            // map. That is why the pure text case is tested first below.
            allObject = kk == VK::String || kk == VK::Array || kk == VK::Object || kk == VK::Class ||
                        kk == VK::Map;
        }
        charge(2 * sizeof(Value));
        pairs.emplace_back(std::move(k), std::move(v));
    }
    MapObj::KeyKind kind;
    if (allInt)
        kind = MapObj::KeyKind::Int;
    else if (allText)
        kind = MapObj::KeyKind::Text;
    else if (allEnum)
        kind = MapObj::KeyKind::Enum;
    else if (allObject)
        kind = MapObj::KeyKind::Object;
    else
        throw Exception::text("Inconsistent key types");
    auto m = track<MapObj>(kind);
    for (auto& p : pairs) m->set(p.first, std::move(p.second));
    return Value::ref(VK::Map, m);
}

// ---- members, calls, objects -------------------------------------------------------

Value Interp::get(const Value& o, const std::string& name) {
    // Reads a member. Only a null receiver is an error; a missing field gives null, as does any
    // member of a kind that falls to the default.
    switch (o.kind()) {
        case VK::Null: throw Exception::error(Error::InvalidAccess(name));
        case VK::Object: {
            Budget::spendElements(o.as<AnonObject>()->fields.size());
            const Value* v = o.as<AnonObject>()->find(name);
            return v ? *v : Value();
        }
        case VK::Class: {
            auto& s = o.as<ClassObj>()->statics;
            auto it = s.find(name);
            return it == s.end() ? Value() : it->second;
        }
        case VK::Array:
        case VK::String:
        case VK::Map:
        case VK::Iterator: return Builtins::member(*this, o, name);
        default: return {};
    }
}

// Only anonymous objects have fields that can be written. The value is returned so that it can
// serve as the result of an expression.
Value Interp::set(const Value& o, const std::string& name, Value v) {
    if (o.isNull()) throw Exception::error(Error::InvalidAccess(name));
    if (o.kind() != VK::Object) throw Exception::text("Invalid field:" + name);
    charge(sizeof(Value));
    Budget::spendElements(o.as<AnonObject>()->fields.size());
    o.as<AnonObject>()->set(name, v);
    return v;
}

Value Interp::fcall(const Value& o, const std::string& name, std::vector<Value>& args) {
    if (o.isNull()) throw Exception::error(Error::InvalidAccess(name));
    // A built-in method of the receiver's kind wins over a field of the same name.
    if (Builtins::hasMethod(o.kind(), name)) return Builtins::callMethod(*this, o, name, args);
    Value f = get(o, name);
    if (f.isNull()) throw Exception::error(Error::InvalidAccess(name));
    return call(o, f, args);
}

Value Interp::call(const Value& self, const Value& callee, std::vector<Value>& args) {
    switch (callee.kind()) {
        case VK::Function: {
            // Keep the function alive for the call even if the program drops it.
            std::shared_ptr<HeapObject> hold = callee.shared();
            return static_cast<Function*>(hold.get())->call(*this, self, args);
        }
        case VK::Null: throw Exception::text("Cannot call null");
        case VK::String:
            // A text as callee is taken as the name of a method on self, which is also how
            // makeIterator may call an iterator member. Without a receiver there is nothing to
            // look it up on.
            if (self.isNull()) throw Exception::text("Cannot call a text");
            return fcall(self, callee.stringValue(), args);
        // Calling any other kind of value gives 0 instead of an error.
        default: return Value::integer(0);
    }
}

Value Interp::cnew(const std::string& path, std::vector<Value>&) {
    // No class can be created by path: the registry is empty on purpose, since
    // programs come with downloaded game data. A known name resolves, and
    // class objects such as Math have no constructor.
    resolve(path);
    return {};
}

bool Interp::isMap(const Value& v) { return v.kind() == VK::Map; }

Value Interp::getMapValue(const Value& map, const Value& key) { return map.as<MapObj>()->get(key); }

void Interp::setMapValue(const Value& map, const Value& key, Value v) {
    // Charged on each write, including one that replaces an existing key.
    charge(2 * sizeof(Value));
    map.as<MapObj>()->set(key, std::move(v));
}

Value Interp::elementRead(const Value& a, const Value& index) {
    if (a.isNull()) throw Exception::error(Error::InvalidAccess(index.toString()));
    if (a.kind() != VK::Array) return {};
    int32_t i = index.toInt();
    auto& items = a.as<Array>()->items;
    // Reading outside the array gives null, and so does a negative index.
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return {};
    return items[static_cast<size_t>(i)];
}

void Interp::elementWrite(const Value& a, const Value& index, Value v) {
    if (a.isNull()) throw Exception::error(Error::InvalidAccess(index.toString()));
    if (a.kind() != VK::Array) return;
    int32_t i = index.toInt();
    if (i < 0) return;
    auto& items = a.as<Array>()->items;
    size_t idx = static_cast<size_t>(i);
    // Writing past the end grows the array, with nulls in the gap. Index 5 in an array of 2 adds 4
    // slots; they are checked and charged before the resize, so a huge index fails without
    // allocating.
    if (idx >= items.size()) {
        checkArrayLength(idx + 1);
        charge((idx + 1 - items.size()) * sizeof(Value));
        Budget::spendElements(idx + 1 - items.size());
        items.resize(idx + 1);
    }
    items[idx] = std::move(v);
}

Value Interp::posInfos() {
    auto o = track<AnonObject>();
    o->set("fileName", Value::string("expr"));
    o->set("lineNumber", Value::integer(0));
    return Value::ref(VK::Object, o);
}

// ---- assignments and increments ---------------------------------------------------

Value Interp::assign(const ExprPtr& target, const ExprPtr& valueTree) {
    // The right side is evaluated before any part of the target: in a[i()] = v(), v runs first.
    Value v = expr(valueTree);
    switch (target->kind) {
        case K::EIdent: {
            // Looked up after the value is evaluated, because that evaluation may have changed the
            // locals.
            auto l = locals.find(target->name);
            if (l != locals.end() && l->second)
                l->second->r = v;
            else
                globalSlot(*target) = v;
            break;
        }
        case K::EField: set(expr(target->e1), target->name, v); break;
        case K::EArray: {
            Value a = expr(target->e1);
            Value i = expr(target->e2);
            if (isMap(a))
                setMapValue(a, i, v);
            else
                elementWrite(a, i, v);
            break;
        }
        default: throw Exception::error(Error::InvalidOp("="));
    }
    return v;
}

// Wraps a plain two-value operation into a table entry that reads the target, combines and writes
// back.
void Interp::assignOp(const std::string& op, BaseOp f) {
    binops[op] = [this, op, f = std::move(f)](const ExprPtr& l, const ExprPtr& r) {
        return evalAssignOp(op, f, l, r);
    };
}

Value Interp::evalAssignOp(const std::string& op, const BaseOp& f, const ExprPtr& target, const ExprPtr& valueTree) {
    switch (target->kind) {
        case K::EIdent: {
            // The cell is held from before the right side runs, so the result goes to the variable
            // that was current at the start, even if the right side changes what the name refers
            // to.
            std::shared_ptr<Cell> cell;
            auto l = locals.find(target->name);
            if (l != locals.end()) cell = l->second;
            Value cur = expr(target);
            Value right = expr(valueTree);
            Value v = f(cur, right);
            if (cell)
                cell->r = v;
            else
                globalSlot(*target) = v;
            return v;
        }
        case K::EField: {
            // The object is evaluated once and used for both reading and writing, so its side
            // effects happen once.
            Value o = expr(target->e1);
            Value cur = get(o, target->name);
            Value right = expr(valueTree);
            Value v = f(cur, right);
            set(o, target->name, v);
            return v;
        }
        case K::EArray: {
            Value a = expr(target->e1);
            Value i = expr(target->e2);
            if (isMap(a)) {
                Value cur = getMapValue(a, i);
                Value right = expr(valueTree);
                Value v = f(cur, right);
                setMapValue(a, i, v);
                return v;
            }
            // The index is turned into an integer once, so the read and the write address the same
            // element. Map keys are used unchanged.
            Value idx = Value::integer(i.toInt());
            Value cur = elementRead(a, idx);
            Value right = expr(valueTree);
            Value v = f(cur, right);
            elementWrite(a, idx, v);
            return v;
        }
        default: throw Exception::error(Error::InvalidOp(op));
    }
}

Value Interp::plus(const Value& a, const Value& b) {
    // Two numbers are added as floats; if either side is anything else, both are joined as text,
    // so 1 + "a" gives "1a".
    if (a.isNumeric() && b.isNumeric()) return Value::number(a.toFloat() + b.toFloat());
    // Texts are joined in place: a copy of each first would double the work.
    std::string ta, tb;
    // The reference points at the original text or at ta, which lives until the function ends.
    const std::string& sa = a.isString() ? a.stringValue() : (ta = a.toString());
    const std::string& sb = b.isString() ? b.stringValue() : (tb = b.toString());
    return concat(sa, sb);
}

Value Interp::addDelta(const Value& old, int delta) {
    // On a text, ++ appends "1" and -- appends "-1".
    if (old.isString()) return concat(old.stringValue(), std::to_string(delta));
    return Value::number(old.toFloat() + delta);
}

Value Interp::increment(const ExprPtr& target, bool prefix, int delta) {
    switch (target->kind) {
        case K::EIdent: {
            auto l = locals.find(target->name);
            Value old;
            if (l != locals.end() && l->second) {
                old = l->second->r;
                Value nv = addDelta(old, delta);
                l->second->r = nv;
                return prefix ? nv : old;
            }
            // A global that does not exist yet counts as null and is created by globalSlot,
            // whereas += on such a name throws.
            if (Value* g = findGlobal(*target)) old = *g;
            Value nv = addDelta(old, delta);
            globalSlot(*target) = nv;
            return prefix ? nv : old;
        }
        case K::EField: {
            Value o = expr(target->e1);
            Value old = get(o, target->name);
            Value nv = addDelta(old, delta);
            set(o, target->name, nv);
            return prefix ? nv : old;
        }
        case K::EArray: {
            Value a = expr(target->e1);
            Value i = expr(target->e2);
            bool map = isMap(a);
            Value idx = map ? i : Value::integer(i.toInt());
            // Elements are handled as 32-bit integers here, unlike variables and fields, which go
            // through addDelta.
            int32_t old = (map ? getMapValue(a, idx) : elementRead(a, idx)).toInt();
            int32_t nv = util::wrapAdd(old, delta);
            if (map)
                setMapValue(a, idx, Value::integer(nv));
            else
                elementWrite(a, idx, Value::integer(nv));
            return Value::integer(prefix ? nv : old);
        }
        default: throw Exception::error(Error::InvalidOp(delta > 0 ? "++" : "--"));
    }
}

// ---- loops ----------------------------------------------------------------------------

void Interp::whileLoop(const ExprPtr& cond, const ExprPtr& body) {
    size_t n = declared.size();
    while (isTrue(expr(cond)))
        if (runBody(body) == Flow::Break) break;
    // Also undoes declarations that a body left behind when it ended with break or continue.
    restore(n);
}

void Interp::doWhileLoop(const ExprPtr& cond, const ExprPtr& body) {
    size_t n = declared.size();
    do {
        if (runBody(body) == Flow::Break) break;
    } while (isTrue(expr(cond)));
    restore(n);
}

void Interp::forLoop(const std::string& var, const ExprPtr& iterated, const ExprPtr& body) {
    size_t n = declared.size();
    // Only saves the outer variable; iterated is still evaluated with the old binding visible.
    declare(var);
    Value it = makeIterator(expr(iterated));
    std::vector<Value> none;
    for (;;) {
        if (++_steps > limits.maxSteps) throw Exception::limit("Step limit exceeded");
        Value next;
        if (it.kind() == VK::Iterator) {
            // Native iterators are driven directly. Other values need a lookup and a call of
            // hasNext and next for each pass.
            auto* native = it.as<Iterator>();
            if (!native->hasNext()) break;
            next = native->next();
        } else {
            Value more = fcall(it, "hasNext", none);
            if (more.isNull() || more.toInt() == 0) break;
            next = fcall(it, "next", none);
        }
        // A new cell for every pass lets closures made in the body keep the value of their own
        // pass.
        locals[var] = track<Cell>(std::move(next));
        if (runBody(body) == Flow::Break) break;
    }
    restore(n);
}

Value Interp::makeIterator(Value v) {
    if (v.isNull()) throw Exception::error(Error::InvalidIterator("null"));
    try {
        std::vector<Value> none;
        Value f = get(v, "iterator");
        // Only a function can give an iterator; anything else keeps the value.
        if (f.kind() == VK::Function || f.isString()) v = call(v, f, none);
    } catch (const Exception& e) {
        // An ordinary failure while asking for an iterator is ignored, because the value may be an
        // iterator itself; the test below decides. A limit error must still end the run.
        if (e.isLimit()) throw;
    } catch (const Stop&) {
    }
    if (v.isNull() || get(v, "hasNext").isNull() || get(v, "next").isNull())
        throw Exception::error(Error::InvalidIterator(v.toString()));
    return v;
}

// ---- operator table ---------------------------------------------------------------------

void Interp::initOps() {
    binops.clear();
    // Turns a function of two values into a table entry that evaluates the left operand and then
    // the right. The entries hold this, so they must not be used after the interpreter is gone.
    auto both = [this](auto f) {
        return [this, f](const ExprPtr& l, const ExprPtr& r) {
            Value a = expr(l);
            Value b = expr(r);
            return f(a, b);
        };
    };
    auto sub = [](const Value& a, const Value& b) {
        if (a.isInt() && b.isInt()) return Value::number(util::wrapSub(a.intValue(), b.intValue()));
        return Value::number(a.toFloat() - b.toFloat());
    };
    auto mul = [](const Value& a, const Value& b) {
        if (a.isInt() && b.isInt()) return Value::number(util::wrapMul(a.intValue(), b.intValue()));
        return Value::number(a.toFloat() * b.toFloat());
    };
    auto div = [](const Value& a, const Value& b) { return Value::number(a.toFloat() / b.toFloat()); };
    // The result takes the sign of the left operand: -7 % 3 gives -1.
    auto mod = [](const Value& a, const Value& b) { return Value::number(std::fmod(a.toFloat(), b.toFloat())); };
    auto band = [](const Value& a, const Value& b) { return Value::integer(a.toInt() & b.toInt()); };
    auto bor = [](const Value& a, const Value& b) { return Value::integer(a.toInt() | b.toInt()); };
    auto bxor = [](const Value& a, const Value& b) { return Value::integer(a.toInt() ^ b.toInt()); };
    auto shl = [](const Value& a, const Value& b) {
        // Only the low five bits of the count are used, so 1 << 33 gives 2. Shifting as unsigned
        // keeps negative values well defined.
        return Value::integer(static_cast<int32_t>(static_cast<uint32_t>(a.toInt()) << (b.toInt() & 31)));
    };
    auto shr = [](const Value& a, const Value& b) { return Value::integer(a.toInt() >> (b.toInt() & 31)); };
    auto ushr = [](const Value& a, const Value& b) {
        // The unsigned shift fills with zeros, so -1 >>> 28 gives 15.
        return Value::integer(static_cast<int32_t>(static_cast<uint32_t>(a.toInt()) >> (b.toInt() & 31)));
    };
    auto add = [this](const Value& a, const Value& b) { return plus(a, b); };
    auto cmp = [](Cmp op) { return [op](const Value& a, const Value& b) { return Value::boolean(compare(op, a, b)); }; };

    binops["+"] = both(add);
    binops["-"] = both(sub);
    binops["*"] = both(mul);
    binops["/"] = both(div);
    binops["%"] = both(mod);
    binops["&"] = both(band);
    binops["|"] = both(bor);
    binops["^"] = both(bxor);
    binops["<<"] = both(shl);
    binops[">>"] = both(shr);
    binops[">>>"] = both(ushr);
    binops["=="] = both(cmp(Cmp::EQ));
    binops["!="] = both(cmp(Cmp::NE));
    binops[">="] = both(cmp(Cmp::GE));
    binops["<="] = both(cmp(Cmp::LE));
    binops[">"] = both(cmp(Cmp::GT));
    binops["<"] = both(cmp(Cmp::LT));
    binops["||"] = [this](const ExprPtr& l, const ExprPtr& r) {
        Value a = expr(l);
        // A left side equal to true settles the result and the right side is not evaluated. Either
        // way the result is a boolean, never the operand itself.
        if (!compare(Cmp::NE, a, Value::boolean(true))) return Value::boolean(true);
        return Value::boolean(compare(Cmp::EQ, expr(r), Value::boolean(true)));
    };
    binops["&&"] = [this](const ExprPtr& l, const ExprPtr& r) {
        Value a = expr(l);
        if (!compare(Cmp::EQ, a, Value::boolean(true))) return Value::boolean(false);
        return Value::boolean(compare(Cmp::EQ, expr(r), Value::boolean(true)));
    };
    binops["="] = [this](const ExprPtr& l, const ExprPtr& r) { return assign(l, r); };
    binops["..."] = [this](const ExprPtr& l, const ExprPtr& r) {
        int32_t from = expr(l).toInt();
        int32_t to = expr(r).toInt();
        // The iterator is built from two integers and is not handed to track, unlike containers
        // and cells.
        return Value::ref(VK::Iterator, std::make_shared<IntIterator>(from, to));
    };

    assignOp("+=", add);
    // Has its own function instead of sub, and *= instead of mul: these always work on floats,
    // while the plain operators treat two integers separately.
    assignOp("-=", [](const Value& a, const Value& b) { return Value::number(a.toFloat() - b.toFloat()); });
    assignOp("*=", [](const Value& a, const Value& b) { return Value::number(a.toFloat() * b.toFloat()); });
    assignOp("/=", div);
    assignOp("%=", mod);
    assignOp("&=", band);
    assignOp("|=", bor);
    assignOp("^=", bxor);
    assignOp("<<=", shl);
    assignOp(">>=", shr);
    assignOp(">>>=", ushr);
}

}  // namespace expr
