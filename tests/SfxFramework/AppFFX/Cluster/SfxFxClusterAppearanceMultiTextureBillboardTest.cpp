// Cluster appearance kind 15001: the block its reader builds, the programs its draw picks, the
// scroll rebase and its shared counter, the one allocation of its per-particle arrays, and what a
// draw hands the draw context.
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceMultiTextureBillboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <memory>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXRecordingDrawContext.h"
#include "Fixtures/PanicText.h"
#include "SfxFramework/AppFFX/Cluster/SfxFxClusterKindTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"

namespace SfxFxClusterAppearanceMultiTextureBillboardTest {

using B = MultiTextureBillboardParamBlock;
using Appearance = SfxFxClusterAppearance_MultiTextureBillboard;

using namespace SfxFxClusterKindTestSupport;

// A curve entry that is constant 0. Appearances made with only such rotation and scroll curves get
// no channel arrays, so a test that wants one puts a non-zero or random curve over it.
FFX::FXParam* ZeroEntry() {
    return CurveEntry(0.0f);
}

// own entries of a list that every kind-15001 reader takes, then extra extension entries: the
// integers and flags zero, the curves constant 1 (the rotation and scroll curves 0), extension 2
// an object.
struct Entries : KindEntries<Entries, Appearance> {
    // A list is own entries followed by extra extension entries. The order of the puts matters,
    // because a later put replaces an earlier one at the same index.
    Entries(zk_int32 own, zk_int32 extra) : KindEntries(own, extra) {
        const zk_int32 ints[] = {1, 2, 3, 5, 6, 32, 33, 34, 35, 36, 38};
        // Entry 38 exists only when own is at least 39. The bound lets the refusal test build a
        // list of 38 entries without writing into the place where its extension begins.
        for (zk_int32 k : ints)
            if (k < own) list.Put(k, IntEntry(0));
        // Replaces the zeros just put at 1 to 3 with three different texture ids, so a reader that
        // mixed up the layers would show. An id of 0 at entry 3 means there is no third texture.
        list.Put(1, IntEntry(11)).Put(2, IntEntry(12)).Put(3, IntEntry(13));
        for (zk_int32 k = 7; k <= 18; ++k) list.Put(k, ZeroEntry());
        for (zk_int32 k = 23; k <= 31; ++k) list.Put(k, ZeroEntry());
        if (37 < own) list.Put(37, FloatEntry(0.5f));
        // Extension entry 2 lies at own + 2 in the combined list. With extra at 2 or less it does
        // not exist, which is one of the lists the reader refuses.
        if (extra > 2) list.Put(own + 2, ObjectEntry());
    }
};

class MultiTextureBillboard : public KindTest {};

TEST_F(MultiTextureBillboard, ReaderFillsTheBlockFromOwnAndExtensionEntries) {
    // 49 own entries reach the last optional one used here, 48, and 23 extension entries reach the
    // last fade, 22.
    Entries e(49, 23);
    // Orientation 6 is the highest value the reader takes. It does not reach the block as 6 but is
    // split into a type and a flag, so the draw only has to know types 0 to 5.
    e.Own(5, IntEntry(6))
        .Own(6, IntEntry(2))
        .Own(34, IntEntry(1))
        .Own(35, IntEntry(1))
        .Own(36, IntEntry(1))
        .Own(33, IntEntry(3));
    e.Own(39, IntEntry(1))
        .Own(40, IntEntry(4))
        .Own(41, IntEntry(16))
        .Own(44, FloatEntry(0.25f))
        .Own(45, FloatEntry(2.0f));
    e.Own(46, FloatEntry(30.0f)).Own(47, FloatEntry(1.5f)).Own(48, FloatEntry(90.0f));
    // Tilings and fades: floats where given; the other entries exist but are curves (0).
    e.Extra(10, FloatEntry(0.25f))
        .Extra(11, IntEntry(3))
        .Extra(12, FloatEntry(2.0f))
        .Extra(17, FloatEntry(5.0f))
        .Extra(22, FloatEntry(6.0f));
    BlockPtr p(e.Read(common));
    const FFX::FXParamBlock* b = p.block;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->WordAt(0), 15001);
    EXPECT_EQ(b->WordAt(B::kTextures), 11);
    EXPECT_EQ(b->WordAt(B::kTextures + 8u), 13);
    EXPECT_EQ(b->WordAt(B::kOrientation), 1);  // 6 is type 1 with its flag
    EXPECT_EQ(b->WordAt(B::kOrientationFlag), 1);
    EXPECT_EQ(b->WordAt(B::kBlend), 2);
    EXPECT_EQ(b->WordAt(B::kDepthSort), 1);
    // Entry 35 chooses the shape: 1 gives 8 vertices per particle, and 0, as in the short list
    // below, gives 4. The count also limits how many particles a cluster can hold.
    EXPECT_EQ(b->WordAt(B::kShapeVertexCount), 8);
    EXPECT_EQ(b->WordAt(B::kSizeFlags), 2);
    EXPECT_EQ(b->WordAt(B::kSoftParticleValue), 3);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kParam37), 0.5f);
    EXPECT_EQ(b->WordAt(B::kRunTime), -1);
    EXPECT_EQ(b->WordAt(B::kRunTime + 8u), -1);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kLightingWrap), -1.0f);
    EXPECT_EQ(b->WordAt(B::kPivotShift), 1);
    EXPECT_EQ(b->WordAt(B::kAtlasColumns), 4);
    EXPECT_EQ(b->WordAt(B::kAtlasFrames), 16);
    // The list is long enough to hold the atlas curves, so the record must not be the empty kind
    // that a short list gets.
    EXPECT_NE(b->RecordAt(B::kAtlasOffset)->type, FFX::kCurveZero);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kDissolveFactor), 0.25f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kDissolveScale), 2.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kShapeDistance), 30.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kNearDistance), 1.5f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kFarDistance), 90.0f);
    // The extension entries alternate U and V by layer (10 is U of layer 1, 11 its V, 12 U of
    // layer 2), while the block keeps the three U values together and the three V values together,
    // 4 bytes apart.
    EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingU), 0.25f);
    // Entry 11 is present but an integer, not a float. A present entry of the wrong type reads as
    // 0, not as the default 1 that an absent one gets.
    EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingV), 0.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingU + 4u), 2.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingV + 8u), 0.0f);
    // The first and last fades come from extension entries 17 and 22. The two between them are
    // present as curves, so they read 0 and not the -1 of an absent entry.
    const zk_float32 fades[4] = {5.0f, 0.0f, 0.0f, 6.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b->FloatAt(B::kFadeValues + 4u * i), fades[i]) << i;
}

TEST_F(MultiTextureBillboard, AShortListTakesTheDefaultsOfItsOptionalEntries) {
    // 39 own entries and only extension entries 0 to 2: nothing past them is read.
    Entries e(39, 3);
    BlockPtr p(e.Read(common));
    const FFX::FXParamBlock* b = p.block;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->WordAt(B::kPivotShift), 0);
    EXPECT_EQ(b->WordAt(B::kAtlasColumns), 1);
    EXPECT_EQ(b->WordAt(B::kAtlasFrames), 1);
    // Absent atlas curves are no curves, never a key list of no keys.
    EXPECT_EQ(b->RecordAt(B::kAtlasOffset)->type, FFX::kCurveZero);
    EXPECT_EQ(b->RecordAt(B::kAtlasAnimation)->type, FFX::kCurveZero);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kDissolveFactor), 0.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kDissolveScale), 0.0f);
    // The distances and the fades default to -1, so a block can tell an absent value from a given
    // 0. The dissolve values default to 0 instead, which leaves the dissolve off.
    EXPECT_FLOAT_EQ(b->FloatAt(B::kShapeDistance), -1.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kNearDistance), -1.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kFarDistance), -1.0f);
    for (int i = 0; i < 3; ++i) {
        // An absent tiling is 1, which leaves the texture scale alone and makes the scroll period
        // 1.
        EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingU + 4u * i), 1.0f);
        EXPECT_FLOAT_EQ(b->FloatAt(B::kTilingV + 4u * i), 1.0f);
    }
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b->FloatAt(B::kFadeValues + 4u * i), -1.0f);
    EXPECT_EQ(b->WordAt(B::kShapeVertexCount), 4);
}

// Each refusal is a null result and not a panic, so callers have to check what they get. The lists
// differ from an accepted one in a single respect, which keeps the causes apart.
TEST_F(MultiTextureBillboard, ReaderRefusesListsItCannotRunWith) {
    EXPECT_EQ(Appearance::ReadParams(nullptr, &common.record, ZKKR::GetDefaultHeap()), nullptr);
    // One own entry short of the 39 that the reader needs.
    Entries shortList(38, 3);
    EXPECT_EQ(shortList.Read(common), nullptr);
    Entries notObject(39, 3);
    // The extension is long enough here, but its entry 2 is a float where an object is required.
    notObject.Extra(2, FloatEntry(1.0f));
    EXPECT_EQ(notObject.Read(common), nullptr);
    Entries noExtension(39, 2);
    EXPECT_EQ(noExtension.Read(common), nullptr);
    // The nearest values on either side of the accepted range 0 to 6.
    for (zk_int32 orientation : {-1, 7}) {
        Entries bad(39, 3);
        bad.Own(5, IntEntry(orientation));
        EXPECT_EQ(bad.Read(common), nullptr) << orientation;
    }
}

TEST_F(MultiTextureBillboard, ASizeMismatchStopsWithTheSourceAndLine) {
    Entries e(39, 3);
    // Takes the place of a size curve, entry 19. Unlike a list that is too short, this is not
    // answered with null: the reader panics.
    e.Own(19, new Misreporting);
    EXPECT_EQ(ZKTest::PanicText([&] { e.Read(common); }), "!!invalid parameter size!!\n");
    // The death test runs its statement in a child process, so the core dump mode set there does
    // not carry over to the tests that follow. The pattern includes the number in brackets, so the
    // panic must go on reporting exactly that position.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            e.Read(common);
        },
        "SfxFramework\\\\Source\\\\AppFFX\\\\Cluster\\\\SfxFxClusterAppearance_MultiTextureBillboard\\("
        "1975\\)");
}

TEST_F(MultiTextureBillboard, ProgramsFollowTheSwitchesAndTheirVertexSize) {
    // Program 13 shows the last two switches by themselves: 64 with neither, 65 with the third, 66
    // with both. Program 14 with overlay, volume and the third goes 67, 73, 79, 80.
    const struct {
        zk_int32 program;
        bool noSoft, overlay, volume;
        zk_int32 third, fourth;
        zk_int32 expected;
        bool depthFaded;
    } cases[] = {
        {14, false, true, true, 1, 0, 80, true},    {15, false, true, false, 1, 0, 87, false},
        {84, false, true, true, 1, 5, 93, true},    {13, false, false, false, 1, 0, 65, false},
        {13, false, false, false, 1, 1, 66, false}, {13, false, false, false, 0, 0, 64, false},
        {14, true, false, false, 0, 0, 64, false},  // no soft particles: 14 is drawn as 13
        {16, true, true, false, 0, 0, 86, false},   {16, false, false, true, 0, 0, 90, true},
        {12, false, true, true, 1, 1, 12, false},  // not a multi-texture program
    };
    // The depth-fade question is asked of the selected program, not of the one passed in. Program
    // 14 without soft particles becomes 64, which is not depth-faded although 14 normally leads to
    // one that is.
    for (const auto& c : cases) {
        const zk_int32 p =
            Appearance::SelectProgram(c.program, c.noSoft, c.overlay, c.volume, c.third, c.fourth);
        EXPECT_EQ(p, c.expected) << c.program;
        EXPECT_EQ(Appearance::IsDepthFadedProgram(p), c.depthFaded) << c.program;
    }
}

// The period is 1 / |tiling|, so one period moves the texture coordinate by exactly 1. All values
// of an array move together, which keeps their differences. For 9 and 5 with tiling 0.25 the
// period is 4: the first pass gives 5 and 1, the second 1 and -3, and then nothing is beyond a
// period.
TEST_F(MultiTextureBillboard, RebaseMovesOneSidedValuesByWholePeriods) {
    const struct {
        zk_float32 tiling;
        std::vector<zk_float32> in, out;
    } cases[] = {
        {0.25f, {9.0f, 5.0f}, {1.0f, -3.0f}},
        {0.25f, {-9.0f, 2.0f}, {-5.0f, 6.0f}},  // one pass, then beyond on both sides
        {0.25f, {5.0f, -5.0f}, {5.0f, -5.0f}},  // beyond on both sides: nothing moves
        {0.5f, {2.5f, 0.3f}, {0.5f, -1.7f}},
        {-0.25f, {9.0f, 5.0f}, {1.0f, -3.0f}},     // a negative tiling has the same period
        {0.0f, {1.0e6f, -3.0f}, {1.0e6f, -3.0f}},  // an infinite period
        {1.0f, {100.0f}, {90.0f}},                 // ten passes at most
    };
    for (const auto& c : cases) {
        std::vector<zk_float32> v = c.in;
        RebaseScrollChannel(v.data(), static_cast<zk_int32>(v.size()), c.tiling);
        // Compared with a tolerance because values such as 0.3 - 2 are not exact in floats.
        for (zk_size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.out[i], 1e-5f) << c.tiling << " " << i;
    }
}

// An appearance of a block on the default heap with three textures of the test's.
struct Made : KindMade<Appearance> {
    // The resources are filled before Make runs, so a test that needs another program has to pass
    // it here. Changing resources.program afterwards would not reach the appearance already made.
    Made(void* b, FFX::FXClusterDrawData* data, zk_int32 program = 13) : KindMade(b) {
        for (zk_int32 i = 0; i < 3; ++i) resources.texture[i] = manager.Add(20 + i);
        resources.program = program;
        resources.programClass = 6;
        resources.blend = 0;
        Make(data);
    }
};

TEST_F(MultiTextureBillboard, ResourcesPickTheProgramByTheThirdTextureAndTheSoftSwitch) {
    TextureManager manager;
    ZKGR::ZKTexture2D* first = manager.Add(11);
    manager.Add(12);
    manager.Add(13);
    const struct {
        // The soft switch adds 1 to the program kind, and a missing third texture adds 2 and also
        // changes the class from 6 to 8.
        zk_int32 third, soft, kind, programClass;
    } cases[] = {{13, 0, 6, 6}, {13, 1, 7, 6}, {0, 0, 8, 8}, {0, 1, 9, 8}};
    for (const auto& c : cases) {
        Entries e(39, 3);
        e.Own(3, IntEntry(c.third)).Own(33, IntEntry(c.soft)).Own(6, IntEntry(2));
        BlockPtr p(e.Read(common));
        ASSERT_NE(p.block, nullptr);
        Appearance::Resources out{};
        zk_int32 pass = 0, value = -1;
        // With any output missing the call only reports the size of the resources. Here the last
        // pointer is null, and the textures must stay unset and take no reference.
        EXPECT_EQ(Appearance::SetUpResources(p.block, &manager, &out, &pass, nullptr), sizeof out);
        EXPECT_EQ(out.texture[0], nullptr);  // nothing filled without every output
        EXPECT_EQ(Appearance::SetUpResources(p.block, &manager, &out, &pass, &value), sizeof out);
        EXPECT_EQ(out.texture[0], first);
        EXPECT_EQ(out.texture[2] != nullptr, c.third != 0);
        EXPECT_EQ(out.program, manager.GetProgramIndex(c.kind)) << c.kind;
        EXPECT_EQ(out.programClass, c.programClass);
        EXPECT_EQ(out.blend, manager.GetBlendCode(2, 2));
        EXPECT_EQ(pass, manager.GetDrawGroupForBlend(2, 2));
        EXPECT_EQ(value, manager.GetValue(0));
        // One reference is the manager's and one belongs to the filled resources.
        EXPECT_EQ(first->GetRefCount(), 2);
        // The manager is shared by all four cases, so without this release the count would grow
        // with each one and the check for 2 would fail from the second case on.
        SfxFxReleaseAppearanceResources(70, &out);
        EXPECT_EQ(first->GetRefCount(), 1);
    }
}

TEST_F(MultiTextureBillboard, CreatorNeedsTwoTexturesAndHoldsItsOwnReferences) {
    Entries e(39, 3);
    BlockPtr p(e.Read(common));
    ZKTest::FXClusterTestRecord cluster(8);
    // The third texture stays null throughout this test: only the first two are required.
    TextureManager manager;
    Appearance::Resources resources{{manager.Add(1), nullptr, nullptr}, 13, 8, 0};
    EXPECT_EQ(Appearance::Create(p.block, &resources, cluster.Get(), ZKKR::GetDefaultHeap()), nullptr);
    // A refused creation must not keep a reference to the one texture it was given.
    EXPECT_EQ(resources.texture[0]->GetRefCount(), 1);
    resources.texture[1] = manager.Add(2);
    void* made = Appearance::Create(p.block, &resources, cluster.Get(), ZKKR::GetDefaultHeap());
    ASSERT_NE(made, nullptr);
    // The appearance takes a reference beside the manager's, so it does not depend on the
    // resources it was made from.
    EXPECT_EQ(resources.texture[0]->GetRefCount(), 2);
    auto* appearance = static_cast<Appearance*>(made);
    // The appearance stands in memory from the heap, so it is ended in two steps. The destructor
    // gives the texture references back; freeing the memory alone would leave the counts at 2.
    appearance->~Appearance();
    ZKKR::GetDefaultHeap()->Free(appearance);
    EXPECT_EQ(resources.texture[0]->GetRefCount(), 1);
    EXPECT_EQ(resources.texture[1]->GetRefCount(), 1);
}

// The order in the allocation is channels, then seeds, then the accumulator. An array that is not
// needed is null and takes no room, so every later one moves forward.
TEST_F(MultiTextureBillboard, ArraysAreCarvedInOrderFromOneAllocationOnlyWhereNeeded) {
    ZKTest::FXClusterTestRecord cluster(10);
    {
        // Every rotation and scroll curve empty, nothing random, no dissolve: no array at all.
        Entries e(39, 3);
        Made m(e.Read(common), cluster.Get());
        ASSERT_NE(m.appearance, nullptr);
        for (zk_int32 k = 0; k < Appearance::kChannelCount; ++k)
            EXPECT_EQ(m.appearance->GetChannel(k), nullptr) << k;
        EXPECT_EQ(m.appearance->GetSeeds(), nullptr);
        EXPECT_EQ(m.appearance->GetAccumulator(), nullptr);
    }
    // Rotation X starts at 1, layer 2 scrolls in v, a size curve is random, the dissolve is on.
    Entries e(45, 3);
    // Entry 23 feeds channel 0 and entry 12 channel 6. The random range at 19 needs no channel but
    // does need the seeds.
    e.Own(23, CurveEntry(1.0f))
        .Own(12, CurveEntry(0.5f))
        .Own(19, RangeEntry(1.0f, 2.0f))
        .Own(44, FloatEntry(0.5f));
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    // The count is rounded up to a multiple of 4, and 12 floats of 4 bytes make 48. As 48 is a
    // multiple of 16, each array that follows an aligned one is aligned too.
    const zk_size_t bytes = 48;  // 10 particles raised to 12 floats
    const auto* first = reinterpret_cast<const unsigned char*>(m.appearance->GetChannel(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(first) % 16, 0u);
    for (zk_int32 k = 1; k < Appearance::kChannelCount; ++k)
        EXPECT_EQ(m.appearance->GetChannel(k) != nullptr, k == 6) << k;
    // Channel 6 comes directly after channel 0, as channels 1 to 5 are absent.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(m.appearance->GetChannel(6)), first + bytes);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(m.appearance->GetSeeds()), first + 2 * bytes);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(m.appearance->GetAccumulator()), first + 3 * bytes);
    // All 12 floats are cleared, including the two past the capacity of 10 that only the rounding
    // adds.
    for (zk_int32 i = 0; i < 12; ++i) EXPECT_EQ(m.appearance->GetAccumulator()[i], 0.0f);
}

TEST_F(MultiTextureBillboard, MoveParticleCarriesEveryValueAndEmptiesTheAccumulator) {
    ZKTest::FXClusterTestRecord cluster(8);
    Entries e(45, 3);
    // Random ranges give the particles values of their own. With constant curves every slot would
    // hold the same number and a move that did nothing would pass.
    e.Own(23, RangeEntry(0.0f, 1.0f)).Own(9, RangeEntry(2.0f, 3.0f)).Own(44, FloatEntry(0.5f));
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    // Four particles are born, so slot 3 is the last one filled.
    m.appearance->Update(cluster.Get(), nullptr, 4);
    auto* accumulator = const_cast<zk_float32*>(m.appearance->GetAccumulator());
    // Set by hand because the test needs a value other than 0 to tell a moved accumulator from an
    // untouched one.
    accumulator[3] = 0.75f;
    const zk_float32 rotation = m.appearance->GetChannel(0)[3];
    const zk_float32 scroll = m.appearance->GetChannel(3)[3];
    const zk_uint32 seed = m.appearance->GetSeeds()[3];
    // The destination comes first: slot 3 is copied over slot 1.
    m.appearance->MoveParticle(1, 3);
    EXPECT_EQ(m.appearance->GetChannel(0)[1], rotation);
    EXPECT_EQ(m.appearance->GetChannel(3)[1], scroll);
    EXPECT_EQ(m.appearance->GetSeeds()[1], seed);
    EXPECT_EQ(accumulator[1], 0.75f);
    // The source slot is checked for clearing in the accumulator alone. A dissolve amount left
    // behind there would belong to no particle.
    EXPECT_EQ(accumulator[3], 0.0f);
}

TEST_F(MultiTextureBillboard, EverySixteenthUpdateOfAnyOfThemRebasesTheScrolls) {
    // Layer 1 u starts at 9 and does not move; its tiling 0.25 makes the period 4, so a rebase
    // takes 9 to 1.
    auto make = [&](ZKTest::FXClusterTestRecord& cluster) {
        // 11 extension entries are just enough to include the tiling at 10.
        Entries e(39, 11);
        e.Own(9, CurveEntry(9.0f)).Extra(10, FloatEntry(0.25f));
        return std::make_unique<Made>(e.Read(common), cluster.Get());
    };
    ZKTest::FXClusterTestRecord clusterA(4), clusterB(4);
    auto a = make(clusterA);
    auto b = make(clusterB);
    ASSERT_NE(a->appearance, nullptr);
    ASSERT_NE(b->appearance, nullptr);
    auto update = [](Made& m, ZKTest::FXClusterTestRecord& cluster) {
        // Only the first update of a cluster gives birth. The count goes up after Update, so
        // during the call it still means the particles that were there before.
        const zk_int32 born = cluster->count == 0 ? 1 : 0;
        m.appearance->Update(cluster.Get(), nullptr, born);
        cluster->count += born;
        return m.appearance->GetChannel(3)[0];
    };
    // The counter is shared and may stand anywhere: A runs until its rebase (at most 16 updates).
    int runs = 0;
    while (update(*a, clusterA) != 1.0f) ASSERT_LT(++runs, 16);
    EXPECT_EQ(update(*b, clusterB), 9.0f);  // update 1 of the next 16
    // These are updates 2 to 15. A's value stays 1 because it is already within one period of 4.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(update(*a, clusterA), 1.0f);
    // With a counter for each appearance, B would be only at its second update and still return 9.
    EXPECT_EQ(update(*b, clusterB), 1.0f);  // update 16: B's second of its own
}

TEST_F(MultiTextureBillboard, AnOrientationOutsideTheSixTypesStopsTheDraw) {
    DrawCluster scene(4, 1);
    ZKTest::FXClusterTestRecord& cluster = scene.cluster;
    Entries e(39, 3);
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    // Blocks from the reader hold 0 to 5 only; a block from elsewhere may not.
    m.block.block->Bytes()[B::kOrientation] = 7;
    ZKTest::FXRecordingDrawContext draw;
    EXPECT_EQ(ZKTest::PanicText([&] { m.appearance->Draw(draw.Context(), cluster.Get(), nullptr); }),
              "invalid orientationType.");
    // The mode is set inside the statement, and so only in the child process; the check above
    // needs the panic text back in this one.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            m.appearance->Draw(draw.Context(), cluster.Get(), nullptr);
        },
        "SfxFramework\\\\Source\\\\AppFFX\\\\Cluster\\\\SfxFxClusterAppearance_MultiTextureBillboard\\("
        "1088\\)");
}

TEST_F(MultiTextureBillboard, DepthFadedProgramsDrawFortyEightByteVerticesAndTheOthersThirtyTwo) {
    DrawCluster scene(8, 5);
    ZKTest::FXClusterTestRecord& cluster = scene.cluster;
    for (zk_int32 i = 0; i < 5; ++i)
        cluster.Array(FFX::FXClusterDrawData::kX)[i] = static_cast<zk_float32>(i);
    // Program 14 selects a depth-faded program and 13 does not. The block is otherwise the same,
    // so the program alone accounts for the vertex size.
    for (const auto& c : {std::pair<zk_int32, zk_uint32>{14, 48u}, {13, 32u}}) {
        Entries e(39, 3);
        Made m(e.Read(common), cluster.Get(), c.first);
        ASSERT_NE(m.appearance, nullptr);
        ZKTest::FXRecordingDrawContext draw;
        m.appearance->Draw(draw.Context(), cluster.Get(), nullptr);
        ASSERT_EQ(draw.draws.size(), 1u) << c.first;
        const auto& d = draw.draws[0];
        EXPECT_EQ(d.primitiveKind, 3);
        EXPECT_EQ(d.stride, c.second) << c.first;
        // The vertex room follows the capacity, 8 * 4, while the indices below follow the live
        // count, 5 * 6.
        EXPECT_EQ(d.vertexCount, 32u);     // room for 8 particles of 4 vertices
        ASSERT_EQ(d.indices.size(), 30u);  // 5 particles of 6 indices
        // Particle 0 uses vertices 0 to 3, so the seventh index starts at vertex 4.
        EXPECT_EQ(d.indices[6], 4u);       // particle 1's first index
    }
}

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardTest

namespace SfxFxClusterAppearanceMultiTextureBillboardTest {

TEST_F(MultiTextureBillboard, ACapacityPastWhatSixteenBitIndicesReachIsLoweredAndColumnsAreAtLeastOne) {
    // 8-vertex shapes: 65536 / 8 particles at most.
    ZKTest::FXClusterTestRecord cluster(10000);
    // 41 own entries are needed for the column count at 40 to be read at all; in a shorter list it
    // would be 1 by default and the test would prove nothing.
    Entries e(41, 3);
    e.Own(35, IntEntry(1)).Own(40, IntEntry(0));
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    // 8192 * 8 is 65536, so the last vertex is 65535, the highest a 16-bit index can name. The
    // lowered value is written back to the cluster itself, so everything else that uses the
    // cluster sees it.
    EXPECT_EQ(cluster->capacity, 8192);
    EXPECT_EQ(m.block.block->WordAt(B::kAtlasColumns), 1);
}

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardTest

namespace SfxFxClusterAppearanceMultiTextureBillboardTest {

TEST_F(MultiTextureBillboard, TheDrawSelectsTheCustomProgramAndSetsItUpOnceForTheCluster) {
    DrawCluster scene(4, 2);
    ZKTest::FXClusterTestRecord& cluster = scene.cluster;
    Entries e(39, 3);
    Made m(e.Read(common), cluster.Get(), 16);
    ASSERT_NE(m.appearance, nullptr);
    ZKTest::FXRecordingDrawContext draw;
    ShaderLog shader;
    // The log records the calls in order, so the comparison below also fixes their sequence. Two
    // particles are alive, yet each step appears once.
    draw.Context()->shaderContext = &shader;
    m.appearance->Draw(draw.Context(), cluster.Get(), nullptr);
    // 16 is the two-sampler soft program: its custom form 84, depth-faded.
    EXPECT_EQ(shader.log,
              (std::vector<std::string>{"cluster 84 -1", "vp", "target -1", "blend 0", "commit"}));
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_EQ(draw.draws[0].stride, 48u);

    // A transparent cluster with blending draws nothing, and neither does a culled one.
    m.appearance->~Appearance();
    ZKKR::GetDefaultHeap()->Free(m.appearance);
    m.resources.blend = 1;
    m.appearance = static_cast<Appearance*>(
        Appearance::Create(m.block.block, &m.resources, cluster.Get(), ZKKR::GetDefaultHeap()));
    ASSERT_NE(m.appearance, nullptr);
    // The top byte, the alpha, is 0 while the colour stays white. The draw is skipped only
    // together with the blend set above, since without blending alpha does not hide anything.
    cluster->colour = 0x00FFFFFFu;
    ZKTest::FXRecordingDrawContext none;
    m.appearance->Draw(none.Context(), cluster.Get(), nullptr);
    EXPECT_TRUE(none.draws.empty());
}

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardTest

namespace SfxFxClusterAppearanceMultiTextureBillboardTest {

TEST_F(MultiTextureBillboard, TheDrawTakesItsSwitchesFromTheExtensionEntriesItsListKeeps) {
    DrawCluster scene(4, 1);
    ZKTest::FXClusterTestRecord& cluster = scene.cluster;
    Entries e(39, 3);
    void* block = e.Read(common);
    ASSERT_NE(block, nullptr);
    // A loaded list keeps only its extension entries once it holds its block (and frees both):
    // overlay (3), the switch pair 2 (4: the second sampler's alpha with the "AC" source), volume (16).
    FFX::FXParamList extension;
    // No own entries and 17 extension entries, so items is indexed directly by extension number
    // and 16 is the last place.
    ASSERT_TRUE(extension.Reserve(ZKKR::GetDefaultHeap(), 0, 17));
    extension.items[3] = IntEntry(1);
    extension.items[4] = IntEntry(2);
    extension.items[16] = IntEntry(1);
    // From here the list owns the block, which is why it is held in a plain pointer and not in a
    // BlockPtr or Made; a second owner would free it twice.
    ASSERT_TRUE(extension.HandOverTo(block));
    TextureManager manager;
    Appearance::Resources resources{{manager.Add(1), manager.Add(2), manager.Add(3)}, 14, 6, 0};
    auto* appearance = static_cast<Appearance*>(
        Appearance::Create(block, &resources, cluster.Get(), ZKKR::GetDefaultHeap()));
    ASSERT_NE(appearance, nullptr);
    ZKTest::FXRecordingDrawContext draw;
    ShaderLog shader;
    draw.Context()->shaderContext = &shader;
    appearance->Draw(draw.Context(), cluster.Get(), nullptr);
    // 14: its custom form 67, overlay 73, volume 79, no "A" form, then "AC": 80, depth-faded.
    ASSERT_FALSE(shader.log.empty());
    // The same block without the kept list would have no switches on and stop at 67, so 80 shows
    // that the draw found the entries through the block.
    EXPECT_EQ(shader.log[0], "cluster 80 -1");
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_EQ(draw.draws[0].stride, 48u);
    // Done by hand before the end of the scope, where the extension list goes and takes with it
    // the block the appearance still refers to.
    appearance->~Appearance();
    ZKKR::GetDefaultHeap()->Free(appearance);
}

}  // namespace SfxFxClusterAppearanceMultiTextureBillboardTest
