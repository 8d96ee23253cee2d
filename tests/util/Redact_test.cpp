#include "util/Redact.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Redact, DeeplyNestedRepliesAreScrubbedWithoutRecursion) {
    // A reply nested far deeper than any record must not exhaust the stack.
    const size_t depth = 200000;
    std::string deep = std::string(depth, '[') + R"({"authentication_token":"SECRET","x":1})" + std::string(depth, ']');
    std::string out = util::redactJson(deep);
    EXPECT_EQ(out.find("SECRET"), std::string::npos);
    EXPECT_EQ(out.size(), deep.size() - 6);

    // Brackets inside strings do not count as nesting.
    std::string shallow = R"({"a":")" + std::string(1000, '[') + R"(","password":"p"})";
    EXPECT_EQ(util::redactJson(shallow), R"({"a":")" + std::string(1000, '[') + R"("})");
}

}  // namespace
