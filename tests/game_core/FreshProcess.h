// Runs a test body in a fresh copy of the test program, so program-wide
// state that is never cleared (the resource slots) starts as at program
// start whichever tests ran before in this process.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define IN_FRESH_PROCESS(...)                                     \
    do {                                                          \
        GTEST_FLAG_SET(death_test_style, "threadsafe");           \
        auto vellFreshBody_ = [&]() { __VA_ARGS__; };             \
        EXPECT_EXIT(                                              \
            {                                                     \
                vellFreshBody_();                                 \
                std::exit(::testing::Test::HasFailure() ? 1 : 0); \
            },                                                    \
            ::testing::ExitedWithCode(0), "");                    \
    } while (0)
