// Cluster appearance kind 15000 and the frame it shares with its two siblings: the parameter
// block the reader builds (header range fields, defaults of a short list, refusals), the panics
// with their source and line, the registration that keeps a taken kind, the per-particle arrays,
// the update (seeds, the channel integrator with the dissolve rate scale, the box) and the draw
// (culling, program, counts and indices).
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceBillboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/PanicText.h"
#include "SfxFramework/AppFFX/Cluster/SfxFxClusterKindTestSupport.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceFrame.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearances.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace SfxFxClusterAppearanceBillboardTest {

using B = BillboardParamBlock;
using Billboard = SfxFxClusterAppearance_Billboard;

using SfxFxClusterKindTestSupport::Misreporting;
using SfxFxClusterKindTestSupport::OwnedTexture;
using SfxFxClusterKindTestSupport::TextureManager;

// Width 2, height 1 and colour (0.5, 0.25, 1, 1) unless given.
struct Common : SfxFxClusterKindTestSupport::Common {
    explicit Common(zk_float32 w = 2.0f, zk_float32 h = 1.0f,
                    const Vector4& c = Vector4{0.5f, 0.25f, 1.0f, 1.0f})
        : SfxFxClusterKindTestSupport::Common(w, h, c) {}
};

// A kind-15000 list: own entries constant float curves (1, 1) unless set, orientation 0, the
// 4-vertex shape, no cull distances, and extension entries past them with an object at x 2.
class BillboardList {
public:
    // One store holds both halves: the own entries first, then the extension entries. The
    // constructor fills in the settings that make a list acceptable, so a test can change one
    // entry and know that this entry caused the result. Calls made afterwards overwrite these
    // defaults.
    explicit BillboardList(zk_int32 own = 37, zk_int32 extra = 11) : m_entries(own + extra), m_own(own) {
        m_entries.Set(4, 0.0f).Set(26, 0.0f).Set(35, -1.0f).Set(36, -1.0f);
        // The reader refuses a list whose extension entry 2 is missing or is not an object, so
        // every list starts with a white colour there.
        Extra(2, new FFX::FXRGBASequenceParamRandomSingleBase(Vector4{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    // Returns the list itself so that settings chain; the last value set for an entry is the one
    // the reader sees.
    BillboardList& Own(zk_int32 k, zk_float32 value) {
        m_entries.Set(k, value);
        return *this;
    }
    // Takes any parameter object, including one of the wrong kind, and nullptr for an entry that
    // is missing. The refusal cases depend on both.
    BillboardList& OwnParam(zk_int32 k, FFX::FXParam* p) {
        m_entries.Put(k, p);
        return *this;
    }
    // Gives the entry a low and a high bound instead of one constant. A spread like this is what
    // makes the appearance keep a seed for each particle.
    BillboardList& Range(zk_int32 k, zk_float32 lo, zk_float32 hi) {
        return OwnParam(k, new FFX::FXFloatSequenceParamRandomSingleBase(lo, hi));
    }
    // The index counts from the end of the own entries: with 37 own entries, extension entry 2
    // sits in slot 39 of the store.
    BillboardList& Extra(zk_int32 k, FFX::FXParam* p) {
        m_entries.Put(m_own + k, p);
        return *this;
    }
    BillboardList& ExtraFloat(zk_int32 k, zk_float32 value) {
        m_entries.Plain(m_own + k, value);
        return *this;
    }
    // An integer entry exists so that tests can offer a number of the wrong type: where the block
    // wants a float fade value, it reads as 0.
    BillboardList& ExtraInt(zk_int32 k, zk_int32 value) {
        auto* p = new FFX::FXIntParamReal();
        p->SetValue(nullptr, &value);
        return Extra(k, p);
    }
    // The own count passed here marks where the own entries stop and the extension entries begin.
    // The reader judges a list as short by this count, not by the size of the store.
    FFX::FXParamList* List() { return m_entries.List(m_own); }

private:
    FXTestSupport::ParamEntries m_entries;
    zk_int32 m_own;
};

// A block read from a list, freed with the test.
class Read {
public:
    // The reader answers a refused list with null, and the refusal test keeps such a null in this
    // holder. Code that goes through the arrow must therefore assert on Get() first.
    Read(BillboardList& list, Common& common)
        : m_block(static_cast<FFX::FXParamBlock*>(
              Billboard::ReadParams(list.List(), &common.record, ZKKR::GetDefaultHeap()))) {}
    ~Read() { FFX::FXParamBlock::Free(m_block, ZKKR::GetDefaultHeap()); }
    // Two copies would hold the same block and free it twice.
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;
    FFX::FXParamBlock* operator->() const { return m_block; }
    FFX::FXParamBlock* Get() const { return m_block; }

private:
    FFX::FXParamBlock* m_block;
};

class SfxFxClusterAppearanceBillboard : public FXTestSupport::EnvironmentTest {};

TEST_F(SfxFxClusterAppearanceBillboard, TheHeaderHoldsTheSizeRangesMidpointAndRatios) {
    // The expected values follow from the bounds: the midpoint is (lo + hi) / 2, the low ratio is
    // lo / midpoint and the spread is (hi - lo) / midpoint. For -2 to 6 that gives 2, -2 / 2 = -1
    // and 8 / 2 = 4. A midpoint of 0 cannot divide, so the ratios become 0 and 1.
    const struct {
        zk_float32 lo, hi, mid, low, spread;
    } cases[] = {
        {-2.0f, 6.0f, 2.0f, -1.0f, 4.0f},
        {2.0f, 6.0f, 4.0f, 0.5f, 1.0f},
        {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},  // a midpoint of 0: the ratios fall back
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        Common common;
        BillboardList list;
        // Entry 3 is the size range the header fields are derived from; a list without it is
        // refused.
        list.Range(3, c.lo, c.hi);
        Read block(list, common);
        ASSERT_NE(block.Get(), nullptr) << c.lo << " " << c.hi;
        EXPECT_EQ(block->WordAt(ParamBlockHeader::kKind), 15000);
        // The size is held twice, as a word inside the block's bytes and as a member of the block
        // object, and the two must agree.
        EXPECT_EQ(block->WordAt(ParamBlockHeader::kSize), block->size);
        EXPECT_FLOAT_EQ(block->FloatAt(ParamBlockHeader::kMidpoint), c.mid) << c.lo << " " << c.hi;
        EXPECT_FLOAT_EQ(block->FloatAt(ParamBlockHeader::kLowRatio), c.low) << c.lo << " " << c.hi;
        EXPECT_FLOAT_EQ(block->FloatAt(ParamBlockHeader::kSpread), c.spread) << c.lo << " " << c.hi;
    }
}

TEST_F(SfxFxClusterAppearanceBillboard, AShortListTakesTheDefaultsOfItsOptionalEntries) {
    Common common;
    // Thirty own entries is the smallest count the reader accepts; 29 is refused. Entries 30 to
    // 36, from the pivot shift to the far distance, are then absent and take their defaults.
    BillboardList list(30, 3);
    // Entry 6 is the atlas column count, set to 0 here to show that it is raised to 1. Entry 26
    // picks the shape: 0 gives 4 vertices and 1 gives 8.
    list.Own(6, 0.0f).Own(26, 1.0f);
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    EXPECT_EQ(block->WordAt(B::kPivotShift), 0);
    EXPECT_EQ(block->FloatAt(B::kDissolveFactor), 0.0f);
    EXPECT_EQ(block->FloatAt(B::kDissolveScale), 0.0f);
    // A negative distance switches its test off, so a short list gets neither the fallback to the
    // quad nor any culling by distance.
    EXPECT_EQ(block->FloatAt(B::kShapeDistance), -1.0f);
    EXPECT_EQ(block->WordAt(B::kFrameBlend), 0);
    EXPECT_EQ(block->FloatAt(B::kNearDistance), -1.0f);
    EXPECT_EQ(block->FloatAt(B::kFarDistance), -1.0f);
    // Extension entries 5, 6, 9 and 10 lie past a list of three: absent.
    for (zk_uint32 i = 0; i < 4; ++i) EXPECT_EQ(block->FloatAt(B::kFadeValues + 4u * i), -1.0f) << i;
    EXPECT_EQ(block->WordAt(B::kShapeVertexCount), 8);
    // No atlas has fewer than one column.
    EXPECT_EQ(block->WordAt(B::kAtlasColumns), 1);
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_EQ(block->WordAt(B::kRunTime + 4u * i), -1);
    EXPECT_EQ(block->FloatAt(B::kLightingWrap), -1.0f);
}

TEST_F(SfxFxClusterAppearanceBillboard, AFullListCopiesItsEntriesAndConvertsTheRotationCurves) {
    Common common;
    common.record.square = 1;
    BillboardList list;
    // The values differ where the field allows it, so an entry copied into the wrong field shows
    // up as a wrong number. Entry 14 is given in degrees, while the block keeps radians.
    list.Own(1, 11.0f).Own(2, 12.0f).Own(4, 6.0f).Own(5, 3.0f).Own(6, 4.0f).Own(7, 9.0f).Own(14, 90.0f);
    list.Own(24, 1.0f).Own(25, 1.0f).Own(26, 1.0f).Own(27, 1.0f).Own(29, 2.0f).Own(30, 1.0f);
    list.Own(31, 0.5f).Own(32, 2.0f).Own(33, 25.0f).Own(34, 1.0f).Own(35, 10.0f).Own(36, 40.0f);
    // Of the four fade entries 5, 6, 9 and 10, the last is left empty on purpose. It still lies
    // inside the list of eleven.
    list.ExtraFloat(5, 3.5f).ExtraInt(6, 7).ExtraFloat(9, 8.0f);
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    EXPECT_EQ(block->WordAt(B::kTexture), 11);
    EXPECT_EQ(block->WordAt(B::kBumpTexture), 12);
    // Orientation 6 is the camera-facing type with its flag.
    EXPECT_EQ(block->WordAt(B::kOrientation), 1);
    EXPECT_EQ(block->WordAt(B::kOrientationFlag), 1);
    EXPECT_EQ(block->WordAt(B::kBlend), 3);
    EXPECT_EQ(block->WordAt(B::kDepthSort), 1);
    EXPECT_EQ(block->WordAt(B::kAtlasColumns), 4);
    EXPECT_EQ(block->WordAt(B::kAtlasFrames), 9);
    EXPECT_EQ(block->WordAt(B::kShapeVertexCount), 8);
    EXPECT_EQ(block->WordAt(B::kSoftParticleValue), 1);
    EXPECT_EQ(block->WordAt(B::kSceneLight), 2);
    EXPECT_EQ(block->WordAt(B::kPivotShift), 1);
    EXPECT_EQ(block->WordAt(B::kSizeFlags), 3);
    EXPECT_EQ(block->FloatAt(B::kDissolveFactor), 0.5f);
    EXPECT_EQ(block->FloatAt(B::kDissolveScale), 2.0f);
    EXPECT_EQ(block->FloatAt(B::kShapeDistance), 25.0f);
    EXPECT_EQ(block->WordAt(B::kFrameBlend), 1);
    EXPECT_EQ(block->FloatAt(B::kNearDistance), 10.0f);
    EXPECT_EQ(block->FloatAt(B::kFarDistance), 40.0f);
    // A float, an integer (not a float entry: 0), a float, and one that is not there.
    EXPECT_EQ(block->FloatAt(B::kFadeValues), 3.5f);
    EXPECT_EQ(block->FloatAt(B::kFadeValues + 4u), 0.0f);
    EXPECT_EQ(block->FloatAt(B::kFadeValues + 8u), 8.0f);
    // An empty slot inside the list reads as 0, whereas a slot past the end of a short list reads
    // as -1. The two cases must stay apart.
    EXPECT_EQ(block->FloatAt(B::kFadeValues + 12u), 0.0f);
    // 90 degrees of the first rotation start, in radians.
    EXPECT_NEAR(FFX::FXGetParamMaximum(block->RecordAt(B::kRotation), nullptr), 1.5707964f, 1e-5f);
}

TEST_F(SfxFxClusterAppearanceBillboard, ListsTheKindCannotRunWithAreRefused) {
    // Every row spoils one thing in a list that would otherwise be accepted, so a null block can
    // be put down to that one change.
    const struct {
        const char* what;
        void (*change)(BillboardList&);
        // A count of -1 is a marker for this table: it stands for the usual 37 own entries with
        // just two extension entries, which puts extension entry 2 past the end.
        zk_int32 own;
    } cases[] = {
        {"an orientation outside 0 to 6", [](BillboardList& l) { l.Own(4, 7.0f); }, 37},
        {"a negative orientation", [](BillboardList& l) { l.Own(4, -1.0f); }, 37},
        {"extension entry 2 that is no object", [](BillboardList& l) { l.ExtraFloat(2, 1.0f); }, 37},
        {"no extension entry 2", [](BillboardList&) {}, -1},
        {"an own count below 30", [](BillboardList&) {}, 29},
        {"a missing curve", [](BillboardList& l) { l.OwnParam(10, nullptr); }, 37},
        {"a blend setting that is a colour",
         [](BillboardList& l) { l.OwnParam(5, new FFX::FXRGBASequenceParamRandomSingleBase(Vector4{})); },
         37},
        {"no size range", [](BillboardList& l) { l.OwnParam(3, nullptr); }, 37},
    };
    for (const auto& c : cases) {
        Common common;
        const zk_int32 own = c.own < 0 ? 37 : c.own;
        BillboardList list(own, c.own < 0 ? 2 : 11);
        c.change(list);
        Read block(list, common);
        EXPECT_EQ(block.Get(), nullptr) << c.what;
    }
    Common common;
    // The list and the common record are both required; with either one null the reader returns
    // null instead of a partly filled block.
    EXPECT_EQ(Billboard::ReadParams(nullptr, &common.record, ZKKR::GetDefaultHeap()), nullptr);
    BillboardList list;
    EXPECT_EQ(Billboard::ReadParams(list.List(), nullptr, ZKKR::GetDefaultHeap()), nullptr);
}

TEST_F(SfxFxClusterAppearanceBillboard, AWrittenSizeThatDiffersFromTheComputedOneStopsTheProgram) {
    Common common;
    BillboardList list;
    // Entry 10 now holds a parameter that announces one size and writes another. The reader
    // compares the size it computed beforehand with what was written, and a mismatch is a panic
    // rather than a refusal.
    list.OwnParam(10, new Misreporting);
    // The holder is built inside the lambda because the panic comes out of the reader call in its
    // constructor.
    EXPECT_EQ(ZKTest::PanicText([&] { Read block(list, common); }), "!!invalid parameter size!!\n");
}

// ---- Registration

void* NothingCluster(FFX::FXParamList*, FFX::FXClusterCommonParams*, ZKKR::ZKAllocator*) {
    // Returning null makes this entry recognisable: a build that yields no block from a valid list
    // must have gone through here and not through the billboard reader.
    return nullptr;
}
void* NoObject(void*, void*, void*, void*) {
    return nullptr;
}

TEST_F(SfxFxClusterAppearanceBillboard, RegistrationKeepsAKindThatIsTaken) {
    // This has to come before the regular registration, since the test is about who holds the kind
    // first.
    ASSERT_TRUE(FFX::FXRegisterClusterAppearance(15000, &NothingCluster, &NoObject, nullptr, nullptr));
    RegisterSfxClusterAppearances();
    // The taken kind keeps its entry; the two after it still go in.
    for (zk_int32 kind : {15000, 15001, 15002}) EXPECT_TRUE(FFX::FXIsClusterAppearanceType(kind)) << kind;
    {
        // The earlier entry answers: no block.
        Common common;
        BillboardList list;
        EXPECT_EQ(
            FFX::FXBuildClusterAppearanceParam(15000, list.List(), &common.record, ZKKR::GetDefaultHeap()),
            nullptr);
    }
    // The entries live on the library's allocators: a fresh start for the second half.
    FFX::FXSystemShutdown();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    RegisterSfxClusterAppearances();
    // The range is built from the returned pointer and the count constant, so the comparison also
    // fails if the two disagree or the order changes.
    EXPECT_EQ(std::vector<zk_int32>(SfxFxClusterAppearanceKinds(),
                                    SfxFxClusterAppearanceKinds() + kSfxFxClusterAppearanceKindCount),
              (std::vector<zk_int32>{15000, 15001, 15002}));
    Common common;
    BillboardList list;
    void* block =
        FFX::FXBuildClusterAppearanceParam(15000, list.List(), &common.record, ZKKR::GetDefaultHeap());
    ASSERT_NE(block, nullptr);
    // With null outputs the callback has nothing to fill in and just reports the byte size of the
    // resource record. Getting the sprite record's size back shows that kind 15000 now reaches the
    // billboard's own callback.
    EXPECT_EQ(FFX::FXSetupClusterAppearanceDraw(block, nullptr, nullptr, nullptr, nullptr),
              static_cast<zk_int32>(sizeof(SfxFxSpriteResources)));
    // The registry hands the block out as an untyped pointer, and this test does not wrap it in
    // Read, so it is freed by hand on the heap that built it.
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), ZKKR::GetDefaultHeap());
}

// The appearance tests' manager, answering textures 11 and 12.
struct TwoTextures : TextureManager {
    // The manager holds one reference to its texture, so a count of 1 means that nothing else uses
    // it.
    ZKGR::ZKTexture2D* first = Add(11);
    ZKGR::ZKTexture2D* second = Add(12);
};

TEST_F(SfxFxClusterAppearanceBillboard, TheResourceCallbackPicksTexturesProgramAndBlendFromTheBlock) {
    TwoTextures manager;
    // The expected program is 2 for soft particles plus 1 for a bump texture, so 12 and 1 give 3.
    // The program class depends on the bump texture alone: 3 with it and 2 without.
    const struct {
        zk_float32 bump, soft;
        zk_int32 program, programClass;
    } cases[] = {{12.0f, 1.0f, 3, 3}, {12.0f, 0.0f, 1, 3}, {0.0f, 1.0f, 2, 2}, {0.0f, 0.0f, 0, 2}};
    for (const auto& c : cases) {
        Common common;
        BillboardList list;
        list.Own(1, 11.0f).Own(2, c.bump).Own(24, c.soft).Own(5, 2.0f);
        Read block(list, common);
        ASSERT_NE(block.Get(), nullptr);
        SfxFxSpriteResources out{};
        zk_int32 pass = -1;
        zk_int32 value = -1;
        // Without every output nothing is written; the size comes back in every case.
        EXPECT_EQ(Billboard::SetUpResources(block.Get(), &manager, &out, &pass, nullptr),
                  static_cast<zk_int32>(sizeof(SfxFxSpriteResources)));
        EXPECT_EQ(out.texture[0], nullptr);
        EXPECT_EQ(Billboard::SetUpResources(block.Get(), &manager, &out, &pass, &value),
                  static_cast<zk_int32>(sizeof(SfxFxSpriteResources)));
        EXPECT_EQ(out.texture[0], manager.first);
        // A bump entry of 0 means no second texture, so its slot stays null.
        EXPECT_EQ(out.texture[1], c.bump != 0.0f ? manager.second : nullptr);
        EXPECT_EQ(out.program, c.program) << c.bump << " " << c.soft;
        EXPECT_EQ(out.programClass, c.programClass);
        EXPECT_EQ(out.blend, 1);  // setting 2
        EXPECT_EQ(pass, 40);
        EXPECT_EQ(value, 0);
        // Setup takes a reference of its own on top of the manager's. The release below must
        // balance it in each round, or the next round would start from a count that is too high.
        EXPECT_EQ(manager.first->GetRefCount(), 2);
        SfxFxReleaseAppearanceResources(BillboardParamBlock::kKind, &out);
        EXPECT_EQ(manager.first->GetRefCount(), 1);
    }
}

// ---- Frame routines

TEST_F(SfxFxClusterAppearanceBillboard, TheDrawCountFollowsTheDetailDivisorAndReservesGroupsOfFour) {
    // The rows fit min(count, max(1, capacity / (divisor + 1))), and the reserve is the drawn
    // count rounded up to a multiple of four. For 30 of 40 with divisor 3, 40 / 4 = 10 are drawn
    // and 12 reserved. The limit comes from the capacity, not the live count: 80 of 100 with
    // divisor 1 gives 50. A tiny capacity still draws 1, and an empty cluster draws and reserves
    // 0.
    const struct {
        zk_int32 count, capacity;
        zk_uint8 divisor;
        zk_int32 drawn, reserved;
    } cases[] = {
        {5, 8, 0, 5, 8}, {30, 40, 3, 10, 12}, {80, 100, 1, 50, 52}, {20, 100, 1, 20, 20},
        {3, 2, 9, 1, 4}, {0, 40, 3, 0, 0},    {4, 4, 0, 4, 4},
    };
    for (const auto& c : cases) {
        zk_int32 reserved = -1;
        EXPECT_EQ(SfxFxClusterDrawCount(c.count, c.capacity, c.divisor, &reserved), c.drawn)
            << c.count << " " << c.capacity << " " << int(c.divisor);
        EXPECT_EQ(reserved, c.reserved) << c.count << " " << c.capacity << " " << int(c.divisor);
    }
}

TEST_F(SfxFxClusterAppearanceBillboard, TheProgramFollowsTheSoftSwitchOverlayAndVolume) {
    // Programs 0 to 3 map to 52 to 55. Without soft particles, 2 and 3 first drop to 0 and 1.
    // Overlay adds 4. Volume has forms for the soft programs alone: 60 for program 2, and 62 and
    // 63 with overlay, so program 0 with both switches stays at 56. A number outside 0 to 3 comes
    // back unchanged.
    const struct {
        zk_int32 program;
        bool noSoft, overlay, volume;
        zk_int32 expected;
    } cases[] = {
        {0, false, false, false, 52}, {1, false, false, false, 53}, {2, false, false, false, 54},
        {3, false, false, false, 55}, {2, true, false, false, 52},  {3, true, false, false, 53},
        {1, false, true, false, 57},  {2, false, false, true, 60},  {3, false, true, true, 63},
        {2, false, true, true, 62},   {0, false, true, true, 56},   {3, true, true, true, 57},
        {7, true, true, true, 7},     {-1, false, true, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Billboard::SelectProgram(c.program, c.noSoft, c.overlay, c.volume), c.expected)
            << c.program << " " << c.noSoft << c.overlay << c.volume;
}

TEST_F(SfxFxClusterAppearanceBillboard, TheDistanceCullSkipsWithinNearAndBeyondFar) {
    const Vector4 camera{0.0f, 0.0f, 0.0f, 1.0f};
    // Both limits are inclusive: a distance of exactly 10 is hidden by a near limit of 10, and
    // exactly 20 by a far limit of 20. A negative limit is switched off.
    EXPECT_TRUE(SfxFxClusterDistanceCulled(10.0f, -1.0f, camera, Vector4{10.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(SfxFxClusterDistanceCulled(10.0f, -1.0f, camera, Vector4{10.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(SfxFxClusterDistanceCulled(-1.0f, 20.0f, camera, Vector4{0.0f, 20.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(SfxFxClusterDistanceCulled(-1.0f, 20.0f, camera, Vector4{0.0f, 19.5f, 0.0f, 1.0f}));
    EXPECT_FALSE(SfxFxClusterDistanceCulled(-1.0f, -1.0f, camera, camera));
    // A near distance of 0 hides only a cluster on the camera.
    EXPECT_TRUE(SfxFxClusterDistanceCulled(0.0f, -1.0f, camera, camera));
}

TEST_F(SfxFxClusterAppearanceBillboard, TheEightVertexShapeFallsBackToTheQuadBeyondItsDistance) {
    ZKTest::FXClusterTestRecord cluster(4);
    // No effect position: never within the distance.
    EXPECT_EQ(SfxFxClusterFrameShape(cluster.Get(), 8, 0.0f), 4);
    EXPECT_EQ(SfxFxClusterFrameShape(cluster.Get(), 8, 100.0f), 4);
    EXPECT_EQ(SfxFxClusterFrameShape(cluster.Get(), 8, -1.0f), 8);
    EXPECT_EQ(SfxFxClusterFrameShape(cluster.Get(), 4, -1.0f), 4);
    // A divisor of 0 means no thinning: the draw count is then limited by the capacity alone.
    EXPECT_EQ(SfxFxClusterDetailDivisor(cluster.Get()), 0);
}

TEST_F(SfxFxClusterAppearanceBillboard, IndexWritersOffsetThePatternPerParticleAndCutStrips) {
    // Two triangles over the four corners of a quad. Particle n adds 4 * n to every index, so
    // particle 1 turns 0, 1, 3 into 4, 5, 7.
    const zk_uint16 pattern[6] = {0, 1, 3, 1, 2, 3};
    std::vector<zk_uint16> out(12, 0);
    WriteListIndices(out.data(), 2, pattern, 6, 4);
    EXPECT_EQ(out, (std::vector<zk_uint16>{0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}));
    // The strip writer keeps six indices per particle but replaces the last with 0xFFFF, the value
    // that ends a strip, so neighbouring particles are not joined.
    WriteCutStripIndices(out.data(), 2, pattern, 6, 4);
    EXPECT_EQ(out, (std::vector<zk_uint16>{0, 1, 3, 1, 2, 0xFFFF, 4, 5, 7, 5, 6, 0xFFFF}));
    EXPECT_TRUE(SfxFxIsStripPrimitive(4));
    EXPECT_FALSE(SfxFxIsStripPrimitive(3));

    // Sorted: the particle farthest along the view's depth comes first.
    ZKTest::FXClusterTestRecord cluster(4);
    cluster->count = 2;
    cluster.Array(FFX::FXClusterDrawData::kZ)[0] = 1.0f;
    cluster.Array(FFX::FXClusterDrawData::kZ)[1] = 5.0f;
    // The bounds run from 0 to 6 in z and so enclose both depths, 1 and 5. Keep them in step if
    // the depths change.
    cluster->bounds = FFX::FXBounds{{-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 6.0f, 1.0f}};
    // With the identity as view, depth is simply z: particle 1 at 5 is farther than particle 0 at
    // 1, so its indices 4 to 7 are written first.
    WriteSortedListIndices(out.data(), cluster.Get(), 2, pattern, 6, 4, Matrix44::Identity(),
                           ZKKR::GetDefaultHeap());
    EXPECT_EQ(out, (std::vector<zk_uint16>{4, 5, 7, 5, 6, 7, 0, 1, 3, 1, 2, 3}));
    // Without a key buffer: storage order.
    WriteSortedListIndices(out.data(), cluster.Get(), 2, pattern, 6, 4, Matrix44::Identity(), nullptr);
    EXPECT_EQ(out, (std::vector<zk_uint16>{0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}));
}

// ---- The appearance

// A created appearance, destroyed and freed with the test.
class Made {
public:
    // The resources come in by value so that callers can pass a temporary; Create receives the
    // address of this copy. The result is null when the first texture is missing.
    Made(FFX::FXParamBlock* block, SfxFxSpriteResources resources, FFX::FXClusterDrawData* data)
        : m_appearance(
              static_cast<Billboard*>(Billboard::Create(block, &resources, data, ZKKR::GetDefaultHeap()))) {}
    // The appearance lives in memory taken from the heap, so its destructor is called explicitly
    // and the memory goes back to that same heap. A plain delete would use the wrong allocator.
    ~Made() {
        if (m_appearance == nullptr) return;
        m_appearance->~SfxFxClusterAppearance_Billboard();
        ZKKR::GetDefaultHeap()->Free(m_appearance);
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    // The appearance goes on reading the block it was created from, so the block must outlive it.
    // The tests declare the block first, and reverse destruction order does the rest.
    Billboard* operator->() const { return m_appearance; }
    Billboard* Get() const { return m_appearance; }

private:
    Billboard* m_appearance;
};

struct Scene {
    // Room for 40 particles, unit scale so that sizes stay as the lists give them, and an opaque
    // white colour. The local times lie 0.5 apart, which is the step the rotation results are
    // worked out from.
    Scene() : cluster(40, true) {
        cluster->params = &params;
        cluster->scale[0] = cluster->scale[1] = cluster->scale[2] = 1.0f;
        cluster->colour = 0xFFFFFFFFu;
        cluster->localTime = 1.0f;
        cluster->previousLocalTime = 0.5f;
    }
    FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, 0};
    ZKTest::FXClusterTestRecord cluster;
    OwnedTexture first;
    // Program 2 is the soft one without a bump texture, which matches the empty second slot. A
    // plain draw of this scene therefore asks for 54.
    SfxFxSpriteResources Resources() { return SfxFxSpriteResources{{first.texture, nullptr}, 2, 2, 1}; }
};

TEST_F(SfxFxClusterAppearanceBillboard, TheCreatorNeedsTheFirstTextureAndMakesOnlyTheArraysTheBlockAsksFor) {
    Scene scene;
    {
        // Size, rotation, atlas and colour curves all zero (no draw per particle) and no dissolve:
        // no array at all.
        Common common(0.0f, 0.0f, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        BillboardList list;
        // The list's default curves are constant 1, which would already ask for rotation channels.
        // They must be zeroed before the appearance can do without arrays.
        for (zk_int32 k = 8; k <= 22; ++k) list.Own(k, 0.0f);
        list.Own(31, 0.0f);
        Read block(list, common);
        ASSERT_NE(block.Get(), nullptr);
        EXPECT_EQ(
            Made(block.Get(), SfxFxSpriteResources{{nullptr, nullptr}, 2, 2, 1}, scene.cluster.Get()).Get(),
            nullptr);
        Made made(block.Get(), scene.Resources(), scene.cluster.Get());
        ASSERT_NE(made.Get(), nullptr);
        for (zk_int32 axis = 0; axis < 3; ++axis) EXPECT_EQ(made->GetChannel(axis), nullptr) << axis;
        EXPECT_EQ(made->GetSeeds(), nullptr);
        EXPECT_EQ(made->GetDissolve(), nullptr);
    }
    {
        // A random size, a second rotation axis and a dissolve factor.
        Common common;
        BillboardList list;
        for (zk_int32 k = 14; k <= 22; ++k) list.Own(k, 0.0f);
        // Entry 15 starts the second rotation axis, so channel 1 alone should exist. The size
        // range in entry 10 calls for seeds, and the factor in entry 31 calls for the dissolve
        // array.
        list.Range(15, 0.0f, 1.0f).Range(10, 1.0f, 2.0f).Own(31, 0.5f);
        Read block(list, common);
        ASSERT_NE(block.Get(), nullptr);
        Made made(block.Get(), scene.Resources(), scene.cluster.Get());
        ASSERT_NE(made.Get(), nullptr);
        EXPECT_EQ(made->GetChannel(0), nullptr);
        EXPECT_NE(made->GetChannel(1), nullptr);
        EXPECT_EQ(made->GetChannel(2), nullptr);
        ASSERT_NE(made->GetSeeds(), nullptr);
        ASSERT_NE(made->GetDissolve(), nullptr);
        // The whole capacity must start at zero, not just the live particles, because later
        // particles take over slots that have not been used yet.
        for (zk_int32 i = 0; i < 40; ++i) EXPECT_EQ(made->GetDissolve()[i], 0.0f) << i;
    }
}

TEST_F(SfxFxClusterAppearanceBillboard, MovingAParticleCarriesItsValuesAndClearsTheDissolveItLeaves) {
    Scene scene;
    Common common;
    BillboardList list;
    list.Range(10, 1.0f, 2.0f).Own(31, 0.5f);
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    Made made(block.Get(), scene.Resources(), scene.cluster.Get());
    ASSERT_NE(made.Get(), nullptr);
    // The getters give read-only views, so the test casts that away to plant its values. Slot 7
    // gets a different number in each array, which would expose values copied between the wrong
    // arrays.
    const_cast<zk_float32*>(made->GetDissolve())[7] = 0.75f;
    const_cast<zk_uint32*>(made->GetSeeds())[7] = 1234u;
    const_cast<zk_float32*>(made->GetChannel(0))[7] = 0.5f;
    // The target comes first and the source second: particle 7 moves into slot 2.
    made->MoveParticle(2, 7);
    EXPECT_EQ(made->GetDissolve()[2], 0.75f);
    EXPECT_EQ(made->GetDissolve()[7], 0.0f);
    EXPECT_EQ(made->GetSeeds()[2], 1234u);
    EXPECT_EQ(made->GetChannel(0)[2], 0.5f);
}

TEST_F(SfxFxClusterAppearanceBillboard, UpdateSeedsTheNewbornAndScalesTheRotationRateByTheDissolve) {
    Scene scene;
    Common common;
    BillboardList list;
    // Start angle 0, speed 1 radian... in degrees: 57.29578 per second; dissolve scale 1.
    list.Own(14, 0.0f)
        .Own(17, 57.29578f)
        .Own(18, 57.29578f)
        .Range(10, 1.0f, 2.0f)
        .Own(31, 0.5f)
        .Own(32, 1.0f);
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    Made made(block.Get(), scene.Resources(), scene.cluster.Get());
    ASSERT_NE(made.Get(), nullptr);

    // This has to exist before the update, since the seeds are drawn from it. Its replay repeats
    // the same sequence for the comparison.
    ZKTest::FXClusterTestRandom random(77u);
    scene.cluster->count = 0;
    // The last argument is the number of newborn particles. They take the slots after the live
    // count, here 0 and 1, and each draws one seed in slot order.
    made->Update(scene.cluster.Get(), nullptr, 2);
    XorShiftRandom replay = random.Replay();
    EXPECT_EQ(made->GetSeeds()[0], replay.Next());
    EXPECT_EQ(made->GetSeeds()[1], replay.Next());
    EXPECT_EQ(made->GetChannel(0)[0], 0.0f);

    // Particle 1 carries a dissolve of 1: its rate is doubled (accumulator x scale + 1).
    scene.cluster->count = 2;
    const_cast<zk_float32*>(made->GetDissolve())[1] = 1.0f;
    made->Update(scene.cluster.Get(), nullptr, 0);
    // One radian per second over the 0.5 step gives 0.5. Particle 1 has its rate multiplied by 1 *
    // 1 + 1 = 2 and reaches 1.0.
    EXPECT_NEAR(made->GetChannel(0)[0], 0.5f, 1e-4f);
    EXPECT_NEAR(made->GetChannel(0)[1], 1.0f, 1e-4f);
}

TEST_F(SfxFxClusterAppearanceBillboard, TheBoxWidensByTheParticleDiagonal) {
    // A 3 by 4 particle has a diagonal of 5. Turning about its centre it reaches half of that,
    // 2.5; with the pivot shifted it can reach the full 5.
    EXPECT_FLOAT_EQ(Billboard::BoundingRadius(3.0f, 4.0f, false), 2.5f);
    EXPECT_FLOAT_EQ(Billboard::BoundingRadius(3.0f, 4.0f, true), 5.0f);
    for (const bool pivot : {false, true}) {
        Scene scene;
        Common common(3.0f, 2.0f);
        BillboardList list;
        list.Own(30, pivot ? 1.0f : 0.0f);  // p 10 and p 11 are 1
        Read block(list, common);
        ASSERT_NE(block.Get(), nullptr);
        Made made(block.Get(), scene.Resources(), scene.cluster.Get());
        ASSERT_NE(made.Get(), nullptr);
        // The w components go in as 0 and are expected back as 1, so the update has to set them
        // itself instead of passing the input through.
        scene.cluster->bounds = FFX::FXBounds{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
        scene.cluster->scale[1] = 2.0f;  // height 4
        // Width 3 * 1 and height 2 * 2 give the 3 by 4 particle from above. The radius is added on
        // each side, so a box from 0 to 1 becomes -2.5 to 3.5, or -5 to 6 with the pivot shift.
        const FFX::FXBounds box = made->Update(scene.cluster.Get(), nullptr, 0);
        const zk_float32 r = pivot ? 5.0f : 2.5f;
        EXPECT_FLOAT_EQ(box.minimum.x, -r);
        EXPECT_FLOAT_EQ(box.minimum.z, -r);
        EXPECT_FLOAT_EQ(box.maximum.y, 1.0f + r);
        EXPECT_EQ(box.minimum.w, 1.0f);
        EXPECT_EQ(box.maximum.w, 1.0f);
    }
}

// ---- Draws

class DrawLog : public SfxPassTestSupport::StateLog {
public:
    // Records the primitive type, vertex range, index count and stride as one line of text. The
    // indices are copied during the call so that tests can look at them after the draw has
    // returned.
    bool DrawIndexedPrimitiveUP(zk_int32 type, zk_uint32 low, zk_uint32 high, zk_uint32 count,
                                const void* indexData, zk_int32, const void*, zk_uint32 stride) override {
        draws.push_back("indexed " + std::to_string(type) + " " + std::to_string(low) + "-" +
                        std::to_string(high) + " " + std::to_string(count) + " " + std::to_string(stride));
        const auto* i = static_cast<const zk_uint16*>(indexData);
        indices.assign(i, i + count);
        return true;
    }
    std::vector<std::string> draws;
    // Holds the indices of the latest draw, since each call replaces them, while the list of draws
    // keeps growing.
    std::vector<zk_uint16> indices;
};

// A shader context that notes the programs it is asked for.
class ShaderLog final : public FX4CG::FXCGShaderContextEntity {
public:
    void SetViewProjectionMatrix(const Matrix44&) override {}
    void SetAuxMatrix(const Matrix44&) override {}
    void ApplyBlendMode(zk_int32, const FX4CG::FXCGDrawContext*) override {}
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest&) override {}
    // Cluster programs are the one request that is noted, so a draw that went through another
    // selector would leave the list empty.
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest& r) override { programs.push_back(r.program); }
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest&) override {}
    void BindProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest&) override {}
    void SelectSimpleProgram(zk_int32, const FX4CG::FXCGShaderDrawItem*) override {}
    void SetDepthRange(zk_float32, zk_float32) override {}
    void SetTargetValue(zk_int32, const FX4CG::FXCGDrawContext*) override {}
    void SetLightRecord(const zk_float32*, const Vector4&) override {}
    bool GetLightTerms(zk_int32, zk_int32, Vector4*, Vector4*, Vector4*) override { return false; }
    std::vector<zk_int32> programs;
};

struct DrawScene : SfxFxAppearanceTestSupport::DrawSceneOf<DrawLog> {
    ShaderLog shader;
    DrawScene() { draw.shaderContext = &shader; }
};

TEST_F(SfxFxClusterAppearanceBillboard, TheDrawReservesGroupsOfFourAndIndexesTheDrawnParticles) {
    Scene scene;
    Common common;
    BillboardList list;
    // A near limit of 10 lets the cluster at z 20 through and hides it further down, when it moves
    // to exactly 10.
    list.Own(35, 10.0f);
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    Made made(block.Get(), scene.Resources(), scene.cluster.Get());
    ASSERT_NE(made.Get(), nullptr);
    scene.cluster->count = 5;
    scene.cluster.SetPlacementTranslation(0.0f, 0.0f, 20.0f);
    made->Update(scene.cluster.Get(), nullptr, 0);
    {
        DrawScene d;
        made->Draw(&d.draw, scene.cluster.Get(), nullptr);
        // Five particles reserve 8, and 8 * 4 vertices give the range 0 to 31. Indices are written
        // for the drawn ones alone: 5 * 6 = 30.
        EXPECT_EQ(d.context.draws, (std::vector<std::string>{"indexed 3 0-31 30 64"}));
        ASSERT_EQ(d.context.indices.size(), 30u);
        // Index 24 is the first one of the fifth particle, so it must be 4 * 4 = 16.
        EXPECT_EQ(d.context.indices[24], 16);
        EXPECT_EQ(d.shader.programs, (std::vector<zk_int32>{54}));
    }
    {
        // Within the near distance: nothing.
        scene.cluster.SetPlacementTranslation(0.0f, 0.0f, 10.0f);
        DrawScene d;
        made->Draw(&d.draw, scene.cluster.Get(), nullptr);
        EXPECT_TRUE(d.context.draws.empty());
        EXPECT_TRUE(d.shader.programs.empty());
    }
    {
        // Transparent with a blend, or without the emitter's parameters: nothing.
        scene.cluster.SetPlacementTranslation(0.0f, 0.0f, 20.0f);
        // The top byte of the colour is its alpha, here 0, while the other channels stay full.
        scene.cluster->colour = 0x00FFFFFFu;
        DrawScene d;
        made->Draw(&d.draw, scene.cluster.Get(), nullptr);
        // The colour is restored first, so that the missing parameters are the one thing left to
        // stop the second draw.
        scene.cluster->colour = 0xFFFFFFFFu;
        scene.cluster->params = nullptr;
        made->Draw(&d.draw, scene.cluster.Get(), nullptr);
        EXPECT_TRUE(d.context.draws.empty());
    }
}

TEST_F(SfxFxClusterAppearanceBillboard, TheDrawTakesOverlayAndVolumeFromTheExtensionEntriesOfItsList) {
    Scene scene;
    Common common;
    BillboardList list;
    // Read is not used here because the block passes to the parameter list below, which frees it;
    // a second owner would free it again.
    auto* block = static_cast<FFX::FXParamBlock*>(
        Billboard::ReadParams(list.List(), &common.record, ZKKR::GetDefaultHeap()));
    ASSERT_NE(block, nullptr);
    // A loaded list keeps only its extension entries once it holds its block (and frees both).
    FFX::FXParamList extension;
    // No own entries and five extension entries, so that indices 3 and 4, the overlay and volume
    // switches, lie inside the list.
    ASSERT_TRUE(extension.Reserve(ZKKR::GetDefaultHeap(), 0, 5));
    for (zk_int32 k : {3, 4}) {
        auto* flag = new FFX::FXIntParamReal();
        const zk_int32 one = 1;
        flag->SetValue(nullptr, &one);
        extension.items[k] = flag;
    }
    // The draw finds the switches through the block, so the list has to be attached before
    // drawing. The appearance is declared later and is therefore destroyed before the list frees
    // its block.
    ASSERT_TRUE(extension.HandOverTo(block));
    Made made(block, SfxFxSpriteResources{{scene.first.texture, nullptr}, 3, 3, 1}, scene.cluster.Get());
    ASSERT_NE(made.Get(), nullptr);
    scene.cluster->count = 1;
    DrawScene d;
    made->Draw(&d.draw, scene.cluster.Get(), nullptr);
    // 3 is the soft bump program: 55, its overlay form 59, and that one's volume form 63.
    EXPECT_EQ(d.shader.programs, (std::vector<zk_int32>{63}));
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, so the suffix matters.
class SfxFxClusterAppearanceBillboardDeathTest : public SfxFxClusterAppearanceBillboard {};

TEST_F(SfxFxClusterAppearanceBillboardDeathTest, PanicsNameTheAppearancesSourceAndLine) {
    Common common;
    BillboardList sizeList;
    sizeList.OwnParam(10, new Misreporting);
    // The statement runs in a child process, so the panic mode set inside it does not carry over
    // to the other tests. In the pattern a dot stands for any path separator, and the brackets are
    // escaped to match literally.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Read block(sizeList, common);
        },
        "SfxFramework.Source.AppFFX.Cluster.SfxFxClusterAppearance_Billboard\\(1671\\)\n!!invalid parameter "
        "size!!");

    Scene scene;
    BillboardList list;
    Read block(list, common);
    ASSERT_NE(block.Get(), nullptr);
    Made made(block.Get(), scene.Resources(), scene.cluster.Get());
    ASSERT_NE(made.Get(), nullptr);
    // An empty cluster has a draw count of 0, so one live particle is needed to give the draw some
    // work.
    scene.cluster->count = 1;
    const zk_int32 seven = 7;
    // The reader refuses orientations outside its range, so a bad value cannot arrive through a
    // list. Writing 7 straight into the finished block is how the draw's own check is reached.
    std::memcpy(block->Bytes() + B::kOrientation, &seven, 4);
    DrawScene d;
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            made->Draw(&d.draw, scene.cluster.Get(), nullptr);
        },
        "SfxFramework.Source.AppFFX.Cluster.SfxFxClusterAppearance_Billboard\\(837\\)\ninvalid "
        "orientationType\\.");
}

}  // namespace SfxFxClusterAppearanceBillboardTest
