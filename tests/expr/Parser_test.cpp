/*
 * Parses short texts and compares a prefix-form dump of the tree, or the rendered error, with an
 * expected string. Expression tests go through the shared parse helper, which returns errors as
 * text, so a table can hold both outcomes. Module tests use a local printer that flattens
 * declarations to one line and calls the same dump for nested types and expressions. Options such
 * as allowTypes are set on a parser before parsing and stay in force over the calls that reuse it.
 */
#include <gtest/gtest.h>

#include "Support.h"

using exprtest::parse;

namespace {

// The tree puts the operator first, so its nesting shows how operands were grouped: a * b + c
// becomes (+ (* a b) c).
struct ParserCase {
    const char* text;
    const char* tree;
};

// Several groupings differ from C: % binds tighter than *, so a * b % c is (* a (% b c)), and |
// binds tighter than ==. Assignments group to the right, other repeated operators such as - to the
// left. A minus sign folds into a number only when the number is the whole operand: -5 is a
// constant, but -5 * 2 keeps (pre- 5) on the left of the product.
TEST(Parser, ExpressionTable) {
    // An array comprehension is rewritten as a block that declares a temporary array, pushes the
    // innermost body into it and ends with the array as its value. Braces are an object when empty
    // or when a key and colon follow, otherwise a block. A semicolon before else is accepted, yet
    // without an else it still ends the statement, so if (a) b; c gives two statements.
    const ParserCase cases[] = {
        {"", "{}"},
        {"1", "1"},
        {"1; 2", "{1; 2}"},
        {"a * b + c", "(+ (* a b) c)"},
        {"a - b - c", "(- (- a b) c)"},
        {"a = b = c", "(= a (= b c))"},
        {"a += b -= c", "(+= a (-= b c))"},
        {"a + b ? c : d", "(? (+ a b) c d)"},
        {"x = c ? a : b", "(= x (? c a b))"},
        {"-a.b", "(pre- (. a b))"},
        {"-5", "-5"},
        {"-1.5", "-1.5f"},
        {"-5 * 2", "(* (pre- 5) 2)"},
        {"!a && b", "(&& (pre! a) b)"},
        {"a % b * c", "(* (% a b) c)"},
        {"a * b % c", "(* a (% b c))"},
        {"a || b && c", "(|| a (&& b c))"},
        {"a | b == c", "(== (| a b) c)"},
        {"a << 1 + 2", "(<< a (+ 1 2))"},
        {"0...n + 1", "(... 0 (+ n 1))"},
        {"a <> b + c", "(<> a (+ b c))"},
        {"a++", "(post++ a)"},
        {"a++ + 1", "(+ (post++ a) 1)"},
        {"--a", "(pre-- a)"},
        {"[1, 2,]", "[1, 2]"},
        {"[1 2]", "[1, 2]"},
        {"[]", "[]"},
        {"x[1][2]", "([] ([] x 1) 2)"},
        {"a.b(c)(d)", "(call (call (. a b) c) d)"},
        {"'a' + 1", "(+ \"a\" 1)"},
        {"(a)", "(paren a)"},
        {"var a = 1, b = 2", "{(var a 1); (var b 2)}"},
        {"var a, b", "{(var a); (var b)}"},
        {"x -> x + 1", "(function (x) (return (+ x 1)))"},
        {"(x) -> x", "(function (x) (return x))"},
        {"(a, b) -> a + b", "(function (a b) (return (+ a b)))"},
        {"(a:Int, b) -> a", "(function (a:Int b) (return a))"},
        {"(x:Int) -> x", "(function (x:Int) (return x))"},
        {"(x : Int)", "(check x Int)"},
        {"[for (i in 0...3) i]", "{(var __a_0 []); (for i (... 0 3) (call (. __a_0 push) i)); __a_0}"},
        {"[for (i in a) if (i > 0) i]; [while (c) x]",
         "{{(var __a_0 []); (for i a (if (> i 0) (call (. __a_0 push) i))); __a_0}; "
         "{(var __a_1 []); (while (paren c) (call (. __a_1 push) x)); __a_1}}"},
        {"{}", "(obj)"},
        {"{a: 1, b: 2,}", "(obj a:1 b:2)"},
        {"{a: 1}.a", "(. (obj a:1) a)"},
        {"{ a; }", "{a}"},
        {"{ a; b; }", "{a; b}"},
        {"if (a) { b; } - c", "(- (if a {b}) c)"},
        {"function (x) { x; } (3)", "(call (function (x) {x}) 3)"},
        {"function f(x) return x * 2", "(function f (x) (return (* x 2)))"},
        {"inline function () 1", "(function () 1)"},
        {"if (a) b; else c", "(if a b c)"},
        {"if (a) b else c", "(if a b c)"},
        {"if (a) b; c", "{(if a b); c}"},
        {"return;", "(return)"},
        {"return 1", "(return 1)"},
        {"while (a) { b; }", "(while (paren a) {b})"},
        {"do x++ while (x < 3)", "(do (paren (< x 3)) (post++ x))"},
        {"for (i in 0...3) n += i", "(for i (... 0 3) (+= n i))"},
        {"break; continue", "{break; continue}"},
        {"try a catch (e:Dynamic) b", "(try a e b)"},
        {"throw 'x'", "(throw \"x\")"},
        {"new a.b.C(1, 2)", "(new a.b.C 1 2)"},
        {"switch (x) { case 1: case 2, 3: a; b; default: c; }",
         "(switch (paren x) (case 1 : {}) (case 2 3 : {a; b}) (default c))"},
        {"switch (x) { }", "(switch (paren x))"},
        {"function (?a, b) a", "(function (?a b) a)"},
        {"a ? b : c ? d : e", "(? a b (? c d e))"},
        {"true || null", "(|| true null)"},
    };
    // Temporary names must restart at __a_0 for each text, since two separate rows expect that
    // name; the second comprehension within one text gets __a_1.
    for (auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// The parentheses hold the token that could not be used, so EUnexpected()) names a closing
// parenthesis and <eof> the end of the text. The parser has its default options here, which is why
// type annotations, metadata and quoted keys are refused.
TEST(Parser, ErrorTable) {
    // In while (a) (b) the condition is read as a full expression, so (a) (b) becomes a call and
    // no body is left before the end. The a -> b -> c row succeeds and shows that arrows nest to
    // the right.
    const ParserCase cases[] = {
        {"(a)++", "!EUnexpected(++)"},
        {"f(1,)", "!EUnexpected())"},
        {"a, b", "!EUnexpected(,)"},
        {"{ a }", "!EUnexpected(})"},
        {"{'a': 1}", "!EUnexpected(:)"},
        {"()", "!EUnexpected())"},
        {"1 + ", "!EUnexpected(<eof>)"},
        {"1 + 2;;", "!EUnexpected(;)"},
        {"return", "!EUnexpected(<eof>)"},
        {"else", "!EUnexpected(else)"},
        {"inline x", "!EUnexpected(inline)"},
        {"try a catch (e) b", "!EUnexpected())"},
        {"try a catch (e:String) b", "!EUnexpected(String)"},
        {"try a", "!EUnexpected(<eof>)"},
        {"switch (x) { default: 1; default: 2; }", "!EUnexpected(default)"},
        {"switch (x) { foo }", "!EUnexpected(foo)"},
        {"new a.b", "!EUnexpected(<eof>)"},
        {"function (a = 1) a", "!EUnexpected(=)"},
        {"function (a, ) a", "!EUnexpected())"},
        {"for (x of y) 1", "!EUnexpected(of)"},
        {"var x : Int = 1", "!EUnexpected(:)"},
        {"function f() : Int return 1", "!EUnexpected(:)"},
        {"while (a) (b)", "!EUnexpected(<eof>)"},
        {"@m x", "!EUnexpected(@m)"},
        {"#foo", "!EUnexpected(#foo)"},
        {"(x : (a : A) -> R)", "!EUnexpected(:)"},
        {"{a: 1 b: 2}", "!EUnexpected(b)"},
        {"a -> b -> c", "(function (a) (return (function (b) (return c))))"},
        {"(1) -> 2", "!EUnexpected(->)"},
    };
    for (auto& c : cases) EXPECT_EQ(parse(c.text), c.tree) << c.text;
}

// Quoted keys need allowJSON, but a string after a brace starts an object only if a colon follows;
// with a semicolon it is a statement in a block. Numbers are refused as keys even with the option
// on.
TEST(Parser, JsonKeys) {
    expr::Parser p;
    p.allowJSON = true;
    EXPECT_EQ(parse("{'a': 1, \"b c\": 2}", p), "(obj a:1 b c:2)");
    EXPECT_EQ(parse("{'a' ; }", p), "{\"a\"}");
    EXPECT_EQ(parse("{a: 1, 2: 3}", p), "!EUnexpected(2)");
}

// Unparenthesised arrows collect arguments, so a -> b -> c takes two, while (a -> b) -> c takes
// one argument that is itself a function. Closing > signs must be split off longer operators:
// Array<Int>= 1 ends the type and then assigns. Metadata without parentheses differs from an empty
// list: @m x against @m () x.
TEST(Parser, TypesAndMetadata) {
    expr::Parser p;
    p.allowTypes = true;
    p.allowMetadata = true;
    const ParserCase cases[] = {
        {"var x : a -> b -> c", "(var x:(a,b)->c)"},
        {"var x : (a -> b) -> c", "(var x:(((a)->b))->c)"},
        {"var x : Map<String, Array<Int>>", "(var x:Map<String,Array<Int>>)"},
        {"var x : Array<Int>= 1", "(var x:Array<Int> 1)"},
        {"var f : (a : A, ?b : B) -> R", "(var f:(a:A,b:?B)->R)"},
        {"var f : () -> R", "(var f:()->R)"},
        {"var f : (A, B) -> R", "(var f:(A,B)->R)"},
        {"var o : { a : Int, @m b : String }", "(var o:{a:Int, @1 b:String})"},
        {"var o : { var a : Int; }", "(var o:{a:Int})"},
        {"function (a : Int = 3, ?b) : Int return a", "(function (a:Int=3 ?b):Int (return a))"},
        {"try a catch (e : String) b", "(try a e:String b)"},
        {"var f : (a : A = 1) -> R", "!ECustom(Default values not allowed in function types)"},
        {"@:keep(1, 2) x", "(@:keep (1 2) x)"},
        {"@m x", "(@m x)"},
        {"@m() x", "(@m () x)"},
    };
    // One parser serves all the rows, and the row with the default value throws before the
    // metadata rows run, so the options must survive a failure.
    for (auto& c : cases) EXPECT_EQ(parse(c.text, p), c.tree) << c.text;
}

// Deep input has to end in a catchable error before recursion exhausts the stack. Each text below
// reaches the limit by a different route, so a depth check in just one of them would not be
// enough.
TEST(Parser, NestingLimitIsAnErrorNotACrash) {
    const std::string deepParens = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(parse(deepParens), "!limit:'Expression nested too deeply'");
    // No brackets are involved here: each subtraction takes the previous result as its left
    // operand, so the tree itself grows 20000 levels deep.
    std::string chain = "1";
    for (int i = 0; i < 20000; ++i) chain += " - 1";
    EXPECT_EQ(parse(chain), "!limit:'Expression nested too deeply'");
    // None of these has an #end, so the limit must be reached before the end of the text would
    // report Unclosed.
    std::string ifs;
    for (int i = 0; i < 20000; ++i) ifs += "#if x ";
    EXPECT_EQ(parse(ifs), "!limit:'Expression nested too deeply'");
    // The text 1e1e1e... nests because each exponent is read as a token, which is again a number
    // with an exponent.
    std::string exps;
    for (int i = 0; i < 20000; ++i) exps += "1e";
    EXPECT_EQ(parse(exps + "1"), "!limit:'Expression nested too deeply'");
    // Long flat texts are fine: comments, fields and statements do not nest.
    std::string flat;
    for (int i = 0; i < 20000; ++i) flat += "/**/ a.b; ";
    // Comparing the first 14 characters is enough to show that parsing succeeded and that
    // statements sit side by side.
    EXPECT_EQ(parse(flat).substr(0, 14), "{(. a b); (. a");
    // A normal expression stays well inside the limit.
    std::string ok = "1";
    // Each round adds one parenthesis and one addition, so 100 rounds nest about 200 tree levels.
    for (int i = 0; i < 100; ++i) ok = "(" + ok + " + 1)";
    EXPECT_EQ(parse(ok).substr(0, 9), "(paren (+");
}

// The first text stops inside an open #if, so the next call must drop that state, or a + 1 would
// be treated as part of the unfinished directive.
TEST(Parser, ParserCanParseAgainAfterAFailure) {
    expr::Parser p;
    EXPECT_EQ(parse("#if x (", p), "!EInvalidPreprocessor(Unclosed)");
    EXPECT_EQ(parse("a + 1", p), "(+ a 1)");
}

// Separate from ParserCase because result is the one-line text built by module, not an expression
// dump.
struct ModCase {
    const char* text;
    const char* result;
};

// Prints declarations in source order, joined by " | ", and returns parser errors as text like the
// parse helper does. An empty module gives an empty string. Anything not printed here, such as a
// function's parameters, cannot be checked by the table.
std::string module(const std::string& text) {
    expr::Parser p;
    try {
        std::string out;
        for (auto& d : p.parseModule(text)) {
            if (!out.empty()) out += " | ";
            // Joins path parts with dots, leaving the dot out while the result is still empty: a
            // and b give a.b.
            auto path = [](const std::vector<std::string>& v) {
                std::string s;
                for (auto& x : v) s += (s.empty() ? "" : ".") + x;
                return s;
            };
            switch (d.kind) {
                case expr::ModuleDecl::Kind::DPackage: out += "package " + path(d.path); break;
                case expr::ModuleDecl::Kind::DImport: out += "import " + path(d.path) + (d.star ? " *" : ""); break;
                case expr::ModuleDecl::Kind::DClass: {
                    auto& c = d.classDecl;
                    out += "class " + c.name;
                    if (c.isPrivate) out += " private";
                    if (c.isExtern) out += " extern";
                    // A missing parameter list prints nothing and an empty one prints (0), so the
                    // two stay distinct.
                    for (auto& m : c.meta) out += " @" + m.name + (m.params ? "(" + std::to_string(m.params->size()) + ")" : "");
                    if (c.extend) out += " extends " + expr::dump(c.extend);
                    for (auto& i : c.implement) out += " implements " + expr::dump(i);
                    for (auto& f : c.fields) {
                        out += " [";
                        for (auto& m : f.meta) out += "@" + m.name + (m.params ? "(" + std::to_string(m.params->size()) + ")" : "") + " ";
                        // Access flags are printed as enum numbers in source order with no
                        // separator: static public inline gives 402. Reordering the enum changes
                        // the expected strings, and a value above 9 would make them ambiguous.
                        for (auto a : f.access) out += std::to_string(static_cast<int>(a));
                        // The space is written even without access flags, hence [ x var] with a
                        // gap after the bracket.
                        out += " " + f.name;
                        if (f.kind.kind == expr::FieldKind::Kind::KFunction) {
                            // An empty function body shows as (obj), because empty braces parse as
                            // an object.
                            out += " fn " + expr::dump(f.kind.function.expr);
                        } else {
                            auto& v = f.kind.var;
                            out += " var";
                            // Only get is tested before both are read, so the parser must fill get
                            // and set together or leave both empty.
                            if (v.get) out += " get=" + *v.get + " set=" + *v.set;
                            if (v.type) out += " :" + expr::dump(v.type);
                            if (v.expr) out += " = " + expr::dump(v.expr);
                        }
                        out += "]";
                    }
                    break;
                }
                case expr::ModuleDecl::Kind::DTypedef:
                    out += "typedef " + d.typedefDecl.name + " = " + expr::dump(d.typedefDecl.t);
                    break;
            }
        }
        return out;
    } catch (const expr::Exception& e) {
        return exprtest::thrown(e);
    }
}

// A variable whose type or value ends in a closing brace needs no semicolon, as y and z show, but
// var w does. A typedef refuses a trailing semicolon, while package and import rows end with one.
TEST(Parser, ModuleDeclarations) {
    const ModCase cases[] = {
        {"", ""},
        {" // only a comment\n", ""},
        {"package a.b;", "package a.b"},
        {"package;", "!EUnexpected(;)"},
        {"import a.b.*;", "import a.b *"},
        {"import a.*.c;", "import a.c *"},
        {"import a;", "import a"},
        {"private extern class A extends B implements C implements D {}",
         "class A private extern extends B implements C implements D"},
        {"class A<T> {}", "!EInvalidOp(Unsupported class type parameters)"},
        {"typedef T<X> = Int", "!EInvalidOp(Unsupported class type parameters)"},
        {"typedef T = Int", "typedef T = Int"},
        {"typedef T = Int;", "!EUnexpected(;)"},
        {"class A { static public inline function f() {} }", "class A [402 f fn (obj)]"},
        {"class A { var x(get, null) : Int = 1; var y : {a : Int} var z = {} }",
         "class A [ x var get=get set=null :Int = 1] [ y var :{a:Int}] [ z var = (obj)]"},
        {"class A { var w }", "!EUnexpected(})"},
        {"class A { dynamic function f() {} }", "!EUnexpected(dynamic)"},
        {"@:keep class A { @:meta(1, 2) var x; }", "class A @:keep [@:meta(2)  x var]"},
    };
    for (auto& c : cases) EXPECT_EQ(module(c.text), c.result) << c.text;
}

}  // namespace
