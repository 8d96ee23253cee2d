/*
 * Parses a small sum and checks the interpreter's result as text.
 */
#include <gtest/gtest.h>

#include "expr/Interp.h"
#include "expr/Parser.h"

TEST(ExprSmoke, Runs) {
    expr::Parser p;
    expr::Interp in;
    EXPECT_EQ(in.execute(p.parseString("1 + 2")).toString(), "3");
}
