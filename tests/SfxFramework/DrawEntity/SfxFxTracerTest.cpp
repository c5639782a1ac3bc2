// The tracer draw entity: two points a sample from the instance and the offset vector, the alpha
// fade along the trail, a ribbon without width, the frames that neither sample nor age, the
// program and the 36-byte clip-space vertices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxTracer.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "tests/Fixtures/RecordingAllocator.h"

namespace SfxFxTracerTestDetail {

using SfxFxDrawEntityTestSupport::DrawnPrimitive;
using SfxFxDrawEntityTestSupport::ProgramLog;
using SfxFxDrawEntityTestSupport::RecordingContext;

SfxFxTracerFrameParams Frame(zk_float32 elapsed, zk_float32 x) {
    SfxFxTracerFrameParams frame;
    frame.elapsed = elapsed;
    frame.life = 10.0f;
    frame.width = 2.0f;
    frame.colour = 0xC8336699u;
    frame.placement.rotation = Vector4{0, 0, 0, 1};
    frame.world.row[0] = {1, 0, 0, x};
    frame.world.row[1] = {0, 1, 0, 0};
    frame.world.row[2] = {0, 0, 1, 0};
    return frame;
}

zk_uint32 ColourOf(const DrawnPrimitive& strip, zk_uint32 vertex) {
    zk_uint32 colour = 0;
    std::memcpy(&colour, strip.bytes.data() + vertex * strip.stride + 32, 4);
    return colour;
}

struct Rig : SfxFxDrawEntityTestSupport::EntityRig {
    ZKTest::RecordingAllocator allocator;
    int node = 0;
    Rig() {
        record.targetPosition = SfxUserDataPoint{0.0f, 1.0f, 0.0f};
        // Ignored by the tracer.
        record.pointCount = 4;
    }
};

TEST(SfxFxTracer, SamplesStripAndAlphaFade) {
    for (bool fade : {false, true}) {
        Rig rig;
        SfxFxDrawEntityTracer tracer(&rig.node, &rig.allocator, &rig.programs, nullptr, 10, 0.0f, fade);
        for (zk_int32 i = 0; i < 4; ++i)
            tracer.DrawWith(rig.inputs, Frame(i == 0 ? 0.0f : 0.1f, static_cast<zk_float32>(i)), &rig.record);
        ASSERT_EQ(tracer.GetRing().GetCount(), 4);
        // B is A moved along the offset by the width.
        EXPECT_EQ(tracer.GetRing().At(3).points[1].y, 2.0f);
        ASSERT_EQ(rig.context.draws.size(), 3u);
        const DrawnPrimitive& strip = rig.context.draws.back();
        EXPECT_EQ(strip.stride, 36u);
        ASSERT_EQ(strip.vertexCount, 8u);
        // Clip space of the identity view-projection: the positions themselves with w = 1.
        EXPECT_EQ(strip.Lane(0, 0), 0.0f);
        EXPECT_EQ(strip.Lane(1, 4), 2.0f);
        EXPECT_EQ(strip.Lane(7, 0), 3.0f);
        EXPECT_EQ(strip.Lane(7, 12), 1.0f);
        // u 0 on side A, 1 on side B; v = 1 - trail coordinate.
        EXPECT_EQ(strip.Lane(0, 16), 0.0f);
        EXPECT_EQ(strip.Lane(1, 16), 1.0f);
        EXPECT_EQ(strip.Lane(0, 20), 1.0f);
        EXPECT_FLOAT_EQ(strip.Lane(2, 20), 2.0f / 3.0f);
        EXPECT_EQ(strip.Lane(7, 20), 0.0f);
        EXPECT_EQ(strip.Lane(0, 28), 1.0f);
        const zk_uint32 oldest = ColourOf(strip, 0), newest = ColourOf(strip, 7);
        EXPECT_EQ(oldest, fade ? 0x00336699u : 0xC8336699u);
        EXPECT_EQ(newest, fade ? ((200u * 3u / 4u) << 24 | 0x336699u) : 0xC8336699u);
        EXPECT_EQ(ColourOf(strip, 1), oldest);
        EXPECT_EQ(rig.programs.programs.back(), 119);
    }
}

TEST(SfxFxTracer, ZeroOffsetAndFramesWithoutTime) {
    Rig rig;
    rig.record.targetPosition = SfxUserDataPoint{0.0f, 0.0f, 0.0f};
    SfxFxDrawEntityTracer tracer(&rig.node, &rig.allocator, &rig.programs, nullptr, 10, 0.0f, false);
    tracer.DrawWith(rig.inputs, Frame(0.0f, 0.0f), &rig.record);
    tracer.DrawWith(rig.inputs, Frame(0.5f, 1.0f), &rig.record);
    for (zk_float32 elapsed : {0.0f, -1.0f}) tracer.DrawWith(rig.inputs, Frame(elapsed, 7.0f), &rig.record);
    EXPECT_EQ(tracer.GetRing().GetCount(), 2);
    EXPECT_EQ(tracer.GetRing().At(0).life, 9.5f);
    const DrawnPrimitive& strip = rig.context.draws.back();
    for (zk_uint32 v = 0; v < strip.vertexCount; v += 2)
        for (zk_uint32 lane = 0; lane < 16; lane += 4) EXPECT_EQ(strip.Lane(v, lane), strip.Lane(v + 1, lane));
    // Depth writes off, depth test on, no culling.
    using States = std::vector<std::pair<zk_int32, zk_uint32>>;
    EXPECT_EQ(States(rig.context.renderStates.begin(), rig.context.renderStates.begin() + 3),
              (States{{8, 0}, {6, 1}, {0, 0}}));
    EXPECT_TRUE(rig.context.vertexRegisters.empty());
}

TEST(SfxFxTracer, SubdividedPointsStartAtTheOlderSample) {
    Rig rig;
    SfxFxDrawEntityTracer tracer(&rig.node, &rig.allocator, &rig.programs, nullptr, 10, 10.0f, false);
    for (zk_int32 i = 0; i < 3; ++i)
        tracer.DrawWith(rig.inputs, Frame(i == 0 ? 0.0f : 0.1f, static_cast<zk_float32>(i)), &rig.record);
    // Each segment of length 1 at density 10 has 9 interpolated points.
    const DrawnPrimitive& strip = rig.context.draws.back();
    EXPECT_EQ(strip.vertexCount, 2u * (3u + 9u + 9u));
    // The first interpolated point takes the older sample's trail coordinate exactly.
    EXPECT_EQ(strip.Lane(2, 20), strip.Lane(0, 20));
}

}  // namespace SfxFxTracerTestDetail
