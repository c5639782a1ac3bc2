// The shared vector and data helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/World/AppVectorUtil.h"

namespace AppVectorUtilTest {

// Feeds small hand-worked inputs to the helpers and compares the results lane by lane or byte by
// byte. The bit set test instead moves one bitset between two scripted allocators, whose logs of
// requests and releases show which of them holds the storage. Its steps depend on their order: the
// refused request must come while the first storage is still live.
constexpr float kHalfSqrt2 = 0.70710678f;
constexpr float kPi = 3.14159265f;

void ExpectNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(AppVectorUtil, ArcCosineStaysWithinItsErrorBoundAndMergeTakesAlternateLanes) {
    ExpectNear(AcosVec4(Vector4{1, 0, -1, 0.5f}), Vector4{0, 1.5707964f, 3.1415925f, 1.0471976f}, 3e-5f);
    EXPECT_GT(AcosVec4(Vector4{1, 1, 1, 1}).x, 0.0f);  // about 3.5e-7, not exactly 0
    // Steps x from -1 to 1 by 0.001, both ends included, with the opposite sign in alternate lanes
    // so that one pass checks both halves of the range.
    for (int i = 0; i <= 2000; ++i) {
        const float x = -1.0f + i / 1000.0f;
        const Vector4 r = AcosVec4(Vector4{x, -x, x, -x});
        ASSERT_NEAR(r.x, std::acos(x), 3e-5f) << x;
        ASSERT_NEAR(r.y, std::acos(-x), 3e-5f) << x;
    }
    const Vector4 merged = MergeAlternateLanes(Vector4{1, 2, 3, 4}, Vector4{5, 6, 7, 8});
    ExpectNear(merged, Vector4{1, 6, 3, 8}, 0);
}

TEST(AppVectorUtil, AxisLengthsAndTheOrientedBoxLeaveTheScaleOutOfTheCentre) {
    // A quarter turn about Y, rows scaled by (2, 3, 4), translated.
    const Matrix44 m{{{0, 0, -2, 0}, {0, 3, 0, 0}, {4, 0, 0, 0}, {5, 6, 7, 1}}};
    Vector4 lengths;
    Matrix44 normalised;
    EXPECT_EQ(GetAxisLengths(m, &lengths, &normalised), &normalised);
    ExpectNear(lengths, Vector4{2, 3, 4, 0});
    ExpectNear(normalised.row[0], Vector4{0, 0, -1, 0});
    ExpectNear(normalised.row[2], Vector4{1, 0, 0, 0});
    ExpectNear(normalised.row[3], Vector4{5, 6, 7, 1});
    // A null third argument skips the normalised matrix, and the return value is then null as
    // well.
    EXPECT_EQ(GetAxisLengths(m, &lengths, nullptr), nullptr);

    const Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Obb box;
    MakeOrientedBox(Aabb{{-1, -1, -1, 1}, {1, 1, 1, 1}}, identity, &box);
    // Identity axes have length 1, so each half extent is 1 + 0.5 = 1.5.
    ExpectNear(box.halfExtents, Vector4{1.5f, 1.5f, 1.5f, 0});
    ExpectNear(box.center, Vector4{0, 0, 0, 1});

    // Box (0..2, 0..2, 0..2) under m: each side widened by half its axis length; the centre
    // (1, 1, 1) goes through the normalised axes and the translation.
    MakeOrientedBox(Aabb{{0, 0, 0, 1}, {2, 2, 2, 1}}, m, &box);
    // Half size 1 plus half of the lengths 2, 3 and 4 gives 2, 2.5 and 3. Had the centre gone
    // through the scaled rows it would be (9, 9, 5) instead of (6, 7, 6).
    ExpectNear(box.halfExtents, Vector4{2, 2.5f, 3, 0});
    ExpectNear(box.axis1, Vector4{0, 1, 0, 0});
    ExpectNear(box.center, Vector4{5 + 1, 6 + 1, 7 - 1, 1});
}

TEST(AppVectorUtil, SwapBytes16ExchangesEachPairInPlace) {
    unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    SwapBytes16(bytes, 0);
    EXPECT_EQ(bytes[0], 0x12);
    // The count is in pairs, not bytes: 2 swaps four bytes and must leave the fifth alone.
    SwapBytes16(bytes, 2);
    const unsigned char expected[] = {0x34, 0x12, 0x78, 0x56, 0x9A};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

// Records the sizes asked for and refuses when told to.
class ScriptedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    ScriptedAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override {
        asked.push_back(size);
        // A request for 0 bytes is logged as 0 but forwarded as 1, so an empty bitset still gets a
        // real block whose release can be counted.
        return refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size == 0 ? 1 : size);
    }
    void Free(void* block) override {
        ++frees;
        ZKForwardingAllocatorTo::Free(block);
    }
    std::vector<zk_size_t> asked;
    bool refuse = false;
    int frees = 0;
};

TEST(AppVectorUtil, DynamicBitsetTakesWholeBytesAndKeepsItsStorageWhenAllocationFails) {
    ScriptedAllocator first;
    ScriptedAllocator second;
    {
        DynamicBitset bits;
        EXPECT_FALSE(bits.Allocate(nullptr, 9));
        ASSERT_TRUE(bits.Allocate(&first, 9));
        EXPECT_EQ(first.asked, std::vector<zk_size_t>{2});
        bits.Set(8, true);
        // Bit 9 would fit in the second byte, so the limit is the bit count and not the storage
        // size.
        bits.Set(9, true);  // outside: ignored
        EXPECT_TRUE(bits.Test(8));
        EXPECT_FALSE(bits.Test(9));
        zk_uint8* storage = bits.GetStorage();

        second.refuse = true;
        EXPECT_FALSE(bits.Allocate(&second, 100));
        EXPECT_EQ(bits.GetStorage(), storage);
        EXPECT_EQ(bits.GetBitCount(), 9u);
        EXPECT_EQ(bits.GetAllocator(), &first);

        second.refuse = false;
        ASSERT_TRUE(bits.Allocate(&second, 0));
        EXPECT_EQ(second.asked.back(), 0u);
        EXPECT_EQ(first.frees, 1);  // the old storage went back to its own allocator
        EXPECT_EQ(bits.GetBitCount(), 0u);
    }
    // The refused request released nothing here, so the one release is that of the empty bitset's
    // block.
    EXPECT_EQ(second.frees, 1);  // the destructor releases
}

}  // namespace AppVectorUtilTest
