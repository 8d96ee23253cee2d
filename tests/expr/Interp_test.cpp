/*
 * Runs short programs through the interpreter and compares the outcome with an expected string
 * that covers both results and errors. The table tests give each row a fresh interpreter. Later
 * tests keep one interpreter over several runs to check which globals survive, that it still works
 * after a limit has stopped a program, and that garbage is collected. The last group runs one
 * parsed tree repeatedly while the host changes the variable and operator tables underneath it.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "expr/Builtins.h"
#include "util/Log.h"

using exprtest::run;

namespace {

// In the expected text a trailing f marks a float, quotes mark a text, a leading "!" marks a
// thrown error, and "!limit:" marks a run stopped by one of the interpreter's limits.
struct Case {
    const char* text;
    const char* result;
};

// An interpreter with the two standard objects, as the Expression node sets it up.
struct StdInterp : expr::Interp {
    StdInterp() {
        variables["Math"] = expr::Builtins::math();
        variables["Std"] = expr::Builtins::standard();
    }
    // Limits are handed to the base class here, and the two objects are then added just as in the
    // default constructor, so tests with a small budget run the same programs.
    explicit StdInterp(const expr::Limits& l) : expr::Interp(l) {
        variables["Math"] = expr::Builtins::math();
        variables["Std"] = expr::Builtins::standard();
    }
};

void runTable(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        // A new interpreter for each row keeps assignments apart. Rows such as "1 || x" depend on
        // it: x must be unknown there, so that reading it would throw and only skipping the right
        // side gives "true".
        StdInterp in;
        EXPECT_EQ(run(in, c->text), c->result) << c->text;
    }
}

// Whole arithmetic results from -1 to 255 come back as integers and others as floats, so 6 / 3 is
// 2 but 1000 + 1000 is 2000f. Adding goes past 32 bits without wrapping, while multiplying two
// integers wraps: 200 * 20000000 is 4000000000, less 4294967296 gives -294967296. The compound x
// *= 2 does not wrap and gives 4294967294f.
TEST(Interp, OperatorTable) {
    // A text against a number is neither equal nor unequal, so '1' == 1 and '1' != 1 both give
    // false. An array against a text is compared by its printed form, so '[1]' == [1] holds, while
    // two separate arrays with equal contents are not equal. Shifts use the low five bits of the
    // count: 1 << 33 is 1 << 1, which is 2.
    const Case cases[] = {
        {"1 + 2", "3"},
        {"1000 + 1000", "2000f"},
        {"1.5 + 1", "2.5f"},
        {"'a' + 1", "\"a1\""},
        {"1 + 'a'", "\"1a\""},
        {"null + 1", "\"null1\""},
        {"null + null", "\"nullnull\""},
        {"true + 1", "\"true1\""},
        {"2147483647 + 1", "2147483648f"},
        {"2147483647 * 2", "-2f"},
        {"2147483647 - (0 - 1)", "-2147483648f"},
        {"200 * 20000000", "-294967296f"},
        {"x = 2147483647; x *= 2", "4294967294f"},
        {"x = 5; x -= 7", "-2f"},
        {"7 / 2", "3.5f"},
        {"6 / 3", "2"},
        {"1 / 0", "inff"},
        {"0 / 0", "nanf"},
        {"-7 % 3", "-1"},
        {"7.5 % 2", "1.5f"},
        {"7 % 0", "nanf"},
        {"7 % null", "nanf"},
        {"6 & 3", "2"},
        {"5 & '3'", "1"},
        {"2.9 | 0", "2"},
        {"6 ^ 3", "5"},
        {"1 << 33", "2"},
        {"-8 >> 1", "-4"},
        {"-1 >>> 28", "15"},
        {"-1 >>> 0", "-1"},
        {"x = 12; x >>= 2; x <<= 1", "6"},
        {"'1' == 1", "false"},
        {"'1' != 1", "false"},
        {"true == 1", "true"},
        {"2 == true", "false"},
        {"1.0 == 1", "true"},
        {"true == 1.0", "true"},
        {"false < 0.5", "true"},
        {"'a' < true", "false"},
        {"null == null", "true"},
        {"null <= null", "true"},
        {"null < null", "false"},
        {"null > 0", "false"},
        {"null != 0", "true"},
        {"'abc' < 'abd'", "true"},
        {"'ab' < 'abc'", "true"},
        {"'10' < '9'", "true"},
        {"[1] == [1]", "false"},
        {"var a = [1]; a == a", "true"},
        {"[1] != 1", "true"},
        {"'[1]' == [1]", "true"},
        {"x = Math.NaN; x == x", "false"},
        {"x = Math.NaN; x != x", "true"},
        {"x = Math.NaN; x < 1 || x >= 1", "false"},
        {"0 || 1", "true"},
        {"2 && true", "false"},
        {"1 && 1", "true"},
        {"null || null", "false"},
        {"'yes' || x", "true"},
        {"'yes' && x", "false"},
        {"1 || x", "true"},
        {"0 && x", "false"},
        {"a => b", "!EInvalidOp(=>)"},
        {"a <> b", "!EInvalidOp(<>)"},
        {"~null", "-1"},
        {"-null", "0"},
        {"-(3)", "-3f"},
        {"!0", "true"},
        {"!1", "false"},
        {"!'x'", "true"},
    };
    runTable(std::begin(cases), std::end(cases));
}

// Literals follow the same range as results: 255.0 reads as 255 and 256.0 as 256f. The double "~"
// leaves a value unchanged apart from converting it to an integer, which exposes that conversion:
// NaN and 3e9 give -2147483648, -2.7 loses its fraction, and ' 12abc' yields its leading number.
TEST(Interp, NumbersAndText) {
    // Floats are printed with 15 significant digits, so 1 / 3 has fifteen 3s after the point. An
    // array that contains itself must still print, so after six levels the text ends in "..."
    // instead of recursing for ever.
    const Case cases[] = {
        {"3.0", "3"},
        {"255.0", "255"},
        {"256.0", "256f"},
        {"-1.0", "-1"},
        {"-2.0", "-2f"},
        {"2.5", "2.5f"},
        {"-0.0", "0"},
        {"'' + 1e21", "\"1e+21\""},
        {"'' + 0.1", "\"0.1\""},
        {"'' + 0 / 0", "\"nan\""},
        {"'' + -1 / 0", "\"-inf\""},
        {"'' + 1 / 3", "\"0.333333333333333\""},
        {"~ ~(0 / 0)", "-2147483648"},
        {"~ ~3e9", "-2147483648"},
        {"~ ~ -2.7", "-2"},
        {"~ ~' 12abc'", "12"},
        {"~ ~'abc'", "0"},
        {"~ ~true", "1"},
        {"'2.5x' * 2", "5"},
        {"'' + [1, 'a', [null]]", "\"[1,a,[null]]\""},
        {"'' + {a: 1, b: 'x'}", "\"{ a : 1, b : x }\""},
        {"'' + [1 => 2]", "\"{1 => 2}\""},
        {"var a = []; a.push(a); '' + a", "\"[[[[[[...]]]]]]\""},
    };
    runTable(std::begin(cases), std::end(cases));
}

// A program's value is that of its last statement, and a var statement gives null. Closures
// capture the variables that exist when they are created: two calls of f raise the outer i to 2,
// but a z declared after the function stays unknown to it. A block's variables end with the block,
// yet "var a = a + 1" still reads the earlier a.
TEST(Interp, EvaluationTable) {
    // A condition counts a number as true only when it equals 1, so if (2) takes the else branch.
    // The names true and false can be reassigned like globals. Whether a bracket literal is a map
    // depends on its first element: [1 => 2, 3] then misses a "=>", while [1, 2 => 3] is an array
    // holding an unknown operator. break and continue pass through a try but not out of a function
    // call.
    const Case cases[] = {
        {"", "null"},
        {"var x = 1", "null"},
        {"return 5; 7", "5"},
        {"break", "!'Invalid break'"},
        {"continue", "!'Invalid continue'"},
        {"function f() break; for (i in 0...3) f()", "!'Invalid break'"},
        {"x", "!EUnknownVariable(x)"},
        {"true = 0; if (true) 1 else 2", "2"},
        {"var a = 1; var a = a + 1; a", "2"},
        {"{ var a = 5; } a", "!EUnknownVariable(a)"},
        {"var a = 1; { var a = 5; } a", "1"},
        {"if (1) 10 else 20", "10"},
        {"if (2) 10 else 20", "20"},
        {"if (null) 1 else 2", "2"},
        {"if (false) 1", "null"},
        {"var i = 0; var f = function() { i = i + 1; }; f(); f(); i", "2"},
        {"var f = function() return z; var z = 1; f()", "!EUnknownVariable(z)"},
        {"function g(n) return n <= 1 ? 1 : n * g(n - 1); g(5)", "120"},
        {"function outer() { function h(n) return n <= 1 ? 1 : n * h(n - 1); return h(4); } outer()", "24"},
        {"function outer() { function h() return 1; return 0; } outer(); h", "!EUnknownVariable(h)"},
        {"[1 => 2, 3 => 4][3]", "4"},
        {"[1.0 => 'a', 2 => 'b'][1]", "\"a\""},
        {"['a' => 1]['a']", "1"},
        {"['a' => 1, 'a' => 2]['a']", "2"},
        {"var k = [1]; [k => 'x', 'b' => 'y'][k]", "\"x\""},
        {"[1 => 2, 'a' => 3]", "!'Inconsistent key types'"},
        {"[null => 1]", "!'Inconsistent key types'"},
        {"[1 => 2, 3]", "!'=> expected'"},
        {"[1, 2 => 3]", "!EInvalidOp(=>)"},
        {"try throw 'x' catch (e:Dynamic) e", "\"x\""},
        {"try { var q = 1; throw 2; } catch (e:Dynamic) q", "!EUnknownVariable(q)"},
        {"try x catch (e:Dynamic) '' + e", "\"EUnknownVariable(x)\""},
        {"try throw [1, 2] catch (e:Dynamic) e[1]", "2"},
        {"try 5 catch (e:Dynamic) 6", "5"},
        {"try throw 1 catch (e:Dynamic) throw e + 1", "!value:2"},
        {"for (i in 0...3) try { if (i == 1) break; } catch (e:Dynamic) 0; i", "!EUnknownVariable(i)"},
        {"var n = 0; for (i in 0...5) try { if (i == 1) continue; n += i; } catch (e:Dynamic) 0; n", "9"},
        {"switch (2) { case 1, 2: 'a'; case 2: 'b'; default: 'c'; }", "\"a\""},
        {"switch (9) { case 1: 'a'; }", "null"},
        {"switch (9) { case 1: 'a'; default: 'd'; }", "\"d\""},
        {"switch ('x') { case 'x': 1; }", "1"},
        {"[10, 20, 30][1]", "20"},
        {"@m 1", "!EUnexpected(@m)"},
        {"(1 : Int)", "1"},
        {"var x = 1; function f() { var x = 5; return 0; } var x = 2; { f(); } x", "2"},
    };
    runTable(std::begin(cases), std::end(cases));
}

// Writing past the end of an array fills the gap with null, while writing at a negative index
// changes nothing and still yields the value. On an unknown name y++ starts from null, returns
// null and stores 1, but y += 1 throws. An array element drops its fraction when incremented, so
// 1.5 becomes 2, whereas a variable holding 1.5 becomes 2.5.
TEST(Interp, CallsFieldsLoops) {
    // Arguments are evaluated before the object is checked, so null.f(y) complains about y. Each
    // pass of a for loop has its own variable: the function made in the first pass still returns 0
    // after the loop. Range ends are cut to integers, so 2.9...5.9 visits 2, 3 and 4. continue in
    // a do loop still tests the condition. A negative length in substr counts back from the end:
    // 'hello'.substr(1, -1) is "ell".
    const Case cases[] = {
        {"var o = {a: 1}; o.a = 2; o.a", "2"},
        {"var o = {a: 1}; o.b = 3; o.b", "3"},
        {"var o = {a: 1}; o.zz", "null"},
        {"var a = [1, 2]; a[5] = 9; a", "[1,2,null,null,null,9]"},
        {"var a = [1]; a[-1] = 7", "7"},
        {"var a = [1]; a[-1] = 7; a", "[1]"},
        {"var a = [1]; a[10]", "null"},
        {"var m = ['k' => 1]; m['k'] += 2; m['k']", "3"},
        {"var m = ['k' => 1]; m['z']", "null"},
        {"var m = ['k' => 1]; m['k']++; m['k']", "2"},
        {"y += 1", "!EUnknownVariable(y)"},
        {"y++", "null"},
        {"y++; y", "1"},
        {"y--; y", "-1"},
        {"var s = 'a'; s++; s", "\"a1\""},
        {"var s = 'a'; --s", "\"a-1\""},
        {"var a = [1.5]; a[0]++", "1"},
        {"var a = [1.5]; a[0]++; a[0]", "2"},
        {"var a = [1.5]; ++a[0]", "2"},
        {"var b = 1.5; b++; b", "2.5f"},
        {"var o = {n: 1}; o.n += 4; o.n++; o.n", "6"},
        {"3 = 4", "!EInvalidOp(=)"},
        {"3 += 1", "!EInvalidOp(+=)"},
        {"3++", "!EInvalidOp(++)"},
        {"3--", "!EInvalidOp(--)"},
        {"null.x", "!EInvalidAccess(x)"},
        {"null.f()", "!EInvalidAccess(f)"},
        {"null.f(y)", "!EUnknownVariable(y)"},
        {"var o = null; o.x = 1", "!EInvalidAccess(x)"},
        {"var o = null; o.x += 1", "!EInvalidAccess(x)"},
        {"var a = [1]; a.x = 1", "!'Invalid field:x'"},
        {"var n = 0; for (i in 0...5) { if (i == 3) break; n += i; } n", "3"},
        {"var n = 0; for (i in 0...5) { if (i == 3) continue; n += i; } n", "7"},
        {"for (x in 5) 1", "!EInvalidIterator(5)"},
        {"for (c in 'abc') 1", "!EInvalidIterator(abc)"},
        {"for (c in null) 1", "!EInvalidIterator(null)"},
        {"var f0 = null; for (i in 0...3) if (i == 0) f0 = function() return i; f0()", "0"},
        {"var k = 0; do k++ while (k < 3); k", "3"},
        {"var k = 0; do k++ while (false); k", "1"},
        {"var k = 0; var n = 0; do { k++; if (k < 3) continue; n++; } while (k < 5); n", "3"},
        {"var n = 0; for (i in 0...5) { var t = i; if (t == 3) { break; } n += t; } n", "3"},
        {"var n = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; n++; } n", "3"},
        {"var n = 0; var t = 'outer'; for (i in 0...2) { var t = i; continue; } t", "\"outer\""},
        {"while (false) x", "null"},
        {"var s = 0; for (i in 0...3) s = s * 10 + i + 1; s", "123"},
        {"var n = 0; for (i in 3...3) n++; for (i in 5...2) n++; n", "0"},
        {"var a = 2.9; var b = 5.9; var r = []; for (i in a...b) r.push(i); r", "[2,3,4]"},
        {"var s = 0; for (x in [1, 2, 3]) s += x; s", "6"},
        {"var r = []; for (v in [1 => 'a', 2 => 'b']) r.push(v); r", "[a,b]"},
        {"it = {i: 0, hasNext: function() return it.i < 2, next: function() return it.i++}; "
         "var r = []; for (x in it) r.push(x); r",
         "[0,1]"},
        {"var n = 0; var i = 0; while (i < 10) { i++; if (i % 2 == 0) continue; if (i > 7) break; n += i; } n", "16"},
        {"(5)()", "0"},
        {"'f'()", "!'Cannot call a text'"},
        {"var o = {}; o.f = function(a) return a * 2; o.f(4)", "8"},
        {"var o = {g: 'h', h: function() return 7}; o.g()", "7"},
        {"new sys.io.File('x')", "!EUnknownVariable(sys.io.File)"},
        {"new Math()", "null"},
        {"Math.nothing()", "!EInvalidAccess(nothing)"},
        {"var a = [3, 1]; a.push(2); a.length", "3"},
        {"var a = [1, 2, 3]; [a.pop(), a.shift(), a]", "[3,1,[2]]"},
        {"[1, 2, 3].join('-')", "\"1-2-3\""},
        {"[1, 2, 3, 4].slice(1, -1)", "[2,3]"},
        {"[1, 2].concat([3]).indexOf(3)", "2"},
        {"var a = [1, 2]; a.reverse(); a.insert(1, 9); a.remove(1); a", "[2,9]"},
        {"'a,b'.split(',')", "[a,b]"},
        {"'hello'.length", "5"},
        {"'Hello'.toUpperCase() + 'Hello'.toLowerCase()", "\"HELLOhello\""},
        {"'hello'.substr(-3, 2) + 'hello'.substring(3, 1)", "\"llel\""},
        {"'hello'.substr(1, -1)", "\"ell\""},
        {"'hello'.substr(-3, -1) + '|' + 'hello'.substr(1, -9)", "\"ll|\""},
        {"'hello'.charAt(1) + 'hello'.charCodeAt(0) + 'hello'.indexOf('l')", "\"e1042\""},
        {"['hello'.indexOf('l', -1), 'hello'.indexOf('h', -2147483648), 'hello'.indexOf('l', 3), 'hello'.indexOf('l', 9)]",
         "[2,0,3,-1]"},
        {"var p = [1].push; p(2)", "2"},
        {"var m = [1 => 'a']; m.set(2, 'b'); [m.exists(2), m.get(2), m.remove(1), m.exists(1)]",
         "[true,b,true,false]"},
        {"Math.floor(2.7)", "2"},
        {"Math.round(-1.5)", "-1"},
        {"Math.round(2.5)", "3"},
        {"Math.ceil(2.1)", "3"},
        {"Math.ffloor(-2.5)", "-3f"},
        {"Std.int(-2.7)", "-2"},
        {"Std.parseInt('0x1F')", "31"},
        {"Std.parseInt(' -12px')", "-12"},
        {"Std.parseInt('abc')", "null"},
        {"Std.parseInt(null)", "null"},
        {"Std.parseFloat('abc')", "nanf"},
        {"Std.parseFloat(' 1.5e2x')", "150"},
        {"Math.min(Math.NaN, 1)", "nanf"},
        {"Math.max(1, 2.5)", "2.5f"},
        {"Math.abs(-300)", "300f"},
        {"Math.pow(2, 10)", "1024f"},
        {"Math.sqrt(2)", "1.4142135623731f"},
        {"Math.isNaN(0 / 0) && Math.isFinite(1)", "true"},
        {"Std.string(1.5) + Std.string(null)", "\"1.5null\""},
        {"Std.random(0)", "0"},
        {"Std.is(1, Math)", "false"},
        {"var r = Math.random(); r >= 0 && r < 1", "true"},
        {"var r = Std.random(6); r >= 0 && r < 6", "true"},
        {"Math.PI > 3.14 && Math.POSITIVE_INFINITY > 1e308", "true"},
    };
    runTable(std::begin(cases), std::end(cases));
}

// Surplus arguments are dropped and missing required ones throw. With (a, ?b, c), two arguments
// are just enough for the required pair, so b is skipped and f(1, 2) gives [1,null,2]; a third
// argument fills b.
TEST(Interp, FunctionValues) {
    // The error names the function only if it has a name. A return inside a loop, a nested block
    // or a catch must leave the whole function, and parameters are fresh in each call, so calling
    // f(1) twice gives 2 both times.
    const Case cases[] = {
        {"function f(a, b) return [a, b]; f(1, 2, 3)", "[1,2]"},
        {"function f(a, b) return a; f(1)", "!'Invalid number of parameters. Got 1, required 2 for function 'f''"},
        {"var g = function(a, b) return a; g(1)", "!'Invalid number of parameters. Got 1, required 2'"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2)", "[1,null,2]"},
        {"function f(a, ?b, c) return [a, b, c]; f(1, 2, 3)", "[1,2,3]"},
        {"function f(?a, ?b) return [a, b]; f(1)", "[1,null]"},
        {"function f() return 1; f(1, 2)", "1"},
        {"function f(a) return a; f()", "!'Invalid number of parameters. Got 0, required 1 for function 'f''"},
        {"var n = 1; var f = function() { n = 5; var loc = 3; }; f(); n", "5"},
        {"var f = function() { var loc = 3; }; f(); loc", "!EUnknownVariable(loc)"},
        {"var f = function(a) { a = a + 1; return a; }; [f(1), f(1)]", "[2,2]"},
        {"var add = (a, b) -> a + b; add(2, 3)", "5"},
        {"var mk = function(k) return x -> x * k; var t = mk(3); t(4)", "12"},
        {"function f() { try { throw 'e'; } catch (e:Dynamic) { return 'caught ' + e; } } f()", "\"caught e\""},
        {"function f() throw 'boom'; var r = try f() catch (e:Dynamic) e; r", "\"boom\""},
        {"function f(n) { for (i in 0...10) if (i == n) return i * 10; return -1; } f(3)", "30"},
        {"function f(x) { var y = x; if (y > 0) { return 'pos'; } else { if (y < 0) return 'neg'; } 'zero'; }; "
         "[f(1), f(-1), f(0)]",
         "[pos,neg,zero]"},
        {"var x = 1; function f() { var x = 2; { var x = 3; return x; } }; [f(), x]", "[3,1]"},
        {"function f() { return; } f()", "null"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Interp, GlobalsPersistBetweenRuns) {
    // One interpreter serves all the lines below, and their order matters, because each depends on
    // globals left by those before it.
    StdInterp in;
    EXPECT_EQ(run(in, "x = 3"), "3");
    EXPECT_EQ(run(in, "x"), "3");
    EXPECT_EQ(run(in, "var y = 1"), "null");
    // var at the top level lasts only for its own run. A plain assignment and a named top-level
    // function both stay, which is why x and g can be used again.
    EXPECT_EQ(run(in, "y"), "!EUnknownVariable(y)");
    EXPECT_EQ(run(in, "true = 0"), "0");
    EXPECT_EQ(run(in, "if (true) 1 else 2"), "2");
    EXPECT_EQ(run(in, "function g(n) return n * 2; g(2)"), "4");
    EXPECT_EQ(run(in, "g(5)"), "10");
    // The first z++ finds no z and stores 1; the second returns that old 1 and stores 2.
    EXPECT_EQ(run(in, "z++; z++"), "1");
    // A failed run keeps the globals it changed.
    EXPECT_EQ(run(in, "w = 1; throw 'x'"), "!'x'");
    EXPECT_EQ(run(in, "w"), "1");
}

TEST(Interp, TraceWritesOneLogLine) {
    // The capture has to exist before the program runs, since it holds only lines written while it
    // is alive.
    util::log::Capture cap;
    EXPECT_EQ(run("trace(1, 2, 3)"), "null");
    EXPECT_EQ(run("trace()"), "null");
    // ASSERT stops the test here, because the next two lines index into the list and would read
    // past its end if a line were missing.
    ASSERT_EQ(cap.lines().size(), 2u);
    // The first argument is the message and the rest follow as one bracketed list. With no
    // arguments the message is null.
    EXPECT_NE(cap.lines()[0].find("expr:0: 1 [2,3]"), std::string::npos) << cap.lines()[0];
    EXPECT_NE(cap.lines()[1].find("expr:0: null"), std::string::npos) << cap.lines()[1];
}

TEST(Interp, TraceInALoopDoesNotFloodTheLog) {
    util::log::Capture cap;
    expr::Interp in;
    EXPECT_EQ(run(in, "for (i in 0...5000) trace(i); trace('x' + [for (i in 0...3000) i])"), "null");
    // The program asks for 5001 trace lines and gets 101, one of them being the notice that the
    // rest were dropped.
    EXPECT_EQ(cap.lines().size(), 101u);
    EXPECT_TRUE(cap.contains("further trace lines of this run dropped"));
    cap.clear();
    // The same interpreter is used again to show that the allowance is counted per run.
    EXPECT_EQ(run(in, "trace('next run')"), "null");
    EXPECT_TRUE(cap.contains("expr:0: next run"));
    cap.clear();
    // The printed array has 10,890 digits, 2,999 commas and two brackets, nearly 14,000 characters
    // with the x. It must come out as one shortened line.
    EXPECT_EQ(run(in, "trace('x' + [for (i in 0...3000) i])"), "null");
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_LT(cap.lines()[0].size(), 4200u);
}

TEST(Interp, LimitsEndRunawayPrograms) {
    expr::Limits l;
    // A small budget ends the endless loops quickly. Each row must report the limit it is aimed
    // at, and a try in the program must not catch it, even when the try itself sits inside another
    // endless loop.
    l.maxSteps = 20000;
    const Case cases[] = {
        {"while (true) {}", "!limit:'Step limit exceeded'"},
        {"for (i in 0...2000000000) 1", "!limit:'Step limit exceeded'"},
        {"try { while (true) {} } catch (e:Dynamic) 'caught'", "!limit:'Step limit exceeded'"},
        {"while (true) try { while (true) {} } catch (e:Dynamic) 0", "!limit:'Step limit exceeded'"},
        {"function f(n) return f(n + 1); f(0)", "!limit:'Call depth limit exceeded'"},
        {"var a = []; a[2000000000] = 1", "!limit:'Array too large'"},
        {"var a = []; a[2000000000]++", "!limit:'Array too large'"},
        {"var s = 'ab'; while (true) s = s + s", "!limit:'String too large'"},
        {"var s = 'ab'; while (true) s += s", "!limit:'String too large'"},
        {"var a = [for (i in 0...10000) i]; a.join('----------------------------------------------------')",
         "!limit:'Memory limit exceeded'"},
    };
    for (auto& c : cases) {
        expr::Limits lim = l;
        // The join row has to fill 10,000 elements first, which needs more steps than the others
        // get. Its memory limit is lowered so that the separator, copied 9,999 times, is what
        // exceeds it.
        if (std::string(c.text).find("join") != std::string::npos) {
            lim.maxSteps = 1000000;
            lim.maxAllocation = 300000;
        }
        StdInterp in(lim);
        EXPECT_EQ(run(in, c.text), c.result) << c.text;
        // The same interpreter must work again afterwards, so a stopped run may not leave a spent
        // budget or a call depth behind.
        EXPECT_EQ(run(in, "1 + 1"), "2") << "after " << c.text;
    }
}

// Built-ins and conversions pay steps for the elements and bytes they touch:
// under a 200,000-step budget each of these loops gets through only a few
// passes over its 10,000 elements or 128 KiB (one step per node would allow
// tens of thousands), and ends with the step limit, which the program's own
// try cannot catch.
TEST(Interp, BuiltinsPayForTheElementsAndBytesTheyTouch) {
    // Assigning index 9999 makes an array of 10,000 elements in a single statement, which leaves
    // nearly the whole budget for the loop being measured.
    const std::string array = "var a = []; a[9999] = 0; ";
    // Doubling from one character stops at the first power of two above 100,000, which is 131,072.
    const std::string text = "var s = 'a'; while (s.length < 100000) s += s; ";
    const std::string spaces = "var sp = ' '; while (sp.length < 100000) sp += sp; ";
    const std::string map = "var m = [0 => 0]; for (i in 0...2000) m.set(i, i); ";
    struct Hostile {
        std::string setup, pass;
        // For arrays the bound is one step per element: 200,000 steps over 10,000 elements is 20
        // passes. For the map of 2,000 entries the same sum gives 100.
        int most;  // passes the budget may buy
    };
    const Hostile cases[] = {
        {array, "a.reverse()", 20},
        {array, "a.indexOf(1)", 20},
        {array, "a.remove(1)", 20},
        {array, "{ a.insert(0, 1); a.pop(); }", 20},
        {array, "{ a.shift(); a.push(0); }", 20},
        {array, "{ a.unshift(0); a.pop(); }", 20},
        {array, "a.join(',')", 20},
        {array, "a.slice(0)", 20},
        {array, "a.concat(a)", 20},
        {array, "a.copy()", 20},
        {array, "a == 'x'", 20},
        {array, "a + 'x'", 20},
        {array, "Std.string(a)", 20},
        {"", "{ var b = []; b[9999] = 0; }", 20},
        {map, "m.keys()", 100},
        {map, "for (x in m) break", 100},
        {map, "m == 'x'", 100},
        {text, "['k' => 1].get(s)", 100},
        {text, "s.indexOf('b')", 20},
        {text, "s.lastIndexOf('b')", 20},
        {text, "s.split('b')", 20},
        {text, "s.toUpperCase()", 20},
        {text, "s.substr(1)", 100},
        {text, "s == s + ''", 100},
        {spaces, "sp - 1", 25},
        {spaces, "[1][sp]", 25},
        {spaces, "Std.parseInt(sp)", 25},
        {spaces, "Std.parseFloat(sp)", 25},
        {array, "try a.reverse() catch (e:Dynamic) 0", 20},
    };
    expr::Limits l;
    l.maxSteps = 200000;
    for (auto& c : cases) {
        StdInterp in(l);
        // n is a plain global, not a var, so the host can still read the count of finished passes
        // after the limit has ended the run. The setup is paid from the same budget.
        std::string program = c.setup + "n = 0; while (true) { " + c.pass + "; n++; }";
        EXPECT_EQ(run(in, program), "!limit:'Step limit exceeded'") << c.pass;
        EXPECT_LE(in.variables["n"].toInt(), c.most) << c.pass;
    }
    // The loop of the report: a million elements reversed for ever.
    l.maxSteps = 20000;
    StdInterp in(l);
    EXPECT_EQ(run(in, "var a = []; a[999999] = 0; while (true) a.reverse();"), "!limit:'Step limit exceeded'");
}

// Text search runs in linear time; its results are those of a plain search.
TEST(Interp, TextSearchFindsWhatAPlainSearchFinds) {
    // Texts such as "abaabab" repeat their own beginnings, so a search that skips too far after a
    // partial match would miss a later one. The empty text is included on both sides.
    const std::string hays[] = {"", "a", "ab", "aab", "abab", "abaabab", "bbbab", "aaaa"};
    const std::string needles[] = {"", "a", "b", "ab", "ba", "aab", "abab", "aaaaa"};
    StdInterp in;
    for (auto& h : hays)
        for (auto& n : needles) {
            // Setting the texts as globals avoids quoting them inside the program.
            in.variables["h"] = expr::Value::string(h);
            in.variables["n"] = expr::Value::string(n);
            // std::string reports "not found" as npos, and the scripts report it as -1.
            auto pos = [](size_t p) { return std::to_string(p == std::string::npos ? -1 : static_cast<int>(p)); };
            EXPECT_EQ(run(in, "h.lastIndexOf(n)"), pos(h.rfind(n))) << h << " / " << n;
            // Starts run beyond the end of the shorter texts. There the result must be -1 even for
            // the empty needle, which is otherwise found at the very end.
            for (int start = 0; start <= 5; ++start)
                EXPECT_EQ(run(in, "h.indexOf(n, " + std::to_string(start) + ")"),
                          static_cast<size_t>(start) > h.size() ? "-1" : pos(h.find(n, static_cast<size_t>(start))))
                    << h << " / " << n << " from " << start;
            std::string parts;
            // The reference split below advances by the needle's length, so an empty needle would
            // never move it forward.
            if (!n.empty()) {
                size_t from = 0;
                for (bool first = true;; first = false) {
                    size_t p = h.find(n, from);
                    // When nothing more is found, p is npos, and passing it as the count takes the
                    // rest of the text. Splitting "abab" at "b" gives "a", "a" and an empty last
                    // part, joined as "a,a,".
                    parts += (first ? "" : ",") + h.substr(from, p == std::string::npos ? p : p - from);
                    if (p == std::string::npos) break;
                    from = p + n.size();
                }
                EXPECT_EQ(run(in, "h.split(n).join(',')"), "\"" + parts + "\"") << h << " / " << n;
            }
        }
}

// The call limit must be the first one reached: 199 nested calls have to succeed without the stack
// guard stepping in, even when each call passes through a loop, a block and a conditional.
TEST(Interp, RecursionUpToTheCallLimitFitsTheStackGuard) {
    StdInterp in;
    EXPECT_EQ(run(in, "function f(n) return n <= 1 ? 1 : 1 + f(n - 1); f(199)"), "199");
    EXPECT_EQ(run(in, "function g(n) { var r = 0; for (i in 0...1) { r = n <= 1 ? 1 : 1 + g(n - 1); } return r; } g(199)"),
              "199");
    // f is still known from the first run, since named functions at the top level become globals.
    EXPECT_EQ(run(in, "f(201)"), "!limit:'Call depth limit exceeded'");
}

TEST(Interp, DeepTreesHitTheStackGuard) {
    // Each ".b" wraps everything before it, so evaluation starts at the last one and has to go
    // down 200,000 levels to reach a. The guard must stop it on the way; getting to the bottom
    // would give an access error on null instead.
    std::string chain = "a";
    for (int i = 0; i < 200000; ++i) chain += ".b";
    StdInterp in;
    EXPECT_EQ(run(in, "a = {}; " + chain), "!limit:'Expression nested too deeply'");
}

TEST(Interp, DeepValuesAndCyclesAreReleased) {
    expr::Limits l;
    // Both budgets are raised so that building 200,000 levels is not cut short by a limit.
    l.maxSteps = 10'000'000;
    l.maxAllocation = 1u << 30;
    StdInterp in(l);
    // Dropping a 200000-deep nesting must not recurse.
    EXPECT_EQ(run(in, "var a = []; for (i in 0...200000) a = [a]; 1"), "1");
    // deep is a global, so this nesting outlives its run and is released by the next line. The
    // local one above goes away without any assignment.
    EXPECT_EQ(run(in, "deep = []; for (i in 0...200000) deep = [deep]; 1"), "1");
    EXPECT_EQ(run(in, "deep = null"), "null");

    expr::Parser p;
    // Every run leaves an object, an array and an inner function that refer to themselves. Shared
    // pointers alone would never free such cycles; only the collector can.
    auto prog = p.parseString(
        "var o = {}; o.self = o; var a = []; a.push(a); function f() { function g() return g; return g; } f(); 1");
    for (int i = 0; i < 20000; ++i) in.execute(prog);
    in.collectGarbage();
    // 20,000 runs leave tens of thousands of cyclic objects behind unless they are collected, so a
    // count below 100 shows they are gone. The few that remain allow for what the interpreter
    // itself keeps.
    EXPECT_LT(in.trackedCount(), 100u);
}

TEST(Interp, GarbageIsCollectedBySizeToo) {
    // Each run leaves one small cycle and allocates half a megabyte of text:
    // far fewer objects than the count that starts a collection, so only the
    // bytes allocated can start one.
    StdInterp in;
    expr::Parser p;
    // s doubles up to 262,144 characters, and all the copies together come to 524,287.
    auto prog = p.parseString("var a = []; a.push(a); var s = 'x'; while (s.length < 200000) s = s + s; 1");
    in.execute(prog);
    const size_t first = in.trackedCount();
    for (int i = 0; i < 60; ++i) in.execute(prog);
    // Sixty more runs make sixty more cycles. Growth below 20 means most of them were collected,
    // without any call to collectGarbage().
    EXPECT_LT(in.trackedCount(), first + 20);
}

TEST(Interp, CollectionKeepsWhatGlobalsReach) {
    StdInterp in;
    // n can be reached only through the variables captured by the function stored in counter. A
    // collector that did not follow those would reset or lose the count.
    EXPECT_EQ(run(in, "counter = (function() { var n = 0; return function() return ++n; })(); counter()"), "1");
    // This value is a cycle and is also held by a global, so being cyclic must not be enough to
    // have it cleared.
    EXPECT_EQ(run(in, "keep = [{a: [1, 2]}]; keep[0].self = keep; 0"), "0");
    expr::Parser p;
    auto churn = p.parseString("var g = []; g.push(g); counter()");
    for (int i = 0; i < 40000; ++i) in.execute(churn);
    // One call before the loop, 40,000 in it and this one make 40002, printed as a float because
    // it is above 255.
    EXPECT_EQ(run(in, "counter()"), "40002f");
    EXPECT_EQ(run(in, "keep[0].a[1] + keep[0].self[0].a[0]"), "3");
    // Each run leaves one array that contains itself. Staying below 40,000 shows that collection
    // really took place, without which the checks above would prove little.
    EXPECT_LT(in.trackedCount(), 40000u);
}

TEST(Interp, ExecuteIsNotReentrant) {
    StdInterp in;
    expr::Parser p;
    auto prog = p.parseString("f()");
    in.variables["f"] = expr::Value::ref(
        expr::Value::Kind::Function,
        std::make_shared<expr::NativeFunction>([&](expr::Interp& i, const expr::Value&, std::vector<expr::Value>&) {
            // The native function runs the very program that called it. Without the check this
            // would recurse without end, so the inner execute must throw, and the error has to
            // pass out through the outer one.
            return i.execute(prog);
        }));
    try {
        in.execute(prog);
        FAIL();
    } catch (const expr::Exception& e) {
        EXPECT_EQ(e.text(), "Interpreter is already running");
    }
}

}  // namespace

namespace {

// The tests below parse once and run the same tree many times. Parsing anew for each run would
// lose whatever a tree has noted, and with it the thing under test.
expr::ExprPtr parsed(const char* text) {
    expr::Parser p;
    return p.parseString(text);
}

// Gives the same strings as the tables use, with errors starting with "!", but takes a ready tree
// instead of text.
std::string runTree(expr::Interp& in, const expr::ExprPtr& tree) {
    try {
        return exprtest::describe(in.execute(tree));
    } catch (const expr::Exception& e) {
        return exprtest::thrown(e);
    }
}

// A host keeps a global's slot and stores into it before each run; a program
// tree notes where it found each name and operator. Both must follow every
// change of the tables.
TEST(Interp, GlobalSlotsFollowTheHostsStores) {
    StdInterp in;
    // The reference is kept across later runs and additions to the table, so an entry must not
    // move once it has been handed out.
    expr::Value& a = in.global("A");
    expr::Value& b = in.global("B");
    auto tree = parsed("A * 2 + B");
    for (int i = 0; i < 3; ++i) {
        a = expr::Value::real(1000.5 + i);
        b = expr::Value::integer(i);
        // The three passes expect 2001, 2004 and 2007; a value remembered from an earlier pass
        // would show at once.
        EXPECT_EQ(runTree(in, tree), exprtest::describe(expr::Value::number((1000.5 + i) * 2 + i)));
    }
    in.variables["A"] = expr::Value::integer(7);  // the same entry, reached by name
    // B still holds 2 from the last pass, so 7 * 2 + 2 is 16.
    EXPECT_EQ(runTree(in, tree), "16");
    EXPECT_EQ(&in.global("A"), &a);
}

TEST(Interp, NotedNamesFollowRemovedAndReaddedGlobals) {
    auto read = parsed("A");
    auto write = parsed("A = 4; A");
    auto bump = parsed("A++; A += 1; A");
    StdInterp in;
    in.variables["A"] = expr::Value::integer(5);
    EXPECT_EQ(runTree(in, read), "5");
    // From here on the table is changed in a different way at each step: erase, clear, move, copy,
    // extract and assignment. After each change the trees must not use an entry noted earlier,
    // which may no longer exist.
    in.variables.erase("A");
    EXPECT_EQ(runTree(in, read), "!EUnknownVariable(A)");
    EXPECT_EQ(runTree(in, write), "4");
    EXPECT_EQ(runTree(in, read), "4");
    in.variables.clear();
    // After clear(), A++ starts from null and stores 1. That makes A known, so the += that follows
    // is allowed and gives 2.
    EXPECT_EQ(runTree(in, bump), "2");
    auto moved = std::move(in.variables);
    // The table that was moved from must read as empty, although the entry itself lives on in
    // moved.
    EXPECT_EQ(runTree(in, read), "!EUnknownVariable(A)");
    in.variables = moved;
    EXPECT_EQ(runTree(in, read), "2");
    // extract() takes the entry out without erase(), and the returned handle is dropped at once,
    // so a noted pointer would refer to freed memory.
    in.variables.extract("A");
    EXPECT_EQ(runTree(in, read), "!EUnknownVariable(A)");
    in.variables = {{"A", expr::Value::integer(11)}};
    EXPECT_EQ(runTree(in, read), "11");
    in.variables = std::unordered_map<std::string, expr::Value>{{"A", expr::Value::integer(12)}};
    EXPECT_EQ(runTree(in, read), "12");
    // The table must remain usable as an ordinary unordered_map for code that takes one by
    // reference.
    std::unordered_map<std::string, expr::Value>& plain = in.variables;
    EXPECT_EQ(plain.at("A").intValue(), 12);

    // One tree, two interpreters: each reads its own globals.
    StdInterp other;
    other.variables["A"] = expr::Value::integer(9);
    in.variables["A"] = expr::Value::integer(1);
    for (int i = 0; i < 2; ++i) {
        // Alternating between the two interpreters shows that what the tree noted for one is not
        // used for the other.
        EXPECT_EQ(runTree(in, read), "1");
        EXPECT_EQ(runTree(other, read), "9");
    }
    // A local of the same name still comes first.
    EXPECT_EQ(runTree(in, parsed("var A = 3; A")), "3");
    // The parameter hides the global only inside f: f(6) gives 6 and A outside is still 1, so the
    // sum is 7. The local A of the line before has left the global untouched.
    EXPECT_EQ(runTree(in, parsed("function f(A) return A; f(6) + A")), "7");
}

TEST(Interp, NotedOperatorsFollowTheTable) {
    StdInterp in;
    auto tree = parsed("2 + 3");
    EXPECT_EQ(runTree(in, tree), "5");
    // An operator receives its operands as unevaluated expressions, so this one can ignore both.
    // The tree has already run with the built-in "+", and a remembered operator or a precomputed
    // sum would still give 5.
    in.binops["+"] = [](const expr::ExprPtr&, const expr::ExprPtr&) { return expr::Value::integer(42); };
    EXPECT_EQ(runTree(in, tree), "42");
    in.binops.erase("+");
    EXPECT_EQ(runTree(in, tree), "!EInvalidOp(+)");
    // initOps() puts the built-in "+" back after it was erased, and the same tree has to find it
    // again.
    in.initOps();
    EXPECT_EQ(runTree(in, tree), "5");
}

}  // namespace
