/*
 * Checks the two tree walkers, iter and map, on expressions parsed from short texts. Both hand
 * direct children to a callback, and the tests compare the dumps of those children, or of the
 * rebuilt tree, with expected text. Going deeper is left to the callback, as the recursive rename
 * shows.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "expr/Tools.h"

namespace {

expr::ExprPtr tree(const char* s) {
    expr::Parser p;
    return p.parseString(s);
}

TEST(Tools, IterVisitsDirectChildrenInOrder) {
    std::vector<std::string> seen;
    auto note = [&](const expr::ExprPtr& c) { seen.push_back(expr::dump(c)); };
    expr::Tools::iter(tree("a + b"), note);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    seen.clear();
    expr::Tools::iter(tree("if (c) t"), note);
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "t"}));
    seen.clear();
    expr::Tools::iter(tree("f(x, y + 1)"), note);
    // The call target comes first, and y + 1 arrives whole: y and 1 are not visited separately.
    EXPECT_EQ(seen, (std::vector<std::string>{"f", "x", "(+ y 1)"}));
}

TEST(Tools, MapRebuildsOneLevel) {
    // A leaf comes back as the same pointer without a callback, whereas even an empty block is
    // built anew.
    auto ident = tree("x");
    int calls = 0;
    EXPECT_EQ(expr::Tools::map(ident, [&](const expr::ExprPtr& c) { ++calls; return c; }), ident);
    EXPECT_EQ(calls, 0);

    auto empty = expr::EBlock({});
    auto copy = expr::Tools::map(empty, [](const expr::ExprPtr& c) { return c; });
    EXPECT_NE(copy, empty);
    EXPECT_EQ(expr::dump(copy), "{}");

    std::vector<std::string> order;
    auto sw = tree("switch (s) { case 1, 2: a; case 3, 4: b; default: d; }");
    auto out = expr::Tools::map(sw, [&](const expr::ExprPtr& c) {
        order.push_back(expr::dump(c));
        return c;
    });
    // Case values come before their case's body, and the default body comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"(paren s)", "1", "2", "a", "3", "4", "b", "d"}));
    EXPECT_NE(out, sw);
    EXPECT_EQ(expr::dump(out), expr::dump(sw));

    // A whole-tree rewrite is a function that recurses through map.
    std::function<expr::ExprPtr(const expr::ExprPtr&)> rename = [&](const expr::ExprPtr& c) {
        if (c->kind == expr::Expr::Kind::EIdent && c->name == "a") return expr::EIdent("z");
        return expr::Tools::map(c, rename);
    };
    EXPECT_EQ(expr::dump(rename(tree("function (q) return a + [a, {k: a}]"))),
              "(function (q) (return (+ z [z, (obj k:z)])))");
}

}  // namespace
