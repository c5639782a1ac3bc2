// Cluster appearance kind 15002: the block its reader builds (atlas rows and cells included), the
// cell and angle every slot draws and draws again when it is freed, the programs, the resource
// callback it shares with the library's kind 27, and the vertices and indices of a draw.
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearancePointSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXRecordingDrawContext.h"
#include "Fixtures/PanicText.h"
#include "SfxFramework/AppFFX/Cluster/SfxFxClusterKindTestSupport.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearances.h"
#include "SfxFramework/Source/Cluster/SfxClusterVertexBuilders.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"

namespace SfxFxClusterAppearancePointSpriteTest {

using B = PointSpriteParamBlock;
using Appearance = SfxFxClusterAppearance_PointSprite;
using namespace SfxFxClusterKindTestSupport;

// own entries a kind-15002 reader takes, then extra extension entries (extension 2 an object).
struct Entries : KindEntries<Entries, Appearance> {
    // The shortest list the reader accepts has 13 own entries and 3 extension entries, and most
    // tests build exactly that. With the defaults of one column and one cell, every atlas cell
    // works out to a single full-size cell unless a test asks for more.
    Entries(zk_int32 own, zk_int32 extra, zk_int32 columns = 1, zk_int32 cells = 1)
        : KindEntries(own, extra) {
        // These entries must be integers. The check against own keeps a shortened list from
        // writing a zero into its extension part, which starts at index own.
        const zk_int32 ints[] = {1, 3, 7, 8, 10};
        for (zk_int32 k : ints)
            if (k < own) list.Put(k, IntEntry(0));
        // Entry 1 replaces the zero put just before with texture number 7, the number that the
        // resource test gives its texture. Entries 11 and 12 are put without a check: with own 12,
        // entry 12 lands on extension entry 0, which still lies inside the list.
        list.Put(1, IntEntry(7)).Put(11, IntEntry(columns)).Put(12, IntEntry(cells));
        // The reader refuses a list whose extension entry 2 is not an object, so every list long
        // enough to have that entry gets one here. A test that wants the refusal overwrites it
        // through Extra.
        if (extra > 2) list.Put(own + 2, ObjectEntry());
    }
};

// Gives these tests their own suite name. From the base, each test gets a new common record and a
// panic mode that throws, so a panicking reader can be caught instead of ending the process.
class PointSprite : public KindTest {};

// Columns are raised to at least 1, cells to at least the column count, and rows are the cells
// divided by the columns, rounded up. So 3 columns with 5 cells give 2 rows with one place left
// empty, while 4 columns with 2 requested cells give 4 cells in 1 row.
TEST_F(PointSprite, ReaderWorksOutTheAtlasRowsAndCells) {
    const struct {
        zk_int32 columns, requested, storedColumns, rows, cells;
    } cases[] = {
        {3, 5, 3, 2, 5},  {4, 6, 4, 2, 6},
        {4, 2, 4, 1, 4},  {0, 3, 1, 3, 3},  // fewer than one column counts as one
        {-2, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Entries e(13, 3, c.columns, c.requested);
        BlockPtr p(e.Read(common));
        const FFX::FXParamBlock* b = p.block;
        ASSERT_NE(b, nullptr) << c.columns;
        EXPECT_EQ(b->WordAt(B::kAtlasColumns), c.storedColumns);
        EXPECT_EQ(b->WordAt(B::kAtlasRows), c.rows) << c.columns << " " << c.requested;
        EXPECT_EQ(b->WordAt(B::kAtlasCells), c.cells);
        // The inverses must come from the stored counts and not the requested ones: with 0 columns
        // requested the stored count is 1, so the inverse is 1 and no division by zero arises.
        EXPECT_FLOAT_EQ(b->FloatAt(B::kInverseColumns), 1.0f / static_cast<zk_float32>(c.storedColumns));
        EXPECT_FLOAT_EQ(b->FloatAt(B::kInverseRows), 1.0f / static_cast<zk_float32>(c.rows));
    }
}

TEST_F(PointSprite, ReaderFillsTheBlockAndDefaultsItsOptionalEntries) {
    // Own entries 13 to 15 are optional, and 12 extension entries reach just far enough for index
    // 11, which supplies the last fade value. This list therefore exercises every optional value,
    // and the shorter one below exercises their defaults.
    Entries full(16, 12);
    full.Own(3, IntEntry(2))
        .Own(8, IntEntry(1))
        .Own(10, IntEntry(1))
        .Own(7, IntEntry(5))
        .Own(9, FloatEntry(0.5f));
    full.Own(13, FloatEntry(0.25f)).Own(14, FloatEntry(2.0f)).Own(15, FloatEntry(50.0f));
    full.Extra(7, FloatEntry(3.0f)).Extra(11, FloatEntry(4.0f));
    BlockPtr p(full.Read(common));
    const FFX::FXParamBlock* b = p.block;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->WordAt(0), 15002);
    EXPECT_EQ(b->WordAt(B::kTexture), 7);
    EXPECT_EQ(b->WordAt(B::kBlend), 2);
    EXPECT_EQ(b->WordAt(B::kDepthSort), 1);
    EXPECT_EQ(b->WordAt(B::kSceneLight), 1);
    EXPECT_EQ(b->WordAt(B::kParam7), 5);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kParam9), 0.5f);
    // No list entry feeds these three words or the float after them. The reader itself has to set
    // them to -1, and the draw later passes such a -1 on to the shader context.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b->WordAt(B::kRunTime + 4u * i), -1);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kParam148), -1.0f);
    // An entry that exists but has the wrong type reads as 0, whereas an entry past the end of the
    // list reads as -1. The two cases must stay apart: the short list below expects -1 in all four
    // places.
    const zk_float32 fades[4] = {3.0f, 0.0f, 0.0f, 4.0f};  // x 8 and x 10 exist but are curves
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b->FloatAt(B::kFadeValues + 4u * i), fades[i]) << i;
    EXPECT_FLOAT_EQ(b->FloatAt(B::kRateFactor), 0.25f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kNearDistance), 2.0f);
    EXPECT_FLOAT_EQ(b->FloatAt(B::kFarDistance), 50.0f);

    // With 13 own entries the rate factor falls back to 0, which means no accumulator, and both
    // distances fall back to -1, which switches the distance limits off.
    Entries least(13, 3);
    BlockPtr q(least.Read(common));
    ASSERT_NE(q.block, nullptr);
    EXPECT_FLOAT_EQ(q.block->FloatAt(B::kRateFactor), 0.0f);
    EXPECT_FLOAT_EQ(q.block->FloatAt(B::kNearDistance), -1.0f);
    EXPECT_FLOAT_EQ(q.block->FloatAt(B::kFarDistance), -1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(q.block->FloatAt(B::kFadeValues + 4u * i), -1.0f) << i;
}

// Unusable input gives null, which the caller can handle. A block whose written size differs from
// its computed size is a panic instead, since the data in it can no longer be relied on.
TEST_F(PointSprite, ReaderRefusesListsItCannotRunWithAndStopsOnASizeMismatch) {
    EXPECT_EQ(Appearance::ReadParams(nullptr, &common.record, ZKKR::GetDefaultHeap()), nullptr);
    // One own entry short: index 12, the cell count, would be missing from the own part.
    Entries shortList(12, 3);
    EXPECT_EQ(shortList.Read(common), nullptr);
    Entries notObject(13, 3);
    notObject.Extra(2, IntEntry(1));
    EXPECT_EQ(notObject.Read(common), nullptr);
    // The temporary list lives until the end of the full expression, so the reader still sees
    // valid entries and the null common record is the one reason left for the refusal.
    EXPECT_EQ(Appearance::ReadParams(Entries(13, 3).list.List(13), nullptr, ZKKR::GetDefaultHeap()), nullptr);

    Entries bad(13, 3);
    // The curve claims 16 bytes but writes a different amount, so the size computed beforehand and
    // the size written disagree.
    bad.Own(4, new Misreporting);
    EXPECT_EQ(ZKTest::PanicText([&] { bad.Read(common); }), "!!invalid parameter size!!\n");
    // The statement runs in a child process, so changing the panic mode there leaves the parent's
    // throwing mode as it was. In the pattern, four backslashes in the source match a single one
    // in the message, and the parentheses are escaped to be taken literally.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            bad.Read(common);
        },
        "SfxFramework\\\\Source\\\\AppFFX\\\\Cluster\\\\SfxFxClusterAppearance_PointSprite\\(1060\\)");
}

TEST_F(PointSprite, CellsAllowOnePastTheLastAndAnglesSpanAFullTurn) {
    // 3 columns and 5 cells make 2 rows, so u moves in steps of 1/3 and v in steps of 1/2. Cell 4
    // is column 1 of row 1, hence u 1/3 and v 1/2.
    Entries e(13, 3, 3, 5);
    BlockPtr p(e.Read(common));
    ASSERT_NE(p.block, nullptr);
    const struct {
        zk_uint32 r;
        zk_float32 u, v;
    } cells[] = {
        {5, 2.0f / 3.0f, 0.5f},   // cell 5 of 0 to 4: r mod (cells + 1) lets it through
        {11, 2.0f / 3.0f, 0.5f},  // 11 mod 6
        {6, 0.0f, 0.0f},
        {4, 1.0f / 3.0f, 0.5f},
    };
    for (const auto& c : cells) {
        // Neither coordinate can come out as -1, so an output that CellOf left unwritten would
        // show up as a mismatch.
        zk_float32 u = -1.0f, v = -1.0f;
        Appearance::CellOf(c.r, p.block, &u, &v);
        EXPECT_FLOAT_EQ(u, c.u) << c.r;
        EXPECT_FLOAT_EQ(v, c.v) << c.r;
    }
    // The angle is the draw's share of the 32-bit range times a full turn: 0x80000000 is half the
    // range and gives pi. The largest draw is equal to a full turn within float precision.
    EXPECT_FLOAT_EQ(Appearance::AngleOf(0x80000000u), 3.1415927f);
    EXPECT_FLOAT_EQ(Appearance::AngleOf(0xFFFFFFFFu), 6.2831855f);
    EXPECT_FLOAT_EQ(Appearance::AngleOf(0u), 0.0f);
}

// The flag picks the overlay form. Program 12 becomes 94 without it and 95 with it, and 94 can
// still be raised to 95. Programs 13 and 51 have no such pair here, so the flag leaves them alone.
TEST_F(PointSprite, ProgramTwelveTakesTheCustomFormsAndOthersPassUnchanged) {
    EXPECT_EQ(Appearance::SelectProgram(12, false), 94);
    EXPECT_EQ(Appearance::SelectProgram(12, true), 95);
    EXPECT_EQ(Appearance::SelectProgram(94, true), 95);
    EXPECT_EQ(Appearance::SelectProgram(51, true), 51);
    EXPECT_EQ(Appearance::SelectProgram(13, true), 13);
}

// An appearance of a block on the default heap with a texture of the test's.
struct Made : KindMade<Appearance> {
    // Takes ownership of the block through the base. The resources have to be filled before Make,
    // because Create reads them there, and a null texture would make it return no appearance.
    Made(void* b, FFX::FXClusterDrawData* data) : KindMade(b) {
        resources.texture = manager.Add(30);
        resources.program = 12;
        resources.blend = 0;
        Make(data);
    }
};

// The order of the random draws is part of the behaviour: changing it would give each slot another
// cell and angle for the same seed. Construction draws all cells and then all angles, while a
// freed slot draws its own cell and then its own angle.
TEST_F(PointSprite, EverySlotDrawsItsCellFirstThenItsAngleAndAFreedSlotDrawsBoth) {
    Entries e(14, 3, 4, 6);
    // A rate factor other than 0 is needed for the accumulator to exist, and the checks below read
    // it.
    e.Own(13, FloatEntry(1.0f));
    ZKTest::FXClusterTestRecord cluster(6);
    const ZKTest::FXClusterTestRandom random(77);
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    // The replay yields the same numbers as the generator the appearance draws from, so expected
    // values can be compared exactly. It has to advance in step with the appearance, one call per
    // draw.
    XorShiftRandom replay = random.Replay();
    for (zk_int32 slot = 0; slot < 6; ++slot) {
        zk_float32 u, v;
        Appearance::CellOf(replay.Next(), m.block.block, &u, &v);
        EXPECT_EQ(m.appearance->GetAtlasU()[slot], u) << slot;
        EXPECT_EQ(m.appearance->GetAtlasV()[slot], v) << slot;
    }
    for (zk_int32 slot = 0; slot < 6; ++slot)
        EXPECT_EQ(m.appearance->GetAngles()[slot], Appearance::AngleOf(replay.Next())) << slot;
    // Six cells and six angles: the two padding slots checked below draw nothing.
    EXPECT_EQ(random.Draws(), 12);
    ASSERT_NE(m.appearance->GetAccumulator(), nullptr);
    // Six slots are padded to eight, the next multiple of four, and the padding must be zeroed
    // too.
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_EQ(m.appearance->GetAccumulator()[i], 0.0f);
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_EQ(m.appearance->GetSeeds()[i], 0u);

    auto* accumulator = const_cast<zk_float32*>(m.appearance->GetAccumulator());
    accumulator[4] = 0.5f;
    // The values are saved first because the move gives slot 4 new ones.
    const zk_float32 u4 = m.appearance->GetAtlasU()[4], v4 = m.appearance->GetAtlasV()[4];
    const zk_float32 angle4 = m.appearance->GetAngles()[4];
    // Slot 4 is copied into slot 1 and then freed. Its accumulator returns to 0, so the next
    // particle to use the slot does not inherit the 0.5 of the old one.
    m.appearance->MoveParticle(1, 4);
    EXPECT_EQ(m.appearance->GetAtlasU()[1], u4);
    EXPECT_EQ(m.appearance->GetAtlasV()[1], v4);
    EXPECT_EQ(m.appearance->GetAngles()[1], angle4);
    EXPECT_EQ(accumulator[1], 0.5f);
    EXPECT_EQ(accumulator[4], 0.0f);
    zk_float32 u, v;
    // The replay stands at the thirteenth number here, the first one drawn after construction.
    Appearance::CellOf(replay.Next(), m.block.block, &u, &v);
    EXPECT_EQ(m.appearance->GetAtlasU()[4], u);
    EXPECT_EQ(m.appearance->GetAtlasV()[4], v);
    EXPECT_EQ(m.appearance->GetAngles()[4], Appearance::AngleOf(replay.Next()));
}

TEST_F(PointSprite, TheLivingParticlesDissolveAtTheEmittersRateAndNewbornOnesStartAtZero) {
    Entries e(14, 3, 4, 6);
    e.Own(13, FloatEntry(1.0f));
    ZKTest::FXClusterTestRecord cluster(8);
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    ASSERT_NE(m.appearance->GetAccumulator(), nullptr);
    // Four particles live, two born in this update, 0.5 s after the last one.
    cluster->count = 4;
    cluster->previousLocalTime = 1.0f;
    cluster->localTime = 1.5f;
    struct Case {
        bool hasRate;
        zk_float32 rate;
        zk_float32 grown;
    };
    // Without a rate parameter nothing dissolves; a rate of 2 adds 0.5 x 2 per update.
    zk_float32 expected = 0.0f;
    // The expected totals after the three updates are 0, 1 and 2. The repeated case shows that the
    // amount is added to the previous total and does not replace it.
    for (const Case& c : {Case{false, 2.0f, 0.0f}, Case{true, 2.0f, 1.0f}, Case{true, 2.0f, 1.0f}}) {
        cluster->hasEmitterRate = c.hasRate;
        cluster->emitterRate = c.rate;
        // The last argument is the number of newborn particles. They sit just after the living
        // ones, in slots 4 and 5, and since count stays at 4 the same two slots are newborn in
        // each update.
        m.appearance->Update(cluster.Get(), nullptr, 2);
        expected += c.grown;
        for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(m.appearance->GetAccumulator()[i], expected) << i;
        for (zk_int32 i = 4; i < 6; ++i) EXPECT_EQ(m.appearance->GetAccumulator()[i], 0.0f) << i;
    }
}

TEST_F(PointSprite, CreatorNeedsTheTextureAndTheAccumulatorOnlyWithARateFactor) {
    ZKTest::FXClusterTestRecord cluster(4);
    Entries e(13, 3);
    BlockPtr p(e.Read(common));
    Appearance::Resources none{nullptr, 12, 0};
    EXPECT_EQ(Appearance::Create(p.block, &none, cluster.Get(), ZKKR::GetDefaultHeap()), nullptr);
    // A second block is read because Made frees the one it is given, and p still owns the first.
    Made m(e.Read(common), cluster.Get());
    ASSERT_NE(m.appearance, nullptr);
    EXPECT_EQ(m.appearance->GetAccumulator(), nullptr);
    // One reference is the manager's and one the appearance's.
    EXPECT_EQ(m.resources.texture->GetRefCount(), 2);
}

TEST_F(PointSprite, ResourcesServeKind27AndThePointSpriteAlike) {
    TextureManager manager;
    ZKGR::ZKTexture2D* texture = manager.Add(7);
    Entries e(13, 3);
    // Blend setting 2 is also what the hand-written block below holds, so both blocks must lead to
    // the same resources.
    e.Own(3, IntEntry(2));
    BlockPtr p(e.Read(common));
    // Kind 27's block keeps its texture and blend setting at the same offsets.
    alignas(16) unsigned char library[256] = {};
    const zk_int32 words[3] = {27, 7, 2};
    std::memcpy(library, &words[0], 4);
    std::memcpy(library + B::kTexture, &words[1], 4);
    std::memcpy(library + B::kBlend, &words[2], 4);
    for (void* block : {static_cast<void*>(p.block), static_cast<void*>(library)}) {
        Appearance::Resources out{};
        zk_int32 pass = 0, value = -1;
        // With a null pass pointer the callback only reports the size of the resources and leaves
        // them untouched, which is why the texture is still null afterwards.
        EXPECT_EQ(Appearance::SetUpResources(block, &manager, &out, nullptr, &value), sizeof out);
        EXPECT_EQ(out.texture, nullptr);
        EXPECT_EQ(Appearance::SetUpResources(block, &manager, &out, &pass, &value), sizeof out);
        EXPECT_EQ(out.texture, texture);
        EXPECT_EQ(out.program, manager.GetProgramIndex(11));
        EXPECT_EQ(out.blend, manager.GetBlendCode(2, 2));
        EXPECT_EQ(pass, manager.GetDrawGroupForBlend(2, 2));
        EXPECT_EQ(value, manager.GetValue(0));
        // Setting up takes one reference and the release gives it back. The count must return to
        // 1, or the second block of the loop would start from a different state.
        EXPECT_EQ(texture->GetRefCount(), 2);
        SfxFxReleaseAppearanceResources(27, &out);
        EXPECT_EQ(texture->GetRefCount(), 1);
    }
}

// A cluster of count particles at x = 1, 2, ... (z = 10 - x), alive with one emitter record.
struct Cluster : DrawCluster {
    explicit Cluster(zk_int32 count) : DrawCluster(count, count), record(cluster) {
        for (zk_int32 i = 0; i < count; ++i) {
            record.Array(FFX::FXClusterDrawData::kX)[i] = static_cast<zk_float32>(i + 1);
            record.Array(FFX::FXClusterDrawData::kZ)[i] = static_cast<zk_float32>(9 - i);
        }
    }
    // Refers to the base's own cluster, which is built before this member and outlives it.
    ZKTest::FXClusterTestRecord& record;
};

// Seven is the smallest count here that needs both paths, one group of four and then a remainder
// of three. Checking every vertex in order shows that the remainder continues where the group
// stopped.
TEST_F(PointSprite, SevenParticlesDrawOneGroupOfFourAndThreeSinglePoints) {
    Cluster cluster(7);
    Entries e(13, 3);
    Made m(e.Read(common), cluster.record.Get());
    ASSERT_NE(m.appearance, nullptr);
    ZKTest::FXRecordingDrawContext draw;
    m.appearance->Draw(draw.Context(), cluster.record.Get(), nullptr);
    ASSERT_EQ(draw.draws.size(), 1u);
    const auto& d = draw.draws[0];
    EXPECT_EQ(d.primitiveKind, 0);
    EXPECT_EQ(d.stride, 48u);
    EXPECT_EQ(d.vertexCount, 7u);
    EXPECT_FALSE(d.hadIndices);
    ASSERT_EQ(d.vertices.size(), 7u * sizeof(ClusterPointSpriteVertex));
    for (zk_int32 i = 0; i < 7; ++i) {
        ClusterPointSpriteVertex v;
        // The recorded vertices are raw bytes, so each one is copied into a typed vertex before it
        // is read.
        std::memcpy(&v, d.vertices.data() + i * sizeof v, sizeof v);
        EXPECT_FLOAT_EQ(v.x, static_cast<zk_float32>(i + 1)) << i;
        EXPECT_FLOAT_EQ(v.channel0, m.appearance->GetAtlasU()[i]) << i;
        EXPECT_FLOAT_EQ(v.channel2, m.appearance->GetAngles()[i]) << i;
    }
}

// Own entry 8 turns sorting on. A point takes one index, so 6 particles give 6 indices.
TEST_F(PointSprite, DepthSortDrawsEveryPointOnceThroughIndices) {
    Cluster cluster(6);
    Entries e(13, 3);
    e.Own(8, IntEntry(1));
    Made m(e.Read(common), cluster.record.Get());
    ASSERT_NE(m.appearance, nullptr);
    ZKTest::FXRecordingDrawContext draw;
    m.appearance->Draw(draw.Context(), cluster.record.Get(), nullptr);
    ASSERT_EQ(draw.draws.size(), 1u);
    const auto& d = draw.draws[0];
    ASSERT_TRUE(d.hadIndices);
    ASSERT_EQ(d.indices.size(), 6u);
    // Sorting a copy removes the depth order, so the test checks that each particle appears
    // exactly once, not which one comes first.
    std::vector<zk_uint16> sorted = d.indices;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<zk_uint16>{0, 1, 2, 3, 4, 5}));
}

}  // namespace SfxFxClusterAppearancePointSpriteTest

namespace SfxFxClusterAppearancePointSpriteTest {

void* NothingCluster(FFX::FXParamList*, FFX::FXClusterCommonParams*, ZKKR::ZKAllocator*) {
    return nullptr;
}
void* NoObject(void*, void*, void*, void*) {
    return nullptr;
}

TEST_F(PointSprite, RegistrationEntersBothKindsPastATakenOneAndKind27SharesTheCallback) {
    // 15001 taken: it keeps its entry, 15002 still goes in.
    ASSERT_TRUE(FFX::FXRegisterClusterAppearance(15001, &NothingCluster, &NoObject, nullptr, nullptr));
    RegisterSfxClusterAppearances();
    EXPECT_EQ(SfxFxClusterAppearanceKinds()[1], 15001);
    EXPECT_EQ(SfxFxClusterAppearanceKinds()[2], 15002);
    {
        Entries sprite(13, 3);
        BlockPtr p(FFX::FXBuildClusterAppearanceParam(15002, sprite.list.List(13), &common.record,
                                                      ZKKR::GetDefaultHeap()));
        ASSERT_NE(p.block, nullptr);
        EXPECT_EQ(p.block->WordAt(0), 15002);
        // All outputs are null, so this only asks for the size, which is enough to tell which
        // callback is registered.
        EXPECT_EQ(FFX::FXSetupClusterAppearanceDraw(p.block, nullptr, nullptr, nullptr, nullptr),
                  static_cast<zk_int32>(sizeof(SfxFxPointSpriteResources)));
    }
    // The entries live on the library's allocators: a fresh start for the second half.
    FFX::FXSystemShutdown();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    RegisterAppearanceActionHandlers(nullptr);
    RegisterSfxClusterAppearances();
    // After the restart nothing holds 15001 beforehand, so all three kinds are entered by the
    // registration itself.
    for (zk_int32 kind : {15000, 15001, 15002}) EXPECT_TRUE(FFX::FXIsClusterAppearanceType(kind)) << kind;
    alignas(16) unsigned char library[256] = {};
    // The kind in the first word selects the callback. A size query needs nothing more from the
    // block, so the rest stays zero.
    const zk_int32 kind27 = 27;
    std::memcpy(library, &kind27, 4);
    EXPECT_EQ(FFX::FXSetupClusterAppearanceDraw(library, nullptr, nullptr, nullptr, nullptr),
              static_cast<zk_int32>(sizeof(SfxFxPointSpriteResources)));
}

}  // namespace SfxFxClusterAppearancePointSpriteTest

namespace SfxFxClusterAppearancePointSpriteTest {

TEST_F(PointSprite, ACapacityPastWhatSixteenBitIndicesReachIsLowered) {
    // Sort keys and indices carry particle numbers in 16 bits: 65536 points at most.
    ZKTest::FXClusterTestRecord cluster(70000);
    Entries e(13, 3);
    BlockPtr p(e.Read(common));
    TextureManager manager;
    Appearance::Resources resources{manager.Add(1), 12, 0};
    ZKTest::FXRecordingDrawContext::ExactAllocator heap;
    auto* appearance =
        static_cast<Appearance*>(Appearance::Create(p.block, &resources, cluster.Get(), &heap));
    ASSERT_NE(appearance, nullptr);
    // The lowered capacity is written back to the cluster record, so the cluster and the
    // appearance agree on how many slots there are. 65536 slots use the indices 0 to 65535.
    EXPECT_EQ(cluster->capacity, 65536);
    // The object sits in memory from the allocator, so it is destroyed explicitly and its memory
    // is returned afterwards. The live count reaches 0 only if the destructor has also given back
    // what the appearance allocated.
    appearance->~Appearance();
    heap.Free(appearance);
    EXPECT_EQ(heap.live, 0);
}

}  // namespace SfxFxClusterAppearancePointSpriteTest

namespace SfxFxClusterAppearancePointSpriteTest {

TEST_F(PointSprite, TheDrawSelectsTheCustomProgramWithTheRunTimeValueAndTheViewMatrixTransposed) {
    Cluster cluster(3);
    Entries e(16, 3);
    // Near cull distance 0.5 (the camera at the origin is 0 away from the cluster), no far one.
    e.Own(14, FloatEntry(0.5f)).Own(15, FloatEntry(-1.0f));
    Made m(e.Read(common), cluster.record.Get());
    ASSERT_NE(m.appearance, nullptr);
    {
        // At distance 0 the cluster is nearer than 0.5, so the draw must stop before it touches
        // the shader context: both logs stay empty.
        ZKTest::FXRecordingDrawContext draw;
        ShaderLog shader;
        draw.Context()->shaderContext = &shader;
        m.appearance->Draw(draw.Context(), cluster.record.Get(), nullptr);
        EXPECT_TRUE(draw.draws.empty());
        EXPECT_TRUE(shader.log.empty());
    }
    // Now the cluster lies beyond the near limit, and the far distance of -1 sets no upper one.
    cluster.record.SetPlacementTranslation(0.0f, 0.0f, 10.0f);
    ZKTest::FXRecordingDrawContext draw;
    Matrix44 view = Matrix44::Identity();
    view.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    draw.Context()->view = view;
    ShaderLog shader;
    draw.Context()->shaderContext = &shader;
    m.appearance->Draw(draw.Context(), cluster.record.Get(), nullptr);
    // Program 12 without an overlay becomes 94, and the -1 beside it is the run-time value the
    // reader stored. The program is selected before the matrices and the blend mode are set, and
    // the constants are committed last.
    EXPECT_EQ(shader.log,
              (std::vector<std::string>{"point 94 -1", "vp", "view", "target -1", "blend 0", "commit"}));
    // The translation 1, 2, 3 sits in row 3 of the view matrix. Transposed, it moves to the w
    // column, so row 0 ends in 1 and row 2 in 3.
    EXPECT_EQ(shader.view.row[0].w, 1.0f);
    EXPECT_EQ(shader.view.row[2].w, 3.0f);
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_EQ(draw.draws[0].vertexCount, 3u);
}

}  // namespace SfxFxClusterAppearancePointSpriteTest

namespace SfxFxClusterAppearancePointSpriteTest {

TEST_F(PointSprite, TheOverlayOfTheExtensionEntriesItsListKeepsPicksTheOverlayProgram) {
    Cluster cluster(2);
    cluster.record.SetPlacementTranslation(0.0f, 0.0f, 10.0f);
    Entries e(13, 3);
    void* block = e.Read(common);
    ASSERT_NE(block, nullptr);
    FFX::FXParamList extension;
    // The list that was read has only extension entries 0 to 2. Four places are reserved so that
    // entry 3, the overlay, can come from this list alone.
    ASSERT_TRUE(extension.Reserve(ZKKR::GetDefaultHeap(), 0, 4));
    extension.items[3] = IntEntry(1);
    ASSERT_TRUE(extension.HandOverTo(block));
    TextureManager manager;
    Appearance::Resources resources{manager.Add(1), 12, 0};
    auto* appearance = static_cast<Appearance*>(
        Appearance::Create(block, &resources, cluster.record.Get(), ZKKR::GetDefaultHeap()));
    ASSERT_NE(appearance, nullptr);
    ZKTest::FXRecordingDrawContext draw;
    ShaderLog shader;
    draw.Context()->shaderContext = &shader;
    appearance->Draw(draw.Context(), cluster.record.Get(), nullptr);
    ASSERT_FALSE(shader.log.empty());
    // Selecting the program is the first thing the draw asks of the context. 95 is the overlay
    // form of program 12.
    EXPECT_EQ(shader.log[0], "point 95 -1");
    // Destroyed by hand before the texture manager goes out of scope, because the appearance still
    // holds a reference to one of its textures.
    appearance->~Appearance();
    ZKKR::GetDefaultHeap()->Free(appearance);
}

}  // namespace SfxFxClusterAppearancePointSpriteTest
