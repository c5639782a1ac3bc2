#include "ClassLibrary/Core/Util/XorShiftRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace XorShiftRandomTest {

// A generator whose next w is exactly target: with x = 0 the step reduces to w ^ (w >> 19), whose
// inverse on 32 bits is the same expression.
XorShiftRandom WithNextW(zk_uint32 target) {
    XorShiftRandom random;
    random.state = {0, 0, 0, target ^ (target >> 19)};
    return random;
}

TEST(XorShiftRandom, DefaultSeedGivesTheKnownStateAndSequence) {
    XorShiftRandom random;
    EXPECT_EQ(random.seed, 123456789u);
    EXPECT_EQ(random.state.x, 0x2B336C81u);
    EXPECT_EQ(random.state.y, 0xAA5748CCu);
    EXPECT_EQ(random.state.z, 0xFAAE48C6u);
    EXPECT_EQ(random.state.w, 0x0F6C7C57u);
    EXPECT_EQ(random.Next(), 0xBF8B4E5Fu);
    EXPECT_EQ(random.Next(), 0xAF8A604Au);
    EXPECT_EQ(random.Next(), 0x27EAE505u);
}

TEST(XorShiftRandom, EqualSeedsGiveEqualSequencesAndReseedingRestarts) {
    XorShiftRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const zk_uint32 va = a.Next();
        EXPECT_EQ(va, b.Next());
        differs |= va != c.Next();
    }
    EXPECT_TRUE(differs);

    // An owner re-seeds by storing the seed and seeding the state.
    a.seed = 7;
    a.state.Seed(a.seed);
    XorShiftRandom fresh(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), fresh.Next());
}

TEST(XorShiftRandom, GetFloatCoversZeroToOneInclusive) {
    struct Case {
        zk_uint32 top24;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f},
        {1, std::ldexp(1.0f, -23)},
        {2, std::ldexp(1.0f, -23)},  // 24 bits rounded into 23: 2 and 1 meet
        {0x800000, 0.5f},
        {0xFFFFFF, 1.0f},
    };
    for (const Case& c : cases) {
        for (zk_uint32 low : {0u, 0xFFu}) {  // the low 8 bits of w play no part
            XorShiftRandom random = WithNextW(c.top24 << 8 | low);
            EXPECT_EQ(random.GetFloat(), c.expected) << std::hex << c.top24;
        }
    }
    XorShiftRandom random;
    for (int i = 0; i < 10000; ++i) {
        const float u = random.GetFloat();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}

TEST(XorShiftRandom, GetFloatRangeScalesTheUnitValue) {
    XorShiftRandom a = WithNextW(0x800000u << 8);
    EXPECT_EQ(a.GetFloatRange(-2.0f, 6.0f), 2.0f);
    XorShiftRandom b = WithNextW(0xFFFFFFu << 8);
    EXPECT_EQ(b.GetFloatRange(10.0f, 20.0f), 20.0f);
    XorShiftRandom c;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(c.GetFloatRange(3.5f, 3.5f), 3.5f);
}

TEST(XorShiftRandom, NextInRangeFoldsTheNewWordIntoTheRange) {
    struct Case {
        zk_uint32 w, lo, hi, expected;
    };
    const Case cases[] = {
        {0xDEADBEEFu, 0, 0xFFFFFFFFu, 0xDEADBEEFu},                      // 2^32 values: the raw word
        {17, 10, 14, 12},                                                // 10 + 17 mod 5
        {5, 3, 3, 3},                                                    // a single value
        {9, static_cast<zk_uint32>(-3), 3, static_cast<zk_uint32>(-1)},  // -3 + 9 mod 7, signed
    };
    for (const Case& c : cases) {
        XorShiftRandom random = WithNextW(c.w);
        EXPECT_EQ(random.NextInRange(c.lo, c.hi), c.expected) << c.w;
    }
    // It advances the state as Next does.
    XorShiftRandom a(99), b(99);
    a.NextInRange(0, 9);
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace XorShiftRandomTest
