/*
 * Exercises render targets, the cube blur arithmetic, the colour grading tables and the
 * registration of tunables. The target tests replay pass records into a logging context and
 * compare the order of the logged calls. The grading tests first check BuildTable as plain
 * arithmetic, then drive a controller that swaps a target table with the current one, fades
 * between them and uploads the result to volume textures in turn. They share one texel layout,
 * index = red + 16 green + 256 blue with 16 steps per channel. A controller is initialized before
 * settings reach it, and palette mode also needs a filter manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/MemoryFilterManager.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/FilterTestSupport.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"
#include "Framework/Source/Draw/Filter/GXColorGradingCtrl.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GXFilterTargetsTest {

using namespace GXDrawPassTestSupport;

// A headless device made current for the test, on a counting allocator that must end empty.
using DeviceTest = ZKTest::HeadlessDeviceTest;

// Adds the depth calls to the log LoggingContext already keeps, so their order against colour
// binds, clears and preparations can be read from one sequence. Both overrides return true to
// report success to the caller.
class DepthLoggingContext : public LoggingContext {
public:
    bool PushDepthStencil(ZKGR::ZKSurface* s) override {
        // A null bind gets its own text, so it cannot pass for a real depth surface in an exact
        // log comparison.
        Add(s != nullptr ? "push ds" : "push ds null");
        return true;
    }
    bool PopDepthStencil() override {
        Add("pop ds");
        return true;
    }
};

using Targets = DeviceTest;

// The log is compared whole, so a colour bind slipping in beside the depth push would fail the
// test as surely as a missing pop.
TEST_F(Targets, DepthOnlyTargetBindsOnlyItsDepthSurface) {
    GXRenderToTexture target;
    ASSERT_TRUE(target.Create(64, 32, kGXFormatNone, kGXFormatD24S8));
    EXPECT_EQ(target.GetColorSurface(), nullptr);
    ASSERT_NE(target.GetDepthSurface(), nullptr);
    EXPECT_EQ(target.GetWidth(), 64u);
    DepthLoggingContext context;
    GXDrawExecContext exec(&context);
    // The first word of a pass record selects the step: 0 binds, 1 unbinds, and an unknown value
    // such as 7 must leave the log untouched.
    const zk_uint32 begin[2] = {0, 0}, end[2] = {1, 0}, other[2] = {7, 0};
    target.Draw(&exec, begin);
    target.Draw(&exec, end);
    target.Draw(&exec, other);
    EXPECT_EQ(context.log, (std::vector<std::string>{"push ds", "pop ds"}));

    // Creates again without a Release in between: the depth surface of the first Create must not
    // survive into a colour-only target.
    ASSERT_TRUE(target.Create(16, 16, kGXFormatA8R8G8B8, kGXFormatNone));
    EXPECT_NE(target.GetColorSurface(), nullptr);
    EXPECT_EQ(target.GetDepthSurface(), nullptr);
    target.Release();
    EXPECT_FALSE(target.IsCreated());
    EXPECT_EQ(target.GetWidth(), 0u);
}

// Keeps the pass records its replay receives.
class RecordSpyTarget : public GXRenderToTexture {
public:
    // Copies both words before forwarding, so the checks do not depend on the command memory after
    // the replay. The base call must stay, since it makes the binds that the log is checked for.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override {
        records.push_back({passRecord[0], passRecord[1]});
        GXRenderToTexture::Draw(context, passRecord);
    }
    std::vector<std::pair<zk_uint32, zk_uint32>> records;
};

// Covers the whole path from recording through merging to replay, because the target's Draw runs
// only when the runner walks the merged entries.
TEST_F(Targets, RecordRenderWithRectangleTurnsFinishFlagsIntoRegionPreparations) {
    RecordSpyTarget target;
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 1, 2, nullptr);
    // That this call records nothing is proved later: the spy ends up with exactly one begin and
    // one end record, both from the second call.
    target.RecordRender(&list, 0, 1, 3, nullptr);  // not created: nothing
    ASSERT_TRUE(target.Create(64, 64, kGXFormatA8R8G8B8, kGXFormatD24S8));
    const RECT rect{4, 8, 20, 24};
    target.RecordRender(&list, 0xFF00FF00u, 1, 3, &rect);
    // The runner reads the merged entries, so the keys are flushed and merged before it is built.
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());

    DepthLoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    std::vector<std::string> prepares;
    for (const std::string& line : context.log) {
        if (line.rfind("prepare", 0) == 0) prepares.push_back(line);
    }
    EXPECT_EQ(prepares, (std::vector<std::string>{"prepare resource 4 24", "prepare resource 4 24"}));
    // The begin carries the finish flags; the end gets none once they became preparations.
    EXPECT_EQ(target.records, (std::vector<std::pair<zk_uint32, zk_uint32>>{{0, 3}, {1, 0}}));
    // Bind, viewport and clear come before the preparations and the unbind.
    const auto at = [&](const std::string& s) {
        // Yields the index of the first line that starts with s, or -1 if there is none. Matching
        // the start lets "prepare" find a line whatever numbers follow it.
        for (std::size_t i = 0; i < context.log.size(); ++i)
            if (context.log[i].rfind(s, 0) == 0) return int(i);
        return -1;
    };
    EXPECT_LT(at("push rt 0"), at("clear 1"));
    EXPECT_LT(at("clear 1"), at("prepare"));
    EXPECT_LT(at("prepare"), at("pop ds"));
}

// The face targets must draw into the cube itself and not into copies, so the surfaces are
// compared by pointer.
TEST_F(Targets, CubeTargetMakesSixFaceTargetsOverTheCubeSurfaces) {
    GXRenderToCubeTexture cube;
    GXRenderToCubeTextureParams params;
    params.edge = 32;
    params.levels = 2;
    params.colorFormat = kGXFormatA8R8G8B8;
    params.depthFormat = kGXFormatD24S8;
    ASSERT_TRUE(cube.Create(params));
    EXPECT_EQ(cube.GetEdge(), 32u);
    for (zk_uint32 f = 0; f < 6; ++f) {
        // Faces refer to level 0, which is why each is as wide as the cube edge although the cube
        // has two levels.
        EXPECT_EQ(cube.GetFace(f).GetColorSurface(), cube.GetColorCube()->GetSurface(f, 0));
        EXPECT_EQ(cube.GetFace(f).GetWidth(), 32u);
    }
    cube.Release();
    EXPECT_EQ(cube.GetEdge(), 0u);
    EXPECT_EQ(cube.GetColorCube(), nullptr);
}

TEST(CubeBlur, SourceLevelAngleAndTaps) {
    // The quotient is the first argument over twice the third; 2 gives level 1 and 1 gives level
    // 0. In the capped case 1024 / 32 = 32 would ask for a deeper level, but with two levels the
    // last is 1. A false flag stays at level 0, and a zero divisor must also give 0.
    EXPECT_EQ(GXCubeMapBlurFilter::SourceLevel(512, 10, 128, true), 1u);  // 512 / 256 = 2
    EXPECT_EQ(GXCubeMapBlurFilter::SourceLevel(512, 10, 128, false), 0u);
    EXPECT_EQ(GXCubeMapBlurFilter::SourceLevel(512, 10, 256, true), 0u);   // quotient 1
    EXPECT_EQ(GXCubeMapBlurFilter::SourceLevel(1024, 2, 16, true), 1u);    // capped at the last level
    EXPECT_EQ(GXCubeMapBlurFilter::SourceLevel(512, 10, 0, true), 0u);

    GXCubeMapBlurSettings settings;
    settings.angle0 = 2.0f;
    settings.angle1 = 0.1f;
    settings.angleGrowth = 2.0f;
    // Level 0 uses angle0, limited to a quarter turn: 2.0 becomes pi / 2. Further levels grow from
    // angle1, so level 3 gives 0.1 x 2 x 2 = 0.4.
    EXPECT_FLOAT_EQ(GXCubeMapBlurFilter::ConeAngle(settings, 0), 1.57079632679f);
    EXPECT_FLOAT_EQ(GXCubeMapBlurFilter::ConeAngle(settings, 3), 0.4f);
    // With taps left at its default the count is derived from the angle, and a zero angle still
    // needs one tap. The count becomes part of the shader program name, so the two must agree.
    EXPECT_EQ(GXCubeMapBlurFilter::TapCount(settings, 1.0f, 512), 9);
    EXPECT_EQ(GXCubeMapBlurFilter::TapCount(settings, 0.0f, 512), 1);
    EXPECT_EQ(GXCubeMapBlurFilter::BlurProgramName(GXCubeMapBlurFilter::TapCount(settings, 1.0f, 512)),
              "CubeMapBlur_BlurFace9PS.fpo");
    // An explicit count replaces the derived one, so the same angle and size that gave 9 now give
    // 4.
    settings.taps = 4;
    EXPECT_EQ(GXCubeMapBlurFilter::TapCount(settings, 1.0f, 512), 4);
}

// Colour grading ---------------------------------------------------------------------------------

zk_uint32 Channel(zk_uint32 texel, int shift) { return (texel >> shift) & 0xFFu; }

TEST(ColorGradingTable, ModesAgainstTheirFormulas) {
    // 16 x 16 x 16 = 4096 texels, the size BuildTable is given to fill here.
    std::vector<zk_uint32> identity(4096), table(4096);
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(ColorGradingSettings{}, identity.data()));
    EXPECT_EQ(identity[0], 0xFF000000u);
    EXPECT_EQ(identity[1], 0xFF110000u);          // red fastest, 17 per step
    EXPECT_EQ(identity[4095], 0xFFFFFFFFu);

    ColorGradingSettings hsb;
    // With no shifts set, mode 2 must return the colour it was given. A difference of 1 per
    // channel is allowed for rounding on the way to hue, saturation and brightness and back.
    hsb.mode = 2;
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(hsb, table.data()));
    for (zk_uint32 k = 0; k < 4096; ++k) {
        for (int shift : {0, 8, 16}) {
            // The channels are cast to int before subtracting, since an unsigned difference would
            // wrap when the table value is the smaller one.
            ASSERT_LE(std::abs(int(Channel(table[k], shift)) - int(Channel(identity[k], shift))), 1) << k;
        }
    }

    // Saturation +50 on r 136, g 68, b 0 (hue 30, s 1): value 0.8, saturation 1.5, so the minimum
    // 0.8 (1 - 1.5) = -0.4 is kept for the rebuild: g = -0.4 + 1.2 x 0.5 = 0.2, b clamped to 0.
    hsb.saturation = 50;
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(hsb, table.data()));
    // Index 8 + 16 x 4 is red step 8 (8 x 17 = 136) and green step 4 (68). The expected channels
    // are 0.8 x 255 = 204 and 0.2 x 255 = 51.
    EXPECT_EQ(table[8 + 16 * 4], 0xFF000000u | 204u << 16 | 51u << 8);
    hsb.saturation = 0;

    // At either end of the brightness range the input colour no longer matters: all texels turn
    // black at -100 and white at 100.
    hsb.brightness = -100;
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(hsb, table.data()));
    for (zk_uint32 t : table) ASSERT_EQ(t, 0xFF000000u);
    hsb.brightness = 100;
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(hsb, table.data()));
    for (zk_uint32 t : table) ASSERT_EQ(t, 0xFFFFFFFFu);

    ColorGradingSettings grey;
    grey.mode = 1;
    ASSERT_TRUE(GXColorGradingCtrl::BuildTable(grey, table.data()));
    const zk_uint32 k = 3 + 16 * 7 + 256 * 12;  // r 51, g 119, b 204
    // 15.24 + 69.81 + 23.35 = 108.40 rounds to 108, so the texel is 0xFF6C6C6C.
    const auto y = zk_uint32(std::lround(0.29891 * 51 + 0.58661 * 119 + 0.11448 * 204));
    EXPECT_EQ(table[k], 0xFF000000u | y << 16 | y << 8 | y);

    ColorGradingSettings bad;
    // A mode that BuildTable does not know is reported through its result.
    bad.mode = 7;
    EXPECT_FALSE(GXColorGradingCtrl::BuildTable(bad, table.data()));
}

using ColorGrading = DeviceTest;

TEST_F(ColorGrading, SettingsApplyAtOnceWhileTunablesFadeAndUploadsRotate) {
    GXColorGradingCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize());
    // Initialize leaves the identity table current, whose last texel is white, and the upload
    // index at 0.
    EXPECT_EQ(ctrl.GetUploadIndex(), 0);
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFFFFFFFFu);

    ColorGradingSettings dark;
    dark.mode = 2;
    dark.brightness = -100;
    // SetSettings skips the fade: the new table is current on return and the upload has moved to
    // the next texture.
    ctrl.SetSettings(dark);
    EXPECT_EQ(ctrl.GetFadeTime(), 0.0f);
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFF000000u);
    EXPECT_EQ(ctrl.GetUploadIndex(), 1);

    // The uploaded texels are the current table.
    auto* native = static_cast<IDirect3DVolumeTexture9*>(ctrl.GetCurrentVolume()->GetNative());
    D3DLOCKED_BOX box{};
    ASSERT_EQ(native->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* bytes = static_cast<const zk_uint8*>(box.pBits);
    // Texel 4095 is slice 15, row 15, column 15, and 15 x 4 bytes = 60. The pitches come from the
    // lock because rows and slices may be padded.
    EXPECT_EQ(*reinterpret_cast<const zk_uint32*>(bytes + 15 * box.SlicePitch + 15 * box.RowPitch + 60), 0xFF000000u);
    // The lock has to end before the rotation comes back to this texture and writes it again.
    native->UnlockBox(0);

    ColorGradingSettings bright = dark;
    bright.brightness = 100;
    ctrl.SetSettings(bright);
    // Texel 0 is black in the identity table, so white here can only come from the brightness.
    EXPECT_EQ(ctrl.GetCurrent()[0], 0xFFFFFFFFu);
    ctrl.SetSettings(ColorGradingSettings{});
    EXPECT_EQ(ctrl.GetUploadIndex(), 3);
    ColorGradingSettings grey;
    grey.mode = 1;
    ctrl.SetSettings(grey);
    EXPECT_EQ(ctrl.GetUploadIndex(), 0);  // four textures in turn
    ctrl.Update(0.5f);                    // no fade running: nothing changes
    EXPECT_EQ(ctrl.GetUploadIndex(), 0);
}

TEST_F(ColorGrading, FadeBlendsAndALongFrameCompletesIt) {
    GXColorGradingCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize());
    // The tunables write the members in place, then call ApplyMode.
    ctrl.EditSettings().mode = 2;
    ctrl.EditSettings().brightness = -100;
    ctrl.ApplyMode();
    EXPECT_EQ(ctrl.GetFadeTime(), 1.0f);
    ctrl.Update(0.5f);  // a = trunc(0.5 * 255) = 127: (127 * 0 + 128 * 255) / 255 = 128
    // The weights are 127 for the new black table and 128 for the old white one, which leaves 0x80
    // in each colour channel while alpha stays full.
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFF808080u);
    EXPECT_EQ(ctrl.GetUploadIndex(), 1);
    ctrl.Update(5.0f);  // beyond the fade: done in one step
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFF000000u);
    EXPECT_EQ(ctrl.GetFadeTime(), 0.0f);

    ctrl.SetDefaultFadeTime(0.0f);  // a fade time of 0 never fades
    ctrl.EditSettings().brightness = 100;
    ctrl.ApplyMode();
    // The brightness now asks for white, yet the table stays black even after a long update: this
    // path relies on a fade, while SetSettings applies at once.
    ctrl.Update(10.0f);
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFF000000u);
}

// The palette image: 64 x 64, format 45 (A8R8G8B8); slice i (blue index) is the 16 x 16 block at
// (16 (i mod 4), 16 (i div 4)), red along x and green along y. Texel k of the table it holds is
// k + offset. The filter manager loads it from a texture binder entry named by the id.
ZKTest::TpfEntrySpec PaletteImage(zk_uint32 size, D3DFORMAT format, zk_uint32 offset, zk_uint8 tpfFormat = 9) {
    ZKTest::DdsSpec dds;
    dds.format = format;
    dds.width = size;
    dds.height = size;
    ZKTest::Bytes payload;
    if (format == D3DFMT_A8R8G8B8) {
        for (zk_uint32 y = 0; y < size; ++y) {
            for (zk_uint32 x = 0; x < size; ++x) {
                // For x = 17, y = 2 the block is slice 1, row 2, column 1, so the value is 256 +
                // 32 + 1 = 289 plus the offset.
                const zk_uint32 value = ((y / 16) * 4 + x / 16) * 256 + (y % 16) * 16 + x % 16 + offset;
                // The low byte goes first, matching how a 32-bit texel lies in memory on the
                // little-endian platform.
                for (int b = 0; b < 4; ++b) payload.push_back(static_cast<zk_uint8>(value >> (8 * b)));
            }
        }
    }
    ZKTest::TpfEntrySpec entry = ZKTest::FilterTexture2D("palette", size, size);
    entry.image = ZKTest::WriteDds(dds, payload);
    // The entry carries a format number apart from the one in the DDS data. Passing 0 yields a
    // texture whose format differs from the volume format although the image data is the same.
    entry.format = tpfFormat;
    return entry;
}

class PaletteFilters : public ZKTest::MemoryFilterManager {
public:
    // The binder must be in the file map before LoadFilterTextures runs, since that call looks for
    // it there.
    explicit PaletteFilters(const ZKTest::Bytes& binder) {
        files[kTextureBinderPath] = binder;
        LoadFilterTextures();
    }
};

TEST_F(ColorGrading, PaletteImageFillsTheTableAndAnUnfitImageKeepsIt) {
    // The number in each file name is the id that paletteFileId selects. Id 5 differs from the
    // default palette by its offset of 0x100, so the two can be told apart; 6 is too small and 7
    // has the wrong format.
    PaletteFilters filters(ZKTest::WriteFilterTextureBinder({
        {u"x100000.tpf", {PaletteImage(64, D3DFMT_A8R8G8B8, 0)}},
        {u"x5.tpf", {PaletteImage(64, D3DFMT_A8R8G8B8, 0x100)}},
        {u"x6.tpf", {PaletteImage(32, D3DFMT_A8R8G8B8, 0)}},
        {u"x7.tpf", {PaletteImage(64, D3DFMT_A8R8G8B8, 0, 0)}},
    }));
    ASSERT_EQ(filters.GetFilterTextureCount(), 4u);
    // Confirms that image 7 has the right size, so that its format alone makes it unfit.
    const ZKGR::ZKTexture2D* other = filters.FindFilterTexture(7)->GetTexture2D();
    ASSERT_EQ(other->GetWidth(), 64u);
    ASSERT_NE(other->GetFormat(), GXColorGradingCtrl::kVolumeFormat);
    GXColorGradingCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize());
    ColorGradingSettings settings;
    settings.mode = 3;
    ctrl.SetSettings(settings);  // no filter manager: the palette is missing
    EXPECT_EQ(ctrl.GetCurrent()[1], 0xFF110000u);

    ctrl.SetFilterManager(&filters);
    ctrl.SetSettings(settings);  // the default id 100000
    // Each texel equals its own index only if the 4 x 4 arrangement of blocks is unfolded into
    // slices in the right order.
    for (zk_uint32 k = 0; k < 4096; ++k) ASSERT_EQ(ctrl.GetCurrent()[k], k) << k;
    settings.paletteFileId = 5;
    ctrl.SetSettings(settings);
    EXPECT_EQ(ctrl.GetCurrent()[4095], 4095u + 0x100u);

    // Too small, of another format, absent or beyond the ids: the target keeps what it held, here
    // the table that the last swap left there, and nothing is read out of bounds.
    for (zk_uint32 id : {6u, 7u, 8u, 0x80000000u}) {
        // This builds the identity table in the target and swaps, which pushes the palette 5 table
        // back into the target. The failing load then leaves the target alone and the swap makes
        // that table current again, so each id starts from the same state.
        ctrl.SetSettings(ColorGradingSettings{});  // current identity; the target keeps the last palette
        settings.paletteFileId = id;
        ctrl.SetSettings(settings);
        // Texel 1 reads 1 + 256 = 257, the palette 5 value; the identity table would give
        // 0xFF110000.
        EXPECT_EQ(ctrl.GetCurrent()[1], 1u + 0x100u) << id;
    }
}

// Tunables ----------------------------------------------------------------------------------------

// What one registered parameter must hold: label, member, type, range, registration flags.
struct ExpectedTunable {
    const char* label;
    // Compared as an address, so a tunable bound to a copy of the member fails.
    const void* target;
    zk_int32 type;  // 0: a choice list of `choices` items
    // Read only for numeric entries; a choice list is checked by its item count instead, and its
    // rows leave these at 0.
    zk_float64 minimum, maximum, step;
    zk_int32 mask, flag, extra;
    zk_int32 choices;
};

// Checks a group entry by entry, in registration order. The callbacks flag covers the whole group:
// either every entry has one or none does.
void ExpectTunables(const MetaInfoGroup& group, const std::vector<ExpectedTunable>& expected, bool callbacks) {
    // Stops before the loop could index past the registered entries. A fatal assertion leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(group.entries->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const MetaInfoEntry& e = (*group.entries)[i];
        const ExpectedTunable& x = expected[i];
        // Adds the label to any failure in this round, which the loop would otherwise report
        // without saying which entry it was.
        SCOPED_TRACE(x.label);
        EXPECT_STREQ(e.name, x.label);
        EXPECT_EQ(e.target, x.target);
        EXPECT_EQ(e.mask, x.mask);
        EXPECT_EQ(callbacks, e.callback != nullptr);
        if (x.type == 0) {
            // The cast also gives null when no list is attached, and the assertion then ends the
            // helper before combo is read.
            const auto* combo = dynamic_cast<const MetaInfoCombo<zk_int32>*>(e.choices);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count, x.choices);
            continue;
        }
        EXPECT_EQ(e.type, x.type);
        EXPECT_EQ(e.flag, x.flag);
        EXPECT_EQ(e.extra, x.extra);
        // Ranges come typed as float or unsigned integer, so both are widened into the same four
        // variables and share the checks below.
        zk_float64 minimum = 0, maximum = 0, step = 0, scale = 0;
        if (const auto* f = dynamic_cast<const MetaInfoParam<zk_float32>*>(e.range)) {
            minimum = f->minimum, maximum = f->maximum, step = f->step, scale = f->scale;
        } else if (const auto* u = dynamic_cast<const MetaInfoParam<zk_uint32>*>(e.range)) {
            minimum = u->minimum, maximum = u->maximum, step = u->step, scale = u->scale;
        } else {
            ADD_FAILURE() << "no range";
        }
        // Compares in single precision, as a step such as 0.01 held in a float does not equal the
        // double literal exactly.
        EXPECT_FLOAT_EQ(minimum, x.minimum);
        EXPECT_FLOAT_EQ(maximum, x.maximum);
        EXPECT_FLOAT_EQ(step, x.step);
        EXPECT_FLOAT_EQ(scale, 1.0);
    }
}

// The registry keeps pointers to members of both objects, so fxaa and ctrl must stay alive while
// its entries are in use.
TEST_F(ColorGrading, FxaaAndGradingRegisterTheirTunablesAndGradingCallbacksFade) {
    MetaInfoRegistry registry(nullptr);
    GXAntiAliasingFilter fxaa(nullptr);
    GXColorGradingCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize());
    registry.BeginRegistration(nullptr);
    fxaa.RegisterTunables(registry);
    // AddGroup writes the new group's index here. The grading controller adds its entries to that
    // group, whereas the anti-aliasing filter opens its own, which comes first as group 0.
    zk_int32 tone = -1;
    ASSERT_TRUE(registry.AddGroup(&tone, "ToneMap"));
    ctrl.RegisterTunables(registry, tone);
    registry.EndRegistration();

    ASSERT_EQ(registry.GetGroups().size(), 2u);
    const MetaInfoGroup& group = registry.GetGroups()[0];
    EXPECT_STREQ(group.name, "Fxaa");
    EXPECT_NE(group.flag, 0);
    // The last argument is false because these members are registered without a callback.
    ExpectTunables(group,
                   {{"AA MODE", &fxaa.mode, 0, 0, 0, 0, 1, 0, 0, 3},
                    {"Alpha", &fxaa.alpha, kMetaInfoFloat, 0, 1, 0.01, 1, 1, 1, 0},
                    {"ReduceMin", &fxaa.reduceMin, kMetaInfoFloat, 0, 1, 0.00078125, 1, 1, 1, 0},
                    {"ReduceMul", &fxaa.reduceMul, kMetaInfoFloat, 0, 1, 0.0078125, 1, 1, 1, 0},
                    {"SpanMax", &fxaa.spanMax, kMetaInfoFloat, 0, 32, 0.1, 1, 1, 1, 0}},
                   false);

    ColorGradingSettings& s = ctrl.EditSettings();
    ExpectTunables(registry.GetGroups()[1],
                   {{"変換モード", &s.mode, 0, 0, 0, 0, 1, 0, 0, 4},
                    {"色相", &s.hueShift, kMetaInfoFloat, -180, 180, 1, 1, 0, 1, 0},
                    {"彩度", &s.saturation, kMetaInfoFloat, -100, 100, 1, 1, 0, 1, 0},
                    {"明度", &s.brightness, kMetaInfoFloat, -100, 100, 1, 1, 0, 1, 0},
                    {"パレットファイルID", &s.paletteFileId, kMetaInfoUInt32, 0, 999999, 1, 1, 0, 1, 0}},
                   true);

    // An edit through a tunable fades to the new table over the default second.
    s.mode = 2;
    // Entry 3 is the brightness row in the list above, so the callback invoked belongs to the
    // value just edited.
    s.brightness = -100;
    (*registry.GetGroups()[1].entries)[3].callback->Invoke();
    EXPECT_EQ(ctrl.GetFadeTime(), 1.0f);
    // One second is the whole fade, so a single update must land exactly on the new table.
    ctrl.Update(1.0f);
    EXPECT_EQ(ctrl.GetCurrent()[4095], 0xFF000000u);
    // Drops the entries while their targets still exist; fxaa and ctrl were declared after the
    // registry and are therefore destroyed before it.
    registry.Clear();
}

}  // namespace GXFilterTargetsTest
