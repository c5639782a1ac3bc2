// The tracer particle appearance (type 40): its block, the trail's capacity and arrays, the
// update's segments, keys, expiry, relaxation and normalised u, the re-basing of the trail and its
// ribbon vertices.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXTracerAppearanceTest {

using namespace FFX;
// Gives the names of the byte offsets into the parameter block that WordAt, FloatAt and RecordAt
// are called with.
typedef FXTracerParams P;

// A parameter list of n entries, each a constant float range unless set otherwise.
class Entries {
public:
    // The list only borrows the array inside m_pointers. It is emptied before the members are
    // destroyed, so that the parameters are released once, by m_owned.
    ~Entries() {
        m_list.items = nullptr;
        m_list.count = 0;
    }
    explicit Entries(zk_int32 n) {
        // Both bounds of the range are 1, so whatever is drawn, the entry evaluates to 1.
        for (zk_int32 i = 0; i < n; ++i) m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(1.0f, 1.0f));
    }
    Entries& Set(zk_int32 i, zk_float32 value) {
        // This frees the former parameter, so a list obtained earlier points at a dead entry until
        // List is called again.
        m_owned[i].reset(new FXFloatSequenceParamRandomSingleBase(value, value));
        return *this;
    }
    Entries& Put(zk_int32 i, FXParam* p) {
        // Takes ownership of p, which therefore has to come from new.
        m_owned[i].reset(p);
        return *this;
    }
    // Rebuilds the pointer array on each call, so the list shows the entries as they are now. The
    // format count can be set apart from the number of entries: 36 with 37 entries describes a
    // list whose format ends before entry 36. A negative argument makes the two equal. The result
    // belongs to this object and must not outlive it.
    FXParamList* List(zk_int32 formatCount = -1) {
        m_pointers.clear();
        for (auto& p : m_owned) m_pointers.push_back(p.get());
        m_list.items = m_pointers.data();
        m_list.count = static_cast<zk_int32>(m_pointers.size());
        m_list.headCount = formatCount < 0 ? m_list.count : formatCount;
        return &m_list;
    }

private:
    std::vector<std::unique_ptr<FXParam>> m_owned;
    std::vector<FXParam*> m_pointers;
    FXParamList m_list;
};

zk_int32 WordAt(const void* block, zk_uint32 at) {
    zk_int32 w;
    // Copying the bytes needs no alignment at the offset and avoids reading the block through an
    // unrelated type.
    std::memcpy(&w, static_cast<const unsigned char*>(block) + at, sizeof w);
    return w;
}
zk_float32 FloatAt(const void* block, zk_uint32 at) {
    zk_float32 f;
    std::memcpy(&f, static_cast<const unsigned char*>(block) + at, sizeof f);
    return f;
}

// A trail definition: interval, life, max keys and subdivisions as given, orientation 0.
Entries& Trail(Entries& e, zk_float32 interval, zk_float32 life, zk_float32 maxKeys, zk_float32 subdivisions) {
    // Entry 4 at 100 makes u grow by 1 per unit of length, which the later checks of u count on.
    // Entries are 1 unless set, so what a plain trail must not have, such as an orientation, is
    // set to 0 here.
    e.Set(9, interval).Set(10, life).Set(11, maxKeys).Set(12, subdivisions).Set(5, 0).Set(4, 100).Set(2, 1);
    e.Set(3, 0).Set(13, 0).Set(14, 0);
    // Relaxation (35) and normalised u (36) exist only in longer lists, and Set does not check its
    // index, so the count is asked first. A test that wants either of them has to set it after
    // this call.
    if (e.List()->count > 35) e.Set(35, 0);
    if (e.List()->count > 36) e.Set(36, 0);
    return e;
}

class FXTracerAppearance : public FXTestSupport::EnvironmentTest {
protected:
    void TearDown() override {
        // The tracers were built on the blocks and go first. The blocks then return to the heap
        // they came from, before the base shuts the environment down.
        m_tracers.clear();
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    FXParamBlock* Block(Entries& e, zk_int32 formatCount = -1) {
        void* b = FXBuildTracerParameterBlock(e.List(formatCount), GetSystemHeapAllocator());
        // A refused list gives null, which is not recorded for TearDown but is still returned, so
        // that a test can check the refusal.
        if (b != nullptr) m_blocks.push_back(b);
        return static_cast<FXParamBlock*>(b);
    }
    FXParticleAppearance_Tracer* Tracer(FXParamBlock* b) {
        m_tracers.push_back(std::make_unique<Drawn>(b));
        // The pointer stays valid when more tracers are added: a growing vector moves the owning
        // pointers, not the tracers.
        return m_tracers.back().get();
    }
    // The particle at (x, y, z) at time t, its Z axis (0, 0, 1).
    FXParticleDrawData* At(zk_float32 t, zk_float32 x, zk_float32 y = 0.0f, zk_float32 z = 0.0f) {
        // Every call fills the same m_particle, so a later call changes what an earlier one
        // returned. The tests of ApplyMatrix and BuildVertices pass m_particle as the last call
        // left it.
        m_particle.localTime = t;
        m_particle.world = Matrix34{};
        m_particle.world.row[0] = {1, 0, 0, x};
        m_particle.world.row[1] = {0, 1, 0, y};
        m_particle.world.row[2] = {0, 0, 1, z};
        m_particle.scale[0] = m_particle.scale[1] = m_particle.scale[2] = 1.0f;
        m_particle.colour = 0xFFFFFFFFu;
        return &m_particle;
    }
    // Gives Draw an empty body, since nothing is rendered here; the tests read the trail's arrays
    // and the built vertices instead.
    class Drawn : public FXParticleAppearance_Tracer {
    public:
        using FXParticleAppearance_Tracer::FXParticleAppearance_Tracer;
        void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
    };
    std::vector<void*> m_blocks;
    std::vector<std::unique_ptr<Drawn>> m_tracers;
    FXParticleDrawData m_particle{};
};

TEST_F(FXTracerAppearance, BlockHoldsItsFieldsAndFlags) {
    // The 37 entries are the same in both rounds. Only the format count changes, and with it
    // whether entry 36 reaches the flags.
    for (const zk_int32 formatCount : {36, 37}) {
        Entries e(37);
        e.Set(21, 2.5f).Set(15, 1.5f).Set(0, 10).Set(1, 11).Set(5, 4).Set(6, 6).Set(2, 3).Set(9, 0.25f);
        e.Set(10, 2).Set(11, -1).Set(12, -3).Set(35, 0.5f).Set(20, 20).Set(19, 19).Set(27, 2.75f).Set(32, 1);
        e.Set(36, 1).Set(7, 0.5f).Set(34, 4);
        FXParamBlock* b = Block(e, formatCount);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, 40);
        EXPECT_EQ(b->runtimeKeys, P::kFixedEnd);
        EXPECT_EQ(FloatAt(b, P::kParam21), 2.5f);
        EXPECT_EQ(FloatAt(b, P::kFadeOutTime), 1.5f);
        const struct {
            zk_uint32 at;
            zk_int32 value;
        } words[] = {{P::kTexture0, 10},  {P::kTexture1, 11}, {P::kOrientation, 4}, {P::kShader, 6},
                     {P::kFrameCount, 3}, {P::kMaxKeys, -1},  {P::kSubdivisions, 0}, {P::kParam20, 20},
                     {P::kParam19, 19},   {P::kReserved, 0},  {P::kReserved + 4, 0}};
        // Negative values are not treated alike: -3 subdivisions are stored as 0, while -1 for the
        // maximum of keys is kept as it is.
        for (const auto& w : words) EXPECT_EQ(WordAt(b, w.at), w.value) << w.at;
        EXPECT_EQ(FloatAt(b, P::kKeyInterval), 0.25f);
        EXPECT_EQ(FloatAt(b, P::kPointLife), 2.0f);
        EXPECT_EQ(FloatAt(b, P::kRelaxFactor), 0.5f);
        EXPECT_EQ(FloatAt(b, P::kParam27), 2.75f);
        // Bit 1 only when the list's format has entry 36.
        EXPECT_EQ(WordAt(b, P::kFlags), formatCount >= 37 ? 3 : 1) << formatCount;
        // The evaluation wants a random state, but the ranges evaluated here have equal bounds, so
        // its value does not affect the results.
        zk_uint32 state = 1;
        EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kExtraCurve), 0.0f, nullptr, &state), 4.0f);
        // The width is entry 7 with entry 8's range; every other record is its entry.
        EXPECT_EQ(FXEvaluateParam(b->RecordAt(P::kWidthCurve), 0.0f, nullptr, &state), 0.5f);
        // These are the byte offsets of records whose entries were left at their initial 1.
        for (const zk_uint32 at : {52u, 60u, 104u, 112u, 120u, 128u, 148u, 164u, 172u})
            EXPECT_EQ(FXEvaluateParam(b->RecordAt(at), 0.0f, nullptr, &state), 1.0f) << at;
    }
    // Entries 22 on are optional; fewer than 22 are refused.
    Entries shortest(22);
    FXParamBlock* b = Block(shortest);
    ASSERT_NE(b, nullptr);
    // With 22 entries the last index is 21, so relaxation (35) and the extra curve (34) are absent
    // and take their zero defaults.
    EXPECT_EQ(FloatAt(b, P::kRelaxFactor), 0.0f);
    EXPECT_EQ(b->RecordAt(P::kExtraCurve)->type, kCurveZero);
    Entries shorter(21);
    EXPECT_EQ(Block(shorter), nullptr);
    EXPECT_EQ(FXBuildTracerParameterBlock(nullptr, GetSystemHeapAllocator()), nullptr);
    // Reports 16 bytes of curve data whatever it holds, which the builder must answer with a panic
    // instead of laying out the block by a wrong size.
    class Misreporting : public FXFloatSequenceParamRandomSingleBase {
    public:
        Misreporting() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
        zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
    };
    Entries bad(22);
    bad.Put(18, new Misreporting);
    EXPECT_EQ(ZKTest::PanicText([&] { Block(bad); }), "!!invalid parameter size!!\n");
}

TEST_F(FXTracerAppearance, CapacityFollowsIntervalLifeKeysAndSubdivisions) {
    // The capacities agree with 2 + (subdivisions + 1) × segments. A life of 1 at an interval of
    // 0.25 gives 4 + 1 segments and so 7; at 1/60 it gives 61 and so 63. With a life of 10 the
    // limit of 2 keys decides, and one subdivision makes it 2 + 2 × 2 = 6.
    const struct {
        zk_float32 interval, life, maxKeys, subdivisions;
        zk_int32 entries;  // 35 or more: a non-empty extra curve
        zk_float32 orientation;
        // A trail has five arrays at least. An extra curve adds one, and orientation 1 adds three
        // for the direction, one per axis: 5 + 1 + 3 = 9.
        zk_uint32 capacity, room, arrays;
    } cases[] = {
        {0.25f, 1.0f, -1, 0, 34, 0, 7, 8, 5},
        {0.25f, 1.0f, -1, 0, 35, 0, 7, 8, 6},
        {0.25f, 1.0f, -1, 0, 35, 1, 7, 8, 9},
        {0.0f, 1.0f, -1, 0, 34, 0, 63, 64, 5},   // 1/60 s
        {-1.0f, 1.0f, -1, 0, 34, 0, 63, 64, 5},
        {0.25f, -1.0f, -1, 2, 34, 0, 5, 12, 5},  // S + 2; room for 2S + 3
        {0.25f, 1.0f, 0, 0, 34, 0, 2, 8, 5},
        {0.25f, 10.0f, 2, 1, 34, 0, 6, 8, 5},
    };
    for (const auto& k : cases) {
        Entries e(k.entries);
        // The orientation is set after Trail, which writes 0 to the same entry.
        Trail(e, k.interval, k.life, k.maxKeys, k.subdivisions).Set(5, k.orientation);
        FXParamBlock* b = Block(e);
        ASSERT_NE(b, nullptr);
        FXParticleAppearance_Tracer* t = Tracer(b);
        ASSERT_TRUE(t->Initialize(At(0, 1, 2, 3), GetSystemHeapAllocator()));
        EXPECT_EQ(t->GetCapacity(), k.capacity) << k.interval << " " << k.life << " " << k.maxKeys;
        EXPECT_EQ(t->GetRoom(), k.room) << k.interval << " " << k.life << " " << k.maxKeys;
        EXPECT_EQ(t->GetArrayCount(), k.arrays) << k.entries << " " << k.orientation;
        EXPECT_EQ(t->GetExtras() != nullptr, k.entries > 34);
        EXPECT_EQ(t->GetDirection(0) != nullptr, k.orientation == 1.0f);
        EXPECT_EQ(t->GetPointCount(), 1u);
        // The argument picks the axis and the index picks the point: this is y of the spawn point
        // (1, 2, 3).
        EXPECT_EQ(t->GetPosition(1)[0], 2.0f);
        // FLT_MAX stands here until the first key is made; after that the time of the key before
        // it is found, as a later test shows.
        EXPECT_EQ(t->GetPrevKeyTime(), FLT_MAX);
    }
}

TEST_F(FXTracerAppearance, SeedsAreTwoSuccessiveDrawsOfTheSharedGenerator) {
    Entries e(34);
    FXParamBlock* b = Block(Trail(e, 0.25f, 1.0f, -1, 0));
    ASSERT_NE(b, nullptr);
    // The generator has to be in place before Initialize, which draws the two seeds from it.
    ZKTest::FXClusterTestRandom random(99);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    // The replay starts from the same state, so its first two values, in this order, are the seeds
    // to expect.
    XorShiftRandom replay = random.Replay();
    EXPECT_EQ(t->GetUpdateSeed(), replay.Next());
    EXPECT_EQ(t->GetDrawSeed(), replay.Next());
}

TEST_F(FXTracerAppearance, FirstUpdatesBuildOnlyTheTentativeSegmentAndAStillParticleWritesNothing) {
    Entries e(34);
    FXParamBlock* b = Block(Trail(e, 0.25f, 10.0f, -1, 1));
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* still = Tracer(b);
    ASSERT_TRUE(still->Initialize(At(0, 3), GetSystemHeapAllocator()));
    // The time is still inside the interval and the position has not changed, so there is neither
    // a key nor a segment to add.
    still->Update(At(0.1f, 3), nullptr);
    EXPECT_EQ(still->GetPointCount(), 1u);

    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    // At 0.1 the interval of 0.25 has not passed, so the way from x = 0 to x = 2 is only
    // tentative. One subdivision puts a point halfway, at x = 1 and time 0.05, and the head
    // follows at x = 2.
    const FXBounds box = t->Update(At(0.1f, 2), nullptr);
    // No key yet: spawn point, the midpoint of the tentative segment, the head.
    EXPECT_EQ(t->GetCommittedCount(), 1u);
    EXPECT_EQ(t->GetTentativeCount(), 2u);
    EXPECT_EQ(t->GetPosition(0)[1], 1.0f);
    EXPECT_EQ(t->GetPosition(0)[2], 2.0f);
    EXPECT_FLOAT_EQ(t->GetTimes()[1], 0.05f);
    // u runs along the length (100 hundredths per unit).
    EXPECT_FLOAT_EQ(t->GetUs()[2], 2.0f);
    // The phantom entry continues the last segment.
    EXPECT_EQ(t->GetPosition(0)[3], 3.0f);
    // Grown by the width bound (1).
    EXPECT_EQ(box.minimum.x, -1.0f);
    // The head at 2 plus the bound of 1, as the minimum is the spawn point at 0 less 1.
    EXPECT_EQ(box.maximum.x, 3.0f);
    EXPECT_EQ(box.maximum.w, 1.0f);
}

TEST_F(FXTracerAppearance, TheCommittedSegmentUsesFullExtraTangentsAndRelaxationPullsPointsOn) {
    // Entry 34 is the extra curve, so 35 entries are the fewest that give the trail an array of
    // extras.
    Entries e(35);
    FXParamBlock* b = Block(Trail(e, 0.25f, 10.0f, -1, 1));
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    t->Update(At(0.5f, 1), nullptr);  // the first key
    EXPECT_EQ(t->GetPrevKeyTime(), 0.0f);
    const zk_float32 extras[4] = {0, 1, 0, 0};
    // Known key values replace the evaluated ones. The midpoint of a cubic Hermite segment is the
    // mean of its ends plus an eighth of the difference of the tangents. From 0 to 1 with tangents
    // 1 and 0 that is 0.5 + 0.125 = 0.625; halved tangents would give 0.5625.
    std::memcpy(t->KeyExtras(), extras, sizeof extras);
    t->Update(At(0.6f, 2), nullptr);
    // Committed segment K1 (spawn) to K0: its midpoint, then K0.
    EXPECT_FLOAT_EQ(t->GetExtras()[1], 0.625f);
    EXPECT_FLOAT_EQ(t->GetExtras()[2], 1.0f);
    // Halfway between the spawn point at time 0 and the first key at 0.5.
    EXPECT_FLOAT_EQ(t->GetTimes()[1], 0.25f);
    EXPECT_EQ(t->GetPosition(0)[2], 1.0f);

    Entries r(36);
    // A factor of 1 pulls a point the whole way to the next one, so the spawn point at x = 0 has
    // to land on x = 1.
    Trail(r, 0.25f, 10.0f, -1, 0).Set(35, 1.0f);
    FXParamBlock* relaxing = Block(r);
    ASSERT_NE(relaxing, nullptr);
    FXParticleAppearance_Tracer* q = Tracer(relaxing);
    ASSERT_TRUE(q->Initialize(At(0, 0), GetSystemHeapAllocator()));
    q->Update(At(0.5f, 1), nullptr);
    q->Update(At(1.0f, 2), nullptr);
    ASSERT_EQ(q->GetCommittedCount(), 2u);
    // The spawn point moved onto K0; the last committed point stays.
    EXPECT_EQ(q->GetPosition(0)[0], 1.0f);
    EXPECT_EQ(q->GetPosition(0)[1], 1.0f);
}

TEST_F(FXTracerAppearance, NormalisedURunsFromOneAtTheOldestPointToZeroAtTheHead) {
    Entries e(37);
    // Entry 36 turns the normalised u on, which is why this list needs all 37 entries.
    Trail(e, 0.25f, 10.0f, -1, 1).Set(36, 1);
    FXParamBlock* b = Block(e);
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    t->Update(At(0.5f, 1), nullptr);
    t->Update(At(0.6f, 2), nullptr);
    const zk_uint32 total = t->GetPointCount();
    ASSERT_GE(total, 4u);
    EXPECT_EQ(t->GetUs()[0], 1.0f);
    EXPECT_EQ(t->GetUs()[total - 1], 0.0f);
    // The points in between are divided by the total, not by the total less one. With five points
    // the second has 3 / 5 = 0.6, where even steps from 1 to 0 would give 0.75.
    EXPECT_FLOAT_EQ(t->GetUs()[1], static_cast<zk_float32>(total - 2) / static_cast<zk_float32>(total));
}

TEST_F(FXTracerAppearance, PointsExpireByAgeAndWritesStayWithinTheArrays) {
    // Life shorter than the interval: committed points die at the next update.
    Entries e(34);
    FXParamBlock* b = Block(Trail(e, 0.25f, -1.0f, -1, 0));
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    t->Update(At(0.5f, 1), nullptr);
    EXPECT_EQ(t->GetCommittedCount(), 0u);  // the spawn point is gone
    t->Update(At(0.6f, 2), nullptr);
    // The spawn point with time 0 has expired, so the key made at 0.5 is now the oldest point.
    EXPECT_EQ(t->GetTimes()[0], 0.5f);

    // A capacity of 2 with three subdivisions: every update fits the room, oldest points first out.
    Entries small(34);
    FXParamBlock* tight = Block(Trail(small, 0.0f, 100.0f, 0, 3));
    ASSERT_NE(tight, nullptr);
    FXParticleAppearance_Tracer* s = Tracer(tight);
    ASSERT_TRUE(s->Initialize(At(0, 0), GetSystemHeapAllocator()));
    for (int i = 1; i < 40; ++i) {
        // The sine added to a steady advance makes the trail swing at uneven speed, so every
        // update has a new position to write.
        const zk_float32 x = std::sin(static_cast<zk_float32>(i)) * 5.0f + static_cast<zk_float32>(i);
        s->Update(At(0.1f * static_cast<zk_float32>(i), x, static_cast<zk_float32>(i % 3)), nullptr);
        // The comparison is strict because the phantom entry sits one past the last point and
        // needs a place in the arrays as well.
        EXPECT_LT(s->GetPointCount(), s->GetRoom()) << i;
        // Dropping the oldest points and adding new ones must keep the committed times in
        // ascending order.
        for (zk_uint32 k = 1; k < s->GetCommittedCount(); ++k) EXPECT_LE(s->GetTimes()[k - 1], s->GetTimes()[k]);
    }
}

TEST_F(FXTracerAppearance, ApplyMatrixMovesPositionsAndDirectionsByTheTranslationToo) {
    Entries e(34);
    Trail(e, 0.25f, 10.0f, -1, 0).Set(5, 1);
    FXParamBlock* b = Block(e);
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 1), GetSystemHeapAllocator()));
    Matrix34 m;
    m.row[0] = {1, 0, 0, 5};
    m.row[1] = {0, 1, 0, 0};
    m.row[2] = {0, 0, 1, 0};
    t->ApplyMatrix(&m_particle, m);
    EXPECT_EQ(t->GetPosition(0)[0], 6.0f);
    // The direction starts as the Z axis (0, 0, 1). The matrix is applied to it with the
    // translation, as to a position, so its x becomes 0 + 5 while its z stays 1.
    EXPECT_EQ(t->GetDirection(0)[0], 5.0f);
    EXPECT_EQ(t->GetDirection(2)[0], 1.0f);
    EXPECT_EQ(t->GetTimes()[0], 0.0f);

    // A trail holding more points than its capacity of 2 moves every one of them.
    Entries small(34);
    Trail(small, 0.0f, 100.0f, 0, 3).Set(5, 1);
    FXParamBlock* tight = Block(small);
    ASSERT_NE(tight, nullptr);
    FXParticleAppearance_Tracer* s = Tracer(tight);
    ASSERT_TRUE(s->Initialize(At(0, 0), GetSystemHeapAllocator()));
    s->Update(At(0.1f, 4), nullptr);
    s->Update(At(0.2f, 8), nullptr);
    const zk_uint32 points = s->GetPointCount();
    // Without this the loop below could pass even if ApplyMatrix stopped at the capacity and left
    // the points beyond it behind.
    ASSERT_GT(points, s->GetCapacity());
    // ApplyMatrix changes the arrays in place, so the old values have to be copied out first.
    std::vector<zk_float32> before(s->GetPosition(0), s->GetPosition(0) + points);
    std::vector<zk_float32> dirBefore(s->GetDirection(0), s->GetDirection(0) + points);
    s->ApplyMatrix(&m_particle, m);
    for (zk_uint32 i = 0; i < points; ++i) {
        EXPECT_EQ(s->GetPosition(0)[i], before[i] + 5.0f) << i;
        EXPECT_EQ(s->GetDirection(0)[i], dirBefore[i] + 5.0f) << i;
    }
}

TEST_F(FXTracerAppearance, VerticesAreTwoPerPointInTheRequestedMode) {
    Entries e(34);
    FXParamBlock* b = Block(Trail(e, 0.25f, 10.0f, -1, 1).Set(7, 0.5f).Set(2, 0));
    ASSERT_NE(b, nullptr);
    FXParticleAppearance_Tracer* t = Tracer(b);
    ASSERT_TRUE(t->Initialize(At(0, 0), GetSystemHeapAllocator()));
    t->Update(At(0.5f, 2), nullptr);
    t->Update(At(0.6f, 4), nullptr);
    const zk_uint32 total = t->GetPointCount();
    ASSERT_GE(total, 5u);
    Matrix44 camera = Matrix44::Identity();
    // Matrix44 has its translation in row 3, where Matrix34 has it in the last component of each
    // row. This sets the camera at z = 10, facing a trail that runs along x.
    camera.row[3] = {0, 0, 10, 1};
    // Two vertices more than the trail needs, filled with a pattern, so that a write beyond two
    // per point shows in the comparison after the loop.
    std::vector<FXTracerVertex> out(2 * total + 2);
    std::memset(out.data(), 0xCD, out.size() * sizeof(FXTracerVertex));
    t->BuildVertices(out.data(), &m_particle, nullptr, camera, 1.0f, 3);
    for (zk_uint32 i = 0; i < total; ++i) {
        // Along world X: the ribbon spans x ± the half width 0.5 × 1.
        EXPECT_FLOAT_EQ(out[2 * i].position[0] - out[2 * i + 1].position[0], 1.0f) << i;
        // No frames counts as one: v from 0 to 1.
        EXPECT_EQ(out[2 * i].v, 0.0f) << i;
        EXPECT_EQ(out[2 * i + 1].v, 1.0f) << i;
    }
    std::vector<unsigned char> rest(2 * sizeof(FXTracerVertex), 0xCD);
    EXPECT_EQ(std::memcmp(&out[2 * total], rest.data(), rest.size()), 0);
    std::vector<FXTracerVertex> none(2 * total);
    std::memset(none.data(), 0xAB, none.size() * sizeof(FXTracerVertex));
    // With 4 in place of 3 as the last argument no vertices are to be built for this trail, so the
    // buffer's first byte keeps its pattern.
    t->BuildVertices(none.data(), &m_particle, nullptr, camera, 1.0f, 4);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(none.data())[0], 0xAB);
}

}  // namespace FXTracerAppearanceTest
