// The flicker draw entity: its layer count, the scrolling of its layers (layer 0 held by the
// no-scroll switch), the layer constants and its 96-byte vertices.
#include <gtest/gtest.h>

#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"

namespace SfxFxFlickerTestDetail {

using SfxFxDrawEntityTestSupport::RecordingContext;

// Builds a frame record that differs between tests only in its elapsed time. The world frame is
// the identity, and whatever is not set here stays zero.
SfxFxFlickerFrameParams Frame(zk_float32 elapsed) {
    SfxFxFlickerFrameParams frame{};
    frame.elapsed = elapsed;
    frame.world.row[0] = {1, 0, 0, 0};
    frame.world.row[1] = {0, 1, 0, 0};
    frame.world.row[2] = {0, 0, 1, 0};
    frame.width = 2.0f;
    frame.height = 2.0f;
    frame.colourA = Vector4{1, 1, 1, 1};
    // Every layer scrolls at (1, 2) from offset (0.5, 0.25); layer 3 at (3, 4).
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        // Four floats per layer: the scroll speed in u and v, then the offset in u and v. Layer 2
        // thus starts at index 8.
        frame.layers[4 * layer] = 1.0f;
        frame.layers[4 * layer + 1] = 2.0f;
        frame.layers[4 * layer + 2] = 0.5f;
        frame.layers[4 * layer + 3] = 0.25f;
    }
    // Layer 3 has its speed in a field of its own, and no offset is set for it.
    frame.layer3Speed[0] = 3.0f;
    frame.layer3Speed[1] = 4.0f;
    frame.signSwitch = 1;
    return frame;
}

TEST(SfxFxFlicker, LayerCount) {
    // Without a second texture the third does not count, so ids 0 and 7 still give one layer.
    EXPECT_EQ(SfxFxDrawEntityFlicker::LayerCount(0, 7), 1);
    EXPECT_EQ(SfxFxDrawEntityFlicker::LayerCount(5, 7), 3);
    EXPECT_EQ(SfxFxDrawEntityFlicker::LayerCount(5, 0), 2);
}

TEST(SfxFxFlicker, LayersScrollWithTheRunningTimeButLayerZeroHoldsWithoutScrolling) {
    for (bool noScroll : {false, true}) {
        SfxFxFlickerSettings settings;
        settings.noScroll = noScroll;
        settings.textureId1 = 3;
        settings.values[0] = 7.0f;
        // A new entity for each switch value, so the running time starts from 0 again.
        SfxFxDrawEntityFlicker flicker(nullptr, nullptr, nullptr, nullptr, settings);
        RecordingContext context;
        SfxFxDrawStateRoutines::DrawInputs inputs;
        inputs.context = &context;
        SfxUserDataRecord record;
        // Without an attachment record nothing is drawn and the time stands still, so this call
        // must not count towards the sums below.
        flicker.DrawWith(inputs, Frame(0.5f), nullptr);
        EXPECT_TRUE(context.draws.empty());
        EXPECT_EQ(flicker.GetRunningTime(), 0.0f);
        flicker.DrawWith(inputs, Frame(0.5f), &record);
        // The time moves on after the quad is built: the first draw uses 0, this one 0.5, and 1.0
        // is left at the end.
        flicker.DrawWith(inputs, Frame(0.5f), &record);
        ASSERT_EQ(context.draws.size(), 2u);
        const auto& quad = context.draws[1];
        EXPECT_EQ(quad.stride, 96u);
        EXPECT_EQ(quad.vertexCount, 4u);
        // Vertex 3 is the corner (1, 1) at running time 0.5.
        EXPECT_FLOAT_EQ(quad.Lane(3, 32), noScroll ? 1.0f : 2.0f);
        // Scrolling gives corner + time * speed + offset: 1 + 0.5 * 2 + 0.25 = 2.25. When held,
        // the layer keeps the plain corner value 1.
        EXPECT_FLOAT_EQ(quad.Lane(3, 36), noScroll ? 1.0f : 2.25f);
        EXPECT_FLOAT_EQ(quad.Lane(3, 40), 2.0f);
        EXPECT_FLOAT_EQ(quad.Lane(3, 48), 2.0f);
        // Layer 3 goes on scrolling under either switch value: 1 + 0.5 * 3 = 2.5, and 1 + 0.5 * 4
        // = 3 in the next lane.
        EXPECT_FLOAT_EQ(quad.Lane(3, 64), 2.5f);
        EXPECT_FLOAT_EQ(quad.Lane(3, 68), 3.0f);
        EXPECT_FLOAT_EQ(quad.Lane(3, 72), 1.0f);
        EXPECT_FLOAT_EQ(quad.Lane(3, 80), 2.0f);
        EXPECT_EQ((context.samplerStates[{0, 0}]), noScroll ? 2u : 0u);
        // The no-scroll switch also replaces the first setting value, 7, by 1.
        EXPECT_EQ(context.pixelRegisters[211].x, noScroll ? 1.0f : 7.0f);
        // The second texture id is set in this test and z is 1; the constants test below leaves
        // that id alone and expects -1.
        EXPECT_EQ(context.pixelRegisters[40].z, 1.0f);
        EXPECT_EQ(context.pixelRegisters[40].w, -1.0f);
        EXPECT_EQ(context.pixelRegisters[41].y, 1.0f);
        // The time runs on even when layer 0 is held, since the other layers need it.
        EXPECT_EQ(flicker.GetRunningTime(), 1.0f);
    }
}

TEST(SfxFxFlicker, LayerConstantsOfTheCombineModes) {
    SfxFxFlickerSettings settings;
    settings.combineModes[0] = 0;
    settings.combineModes[1] = 1;
    settings.combineModes[2] = 1;
    SfxFxDrawEntityFlicker flicker(nullptr, nullptr, nullptr, nullptr, settings);
    RecordingContext context;
    SfxFxDrawStateRoutines::DrawInputs inputs;
    inputs.context = &context;
    SfxUserDataRecord record;
    // An elapsed time of 0 keeps scrolling out of the picture; only the combine modes matter here.
    flicker.DrawWith(inputs, Frame(0.0f), &record);
    const Vector4 r202 = context.pixelRegisters[202], r203 = context.pixelRegisters[203];
    // The lanes are copied into vectors so that one comparison covers all four.
    EXPECT_EQ((std::vector<zk_float32>{r202.x, r202.y, r202.z, r202.w}), (std::vector<zk_float32>{0, 1, 0, 0}));
    EXPECT_EQ((std::vector<zk_float32>{r203.x, r203.y, r203.z, r203.w}), (std::vector<zk_float32>{0, 1, 0, 0}));
    EXPECT_EQ(context.pixelRegisters[204].w, 0.0f);
    EXPECT_EQ(context.pixelRegisters[206].w, 0.0f);
    EXPECT_EQ(context.pixelRegisters[40].z, -1.0f);
    // 99 is the flicker's base program, the entry for feather off, no overlay and the pixel
    // variant.
    EXPECT_EQ(flicker.SelectProgram(), 99);
}

}  // namespace SfxFxFlickerTestDetail
