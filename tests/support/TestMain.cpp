#include <gtest/gtest.h>

// A test binary's entry: GoogleTest with its default arguments.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
