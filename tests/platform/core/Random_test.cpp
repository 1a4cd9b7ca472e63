/*
 * Checks the bounds of Random's ranges and sphere, and that equal seeds give equal sequences.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Random.h"

using engine::Random;

TEST(Random, IntegerRangesTakeFirstInclusiveSecondExclusiveInEitherOrder) {
    struct Case {
        int a, b, lo, hi;
    } cases[] = {{200, 250, 200, 249}, {150, 100, 101, 150}, {0, 1, 0, 0}, {5, 5, 5, 5}, {-3, 3, -3, 2}};
    // A fixed seed makes each run draw the same values. 4000 draws over at most 50 values are
    // plenty to hit both ends, as with (150, 100), which yields 101 to 150.
    Random r(7);
    for (auto c : cases) {
        int seenLo = INT32_MAX, seenHi = INT32_MIN;
        for (int i = 0; i < 4000; ++i) {
            int v = r.range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << "," << c.b;
            ASSERT_LE(v, c.hi) << c.a << "," << c.b;
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        EXPECT_EQ(seenLo, c.lo);
        EXPECT_EQ(seenHi, c.hi);
    }
}

TEST(Random, SameSeedSameSequenceAndSphereStaysInside) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LE(glm::length(a.insideUnitSphere()), 1.f);
        // Reversed float bounds are accepted too, with both ends allowed.
        float f = a.range(2.f, -2.f);
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 2.f);
    }
}
