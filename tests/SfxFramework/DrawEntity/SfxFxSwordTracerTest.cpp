// The sword tracer draw entity: sampling on the first draw and only with time passing after it,
// the blade from the attachment record (clamped to four points, or two from the offset vector),
// the sample counts that draw nothing or only themselves, the render states, the programs of the
// variants and the 40-byte strips.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "tests/Fixtures/RecordingAllocator.h"

namespace SfxFxSwordTracerTestDetail {

using SfxFxDrawEntityTestSupport::ProgramLog;
using SfxFxDrawEntityTestSupport::RecordingContext;

SfxFxSwordTracerFrameParams Frame(zk_float32 elapsed, zk_float32 x = 0.0f) {
    SfxFxSwordTracerFrameParams frame;
    frame.elapsed = elapsed;
    frame.life = 10.0f;
    frame.width = 2.0f;
    frame.colour1 = 0xFF102030u;
    frame.colour2 = 0x80FFFFFFu;
    frame.placement.position = Vector4{1.0f, 0.0f, 0.0f, 1.0f};
    frame.placement.rotation = Vector4{0, 0, 0, 1};
    frame.world.row[0] = {1, 0, 0, x};
    frame.world.row[1] = {0, 1, 0, 5};
    frame.world.row[2] = {0, 0, 1, 0};
    return frame;
}

struct Rig : SfxFxDrawEntityTestSupport::EntityRig {
    ZKTest::RecordingAllocator allocator;
    int node = 0;
    SfxFxDrawEntitySwordTracer Make(zk_int32 capacity = 10, zk_float32 density = 0.0f) {
        return SfxFxDrawEntitySwordTracer(&node, &allocator, &programs, nullptr, nullptr, capacity, density, 0.0f, 0);
    }
    // Blade points along y at x, count points.
    void Blade(zk_float32 x, zk_uint8 count) {
        record.pointCount = count;
        for (zk_int32 k = 0; k < 4; ++k) record.Point(k) = SfxUserDataPoint{x, static_cast<zk_float32>(k), 0.0f};
    }
};

TEST(SfxFxSwordTracer, FirstDrawSamplesAtZeroElapsedLaterOnesNeedTime) {
    Rig rig;
    auto tracer = rig.Make();
    rig.Blade(0.0f, 2);
    tracer.DrawWith(rig.inputs, nullptr, Frame(0.0f), &rig.record);
    EXPECT_EQ(tracer.GetRing().GetCount(), 1);
    // One sample draws nothing.
    EXPECT_TRUE(rig.context.draws.empty());
    tracer.DrawWith(rig.inputs, nullptr, Frame(0.0f), &rig.record);
    EXPECT_EQ(tracer.GetRing().GetCount(), 1);
    EXPECT_EQ(tracer.GetRing().At(0).life, 10.0f);
    tracer.DrawWith(rig.inputs, nullptr, Frame(0.5f), &rig.record);
    EXPECT_EQ(tracer.GetRing().GetCount(), 2);
    EXPECT_EQ(tracer.GetRing().At(0).life, 9.5f);
    // Two samples draw only themselves: one strip of four vertices.
    ASSERT_EQ(rig.context.draws.size(), 1u);
    EXPECT_EQ(rig.context.draws[0].vertexCount, 4u);
    EXPECT_EQ(rig.context.draws[0].stride, 40u);
}

TEST(SfxFxSwordTracer, NothingWithoutRingAttachmentOrLife) {
    Rig rig;
    rig.Blade(0.0f, 2);
    auto empty = rig.Make(0);
    for (zk_int32 i = 0; i < 3; ++i) empty.DrawWith(rig.inputs, nullptr, Frame(0.5f), &rig.record);
    EXPECT_EQ(empty.GetRing().GetCount(), 0);
    auto tracer = rig.Make();
    tracer.DrawWith(rig.inputs, nullptr, Frame(0.5f), nullptr);
    EXPECT_EQ(tracer.GetRing().GetCount(), 0);
    SfxFxSwordTracerFrameParams lifeless = Frame(0.5f);
    lifeless.life = 0.0f;
    tracer.DrawWith(rig.inputs, nullptr, lifeless, &rig.record);
    EXPECT_EQ(tracer.GetRing().GetCount(), 0);
    EXPECT_TRUE(rig.context.draws.empty());
}

TEST(SfxFxSwordTracer, BladeFromTheAttachmentRecord) {
    // point count, blade points kept, strips per draw.
    struct Case {
        zk_uint8 count;
        zk_int32 kept;
    };
    for (const Case& c : {Case{6, 4}, Case{3, 3}, Case{1, 2}, Case{0, 2}}) {
        Rig rig;
        auto tracer = rig.Make();
        rig.Blade(0.0f, c.count);
        rig.record.targetPosition = SfxUserDataPoint{0.0f, 0.0f, 1.5f};
        tracer.DrawWith(rig.inputs, nullptr, Frame(0.0f, 0.0f), &rig.record);
        rig.Blade(1.0f, c.count);
        tracer.DrawWith(rig.inputs, nullptr, Frame(0.1f, 3.0f), &rig.record);
        EXPECT_EQ(tracer.GetBladePoints(), c.kept);
        EXPECT_EQ(static_cast<zk_int32>(rig.context.draws.size()), c.kept - 1) << int(c.count);
        if (c.count < 2) {
            // From the instance (1 + 3, 5, 0) along the offset x width 2.
            const auto& newest = tracer.GetRing().At(1);
            EXPECT_EQ(newest.points[0].x, 4.0f);
            EXPECT_EQ(newest.points[0].y, 5.0f);
            EXPECT_EQ(newest.points[1].z, 3.0f);
        }
    }
}

TEST(SfxFxSwordTracer, StatesProgramsAndVertices) {
    Rig rig;
    auto tracer = rig.Make();
    rig.Blade(0.0f, 2);
    tracer.DrawWith(rig.inputs, nullptr, Frame(0.0f), &rig.record);
    rig.Blade(2.0f, 2);
    for (zk_uint8 variant : {0, 1, 2, 3}) {
        SfxFxSwordTracerFrameParams frame = Frame(0.1f);
        frame.variant = variant;
        tracer.DrawWith(rig.inputs, nullptr, frame, &rig.record);
    }
    EXPECT_EQ(rig.programs.programs, (std::vector<zk_int32>{96, 97, 98}));
    EXPECT_EQ(rig.programs.blendModes, (std::vector<zk_int32>{1, 1, 1, 1}));
    EXPECT_EQ(rig.programs.viewProjections, 4);
    using States = std::vector<std::pair<zk_int32, zk_uint32>>;
    const States first(rig.context.renderStates.begin(), rig.context.renderStates.begin() + 9);
    EXPECT_EQ(first, (States{{3, 0}, {8, 0}, {6, 1}, {7, 3}, {0, 0}, {25, 1}, {27, 0}, {29, 4}, {30, 5}}));
    EXPECT_EQ(rig.context.samplerStates.at({4, 0}), 2u);
    EXPECT_EQ(rig.context.samplerStates.at({4, 5}), 2u);

    // The last draw: samples at x = 0 (oldest), then four at x = 2 not moving: trail points of
    // the first and of the moved ones; the first vertex pair is the oldest sample.
    const auto& strip = rig.context.draws.back();
    ASSERT_GE(strip.vertexCount, 4u);
    EXPECT_EQ(strip.Lane(0, 0), 0.0f);
    EXPECT_EQ(strip.Lane(0, 12), 1.0f);
    EXPECT_EQ(strip.Lane(0, 16), 0.0f);
    EXPECT_EQ(strip.Lane(1, 16), 1.0f);
    EXPECT_EQ(strip.Lane(0, 20), 1.0f);
    EXPECT_EQ(strip.Lane(strip.vertexCount - 1, 20), 0.0f);
    zk_uint32 colour1 = 0, colour2 = 0;
    std::memcpy(&colour1, strip.bytes.data() + 32, 4);
    std::memcpy(&colour2, strip.bytes.data() + 36, 4);
    EXPECT_EQ(colour1, 0xFF102030u);
    EXPECT_EQ(colour2, 0x80FFFFFFu);
    // Screen direction of the oldest pair points along +x.
    EXPECT_FLOAT_EQ(strip.Lane(0, 24), 1.0f);
    EXPECT_EQ(strip.Lane(0, 28), 0.0f);
}

TEST(SfxFxSwordTracer, PointsOnTheCameraPlaneGiveNoDirectionRatherThanNaN) {
    Rig rig;
    // w = z: the oldest blade, at z = 0, projects to an infinite screen position; the next ones
    // (z = 1, 2) to finite ones.
    rig.inputs.viewProjection.row[2].w = 1.0f;
    rig.inputs.viewProjection.row[3].w = 0.0f;
    auto tracer = rig.Make();
    rig.record.pointCount = 2;
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_float32 at = static_cast<zk_float32>(i);
        for (zk_int32 k = 0; k < 2; ++k) rig.record.Point(k) = SfxUserDataPoint{1.0f + at, 1.0f + k, at};
        tracer.DrawWith(rig.inputs, nullptr, Frame(i == 0 ? 0.0f : 0.1f), &rig.record);
    }
    ASSERT_FALSE(rig.context.draws.empty());
    const auto& strip = rig.context.draws.back();
    ASSERT_EQ(strip.vertexCount, 6u);
    // From the infinite point: no direction; between the finite ones a unit direction.
    for (zk_uint32 v = 0; v < 2; ++v) {
        EXPECT_EQ(strip.Lane(v, 24), 0.0f) << v;
        EXPECT_EQ(strip.Lane(v, 28), 0.0f) << v;
    }
    for (zk_uint32 v = 2; v < 6; ++v) {
        const zk_float32 x = strip.Lane(v, 24), y = strip.Lane(v, 28);
        EXPECT_NEAR(x * x + y * y, 1.0f, 1e-3f) << v;
    }
}

TEST(SfxFxSwordTracer, RingIsFreedWithTheEntity) {
    Rig rig;
    { auto tracer = rig.Make(250); EXPECT_EQ(tracer.GetRing().GetCapacity(), 100); }
    EXPECT_TRUE(rig.allocator.AllReturned());
}

}  // namespace SfxFxSwordTracerTestDetail
