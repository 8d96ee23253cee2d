/*
 * Pins selected enum numbers and names of the expression library, and the node fields the parser
 * fills for lambdas, functions, if and return. Parts that the text leaves out are expected as null
 * pointers or false flags, so code that reads a tree has to test for them.
 */
#include <gtest/gtest.h>

#include "Support.h"

namespace {

// The indices are part of the binary encoding and of the error texts.
TEST(Tree, ConstructorIndicesAndNames) {
    using K = expr::Expr::Kind;
    // Inserting or reordering an enumerator ahead of one of these shifts its number and fails
    // here.
    EXPECT_EQ(static_cast<int>(K::EBreak), 12);
    EXPECT_EQ(static_cast<int>(K::EContinue), 13);
    EXPECT_EQ(static_cast<int>(K::EMeta), 25);
    EXPECT_EQ(static_cast<int>(K::ECheckType), 26);
    EXPECT_STREQ(expr::Expr::kindName(K::ECheckType), "ECheckType");
    EXPECT_STREQ(expr::Expr::kindName(K::EDoWhile), "EDoWhile");
    EXPECT_EQ(static_cast<int>(expr::Const::Kind::CString), 2);
    EXPECT_EQ(static_cast<int>(expr::CType::Kind::CTNamed), 5);
    EXPECT_EQ(static_cast<int>(expr::Token::Kind::TPrepro), 16);
    EXPECT_EQ(static_cast<int>(expr::Error::Kind::ECustom), 9);
    // Both calls must yield the same node, as ExprPtr compares by identity.
    EXPECT_EQ(expr::EBreak(), expr::EBreak());
}

TEST(Tree, ParsedShapes) {
    expr::Parser p;
    auto lambda = p.parseString("x -> x");
    ASSERT_EQ(lambda->kind, expr::Expr::Kind::EFunction);
    ASSERT_EQ(lambda->args.size(), 1u);
    EXPECT_EQ(lambda->args[0].name, "x");
    EXPECT_EQ(lambda->args[0].t, nullptr);
    EXPECT_FALSE(lambda->args[0].opt);
    EXPECT_FALSE(lambda->flag);  // no function name
    EXPECT_EQ(lambda->type, nullptr);
    // The bare body x is wrapped in a return node.
    EXPECT_EQ(lambda->e1->kind, expr::Expr::Kind::EReturn);

    auto typed = p.parseString("(a : Int, b) -> a");
    EXPECT_EQ(expr::dump(typed->args[0].t), "Int");
    EXPECT_EQ(typed->args[1].t, nullptr);

    auto fn = p.parseString("function (?a, b) a");
    EXPECT_TRUE(fn->args[0].opt);
    EXPECT_FALSE(fn->args[1].opt);

    EXPECT_EQ(p.parseString("if (a) b")->e3, nullptr);
    EXPECT_EQ(p.parseString("return;")->e1, nullptr);
}

}  // namespace
