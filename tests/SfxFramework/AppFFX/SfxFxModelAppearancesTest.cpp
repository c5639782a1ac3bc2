// The model appearances (cluster kind 108, particle kinds 3 and 61) over a recording model
// renderer: creation, the texture-sheet arithmetic, the scroll channels, the instance records a
// draw hands the renderer (orientation, scale, colour, offsets, flags), the bounds, a block whose
// curves cannot be evaluated, and the registration.
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"

namespace SfxFxModelAppearancesTest {

using namespace FFX;

// A parameter list of n entries, each a constant float range of 0 unless set otherwise.
class Entries {
public:
    explicit Entries(zk_int32 n) {
        for (zk_int32 i = 0; i < n; ++i)
            m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(0.0f, 0.0f));
    }
    // Detaches the list from storage it does not own. m_list is the last member and so is
    // destroyed first; with items null and count 0, its destructor finds neither the array of
    // m_pointers nor the entries of m_owned.
    ~Entries() {
        m_list.items = nullptr;
        m_list.count = 0;
    }
    // Equal bounds make the random range a constant. The old entry is deleted here, so an array
    // handed out earlier by List() would hold a dangling pointer: make all the Set calls first.
    // The index is not checked.
    Entries& Set(zk_int32 i, zk_float32 value) {
        m_owned[i].reset(new FXFloatSequenceParamRandomSingleBase(value, value));
        return *this;
    }
    // Rebuilds the pointer array from the owned entries on each call, which picks up whatever Set
    // replaced. The result points into this object, so it lasts only as long as the Entries does.
    FXParamList* List() {
        m_pointers.clear();
        for (auto& p : m_owned) m_pointers.push_back(p.get());
        m_list.items = m_pointers.data();
        m_list.count = static_cast<zk_int32>(m_pointers.size());
        m_list.headCount = m_list.count;
        return &m_list;
    }

private:
    std::vector<std::unique_ptr<FXParam>> m_owned;
    std::vector<FXParam*> m_pointers;
    FXParamList m_list;
};

// Sizes 2, 3 and 4, colour (1, 0.5, 0.25, 1).
struct Common {
    FXFloatSequenceParamRandomSingleBase width{2.0f, 2.0f};
    FXFloatSequenceParamRandomSingleBase height{3.0f, 3.0f};
    FXFloatSequenceParamRandomSingleBase depth{4.0f, 4.0f};
    FXRGBASequenceParamRandomSingleBase colour{Vector4{1.0f, 0.5f, 0.25f, 1.0f}};
    // Holds the addresses of the four curves above. A copied Common would still point at the
    // curves of its source, so tests use it in place and pass the address of its record.
    FXClusterCommonParams record{&width, &height, &depth, &colour, 0};
};

// Keeps what the appearance asked of it; its model extent is (1, 2, 3) while it has a model.
class RecordingRenderer : public SfxFlverModelRenderer {
public:
    using SfxFlverModelRenderer::SfxFlverModelRenderer;
    // One draw of a cluster is expected to leave a single entry here, the cluster's clock, however
    // many particles it draws.
    zk_int32 SetModelState(zk_float32 value) override {
        states.push_back(value);
        return 0;
    }
    // Stores a copy, so a test can inspect the record after the appearance has finished its draw
    // and reused or dropped its own.
    void Draw(GXDrawExecContext*, const SfxModelInstanceRecord& record) override {
        records.push_back(record);
    }
    void QueryModel(Vector4* extent, const Matrix44*) override {
        // Without a model the output is left as the caller set it. The zero extent which the
        // bounds test expects then has to come from the caller's own starting value.
        if (hasModel) *extent = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    }
    std::vector<zk_float32> states;
    std::vector<SfxModelInstanceRecord> records;
    bool hasModel = true;
};

// A system whose renderers are recorders. It remembers only the newest one in last and never frees
// it; a refused creation leaves last as it was, still naming the previous renderer.
class RecordingSystem : public SfxSystem {
public:
    RecordingSystem() : SfxSystem(ZKKR::GetDefaultHeap()) {}
    SfxFlverModelRenderer* CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator) override {
        if (refuse) return nullptr;
        // Built in place in memory from the allocator that was passed in, which the renderer is
        // also given, so that memory must go back to that allocator and not through a plain
        // delete.
        void* memory = allocator->AllocateAligned(sizeof(RecordingRenderer), alignof(RecordingRenderer));
        return last = new (memory) RecordingRenderer(allocator);
    }
    RecordingRenderer* last = nullptr;
    bool refuse = false;
};

// Owns the system, the draw context and the parameter blocks the tests share. Appearances are
// locals of a test body, so they are destroyed before TearDown frees the blocks they were made
// from.
class ModelAppearances : public FXTestSupport::EnvironmentTest {
protected:
    void TearDown() override {
        // Blocks go back to the allocator they were built with, and before the base class takes
        // the environment down.
        for (FXParamBlock* b : m_blocks) FXParamBlock::Free(b, GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    // A null block passes through without being recorded: a failed build then shows up in the
    // test's own assertion, and TearDown has no null to free.
    FXParamBlock* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(static_cast<FXParamBlock*>(b));
        return static_cast<FXParamBlock*>(b);
    }
    FXParamBlock* ClusterBlock(Entries& e, Common& c) {
        return Keep(FXBuildClusterModelParamBlock(e.List(), &c.record, GetSystemHeapAllocator()));
    }
    FXParamBlock* ParticleBlock(Entries& e) {
        return Keep(FXBuildParticleModelParamBlock61(e.List(), GetSystemHeapAllocator()));
    }
    // Each call fills a new block but with the same system and model addresses, so a test may
    // compare an appearance's model with a second call's.
    ClusterModelResourceBlock Resources() {
        ClusterModelResourceBlock r;
        r.system = &system;
        r.model = reinterpret_cast<Flver::FlverModelData*>(placeholderModel);  // never read by the recorder
        return r;
    }
    // The resource block is a local of this call, so an appearance must not hold on to its
    // address. A null from Create gives an empty pointer, for which unique_ptr does not run the
    // deleter.
    template <class T, class Data>
    std::unique_ptr<T, void (*)(T*)> Make(FXParamBlock* block, Data* data) {
        ClusterModelResourceBlock r = Resources();
        auto* made = static_cast<T*>(T::Create(block, &r, data, ZKKR::GetDefaultHeap()));
        return std::unique_ptr<T, void (*)(T*)>(made, [](T* a) {
            // The object was placed in memory from the default heap, so it takes an explicit
            // destructor call and then a Free on that same heap.
            a->~T();
            ZKKR::GetDefaultHeap()->Free(a);
        });
    }
    // A cluster of two particles at (1, 2, 3) and (4, 5, 6), born at 0, at the clock 0.5.
    static void Fill(ZKTest::FXClusterTestRecord& cluster, FXClusterParamRecord& params) {
        params = FXClusterParamRecord{1.0f, 1.0f, 0.0f, 0};
        // The cluster keeps only the address, so the caller's params must live as long as the
        // cluster is updated or drawn.
        cluster->params = &params;
        cluster->count = 2;
        cluster->localTime = 0.5f;
        // A cluster scale of 1 on each axis leaves the drawn size to the size and scale curves
        // alone.
        for (auto& s : cluster->scale) s = 1.0f;
        const zk_float32 positions[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int i = 0; i < 2; ++i) {
            cluster.Array(FXClusterDrawData::kX)[i] = positions[i][0];
            cluster.Array(FXClusterDrawData::kY)[i] = positions[i][1];
            cluster.Array(FXClusterDrawData::kZ)[i] = positions[i][2];
        }
    }

    RecordingSystem system;
    alignas(16) unsigned char placeholderModel[16] = {};
    FX4CG::FXCGDrawContext draw;

private:
    std::vector<FXParamBlock*> m_blocks;
};

// The frame wraps by the frame count, then splits into column and row. With 3 columns and 6 frames
// there are 2 rows: sum 4 is column 1, row 1, giving 1/3 and 1/2; sum 10 wraps to 4. With 10
// frames in 4 columns the rows round up to 3, and sum 9 is column 1, row 2.
TEST(SfxFxModelSheet, FramesColumnsAndRows) {
    struct Case {
        zk_int32 columns, frames;
        // 64 bits hold the sum of two frames even when both are INT32_MIN, the value
        // SfxFxModelFrame gives for input out of range.
        zk_int64 sum;
        zk_float32 u, v;
    } cases[] = {
        {3, 6, 4, 1.0f / 3.0f, 0.5f},   {3, 6, -4, -1.0f / 3.0f, -0.5f},  // a negative sum keeps its sign
        {4, 10, 9, 0.25f, 2.0f / 3.0f},                                   // 3 rows
        {3, 6, 10, 1.0f / 3.0f, 0.5f},                                    // past the last frame: wraps
        {0, 4, 2, 0.0f, 0.5f},                                            // no columns count as one
        {-2, 4, 3, 0.0f, 0.75f},        {3, 0, 4, 0.0f, 0.0f},            // no sheet
    };
    for (const Case& c : cases) {
        // Starting from -9 exposes an output that was not written; the case without a sheet must
        // store zeros and not just return.
        zk_float32 u = -9, v = -9;
        SfxFxModelSheetOffset(c.columns, c.frames, c.sum, &u, &v);
        EXPECT_FLOAT_EQ(u, c.u) << c.columns << " " << c.frames << " " << c.sum;
        EXPECT_FLOAT_EQ(v, c.v) << c.columns << " " << c.frames << " " << c.sum;
    }
    // The fraction is cut towards zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(SfxFxModelFrame(3.9f), 3);
    EXPECT_EQ(SfxFxModelFrame(-3.9f), -3);
    // 3e9 lies above the largest 32-bit integer, 2147483647. INT32_MIN is what the SSE conversion
    // yields for overflow and NaN, whereas a plain C++ cast would be undefined there.
    EXPECT_EQ(SfxFxModelFrame(3e9f), INT32_MIN);
    EXPECT_EQ(SfxFxModelFrame(std::nanf("")), INT32_MIN);
}

TEST(SfxFxModelColour, ClampsRoundsAndPacksArgb) {
    // Alpha takes the top byte, then red, green and blue. 0.25 x 255 = 63.75 rounds to 0x40 and
    // 0.5 x 255 = 127.5 rounds to 0x80.
    EXPECT_EQ(SfxFxPackModelColour(1.0f, 0.5f, 0.0f, 0.25f), 0x40FF8000u);
    // 2 is clamped to 0xFF and -1 to 0; NaN must come out as 0 too.
    EXPECT_EQ(SfxFxPackModelColour(2.0f, -1.0f, std::nanf(""), 1.0f), 0xFFFF0000u);
    // The seed of a particle without one: the bits of 1.0 after one xorshift step.
    EXPECT_EQ(SfxFxModelLifetimeRandom(0x3F800000u), 1.0305099487304688f);
}

TEST_F(ModelAppearances, AClusterNeedsASystemAndAModel) {
    Entries e(37);
    Common c;
    FXParamBlock* block = ClusterBlock(e, c);
    ASSERT_NE(block, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    ClusterModelResourceBlock none;
    EXPECT_EQ(SfxFxClusterAppearanceModel::Create(block, &none, cluster.Get(), ZKKR::GetDefaultHeap()),
              nullptr);
    ClusterModelResourceBlock noModel = Resources();
    noModel.model = nullptr;
    EXPECT_EQ(SfxFxClusterAppearanceModel::Create(block, &noModel, cluster.Get(), ZKKR::GetDefaultHeap()),
              nullptr);

    auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetRenderer(), system.last);
    EXPECT_EQ(system.last->GetSource(), &system);
    EXPECT_EQ(system.last->GetModel(), Resources().model);
    EXPECT_EQ(a->GetResources().model, Resources().model);
    // A missing renderer is tolerated: nothing is drawn.
    system.refuse = true;
    auto bare = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetRenderer(), nullptr);
    FXClusterParamRecord params;
    Fill(cluster, params);
    // No recorder exists to look at, so the check is simply that the draw returns with a null
    // renderer and two live particles.
    bare->Draw(&draw, cluster.Get(), nullptr);

    // The callback answers its block's size; without every output it fills nothing.
    ClusterModelResourceBlock out;
    // 77 is only a marker: if the callback stored anything in this field, the last check would see
    // it change.
    out.blend = 77;
    EXPECT_EQ(SfxFxClusterAppearanceModel::SetUpResources(block, nullptr, &out, nullptr, nullptr),
              static_cast<zk_int32>(sizeof(ClusterModelResourceBlock)));
    EXPECT_EQ(out.blend, 77);
}

TEST_F(ModelAppearances, AClusterDrawsOneRecordPerParticle) {
    Entries e(37);
    // Scale by age 1; sheet of 6 frames in 3 columns at frame 3 + 1; U offset 0.25; colour factor
    // 0.5; blend selector 3, draw flag on.
    e.Set(3, 1).Set(4, 1).Set(5, 1).Set(17, 3).Set(18, 6).Set(20, 3).Set(19, 1).Set(26, 0.25f);
    e.Set(6, 0.5f).Set(28, 3).Set(33, 1);
    Common c;
    FXParamBlock* block = ClusterBlock(e, c);
    ASSERT_NE(block, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    FXClusterParamRecord params;
    Fill(cluster, params);
    // The translation sits in the last row, as these matrices multiply row vectors. It moves the
    // first particle from x 1 to 11 and the second from z 6 to 36.
    cluster.SetParticleSpace(Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}});
    auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(a, nullptr);
    a->Draw(&draw, cluster.Get(), nullptr);
    RecordingRenderer* r = system.last;
    // The clock is handed over once for the whole draw, not once for each of the two particles.
    EXPECT_EQ(r->states, std::vector<zk_float32>{0.5f});
    ASSERT_EQ(r->records.size(), 2u);
    const SfxModelInstanceRecord& first = r->records[0];
    // Sizes 2, 3 and 4 times scale curves of 1 and a cluster scale of 1; with no rotation they
    // stand alone on the diagonal.
    EXPECT_FLOAT_EQ(first.world.row[0].x, 2.0f);
    EXPECT_FLOAT_EQ(first.world.row[1].y, 3.0f);
    EXPECT_FLOAT_EQ(first.world.row[2].z, 4.0f);
    EXPECT_FLOAT_EQ(first.world.row[3].x, 11.0f);
    EXPECT_FLOAT_EQ(r->records[1].world.row[3].z, 36.0f);
    EXPECT_EQ(first.world.row[3].w, 1.0f);
    // Frame 3 + 1 = 4 is column 1 of 3 and row 1 of 2. The constant U offset is added to the
    // sheet's 1/3; V has only the sheet's 1/2.
    EXPECT_FLOAT_EQ(first.uOffset, 0.25f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(first.vOffset, 0.5f);
    // (1, 0.5, 0.25, 1) x 0.5: 128, 64, 32, alpha 128.
    EXPECT_EQ(first.colour, 0x80804020u);
    EXPECT_EQ(first.blendSelector, 3);
    EXPECT_EQ(first.drawFlag, 1);
    EXPECT_EQ(first.rowsGiven, 0);
}

// Draws the same cluster under orientation modes 0 and 2 (entry 23) and compares the two first
// records. Both runs use the uniform flag, so the record lengths also show which curves were read.
TEST_F(ModelAppearances, ClusterModesZeroAndTwoAgreeAndTheUniformFlagTakesX) {
    Common uniform;
    uniform.record.square = 1;
    std::vector<SfxModelInstanceRecord> drawn[2];
    for (int k = 0; k < 2; ++k) {
        Entries e(37);
        e.Set(3, 1).Set(4, 5).Set(5, 7).Set(23, k == 0 ? 0 : 2);
        FXParamBlock* block = ClusterBlock(e, uniform);
        ASSERT_NE(block, nullptr);
        ZKTest::FXClusterTestRecord cluster(4);
        FXClusterParamRecord params;
        Fill(cluster, params);
        // With the camera turned, a mode that took its orientation from it would differ from one
        // that does not.
        MatrixRotationZ(&draw.camera, 0.5f);
        // Mode 2 keeps angle arrays, which the update starts for the newborn.
        cluster->count = 0;
        Matrix44 turned;
        MatrixRotationY(&turned, 0.25f);
        cluster.SetParticleSpace(turned);
        auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
        ASSERT_NE(a, nullptr);
        // The last argument announces the two newborn while count is still 0, so their angles are
        // started here, before the draw reads them.
        a->Update(cluster.Get(), nullptr, 2);
        // Raised only after the update; with a count of 0 the draw would have no particle to hand
        // over.
        cluster->count = 2;
        a->Draw(&draw, cluster.Get(), nullptr);
        // Copied inside the loop, because the next pass creates another renderer and points
        // system.last at it.
        drawn[k] = system.last->records;
    }
    ASSERT_EQ(drawn[0].size(), 2u);
    ASSERT_EQ(drawn[1].size(), 2u);
    for (int row = 0; row < 4; ++row) {
        // Compared exactly and not within a tolerance: with nothing turning the particles, mode 2
        // has to reproduce mode 0 to the last bit.
        EXPECT_EQ(drawn[0][0].world.row[row].x, drawn[1][0].world.row[row].x);
        EXPECT_EQ(drawn[0][0].world.row[row].z, drawn[1][0].world.row[row].z);
    }
    // Every axis is size x (2) times scale x (1): the Y and Z curves (5, 7) are not read.
    for (int row = 0; row < 3; ++row) {
        const Vector4& v = drawn[0][0].world.row[row];
        // Each row is one axis, so its length is the scale on that axis. Without the flag rows 1
        // and 2 would have lengths 3 x 5 = 15 and 4 x 7 = 28.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2.0f, 1e-5f) << row;
    }
}

TEST_F(ModelAppearances, ClusterScrollFollowsItsParticle) {
    Entries e(37);
    e.Set(24, 2).Set(25, -1);  // U and V speed
    Common c;
    FXParamBlock* block = ClusterBlock(e, c);
    ZKTest::FXClusterTestRecord cluster(4);
    FXClusterParamRecord params;
    Fill(cluster, params);
    auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(a, nullptr);
    // The scroll grows by speed times elapsed time. The first update spans 0.5 and adds 1 to U and
    // -0.5 to V; the second spans 0.25 and adds 0.5 and -0.25, for totals of 1.5 and -0.75.
    cluster->previousLocalTime = 0.0f;
    a->Update(cluster.Get(), nullptr, 0);
    cluster->previousLocalTime = 0.5f;
    cluster->localTime = 0.75f;
    a->Update(cluster.Get(), nullptr, 0);
    EXPECT_FLOAT_EQ(a->GetUScroll()[1], 1.5f);
    EXPECT_FLOAT_EQ(a->GetVScroll()[1], -0.75f);
    // The destination comes first and the source second. The vacated slot is reset to 0, or the
    // next particle placed there would inherit an old scroll.
    a->MoveParticle(0, 1);
    EXPECT_FLOAT_EQ(a->GetUScroll()[0], 1.5f);
    EXPECT_EQ(a->GetUScroll()[1], 0.0f);
    EXPECT_EQ(a->GetVScroll()[1], 0.0f);
    a->Draw(&draw, cluster.Get(), nullptr);
    // The total reaches the renderer as it is; an offset above 1 is not wrapped.
    EXPECT_FLOAT_EQ(system.last->records[0].uOffset, 1.5f);
}

TEST_F(ModelAppearances, BoundsGrowByTheModelsExtent) {
    Entries e(37);
    Common c;
    FXParamBlock* block = ClusterBlock(e, c);
    ZKTest::FXClusterTestRecord cluster(4);
    FXClusterParamRecord params;
    Fill(cluster, params);
    cluster->bounds = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(a, nullptr);
    // The box from 0 to 1 grows by (1, 2, 3) on both sides, to (-1, -2, -3) and (2, 3, 4). The
    // recorder ignores the matrix it is asked with, so these numbers do not show how size enters
    // the extent.
    FXBounds box = a->Update(cluster.Get(), nullptr, 0);
    EXPECT_EQ(box.minimum.x, -1.0f);
    EXPECT_EQ(box.minimum.z, -3.0f);
    EXPECT_EQ(box.maximum.y, 3.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    // Without a model the extent is 0: the particles' own box.
    system.last->hasModel = false;
    // The sizes of 5 have no effect here, as they could only act through the extent the recorder
    // now leaves alone.
    box = a->GetBounds({0, 0, 0, 1}, {1, 1, 1, 1}, cluster->reference, 5, 5, 5);
    EXPECT_EQ(box.minimum.x, 0.0f);
    EXPECT_EQ(box.maximum.z, 1.0f);

    FXParticleDrawData particle{};
    // In this 3x4 form the translation is the fourth column, so the particle sits at (10, 20, 30).
    particle.world.row[0] = {1, 0, 0, 10};
    particle.world.row[1] = {0, 1, 0, 20};
    particle.world.row[2] = {0, 0, 1, 30};
    Entries p(33);
    FXParamBlock* pb = ParticleBlock(p);
    ASSERT_NE(pb, nullptr);
    auto one = Make<SfxFxParticleAppearanceModel>(pb, &particle);
    ASSERT_NE(one, nullptr);
    // Make created a new recorder, which has a model again: the box is the position less and plus
    // the extent, 10 - 1 = 9 and 30 + 3 = 33.
    box = one->GetBounds(particle.world, 9, 9, 9);
    EXPECT_EQ(box.minimum.x, 9.0f);
    EXPECT_EQ(box.maximum.z, 33.0f);
}

TEST_F(ModelAppearances, CurvesThatCannotBeEvaluatedSkipTheUpdateAndTheDraw) {
    Entries e(37);
    e.Set(24, 2);
    Common c;
    FXParamBlock* block = ClusterBlock(e, c);
    // The type is overwritten in the finished block, with a value one past the last valid type, so
    // the block builds normally and only evaluation fails.
    block->RecordAt(SfxFxClusterModelOffsets::kUSpeed)->type = kParamTypeCount;
    ZKTest::FXClusterTestRecord cluster(4);
    FXClusterParamRecord params;
    Fill(cluster, params);
    cluster->bounds = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    auto a = Make<SfxFxClusterAppearanceModel>(block, cluster.Get());
    ASSERT_NE(a, nullptr);
    const FXBounds box = a->Update(cluster.Get(), nullptr, 0);
    // The particles' own box comes back without the model's extent, or x would reach 2. Its w is
    // still set to 1, although the cluster's box had 0.
    EXPECT_EQ(box.maximum.x, 1.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    EXPECT_EQ(a->GetUScroll()[0], 0.0f);
    a->Draw(&draw, cluster.Get(), nullptr);
    // One bad record is enough to stop the whole draw, though the size and colour curves are
    // intact.
    EXPECT_TRUE(system.last->records.empty());

    Entries p(33);
    FXParamBlock* pb = ParticleBlock(p);
    pb->RecordAt(SfxFxParticleModelOffsets::kColour + 24u)->type = 200;
    FXParticleDrawData particle{};
    auto one = Make<SfxFxParticleAppearanceModel>(pb, &particle);
    ASSERT_NE(one, nullptr);
    particle.localTime = 1.0f;
    one->Draw(&draw, &particle, nullptr);
    // system.last now names the particle's renderer, so this empty list is not the cluster's from
    // above.
    EXPECT_TRUE(system.last->records.empty());
}

// Scale 2 by curve; colour 1 with the particle's bytes (B 255, G 128, R 64, A 255); U speed 1.
class ParticleModel : public ModelAppearances {
protected:
    // Builds the block these tests share. The orientation mode goes into entry 21 and the uniform
    // flag into entry 7; the records are later expected to carry entry 26 as blend selector 4 and
    // entry 33 as draw flag 1.
    FXParamBlock* Block(zk_int32 orientation, zk_int32 uniform = 0) {
        Entries e(34);  // entry 33 (the draw flag) is optional
        // Entries 4 to 6 bound the scales' random factor: 1 leaves them as they are.
        e.Set(1, 2).Set(2, 3).Set(3, 4).Set(4, 1).Set(5, 1).Set(6, 1).Set(9, 1).Set(22, 1).Set(
            21, static_cast<zk_float32>(orientation));
        e.Set(7, static_cast<zk_float32>(uniform)).Set(26, 4).Set(8, 2).Set(33, 1);
        // The entries are destroyed on return, so the block can only be used afterwards if it
        // refers to none of them.
        return ParticleBlock(e);
    }
    FXParticleDrawData Particle() {
        FXParticleDrawData particle{};
        // The turn of 0.5 makes the particle's own rotation visible in the result, so that modes
        // which keep it and modes which drop it can be told apart.
        MatrixRotationZ(&turn, 0.5f);
        turn.row[3] = Vector4{7, 8, 9, 1};
        Matrix34::FromMatrix44(&particle.world, &turn);
        for (auto& s : particle.scale) s = 1.0f;
        particle.colour = 0xFF4080FFu;
        return particle;
    }
    // Written by Particle() and compared with the drawn rows later, so it is meaningful only after
    // that call.
    Matrix44 turn;
};

TEST_F(ParticleModel, AtTimeZeroTheAlphaIsZero) {
    FXParamBlock* block = Block(0);
    ASSERT_NE(block, nullptr);
    FXParticleDrawData particle = Particle();
    auto a = Make<SfxFxParticleAppearanceModel>(block, &particle);
    ASSERT_NE(a, nullptr);
    a->Draw(&draw, &particle, nullptr);
    particle.localTime = 0.5f;
    a->Draw(&draw, &particle, nullptr);
    const auto& records = system.last->records;
    ASSERT_EQ(records.size(), 2u);
    // A record is still handed over at time 0, with just the alpha byte cleared. At 0.5 the same
    // colour keeps its alpha of 0xFF.
    EXPECT_EQ(records[0].colour, 0x004080FFu);
    EXPECT_EQ(records[1].colour, 0xFF4080FFu);
    EXPECT_EQ(records[1].blendSelector, 4);
    EXPECT_EQ(records[1].drawFlag, 1);
    EXPECT_EQ(records[1].world.row[3].y, 8.0f);
}

TEST_F(ParticleModel, EachDrawAdvancesTheScroll) {
    FXParamBlock* block = Block(0);
    FXParticleDrawData particle = Particle();
    auto a = Make<SfxFxParticleAppearanceModel>(block, &particle);
    ASSERT_NE(a, nullptr);
    particle.previousLocalTime = 1.0f;
    particle.localTime = 1.5f;
    // Each draw adds speed 1 times the elapsed 0.5 before handing over its record. The clock does
    // not move between the two calls, yet the total reaches 1, so the number of draws matters.
    a->Draw(&draw, &particle, nullptr);
    a->Draw(&draw, &particle, nullptr);
    EXPECT_FLOAT_EQ(a->GetUScrollTotal(), 1.0f);
    EXPECT_FLOAT_EQ(system.last->records[1].uOffset, 1.0f);
}

TEST_F(ParticleModel, ModeTwoKeepsTheParticlesRotationAndTheScalesStayOwn) {
    FXParticleDrawData particle = Particle();
    particle.localTime = 1.0f;
    auto own = Make<SfxFxParticleAppearanceModel>(Block(2), &particle);
    ASSERT_NE(own, nullptr);
    own->Draw(&draw, &particle, nullptr);
    // Taken before the next Make, which points system.last at a different renderer.
    const SfxModelInstanceRecord kept = system.last->records.back();
    auto plain = Make<SfxFxParticleAppearanceModel>(Block(0), &particle);
    ASSERT_NE(plain, nullptr);
    plain->Draw(&draw, &particle, nullptr);
    const SfxModelInstanceRecord still = system.last->records.back();
    for (int row = 0; row < 3; ++row) {
        // Each row of the particle's rotation is multiplied by the scale of its own axis: 2, 3 and
        // 4.
        const zk_float32 scale = row == 0 ? 2.0f : row == 1 ? 3.0f : 4.0f;
        EXPECT_NEAR(kept.world.row[row].x, scale * turn.row[row].x, 1e-6f) << row;
        EXPECT_NEAR(kept.world.row[row].y, scale * turn.row[row].y, 1e-6f) << row;
    }
    // Mode 0 drops the particle's rotation. Had it been kept, x would be 2 x cos 0.5, about 1.755,
    // and y would not be 0.
    EXPECT_EQ(still.world.row[0].x, 2.0f);
    EXPECT_EQ(still.world.row[0].y, 0.0f);

    // The uniform flag leaves the particle's Y and Z to their own curves (the reader gives them
    // the library's default curve).
    auto uniform = Make<SfxFxParticleAppearanceModel>(Block(0, 1), &particle);
    ASSERT_NE(uniform, nullptr);
    uniform->Draw(&draw, &particle, nullptr);
    const SfxModelInstanceRecord& u = system.last->records.back();
    EXPECT_EQ(u.world.row[0].x, 2.0f);
    // Only inequality is checked. If the flag made Y follow X, as it does for a cluster, this
    // element would be exactly 2.
    EXPECT_NE(u.world.row[1].y, 2.0f);
}

TEST_F(ParticleModel, AParticleNeedsARenderer) {
    FXParticleDrawData particle = Particle();
    // A cluster is still created without a renderer and then draws nothing, but for a particle
    // Create itself must fail.
    system.refuse = true;
    ClusterModelResourceBlock r = Resources();
    EXPECT_EQ(SfxFxParticleAppearanceModel::Create(Block(0), &r, &particle, ZKKR::GetDefaultHeap()), nullptr);
}

TEST_F(ModelAppearances, RegistersTheThreeKinds) {
    EXPECT_TRUE(SfxFxRegisterModelAppearances());
    EXPECT_FALSE(SfxFxRegisterModelAppearances());  // the first registration stays
    // The array lists the two particle kinds first and the cluster kind last, and each is looked
    // up in its own registry.
    const zk_int32* kinds = SfxFxModelAppearanceKinds();
    EXPECT_TRUE(FXIsParticleAppearanceType(kinds[0]));
    EXPECT_TRUE(FXIsParticleAppearanceType(kinds[1]));
    EXPECT_TRUE(FXIsClusterAppearanceType(kinds[2]));
    EXPECT_EQ(kinds[2], 108);
}

}  // namespace SfxFxModelAppearancesTest
