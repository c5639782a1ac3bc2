// The radial blur entity: its distance fade, the strength register, the program and the quad's
// 24-byte vertices, and nothing drawn without an attachment record or past the far fade.
#include <gtest/gtest.h>

#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxRadialBlur.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

namespace SfxFxRadialBlurTestDetail {

using SfxFxDrawEntityTestSupport::ProgramLog;
using SfxFxDrawEntityTestSupport::RecordingContext;

// The rotation part is the identity and the fourth column holds the translation, so the instance
// sits on the z axis at the given distance.
SfxFxRadialBlurFrameParams FrameAt(zk_float32 distance, zk_float32 strength) {
    SfxFxRadialBlurFrameParams frame{};
    frame.world.row[0] = {1, 0, 0, 0};
    frame.world.row[1] = {0, 1, 0, 0};
    frame.world.row[2] = {0, 0, 1, distance};
    frame.width = 2.0f;
    frame.height = 6.0f;
    frame.strength = strength;
    return frame;
}

TEST(SfxFxRadialBlur, FadeWithDistance) {
    using E = SfxFxDrawEntityRadialBlur;
    // The arguments are distance, near and far. Past far = 4 the expected values fall from 1 to 0
    // over 5 units: 1 - (6 - 4) / 5 = 0.6, and 0 at 9.
    EXPECT_FLOAT_EQ(E::FadeAt(6.0f, -1.0f, 4.0f), 0.6f);
    EXPECT_FLOAT_EQ(E::FadeAt(9.0f, -1.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(E::FadeAt(3.0f, -1.0f, 4.0f), 1.0f);
    // With only the near fade on, the loss grows towards the camera: 4 lies 2 units inside near =
    // 6, which again gives 0.6.
    EXPECT_FLOAT_EQ(E::FadeAt(4.0f, 6.0f, -1.0f), 0.6f);
    // A far distance of 0 still fades, over a shorter range: 0.25 already costs a quarter. Only a
    // negative distance turns a fade off, as the next check shows with both at -1.
    EXPECT_FLOAT_EQ(E::FadeAt(0.25f, -1.0f, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(E::FadeAt(500.0f, -1.0f, -1.0f), 1.0f);
    // The near fade wins over the far one.
    EXPECT_FLOAT_EQ(E::FadeAt(4.0f, 6.0f, 2.0f), 0.6f);
}

TEST(SfxFxRadialBlur, DrawsTheFadedStrengthWithProgram120) {
    RecordingContext context;
    ProgramLog programs;
    SfxFxDrawStateRoutines::DrawInputs inputs;
    inputs.context = &context;
    SfxUserDataRecord record;
    SfxFxDrawEntityRadialBlur blur(nullptr, nullptr, &programs, nullptr, true, -1.0f, 4.0f);
    // Two calls that must leave no draw: the first has no attachment record, the second has one
    // but stands at 9, where the fade reaches 0.
    blur.DrawWith(inputs, FrameAt(6.0f, 2.0f), nullptr);
    blur.DrawWith(inputs, FrameAt(9.0f, 2.0f), &record);
    EXPECT_TRUE(context.draws.empty());
    blur.DrawWith(inputs, FrameAt(6.0f, 2.0f), &record);
    ASSERT_EQ(context.draws.size(), 1u);
    // The strength of 2 is multiplied by the fade of 0.6 at distance 6.
    EXPECT_FLOAT_EQ(context.pixelRegisters[50].x, 1.2f);
    EXPECT_EQ(context.pixelRegisters[213].x, 1.0f);
    EXPECT_EQ(context.pixelRegisters[201].y, 1.0f);
    EXPECT_EQ(context.LastState(6), 1);
    // Three calls have been made by now, so a single entry also shows that the two skipped ones
    // selected no program.
    EXPECT_EQ(programs.programs, std::vector<zk_int32>{120});
    EXPECT_EQ(programs.viewProjections, 1);
    const auto& strip = context.draws[0];
    EXPECT_EQ(strip.type, DrawContextEnums::kTriangleStrip);
    EXPECT_EQ(strip.stride, 24u);
    ASSERT_EQ(strip.vertexCount, 4u);
    // Strip order is left to right, upper edge first. Width 2 and height 6 are centred on the
    // instance, giving x = ±1 and y = ±3.
    const zk_float32 uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const zk_float32 xy[4][2] = {{-1, 3}, {1, 3}, {-1, -3}, {1, -3}};
    for (zk_uint32 v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(strip.Lane(v, 0), xy[v][0]);
        EXPECT_FLOAT_EQ(strip.Lane(v, 4), xy[v][1]);
        EXPECT_FLOAT_EQ(strip.Lane(v, 8), 6.0f);
        EXPECT_FLOAT_EQ(strip.Lane(v, 16), uv[v][0]);
        EXPECT_FLOAT_EQ(strip.Lane(v, 20), uv[v][1]);
    }
    // A strength of 0 still draws.
    blur.DrawWith(inputs, FrameAt(1.0f, 0.0f), &record);
    // Only a fade of 0 skips the draw. Here the fade is 1 and the product is 0, so the quad is
    // drawn with a zero register.
    EXPECT_EQ(context.draws.size(), 2u);
    EXPECT_EQ(context.pixelRegisters[50].x, 0.0f);
}

}  // namespace SfxFxRadialBlurTestDetail
