// The blink draw entity: the intensity over one cycle, the flash chance, duration ranges the wrong
// way round, the program table, the behaviour without a game manager or world, the feather
// constant, the atlas cells and the 64-byte vertices.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "SfxFramework/DrawEntity/SfxFxDrawEntityTestSupport.h"
#include "SfxFramework/Source/DrawEntity/SfxFxBlink.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

namespace SfxFxBlinkTestDetail {

using SfxFxDrawEntityTestSupport::ProgramLog;
using SfxFxDrawEntityTestSupport::RecordingContext;

// Draws the blink entity with hand-made frames and reads back its channels, the recorded vertices
// and registers, and the programs it chose. The frame is fixed apart from its elapsed time: no
// rotation, unit axes, a quad of 2 by 4 and an alpha of 0.8 in colour A, from which the expected
// numbers follow. Time adds up inside the entity from draw to draw, so the number and order of the
// DrawWith calls matter. Settings are passed at construction, so each variation builds a new
// entity.
SfxFxBlinkFrameParams Frame(zk_float32 elapsed) {
    SfxFxBlinkFrameParams frame{};
    frame.elapsed = elapsed;
    frame.placement.rotation = Vector4{0, 0, 0, 1};
    frame.world.row[0] = {1, 0, 0, 0};
    frame.world.row[1] = {0, 1, 0, 0};
    frame.world.row[2] = {0, 0, 1, 0};
    frame.width = 2.0f;
    frame.height = 4.0f;
    frame.colourA = Vector4{0.5f, 0.25f, 1.0f, 0.8f};
    frame.colourB = Vector4{1, 1, 1, 1};
    return frame;
}

using Rig = SfxFxDrawEntityTestSupport::EntityRig;

TEST(SfxFxBlink, IntensityOverOneCycle) {
    // D 8, W 2, H 3, minimum 0.5.
    const zk_float32 expected[][2] = {{1, 1.0f}, {4, 0.75f}, {7, 0.5f}, {11, 0.75f}};
    for (const auto& [t, intensity] : expected) {
        // Starts outside the range of a factor, so that a value left unwritten would be noticed
        // where it is checked below.
        zk_float32 factor = -1.0f;
        EXPECT_FLOAT_EQ(SfxFxDrawEntityBlink::CycleIntensity(8, 2, 3, 0.5f, t, &factor), intensity) << t;
    }
    zk_float32 factor = -1.0f;
    SfxFxDrawEntityBlink::CycleIntensity(8, 2, 3, 0.5f, 7, &factor);
    // In the hold the factor is 0, and the intensity is then exactly the minimum.
    EXPECT_EQ(factor, 0.0f);
    // A dimming duration of zero means no dimming at all: the intensity stays full at any of these
    // durations.
    EXPECT_FLOAT_EQ(SfxFxDrawEntityBlink::CycleIntensity(0, 2, 3, 0.5f, 5, &factor), 1.0f);
}

TEST(SfxFxBlink, FlashChanceAndTheCycleWithoutAGameManager) {
    SfxFxBlinkSettings settings;
    settings.dimShortest = 2, settings.dimLongest = 6;
    settings.waitShortest = 1, settings.waitLongest = 3;
    settings.holdShortest = 4, settings.holdLongest = 4;
    settings.minimum = 0.25f;
    // At 0 and 100 percent the outcome is certain whatever the generator returns, so the seed has
    // no influence on the result.
    for (const auto& [percentage, flashes] : {std::pair{0, false}, std::pair{100, true}}) {
        settings.flashPercentage = percentage;
        XorShiftRandom random(77);
        SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, &random, true, false);
        Rig rig;
        for (zk_int32 frame = 0; frame < 40; ++frame) {
            // One second counts as 30 frames, more than the longest durations together (6 + 3 +
            // 4), so the flash is decided anew again and again.
            blink.DrawWith(rig.inputs, Frame(1.0f), &rig.record);
            EXPECT_EQ(blink.GetChannel(0).flash != 0, flashes) << percentage << " frame " << frame;
        }
    }
    // Without the game manager: the shortest durations, never a flash.
    settings.flashPercentage = 100;
    SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, nullptr, true, false);
    Rig rig;
    blink.DrawWith(rig.inputs, Frame(1.0f / 30.0f), &rig.record);
    EXPECT_EQ(blink.GetChannel(0).dim, 2u);
    EXPECT_EQ(blink.GetChannel(0).wait, 1u);
    EXPECT_EQ(blink.GetChannel(0).hold, 4u);
    // The percentage is still 100, but without a generator there is no draw of chance, and the
    // flash stays off.
    EXPECT_EQ(blink.GetChannel(0).flash, 0);
    // A thirtieth of a second moves the cycle on by exactly 1: durations and cycle time are
    // counted in frames at thirty per second.
    EXPECT_FLOAT_EQ(blink.GetChannel(0).cycleTime, 1.0f);
}

TEST(SfxFxBlink, RangesTheWrongWayRoundOrBelowZeroGiveShortDurations) {
    // shortest, longest of each duration -> the range the durations fall in.
    struct Case {
        zk_int32 shortest, longest;
        zk_uint32 low, high;
    };
    // Negative limits count as 0 and the smaller limit becomes the lower one. So 6..2 is read as
    // 2..6, -3..-1 leaves only 0, and 3..-4 becomes 0..3.
    const Case cases[] = {{6, 2, 2, 6}, {-3, -1, 0, 0}, {-2, 3, 0, 3}, {3, -4, 0, 3}};
    for (const Case& c : cases) {
        SfxFxBlinkSettings settings;
        // The longest dimming stays at 8 in every case, because a longest of zero would switch the
        // dimming off.
        settings.dimShortest = c.shortest, settings.dimLongest = 8;
        settings.waitShortest = c.shortest, settings.waitLongest = c.longest;
        settings.holdShortest = c.shortest, settings.holdLongest = c.longest;
        settings.minimum = 0.5f;
        // Each case runs twice, first without a generator and then with one that the loop body
        // owns and deletes.
        for (XorShiftRandom* random : {static_cast<XorShiftRandom*>(nullptr), new XorShiftRandom(9)}) {
            SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, random, true, false);
            Rig rig;
            for (zk_int32 frame = 0; frame < 30; ++frame) {
                // 0.2 seconds are 6 frames. Without restarts the cycle time would reach 180 after
                // 30 draws, far above the limit of 26 checked below.
                blink.DrawWith(rig.inputs, Frame(0.2f), &rig.record);
                const SfxFxDrawEntityBlink::Channel& channel = blink.GetChannel(0);
                SCOPED_TRACE(testing::Message() << c.shortest << ".." << c.longest << " frame " << frame);
                EXPECT_GE(channel.wait, c.low);
                EXPECT_LE(channel.wait, c.high);
                EXPECT_GE(channel.hold, c.low);
                EXPECT_LE(channel.hold, c.high);
                EXPECT_LE(channel.dim, 8u);
                // Short cycles restart: the cycle time never runs away.
                EXPECT_LE(channel.cycleTime, 8.0f + 2.0f * 6.0f + 6.0f);
                EXPECT_GE(blink.GetIntensity(0), 0.5f);
                EXPECT_LE(blink.GetIntensity(0), 1.0f);
            }
            // Without the generator the shortest of the range.
            if (random == nullptr) {
                // This is the lower limit after sorting, not the shortest setting as given: for
                // 6..2 the wait is 2.
                EXPECT_EQ(blink.GetChannel(0).wait, c.low);
            }
            delete random;
        }
    }
}

TEST(SfxFxBlink, LongestDimmingZeroKeepsFullIntensityAndFadeFactorsNeedTheWorld) {
    SfxFxBlinkSettings settings;
    // Sorted like the other ranges this would give 0..3 and some dimming. The intensity must stay
    // at 1 instead, so a longest of zero has to be recognised before the limits are swapped.
    settings.dimShortest = 3, settings.dimLongest = 0;
    settings.fadeFrames = 30;
    XorShiftRandom random(5);
    SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, &random, false, false);
    Rig rig;
    // Four attachment points make five channels, since the effect itself has one as well. The loop
    // below therefore reads 0 to 4.
    rig.record.pointCount = 4;
    for (zk_int32 frame = 0; frame < 20; ++frame) blink.DrawWith(rig.inputs, Frame(0.2f), &rig.record);
    for (zk_int32 i = 0; i < 5; ++i) {
        EXPECT_EQ(blink.GetIntensity(i), 1.0f);
        // A generator is present here, yet without the world every channel keeps the full fade
        // length.
        EXPECT_FLOAT_EQ(blink.GetChannel(i).fadeLength, 1.0f);
    }
    // The only change is the world flag. The fade lengths are read without any draw, so they must
    // already be set by the constructor.
    SfxFxDrawEntityBlink varied(nullptr, nullptr, nullptr, nullptr, settings, &random, true, false);
    for (zk_int32 i = 0; i < 5; ++i) {
        EXPECT_GE(varied.GetChannel(i).fadeLength, 0.5f);
        EXPECT_LT(varied.GetChannel(i).fadeLength, 1.0f);
    }
}

TEST(SfxFxBlink, ProgramOfTheFeatherOverlayAndFrameModeNeverPixelCalcInModeOne) {
    // Parameters 3 (feather), 4 (volume), 7 (overlay) -> program without and with PixelCalc;
    // the flicker's is ten lower.
    struct Case {
        bool feather, volume, overlay;
        zk_int32 plain, pixelCalc;
    };
    // Without PixelCalc the program is 109, plus 3 for the overlay, plus 1 for the feather and 1
    // more for the volume. With PixelCalc the feathered ones start at 115, plus 2 for the overlay
    // and 1 for the volume. The volume flag alone, without the feather, changes nothing.
    const Case cases[] = {{false, false, false, 109, 109}, {false, true, false, 109, 109},
                          {false, false, true, 112, 112},  {false, true, true, 112, 112},
                          {true, false, false, 110, 115},  {true, false, true, 113, 117},
                          {true, true, false, 111, 116},   {true, true, true, 114, 118}};
    // Mode 1 is the only one that takes the plain column; 5 stands for values above the small
    // ones.
    for (zk_int32 mode : {0, 1, 2, 5}) {
        for (const Case& c : cases) {
            SfxFxBlinkSettings settings;
            settings.frameMode = mode;
            settings.depthFeather = c.feather;
            settings.volumeFeather = c.volume;
            settings.overlay = c.overlay;
            SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, nullptr, false, false);
            SfxFxFlickerSettings flickerSettings;
            // Copies just the settings both entities have in common, so that the two program
            // choices can be compared for the same input.
            static_cast<SfxFxDrawStateRoutines::QuadSettings&>(flickerSettings) = settings;
            SfxFxDrawEntityFlicker flicker(nullptr, nullptr, nullptr, nullptr, flickerSettings);
            const zk_int32 expected = mode == 1 ? c.plain : c.pixelCalc;
            SCOPED_TRACE(testing::Message() << "mode " << mode << " " << c.feather << c.volume << c.overlay);
            EXPECT_EQ(blink.SelectProgram(), expected);
            EXPECT_EQ(flicker.SelectProgram(), expected - 10);
        }
    }
}

TEST(SfxFxBlink, DrawsOneStripOfSixtyFourByteVerticesWithTheFeatherConstant) {
    SfxFxBlinkSettings settings;
    settings.frameMode = 0;
    settings.depthFeather = true;
    settings.featherDistance = -1.0f;
    settings.blendMode = 1;
    Rig rig;
    SfxFxDrawEntityBlink blink(nullptr, nullptr, &rig.programs, nullptr, settings, nullptr, false, false);
    // Without a record the draw has to stop before it selects a program or sends a vertex.
    blink.DrawWith(rig.inputs, Frame(0.0f), nullptr);
    EXPECT_TRUE(rig.context.draws.empty());
    EXPECT_TRUE(rig.programs.programs.empty());
    blink.DrawWith(rig.inputs, Frame(0.0f), &rig.record);
    ASSERT_EQ(rig.context.draws.size(), 1u);
    const auto& strip = rig.context.draws[0];
    EXPECT_EQ(strip.type, DrawContextEnums::kTriangleStrip);
    EXPECT_EQ(strip.vertexCount, 4u);
    EXPECT_EQ(strip.stride, 64u);
    // (-w, +h) with u, v (0, 0); alpha = colour A's alpha x intensity x fade; size (w + h) / 2.
    EXPECT_FLOAT_EQ(strip.Lane(0, 0), -1.0f);
    // Lane takes a vertex and a byte offset. The height of 4 puts the corner 2 above the centre,
    // as the width of 2 puts it 1 to the left.
    EXPECT_FLOAT_EQ(strip.Lane(0, 4), 2.0f);
    EXPECT_FLOAT_EQ(strip.Lane(0, 16), 0.5f);
    EXPECT_FLOAT_EQ(strip.Lane(0, 28), 0.8f);
    EXPECT_FLOAT_EQ(strip.Lane(3, 32), 1.0f);
    EXPECT_FLOAT_EQ(strip.Lane(3, 36), 1.0f);
    // (2 + 4) / 2 = 3, the size at byte 48 of the vertex.
    EXPECT_FLOAT_EQ(strip.Lane(0, 48), 3.0f);
    // Feather on, volume and overlay off and a mode other than 1 give 115 in the table above.
    EXPECT_EQ(rig.programs.programs, std::vector<zk_int32>{115});
    // The distance of -1 has to arrive as 1 in the first component, with the other three at 0.
    const Vector4 feather = rig.context.vertexRegisters[241];
    EXPECT_EQ((std::vector<zk_float32>{feather.x, feather.y, feather.z, feather.w}),
              (std::vector<zk_float32>{1, 0, 0, 0}));
    EXPECT_EQ(rig.context.pixelRegisters[201].w, 1.0f);
    EXPECT_EQ(rig.context.LastState(8), 0);
    EXPECT_EQ(rig.context.LastState(6), 1);
    // Two attachment points: three quads in one list.
    rig.record.pointCount = 2;
    rig.record.point1 = SfxUserDataPoint{10.0f, 0.0f, 0.0f};
    blink.DrawWith(rig.inputs, Frame(0.0f), &rig.record);
    ASSERT_EQ(rig.context.draws.size(), 2u);
    EXPECT_EQ(rig.context.draws[1].type, DrawContextEnums::kTriangleList);
    // Three separate quads cannot share one strip, so each is sent as two triangles: 3 x 6 = 18
    // vertices.
    EXPECT_EQ(rig.context.draws[1].vertexCount, 18u);
    // Vertex 12 is the first one of the third quad. That quad sits at the second point, so its
    // left edge is at 10 - 1 = 9.
    EXPECT_FLOAT_EQ(rig.context.draws[1].Lane(12, 0), 9.0f);
}

TEST(SfxFxBlink, AnEndingEffectFadesItsChannelsOutAndReleasesThem) {
    // Parameter 28 set: the alpha follows the fade; clear: full until the fade has run out.
    for (bool fadeAlpha : {true, false}) {
        SfxFxBlinkSettings settings;
        // 30 frames make the fade last one second, so the elapsed times below can be read as parts
        // of it.
        settings.fadeFrames = 30;
        settings.fadeAlpha = fadeAlpha;
        Rig rig;
        SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, nullptr, false, true);
        rig.record.endRequest = 1;
        // Each draw shows the fade as it was before its own time is added. The first is still
        // full, the second shows 1 - 0.5, the third 1 - 0.75, and the fourth finds the fade run
        // out.
        const zk_float32 elapsed[] = {0.5f, 0.25f, 0.5f, 0.5f};
        // With fadeAlpha set, 0.8 is scaled by 1, 0.5, 0.25 and 0. Without it the alpha stays at
        // 0.8 and drops to 0 in one step.
        const zk_float32 alpha[] = {0.8f, fadeAlpha ? 0.4f : 0.8f, fadeAlpha ? 0.2f : 0.8f, 0.0f};
        for (zk_int32 i = 0; i < 4; ++i) {
            blink.DrawWith(rig.inputs, Frame(elapsed[i]), &rig.record);
            EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 28), alpha[i]) << fadeAlpha << " frame " << i;
        }
        // Faded out with the release flag: the channel is released and its time shown cleared.
        EXPECT_EQ(blink.GetChannel(0).active, 0);
        EXPECT_EQ(blink.GetChannel(0).shown, 0.0f);
    }
}

TEST(SfxFxBlink, AtlasCellsOfTheFadeRangeAndTheFullTextureWithoutColumns) {
    SfxFxBlinkSettings settings;
    settings.cycleUse = 2;
    // Two columns and four frames make a texture of two by two cells, each half the texture wide
    // and high.
    settings.columns = 2;
    settings.frameCount = 4;
    settings.fadeStart = 2;
    settings.fadeFrames = 30;
    settings.fadeAlpha = true;
    Rig rig;
    SfxFxDrawEntityBlink blink(nullptr, nullptr, nullptr, nullptr, settings, nullptr, false, false);
    // The fade range runs from cell 2 to the end, 4 - 2 = 2 cells. This is not the fadeFrames
    // setting, which is the duration of the fade.
    EXPECT_EQ(blink.GetFadeFrames(), 2);
    EXPECT_EQ(blink.GetLoopFrames(), 0);
    // Unfaded: the fade range's first cell, column 0 of row 1.
    blink.DrawWith(rig.inputs, Frame(0.5f), &rig.record);
    EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 32), 0.0f);
    // Cell 2 lies in column 2 mod 2 = 0 and row 2 / 2 = 1, so its top edge is at 0.5.
    EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 36), 0.5f);
    // Half faded while ending: cell 3, column 1 of row 1.
    rig.record.endRequest = 1;
    blink.DrawWith(rig.inputs, Frame(0.5f), &rig.record);
    // The second draw adds no time. It is needed because the half second of the draw before only
    // shows in the next one: 2 + 0.5 x 2 = cell 3.
    blink.DrawWith(rig.inputs, Frame(0.0f), &rig.record);
    EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 32), 0.5f);
    EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(3, 32), 1.0f);
    EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(3, 36), 1.0f);
    // No columns, or fewer than none (counted as one for the rows, never divided by): the full
    // texture.
    for (zk_int32 columns : {0, -3}) {
        // No column count above zero is given here, so the corners must span 0 to 1 in both
        // directions instead of a cell.
        settings.columns = columns;
        SfxFxDrawEntityBlink whole(nullptr, nullptr, nullptr, nullptr, settings, nullptr, false, false);
        whole.DrawWith(rig.inputs, Frame(0.0f), &rig.record);
        EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 32), 0.0f) << columns;
        EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(3, 32), 1.0f) << columns;
        EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(0, 36), 0.0f) << columns;
        EXPECT_FLOAT_EQ(rig.context.draws.back().Lane(3, 36), 1.0f) << columns;
    }
    // A loop that starts at or after the fade range disables both.
    settings.columns = 2;
    // The loop would start at cell 3, behind the fade start of 2. The two ranges contradict each
    // other, so neither is used and both lengths are 0.
    settings.loopStart = 3;
    settings.repetitions = 2;
    SfxFxDrawEntityBlink neither(nullptr, nullptr, nullptr, nullptr, settings, nullptr, false, false);
    EXPECT_EQ(neither.GetFadeFrames(), 0);
    EXPECT_EQ(neither.GetLoopFrames(), 0);
}

}  // namespace SfxFxBlinkTestDetail
