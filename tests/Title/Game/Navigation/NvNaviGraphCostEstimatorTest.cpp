// The standard cost estimator's rules: what each kind and capability bit lets an agent cross, the
// heuristics and the capability reversal.
#include <gtest/gtest.h>

#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"

namespace NvNaviGraphCostEstimatorTest {

constexpr zk_float32 kImpassable = NvNaviGraphCostEstimator::kImpassable;
const Vector4 kLow{0.0f, 0.0f, 0.0f, 1.0f};
const Vector4 kHigh{3.0f, 4.0f, 0.0f, 1.0f};  // 5 away and higher
// A class above every agent class the cases use, so only the kind rules decide.
constexpr zk_uint32 kClass = 7;

// Bits 0x78 of the flags hold the kind and the low bits the triangle's class, so each row is or-ed
// with kClass before use. A capability may serve one direction only: over kind 0x20, bit 0x10
// opens a rising step and 0x200 any other step, so swapping them turns a passable row into a
// refused one.
TEST(NvNaviGraphCostEstimator, EdgeCostFollowsTheKindRules) {
    const struct {
        zk_uint32 flags;
        zk_uint32 bits;
        bool rising;
        bool passable;
    } cases[] = {
        {0x00, 0, true, true},           {0x08, 0, true, true},          {0x58, 0, true, true},
        {0x60, 0x7F8, true, false},      {0x78, 0x7F8, false, false},    // kinds above 0x58
        {0x28, 0, true, true},           {0x48, 0, false, true},         // plain for the cost
        {0x20, 0x10, true, true},        {0x20, 0x100, true, true},      {0x20, 0x200, true, false},
        {0x20, 0x200, false, true},      {0x20, 0x10, false, false},     // level counts as not rising
        {0x30, 0, true, false},          {0x30, 0x400, false, true},
        {0x40, 0x10, true, true},        {0x40, 0x20, true, false},      {0x40, 0x20, false, true},
        {0x10 | 0x200, 0, true, false},  {0x10 | 0x200, 0x40, true, true},
        {0x10 | 0x600, 0x80, true, true}, {0x10 | 0x200, 0x80, true, false}, {0x10, 0, true, true},
        {0x100, 0, true, false},         {0x100, 0x08, true, true},
    };
    for (const auto& c : cases) {
        const zk_float32 cost = NvNaviGraphCostEstimator::EdgeCostBetween(kLow, c.rising ? kHigh : kLow, c.flags | kClass,
                                                                          c.bits);
        // The coordinates 3 and 4 give exactly 5 in floats, so EXPECT_EQ needs no tolerance. A
        // step that does not rise runs from kLow to itself, so a passable row there expects 0.
        const zk_float32 distance = c.rising ? 5.0f : 0.0f;
        EXPECT_EQ(cost, c.passable ? distance : kImpassable) << std::hex << c.flags << " bits " << c.bits;
    }
    // A level step (same y) is not rising either.
    const Vector4 level{3.0f, 0.0f, 4.0f, 1.0f};
    // The step is 5 long at constant y: bit 0x10 helps only upwards and is refused, while 0x200
    // lets it through at its plain length.
    EXPECT_EQ(NvNaviGraphCostEstimator::EdgeCostBetween(kLow, level, 0x20 | kClass, 0x10), kImpassable);
    EXPECT_EQ(NvNaviGraphCostEstimator::EdgeCostBetween(kLow, level, 0x20 | kClass, 0x200), 5.0f);
}

TEST(NvNaviGraphCostEstimator, ATriangleIsUsableOnlyAboveTheAgentsClass) {
    NvNaviGraphCostEstimator estimator;
    // The comparison is strict: class 4 admits agent class 3 but not 4, and class 0 admits nobody
    // because no agent class lies below 0.
    EXPECT_TRUE(estimator.IsPassable(4, 3, true));
    EXPECT_FALSE(estimator.IsPassable(4, 4, true));
    EXPECT_FALSE(estimator.IsPassable(0, 0, true));
    EXPECT_EQ(NvNaviGraphCostEstimator::EdgeCostBetween(kLow, kHigh, 4, 3), 5.0f);
    EXPECT_EQ(NvNaviGraphCostEstimator::EdgeCostBetween(kLow, kHigh, 4, 4), kImpassable);
}

TEST(NvNaviGraphCostEstimator, IsPassableFollowsTheKindRules) {
    NvNaviGraphCostEstimator estimator;
    // Stricter than the edge cost in places: kind 0x28 costs its plain length there, yet here it
    // is refused in both directions even with every capability bit of 0x7F8 set.
    const struct {
        zk_uint32 flags;
        zk_uint32 bits;
        bool downward;
        bool passable;
    } cases[] = {
        {0x00, 0, false, true},   {0x48, 0, false, true},     {0x58, 0, false, true},    {0x60, 0x7F8, true, false},
        {0x28, 0x7F8, true, false}, {0x28, 0x7F8, false, false}, {0x30, 0x7F8, true, false},
        {0x20, 0x100, false, true}, {0x20, 0x200, true, true},  {0x20, 0x200, false, false},
        {0x40, 0x10, false, true}, {0x40, 0x20, true, true},   {0x40, 0x10, true, false},
        {0x10 | 0x200, 0, true, false}, {0x10 | 0x200, 0x40, true, true},
        {0x100, 0, true, false},  {0x100, 0x08, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(estimator.IsPassable(c.flags | kClass, c.bits, c.downward), c.passable)
            << std::hex << c.flags << " bits " << c.bits << " down " << c.downward;
}

TEST(NvNaviGraphCostEstimator, BlockingKindsAndReversal) {
    NvNaviGraphCostEstimator estimator;
    // The or-ed 5 is a class and must not affect the answer; steps of 8 visit all sixteen values
    // of the kind bits.
    for (zk_uint32 kind = 0; kind <= 0x78; kind += 8)
        EXPECT_EQ(estimator.IsBlockingKind(kind | 5), kind >= 0x08 && kind <= 0x40) << kind;
    // Reversal swaps 0x10 with 0x20 and 0x100 with 0x200, so 0x205 becomes 0x105. A pair with both
    // bits set stays as it is, and so do the class bits, 0x40, 0x80 and 0x400, as 0x4C7 shows.
    const struct {
        zk_uint32 bits;
        zk_uint32 reversed;
    } cases[] = {{0x205, 0x105}, {0x21, 0x11}, {0x10, 0x20}, {0x30, 0x30}, {0x300, 0x300}, {0x4C7, 0x4C7}};
    for (const auto& c : cases) EXPECT_EQ(estimator.ReverseCapabilities(c.bits), c.reversed) << std::hex << c.bits;
}

TEST(NvNaviGraphCostEstimator, TheGateEstimateCountsTheGoalsW) {
    const zk_float32 estimate =
        NvNaviGraphCostEstimator::GateEstimate(Vector4{1.0f, 2.0f, 2.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // The squares 1 + 4 + 4 and 1 for w make 10, and 6.3245554 is twice its root. Subtracting the
    // two w values would leave 9 and an estimate of 6.
    EXPECT_FLOAT_EQ(estimate, 6.3245554f);
}

}  // namespace NvNaviGraphCostEstimatorTest
