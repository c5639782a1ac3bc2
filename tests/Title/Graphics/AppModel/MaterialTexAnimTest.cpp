/*
 * Checks how a texture animation record turns a time into an offset and writes it into a model's
 * draw data. The record's target picks the offset slot, and the last argument of Update picks the
 * bit set in the masks.
 */
#include "Title/Source/Graphics/AppModel/MaterialTexAnim.h"

#include <gtest/gtest.h>

#include "Title/Source/Graphics/Model/FlverModelDC.h"

namespace MaterialTexAnimTest {

TEST(MaterialTexAnimTest, FlipBookStepsThroughTheSheetAndScrollGrowsWithTime) {
    MaterialTexAnim flip;
    flip.Reset();
    flip.target = 3;
    flip.frameRate = 1.0f;
    flip.columns = 4;
    flip.rows = 2;
    struct Case {
        zk_float32 t, u, v;
    };
    // At rate 1 the time truncates to a frame that wraps over 4 x 2 = 8 cells. Time 6 gives column
    // 2 and row 1, so (2/4, 1/2); time 9 wraps to frame 1, so (1/4, 0); 7.9 counts as frame 7.
    const Case cases[] = {{6.0f, 0.5f, 0.5f}, {9.0f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.0f}, {7.9f, 0.75f, 0.5f}};
    for (const Case& c : cases) {
        ModelDC dc;
        flip.Update(dc, c.t, 5);
        EXPECT_EQ(dc.textureOffsets[3][0], c.u) << c.t;
        EXPECT_EQ(dc.textureOffsets[3][1], c.v) << c.t;
        EXPECT_EQ(dc.textureTransformMask, 1u << 5);
        EXPECT_EQ(dc.textureReplaceMask, 1u << 5);
    }

    MaterialTexAnim scroll;
    scroll.Reset();
    scroll.target = 0;
    scroll.scrollU = 0.1f;
    ModelDC dc;
    scroll.Update(dc, 2.0f, 1);
    EXPECT_FLOAT_EQ(dc.textureOffsets[0][0], 0.2f);
    EXPECT_EQ(dc.textureOffsets[0][1], 0.0f);
    // Scrolling sets bit 1 in the transform mask only; the replace mask is set by flip books.
    EXPECT_EQ(dc.textureTransformMask, 2u);
    EXPECT_EQ(dc.textureReplaceMask, 0u);

    // Still records, a missing target and an empty sheet change nothing.
    MaterialTexAnim still;
    still.Reset();
    still.target = 0;
    MaterialTexAnim untargeted = scroll;
    untargeted.target = -1;
    MaterialTexAnim empty = flip;
    empty.columns = 0;
    for (const MaterialTexAnim* record : {&still, &untargeted, &empty}) {
        ModelDC untouched;
        record->Update(untouched, 2.0f, 1);
        EXPECT_EQ(untouched.textureTransformMask, 0u);
        EXPECT_EQ(untouched.textureOffsets[0][0], 0.0f);
    }
}

TEST(MaterialTexAnimTest, RandomStartSeedsTheFrameWithTheGenerator) {
    MaterialTexAnim flip;
    flip.Reset();
    flip.target = 1;
    flip.frameRate = 1.0f;
    flip.columns = 4;
    flip.rows = 4;
    flip.randomStart = 1;
    // The product needs 64 bits: 6 x 25214903917 + 11 = 151289423513, and the upper half is 35.
    // Column 35 % 4 = 3 gives u = 0.75, and 35 % 16 = 3 lies in row 0, so v = 0.
    const zk_uint64 frame = (6ULL * 25214903917ULL + 11ULL) >> 32;
    zk_float32 u = -1, v = -1;
    ASSERT_TRUE(flip.ComputeOffset(6.0f, u, v));
    EXPECT_EQ(u, static_cast<zk_float32>(frame % 4) / 4.0f);
    EXPECT_EQ(v, static_cast<zk_float32>((frame % 16) / 4) / 4.0f);
}

}  // namespace MaterialTexAnimTest
