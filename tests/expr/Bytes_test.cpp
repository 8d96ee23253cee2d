/*
 * Checks the byte form of expression trees from both sides: exact bytes for small trees, odd or
 * cut-off input to the decoder, the numbering of repeated texts, and the size limits. The corpus
 * test then parses each program, sends the tree through encode and decode, and requires both trees
 * to print and run alike. Errors are turned into strings throughout, so a failure is compared like
 * any other result.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "expr/Builtins.h"
#include "expr/Bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using expr::Const;

Bytes enc(const expr::ExprPtr& e) { return expr::Bytes::encode(e); }
Bytes encText(const std::string& s) {
    expr::Parser p;
    return enc(p.parseString(s));
}

// Only expr::Exception is caught; another exception type escapes and fails the test. The fallback
// text makes a missing throw show up as a plain mismatch.
std::string thrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const expr::Exception& e) {
        return e.text();
    }
    return "(nothing thrown)";
}

TEST(Bytes, KnownVectors) {
    // A new text is written as 0, its length and its bytes, so "x" is 0, 1, 120. In the next case
    // "+" is text 1 and "x" is text 2, and the second x shrinks to 1, 2.
    EXPECT_EQ(encText("x + 1"), (Bytes{6, 0, 1, 43, 1, 0, 1, 120, 0, 0, 1}));
    // A repeated text goes by its number the second time.
    EXPECT_EQ(encText("x + x"), (Bytes{6, 0, 1, 43, 1, 0, 1, 120, 1, 2}));
    EXPECT_EQ(enc(expr::EConst(Const::CInt(255))), (Bytes{0, 0, 255}));
    // 255 still fits the one-byte form above. 256 needs the four-byte form, low byte first: 0, 1,
    // 0, 0. Negative numbers use it too, so -1 is four bytes of 255.
    EXPECT_EQ(enc(expr::EConst(Const::CInt(256))), (Bytes{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(enc(expr::EConst(Const::CInt(-1))), (Bytes{0, 1, 255, 255, 255, 255}));
    // Floats travel as text. 3.0 is written as "3", and the 2 before it keeps it apart from the
    // integer 3.
    EXPECT_EQ(enc(expr::EConst(Const::CFloat(3.0))), (Bytes{0, 2, 0, 1, '3'}));
    EXPECT_EQ(enc(expr::EConst(Const::CFloat(0.1))), (Bytes{0, 2, 0, 3, '0', '.', '1'}));
    // 255 marks something absent: here the missing else, below the missing value of a return.
    EXPECT_EQ(encText("if (a) b"), (Bytes{9, 1, 0, 1, 'a', 1, 0, 1, 'b', 255}));
    EXPECT_EQ(encText("return;"), (Bytes{15, 255}));
    EXPECT_EQ(enc(expr::EBreak()), (Bytes{12}));
    EXPECT_EQ(enc(expr::ESwitch(expr::EIdent("s"), {})), (Bytes{23, 1, 0, 1, 's', 255, 255}));
    // A missing argument list writes 0 and an empty one writes 1, so the two stay distinct after
    // decoding.
    EXPECT_EQ(enc(expr::EMeta("m", std::nullopt, expr::EBreak())), (Bytes{25, 0, 1, 'm', 0, 12}));
    EXPECT_EQ(enc(expr::EMeta("m", std::vector<expr::ExprPtr>{}, expr::EBreak())), (Bytes{25, 0, 1, 'm', 1, 12}));
    // Function arguments carry a flag byte: 1 optional, 2 default value follows.
    EXPECT_EQ(encText("function (?a) 1"), (Bytes{14, 1, 0, 1, 'a', 1, 0, 0, 1, 0, 0}));
}

TEST(Bytes, DecodeEdges) {
    EXPECT_EQ(expr::Bytes::decode({255}), nullptr);
    // Empty input gives the same tree as the bytes 0, 0, 0, which is the integer 0. A text that
    // claims more bytes than remain, such as length 9 with one byte left, throws instead.
    EXPECT_EQ(expr::dump(expr::Bytes::decode({})), "0");
    EXPECT_EQ(thrownBy([] { expr::Bytes::decode({27}); }), "Invalid code 27");
    EXPECT_EQ(thrownBy([] { expr::Bytes::decode({0, 4}); }), "Invalid code 4");
    EXPECT_EQ(thrownBy([] { expr::Bytes::decode({1, 0, 9, 'a'}); }), "Out of bounds");
    EXPECT_EQ(thrownBy([] { expr::Bytes::decode({3, 255}); }), "Invalid code 255");
    EXPECT_EQ(expr::dump(expr::Bytes::decode({1, 7})), "");  // a number no text has reads as nothing
    EXPECT_EQ(expr::dump(expr::Bytes::decode({0, 2, 0, 3, 'i', 'n', 'f'})), "inff");
    // The type of a check is not kept and comes back as Void.
    EXPECT_EQ(expr::dump(expr::Bytes::decode(encText("(x : Int)"))), "(check x Void)");
    EXPECT_EQ(expr::Bytes::decode(encText("break")), expr::EBreak());

    // Every prefix of a real encoding decodes to a tree or a thrown text, never a crash.
    for (const char* src : {"switch (x) { case 1, 2: a; default: b; }", "function f(a, ?b) { return [a, {k: b}]; }",
                            "try { x[1] += -300; } catch (e:Dynamic) throw e"}) {
        Bytes full = encText(src);
        // n runs up to and including full.size(), so the whole encoding is tried as well. The
        // trees are thrown away, since what matters is that nothing but expr::Exception comes out.
        for (size_t n = 0; n <= full.size(); ++n) {
            try {
                expr::Bytes::decode(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
            } catch (const expr::Exception&) {
            }
        }
    }
}

TEST(Bytes, StringTableResetsAfter255) {
    // 300 different names overflow the table. They are split over two blocks because a single
    // block refuses 256 elements.
    std::vector<expr::ExprPtr> a, b;
    for (int i = 0; i < 150; ++i) a.push_back(expr::EIdent("v" + std::to_string(i)));
    for (int i = 150; i < 300; ++i) b.push_back(expr::EIdent("v" + std::to_string(i)));
    b.push_back(expr::EIdent("v0"));  // sent before the reset: sent again in full
    auto tree = expr::EBlock({expr::EBlock(a), expr::EBlock(b)});
    auto back = expr::Bytes::decode(enc(tree));
    EXPECT_EQ(expr::dump(back), expr::dump(tree));
}

TEST(Bytes, LimitsThrowClearErrors) {
    std::vector<expr::ExprPtr> elems(254, expr::EConst(Const::CInt(1)));
    EXPECT_NO_THROW(enc(expr::EArrayDecl(elems)));
    // The 255th element is the first one refused in an array literal, with the text "assert"
    // rather than the message a block gives.
    elems.push_back(expr::EConst(Const::CInt(1)));
    EXPECT_EQ(thrownBy([&] { enc(expr::EArrayDecl(elems)); }), "assert");
    EXPECT_EQ(thrownBy([&] { enc(expr::ESwitch(expr::EIdent("x"), {expr::SwitchCase{{}, expr::EBreak()}})); }),
              "assert");
    std::vector<expr::ExprPtr> stmts(256, expr::EConst(Const::CInt(1)));
    EXPECT_EQ(thrownBy([&] { enc(expr::EBlock(stmts)); }), "Too many elements to encode: 256");
    EXPECT_EQ(thrownBy([&] { encText("'" + std::string(256, 'a') + "'"); }), "Text too long to encode: 256 bytes");
    EXPECT_NO_THROW(encText("'" + std::string(255, 'a') + "'"));
    // The source is flat, but each ".b" wraps the tree built so far, which makes it 5000 levels
    // deep. Such input must end in this error and not in a stack overflow.
    std::string chain = "a";
    for (int i = 0; i < 5000; ++i) chain += ".b";
    EXPECT_EQ(thrownBy([&] { encText(chain); }), "Expression nested too deeply");
}

// Programs whose parsed tree and decoded tree must look and run the same.
const char* const CORPUS[] = {
    "1 + 2 * 3",
    "A * 2 + B",
    "var x = 1.5; x * 2",
    "'text' + 1e21 + 0.1",
    "-5 - -2.25",
    "0x7FFFFFFF + 1",
    "var a = [1, 2, 3]; a[1] = 7; a",
    "var m = ['a' => 1, 'b' => 2]; m['b'] += 3; m['b']",
    "var o = {x: 1, y: {z: 2}}; o.y.z + o.x",
    "function f(n) return n <= 1 ? 1 : n * f(n - 1); f(6)",
    "var f = function(a, ?b) return b == null ? a : a + b; [f(1), f(1, 2)]",
    "var g = (a, b) -> a * b; g(3, 4)",
    "var s = 0; for (i in 0...10) { if (i == 2) continue; if (i == 8) break; s += i; } s",
    "var k = 0; while (k < 5) k++; k",
    "var k = 10; do k -= 3 while (k > 0); k",
    "switch (3) { case 1, 2: 'low'; case 3: 'three'; default: 'other'; }",
    "switch (9) { case 1: 'a'; }",
    "try { throw 'bad'; } catch (e:Dynamic) 'got ' + e",
    "try x catch (e:Dynamic) '' + e",
    "[for (i in 0...5) i * i]",
    "if (A > 1) 'big' else if (A > 0) 'small' else 'none'",
    "var x = 5; x <<= 2; x >>= 1; x >>>= 1; x |= 8; x &= 12; x ^= 1; x",
    "var t = 0; t++; ++t; t--; --t; t",
    "Math.floor(2.7) + Math.round(-1.5) + Std.int(-2.7)",
    "Std.parseInt('0x1F') + Std.parseFloat('2.5')",
    "!true || false && !(1 == 2)",
    "null == null ? 'same' : 'different'",
    "return 5; 7",
    "var a = []; for (x in [3, 1, 2]) a.push(x * 2); a.join(',')",
    "(1 : Int) + 1",
    "break",
    "x",
    "new Unknown()",
    "function outer() { function inner(q) return q + 1; return inner(1); } outer()",
    "var acc = []; var i = 0; while (true) { i++; if (i > 3) break; acc.push(i); } acc",
    "1 / 0 + -1 / 0",
    "var s = 'a'; s++; s",
    "3 = 4",
};

TEST(Bytes, RoundTripRunsTheSame) {
    for (const char* src : CORPUS) {
        expr::Parser p;
        auto parsed = p.parseString(src);
        auto decoded = expr::Bytes::decode(expr::Bytes::encode(parsed));
        // Passing false has to leave types out of the printed text: "(1 : Int) + 1" comes back
        // with Void, so full dumps would differ.
        EXPECT_EQ(expr::dump(decoded, false), expr::dump(parsed, false)) << src;
        std::string results[2];
        expr::ExprPtr trees[2] = {parsed, decoded};
        for (int k = 0; k < 2; ++k) {
            // Each tree gets its own interpreter, so globals set by the first run cannot change
            // the second. Programs meant to fail, such as "3 = 4", are compared by their error
            // text.
            expr::Interp in;
            in.variables["Math"] = expr::Builtins::math();
            in.variables["Std"] = expr::Builtins::standard();
            in.variables["A"] = expr::Value::real(3);
            in.variables["B"] = expr::Value::real(0.5);
            try {
                results[k] = exprtest::describe(in.execute(trees[k]));
            } catch (const expr::Exception& e) {
                results[k] = exprtest::thrown(e);
            }
        }
        EXPECT_EQ(results[1], results[0]) << src;
    }
}

TEST(Bytes, OptionalArgumentsSurviveTheRoundTrip) {
    expr::Parser p;
    // Two arguments cover the required a and c, so b is skipped and reads null. If the optional
    // flag were lost on the way, the call would fail for having too few arguments.
    auto tree = expr::Bytes::decode(expr::Bytes::encode(p.parseString("function f(a, ?b, c) return [a, b, c]; f(1, 2)")));
    expr::Interp in;
    EXPECT_EQ(in.execute(tree).toString(), "[1,null,2]");
}

}  // namespace
