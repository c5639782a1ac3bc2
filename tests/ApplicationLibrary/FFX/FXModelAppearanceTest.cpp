// The model appearances (cluster type 108, particle types 3 and 61): conversion of parameter lists
// into blocks, the per-particle channels and seeds, the turn of newborn particles along their
// velocity, the birth orientation of a particle, the unwrapped particle angles, the bounds passed
// to the framework's model measure, the size checks and the registration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceModel.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceModel.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXModelAppearanceTest {

using namespace FFX;
// The constants of these two layouts are offsets into a block, to be passed to WordAt, FloatAt and
// RecordAt.
typedef FXClusterModelParams C;
typedef FXParticleModelParams M;

constexpr zk_float32 kHalfPi = 1.5707964f;

// A parameter list of n entries, each a constant float range of 0 unless set otherwise.
class Entries {
public:
    explicit Entries(zk_int32 n) {
        for (zk_int32 i = 0; i < n; ++i) m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(0.0f, 0.0f));
    }
    // The list would free its entries: they stay with this object.
    ~Entries() {
        m_list.items = nullptr;
        m_list.count = 0;
    }
    Entries& Set(zk_int32 i, zk_float32 value) { return Range(i, value, value); }
    // Equal ends make a constant entry; differing ends make one that IsRandom reports as random.
    Entries& Range(zk_int32 i, zk_float32 lo, zk_float32 hi) {
        return Put(i, new FXFloatSequenceParamRandomSingleBase(lo, hi));
    }
    // Takes ownership of p and deletes the entry it replaces. i has to be below the count given at
    // construction; a null p leaves a hole in the list, which the refusal test uses.
    Entries& Put(zk_int32 i, FXParam* p) {
        m_owned[i].reset(p);
        return *this;
    }
    // Rebuilds the raw pointers from the owners on every call, since Put may have replaced an
    // entry. The list is a view into this object: it is good until the next Put or List call and
    // no longer than the object lives.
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

// Sizes 2, 3 and 4, colour (0.5, 0.25, 1, 1).
struct Common {
    FXFloatSequenceParamRandomSingleBase width{2.0f, 2.0f};
    FXFloatSequenceParamRandomSingleBase height{3.0f, 3.0f};
    FXFloatSequenceParamRandomSingleBase depth{4.0f, 4.0f};
    FXRGBASequenceParamRandomSingleBase colour{Vector4{0.5f, 0.25f, 1.0f, 1.0f}};
    // The record points at the members above, so it is usable only while this object lives, and a
    // copy of Common would still refer to the members of its source. Tests change record.depth or
    // record.square to reach the other paths.
    FXClusterCommonParams record{&width, &height, &depth, &colour, 0};
};

// The framework's model measure replaced by one that keeps what it was asked and answers a box
// whose corners carry the scales.
class RecordingClusterModel : public FXClusterAppearance_Model {
public:
    using FXClusterAppearance_Model::FXClusterAppearance_Model;
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
    FXBounds GetBounds(const Vector4& minimum, const Vector4& maximum, const Matrix34&, zk_float32 x,
                                zk_float32 y, zk_float32 z) override {
        ++calls;
        sx = x;
        sy = y;
        sz = z;
        // The box grows by the scales on each side and has w = 0, so a w of 1 in the result of
        // Update was put there by Update and not by this measure.
        return {{minimum.x - x, minimum.y - y, minimum.z - z, 0.0f}, {maximum.x + x, maximum.y + y, maximum.z + z, 0.0f}};
    }
    zk_int32 calls = 0;
    zk_float32 sx = 0, sy = 0, sz = 0;
};

// The same idea for one particle: the box is centred on the translation, held in the w of the
// transform's rows, and reaches out by the scales. With x = 7 and a scale of 12 its upper end is
// 19.
class RecordingParticleModel : public FXParticleAppearance_Model {
public:
    using FXParticleAppearance_Model::FXParticleAppearance_Model;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
    FXBounds GetBounds(const Matrix34& transform, zk_float32 x, zk_float32 y, zk_float32 z) override {
        sx = x;
        sy = y;
        sz = z;
        const zk_float32 px = transform.row[0].w, py = transform.row[1].w, pz = transform.row[2].w;
        return {{px - x, py - y, pz - z, 0.0f}, {px + x, py + y, pz + z, 0.0f}};
    }
    zk_float32 sx = 0, sy = 0, sz = 0;
};

// Reads one record of a block. The generator state starts at 1 on each call, so a random record
// gives the same value for the same time.
zk_float32 Eval(const FXParamBlock* block, zk_uint32 at, zk_float32 time = 0.0f) {
    zk_uint32 state = 1;
    return FXEvaluateParam(block->RecordAt(at), time, nullptr, &state);
}

class FXModelAppearance : public FXTestSupport::EnvironmentTest {
protected:
    // The blocks go back to the allocator that built them before the base fixture takes its
    // environment down. Appearances read their block while they live, hence blocks are freed here
    // and not inside a test.
    void TearDown() override {
        for (FXParamBlock* b : m_blocks) FXParamBlock::Free(b, GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    FXParamBlock* Cluster(Entries& e, Common& c) {
        return Keep(FXBuildClusterModelParamBlock(e.List(), &c.record, GetSystemHeapAllocator()));
    }
    FXParamBlock* Particle61(Entries& e) {
        return Keep(FXBuildParticleModelParamBlock61(e.List(), GetSystemHeapAllocator()));
    }
    FXParamBlock* Particle3(Entries& e) {
        return Keep(FXBuildParticleModelParamBlock3(e.List(), GetSystemHeapAllocator()));
    }
    // Records a block for TearDown. Null is passed through without being recorded, so a test can
    // check a converter's refusal by the same call.
    FXParamBlock* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(static_cast<FXParamBlock*>(b));
        return static_cast<FXParamBlock*>(b);
    }
    // One update of a cluster whose particles from count on were born at the clock now.
    static FXBounds Step(FXClusterAppearance_Model& a, ZKTest::FXClusterTestRecord& cluster, zk_float32 now,
                         zk_int32 born) {
        // The order matters: the old clock is saved before it is replaced, and the births are
        // written behind the living particles, at count and beyond. Update still sees the old
        // count and learns of the newborn through its last argument; the count grows afterwards.
        // The arrays need room for count + born.
        cluster->previousLocalTime = cluster->localTime;
        cluster->localTime = now;
        for (zk_int32 i = cluster->count; i < cluster->count + born; ++i)
            cluster.Array(FXClusterDrawData::kBirth)[i] = now;
        const FXBounds box = a.Update(cluster.Get(), nullptr, born);
        cluster->count += born;
        return box;
    }
    std::vector<FXParamBlock*> m_blocks;
};

TEST_F(FXModelAppearance, ClusterBlockHoldsItsFieldsAndTheSpreadOfItem2) {
    // Item 2 is stored as its middle and ratios: (1, 3) has the middle 2, and its lower end is 1 /
    // 2 = 0.5 of that. For (0, 0) there is no ratio to form, and 0 and 1 are expected.
    const struct {
        zk_float32 lo, hi, mid, lower, spread;
    } spreads[] = {{1, 3, 2, 0.5f, 1}, {0, 0, 0, 0, 1}};
    for (const auto& s : spreads) {
        Entries e(37);
        // The items that end up as words get values that all differ, so a field filled from the
        // wrong item shows.
        e.Range(2, s.lo, s.hi).Set(1, 11).Set(21, 5).Set(32, 0.75f).Set(23, 2).Set(28, 6).Set(22, 7).Set(33, 8);
        e.Set(17, 9).Set(18, 10).Set(29, 12).Set(30, 13).Set(31, 14).Set(36, 2.5f).Set(14, 0.25f).Set(26, 3);
        e.Set(8, 2.0f).Range(9, 0.5f, 1.5f);
        Common c;
        const FXParamBlock* b = Cluster(e, c);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, 108);
        EXPECT_EQ(b->runtimeKeys, C::kFixedEnd);
        EXPECT_FLOAT_EQ(b->FloatAt(C::kSpreadMid), s.mid);
        EXPECT_FLOAT_EQ(b->FloatAt(C::kSpreadLowerRatio), s.lower);
        EXPECT_FLOAT_EQ(b->FloatAt(C::kSpreadRatio), s.spread);
        const struct {
            zk_uint32 at;
            zk_int32 value;
        } words[] = {{C::kParam21, 5},  {C::kModel, 11},   {C::kOrientation, 2}, {C::kParam28, 6},
                     {C::kParam22, 7},  {C::kParam33, 8},  {C::kParam17, 9},     {C::kParam18, 10},
                     {C::kParam29, 12}, {C::kParam30, 13}, {C::kParam31, 14},    {C::kUniformSize, 0}};
        for (const auto& w : words) EXPECT_EQ(b->WordAt(w.at), w.value) << w.at;
        EXPECT_FLOAT_EQ(b->FloatAt(C::kParam32), 0.75f);
        EXPECT_FLOAT_EQ(b->FloatAt(C::kParam36), 2.5f);
        EXPECT_FLOAT_EQ(Eval(b, C::kSizeX), 2.0f);
        EXPECT_FLOAT_EQ(Eval(b, C::kSizeY), 3.0f);
        EXPECT_FLOAT_EQ(Eval(b, C::kSizeZ), 4.0f);
        EXPECT_FLOAT_EQ(Eval(b, C::kAngleX), 0.25f);  // radians as given
        EXPECT_FLOAT_EQ(Eval(b, C::kChannel4), 3.0f);
        EXPECT_FLOAT_EQ(Eval(b, C::kColour + 8), 0.25f);
        // The rate about x is item 8 scaled by item 9's range.
        EXPECT_TRUE(FXParameterUtility::IsRandom(b->RecordAt(C::kRateX)));
        EXPECT_FLOAT_EQ(FXGetParamMaximum(b->RecordAt(C::kRateX), nullptr), 3.0f);
    }
}

// A refusal is a null result. 36 entries are too few, a null entry is refused like a null list,
// and the common record needs a depth unless the size is uniform.
TEST_F(FXModelAppearance, ClusterConverterRefusesWhatItCannotRead) {
    Common c;
    EXPECT_EQ(FXBuildClusterModelParamBlock(nullptr, &c.record, GetSystemHeapAllocator()), nullptr);
    Entries shortList(36);
    EXPECT_EQ(Cluster(shortList, c), nullptr);
    Entries missing(37);
    missing.Put(24, nullptr);
    EXPECT_EQ(Cluster(missing, c), nullptr);
    Entries fine(37);
    EXPECT_EQ(FXBuildClusterModelParamBlock(fine.List(), nullptr, GetSystemHeapAllocator()), nullptr);
    Common noDepth;
    noDepth.record.depth = nullptr;
    EXPECT_EQ(Cluster(fine, noDepth), nullptr);
    // With the uniform-size flag the depth is not read.
    noDepth.record.square = 1;
    EXPECT_NE(Cluster(fine, noDepth), nullptr);
}

TEST_F(FXModelAppearance, ClusterBoundsScaleTheLargestSizeByModelAndClusterScale) {
    for (const zk_int32 uniform : {0, 1}) {
        Entries e(37);
        // Items 3, 4 and 5 scale the model in x, y and z. Size times model scale times cluster
        // scale gives 2 * 1.5 * 2 = 6, 3 * 2 * 3 = 18 and 4 * 0.5 * 4 = 8; with the uniform flag
        // the 6 of x stands for all three.
        e.Set(3, 1.5f).Set(4, 2).Set(5, 0.5f);
        Common c;
        c.record.square = uniform;
        const FXParamBlock* b = Cluster(e, c);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->WordAt(C::kUniformSize), uniform);
        if (uniform != 0) {
            // A uniform size leaves the y and z records empty rather than copying x into them, so
            // a reader has to look at the flag first.
            EXPECT_EQ(b->RecordAt(C::kSizeY)->type, kCurveZero);
            EXPECT_EQ(b->RecordAt(C::kSizeZ)->type, kCurveZero);
        }
        ZKTest::FXClusterTestRecord cluster(4);
        cluster->scale[0] = 2.0f;
        cluster->scale[1] = 3.0f;
        cluster->scale[2] = 4.0f;
        cluster->bounds = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
        RecordingClusterModel a(b);
        ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
        const FXBounds box = Step(a, cluster, 0.0f, 1);
        EXPECT_EQ(a.calls, 1);
        EXPECT_FLOAT_EQ(a.sx, 2.0f * 1.5f * 2.0f);
        EXPECT_FLOAT_EQ(a.sy, uniform != 0 ? a.sx : 3.0f * 2.0f * 3.0f);
        EXPECT_FLOAT_EQ(a.sz, uniform != 0 ? a.sx : 4.0f * 0.5f * 4.0f);
        EXPECT_FLOAT_EQ(box.maximum.x, 1.0f + a.sx);
        EXPECT_EQ(box.minimum.w, 1.0f);
        EXPECT_EQ(box.maximum.w, 1.0f);
    }
}

TEST_F(FXModelAppearance, ClusterArraysExistOnlyForWhatTheBlockUses) {
    Common c;
    ZKTest::FXClusterTestRecord cluster(8);
    {
        // Nothing random, no angles or channels: no arrays at all, and updates pass no seeds. The
        // words at 160 are no record, whatever they hold.
        Entries e(37);
        e.Set(17, 1).Set(18, 3);
        RecordingClusterModel a(Cluster(e, c));
        ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a.GetAngles(k), nullptr);
        EXPECT_EQ(a.GetChannel(0), nullptr);
        EXPECT_EQ(a.GetChannel(1), nullptr);
        EXPECT_EQ(a.GetSeeds(), nullptr);
        Step(a, cluster, 0.0f, 3);
    }
    {
        // A random model scale asks for seeds; a rate alone asks for its channel; mode 2 for all angles.
        Entries e(37);
        e.Range(4, 1, 2).Set(25, 1).Set(23, 2);
        // Has to exist before the update, since the newborn seeds are drawn from it; Replay gives
        // a second generator that yields the same numbers.
        ZKTest::FXClusterTestRandom random(77);
        RecordingClusterModel a(Cluster(e, c));
        ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
        for (int k = 0; k < 3; ++k) EXPECT_NE(a.GetAngles(k), nullptr);
        EXPECT_EQ(a.GetChannel(0), nullptr);
        EXPECT_NE(a.GetChannel(1), nullptr);
        ASSERT_NE(a.GetSeeds(), nullptr);
        // Two particles are already alive, so the newborn take the places 2 and 3, in that order,
        // with one draw each.
        cluster->count = 2;
        Step(a, cluster, 0.0f, 2);
        XorShiftRandom replay = random.Replay();
        EXPECT_EQ(a.GetSeeds()[2], replay.Next());
        EXPECT_EQ(a.GetSeeds()[3], replay.Next());
        EXPECT_EQ(random.Draws(), 2);
    }
}

// Fails every allocation after the first `allowed`.
class RationedHeap : public ZKTest::MallocFace {
public:
    explicit RationedHeap(int n) : ZKTest::MallocFace(GetSystemHeapAllocator()), allowed(n) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // The count falls with each request, refused ones included, so a start value of 3 serves
        // three requests and the field may end below zero. Tests therefore compare with the value
        // they passed in, not with this field.
        if (allowed-- <= 0) return nullptr;
        return ZKTest::MallocFace::AllocateAligned(size, alignment);
    }
    int allowed;
};

TEST_F(FXModelAppearance, AFailedArrayFailsInitializeAndWhatWasMadeIsFreedWithTheObject) {
    // An angle, a channel and seeds: three arrays.
    Entries e(37);
    e.Set(14, 0.5f).Set(26, 1.0f).Range(3, 1, 2);
    Common c;
    const FXParamBlock* b = Cluster(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(8);
    for (int allowed = 0; allowed <= 3; ++allowed) {
        RationedHeap heap(allowed);
        {
            // The appearance lives in an inner scope so that it is destroyed before heap. After a
            // failed Initialize it still holds the arrays made so far, which is why live equals
            // allowed; its destructor gives them back.
            RecordingClusterModel a(b);
            EXPECT_EQ(a.Initialize(cluster.Get(), &heap), allowed == 3) << allowed;
            EXPECT_EQ(heap.live, allowed);
        }
        EXPECT_EQ(heap.live, 0) << allowed;
    }
}

// A stored model block must hold the words after its last record, which the appearances read.
TEST_F(FXModelAppearance, StoredModelBlocksMustHoldTheirWholeFixedPart) {
    const struct {
        zk_int32 type;
        zk_uint32 fixedEnd;
    } cases[] = {{3, M::kFixedEnd}, {61, M::kFixedEnd}, {108, C::kFixedEnd}};
    for (const auto& k : cases) {
        EXPECT_EQ(FXParamBlock::GetKnownFixedEnd(k.type), k.fixedEnd) << k.type;
        // The second pass stores a fixed part 8 shorter. The records are written the same way in
        // both passes, so the size alone decides between kOk and kTooSmall.
        for (const zk_uint32 end : {k.fixedEnd, k.fixedEnd - 8u}) {
            ZKTest::FXStoredBlockBuilder stored(k.type, end, 0);
            zk_uint32 count = 0;
            const zk_uint16* slots = FXParamBlock::GetRecordSlots(k.type, &count);
            for (zk_uint32 i = 0; i < count; ++i) stored.Record(slots[i], kCurveZero, {});
            const std::vector<unsigned char> bytes = stored.Bytes();
            EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())),
                      end == k.fixedEnd ? FXParamBlockStatus::kOk : FXParamBlockStatus::kTooSmall)
                << k.type << " " << end;
        }
    }
}

TEST_F(FXModelAppearance, ChannelsStartAtBirthAndMoveAtTheirRate) {
    Entries e(37);
    e.Set(26, 1.0f).Set(24, 2.0f).Set(16, 0.5f);
    Common c;
    ZKTest::FXClusterTestRecord cluster(4);
    RecordingClusterModel a(Cluster(e, c));
    ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
    Step(a, cluster, 1.0f, 1);
    EXPECT_FLOAT_EQ(a.GetChannel(0)[0], 1.0f);
    EXPECT_FLOAT_EQ(a.GetAngles(2)[0], 0.5f);
    // Half a time unit at rate 2 adds 1 to the 1 held since birth. The angle about z has no rate
    // and stays at 0.5.
    Step(a, cluster, 1.5f, 0);
    EXPECT_FLOAT_EQ(a.GetChannel(0)[0], 2.0f);
    EXPECT_FLOAT_EQ(a.GetAngles(2)[0], 0.5f);
}

TEST_F(FXModelAppearance, OrientationTwoTurnsNewbornAlongTheirVelocity) {
    Entries e(37);
    e.Set(23, 2).Set(14, 0.25f);
    Common c;
    ZKTest::FXClusterTestRecord cluster(4);
    RecordingClusterModel a(Cluster(e, c));
    ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
    // Along +x, straight up, at rest.
    const zk_float32 velocities[3][3] = {{3, 0, 0}, {0, 2, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        // Update turns the newborn by their velocity, so it has to be in the arrays before the
        // step.
        cluster.Array(FXClusterDrawData::kVelocityX)[i] = velocities[i][0];
        cluster.Array(FXClusterDrawData::kVelocityY)[i] = velocities[i][1];
        cluster.Array(FXClusterDrawData::kVelocityZ)[i] = velocities[i][2];
    }
    Step(a, cluster, 0.0f, 3);
    // The turn is added to the given x angle of 0.25. Motion along +x is a quarter turn about y;
    // straight up is a negative quarter turn about x, 0.25 - pi / 2; a particle at rest has no
    // direction and keeps 0.25.
    const zk_float32 expected[3][3] = {{0.25f, kHalfPi, 0}, {0.25f - kHalfPi, 0, 0}, {0.25f, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.GetAngles(k)[i], expected[i][k], 1e-6f) << i << " " << k;

    // The turn along +x has the rows of Ry(pi/2); straight up takes (0, 0, -1) as up.
    Matrix44 m;
    const zk_float32 alongX[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    FXLookRotation(&m, {1, 0, 0, 0});
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.row[r].x, alongX[r][0], 1e-6f);
        EXPECT_NEAR(m.row[r].y, alongX[r][1], 1e-6f);
        EXPECT_NEAR(m.row[r].z, alongX[r][2], 1e-6f);
    }
    FXLookRotation(&m, {0, 1, 0, 0});
    EXPECT_NEAR(m.row[1].z, -1.0f, 1e-6f);  // Y = Z x X with X = up x Z = (1, 0, 0)
    EXPECT_NEAR(m.row[0].x, 1.0f, 1e-6f);
}

TEST_F(FXModelAppearance, EulerAnglesRebuildTheRotation) {
    // The middle angle of the X, Z, Y order is the one about z, and it can be recovered only
    // within a quarter turn either way, which 0.7 and -0.2 respect. The x angle of -2.0 lies
    // beyond a quarter turn and still has to come back.
    const zk_float32 angles[][3] = {{0.3f, -1.1f, 0.7f}, {-2.0f, 0.4f, -0.2f}};
    for (const auto& in : angles) {
        Matrix44 rx, ry, rz;
        MatrixRotationX(&rx, in[0]);
        MatrixRotationZ(&rz, in[2]);
        MatrixRotationY(&ry, in[1]);
        const Matrix44 m = rx.Multiply(&rz).Multiply(&ry);
        zk_float32 ax, ay, az;
        FXEulerFromMatrixXZY(m, &ax, &ay, &az);
        EXPECT_NEAR(ax, in[0], 1e-5f);
        EXPECT_NEAR(ay, in[1], 1e-5f);
        EXPECT_NEAR(az, in[2], 1e-5f);
    }
}

TEST_F(FXModelAppearance, MoveParticleCopiesEveryArray) {
    Entries e(37);
    // The random item 3 asks for seeds, mode 2 for the three angles, items 26 and 27 for the two
    // channels: six arrays.
    e.Range(3, 1, 2).Set(23, 2).Set(26, 1).Set(27, 1);
    Common c;
    ZKTest::FXClusterTestRecord cluster(8);
    RecordingClusterModel a(Cluster(e, c));
    ASSERT_TRUE(a.Initialize(cluster.Get(), GetSystemHeapAllocator()));
    // Particles 3 and 7 move opposite ways in x and climb at different slopes, so their angles
    // differ before the move.
    for (int i = 0; i < 8; ++i) cluster.Array(FXClusterDrawData::kVelocityX)[i] = static_cast<zk_float32>(i - 4);
    for (int i = 0; i < 8; ++i) cluster.Array(FXClusterDrawData::kVelocityY)[i] = 0.5f * static_cast<zk_float32>(i);
    Step(a, cluster, 0.0f, 8);
    std::vector<const zk_float32*> arrays{a.GetAngles(0), a.GetAngles(1), a.GetAngles(2), a.GetChannel(0),
                                          a.GetChannel(1), reinterpret_cast<const zk_float32*>(a.GetSeeds())};
    std::vector<zk_uint32> before;
    for (const zk_float32* p : arrays) {
        zk_uint32 bits;
        // The seeds are integers seen through a float pointer. Comparing the copied bits works for
        // them too, where a float comparison would fail on a bit pattern that means NaN.
        std::memcpy(&bits, p + 7, 4);
        before.push_back(bits);
    }
    // The first index is the target and the second the source, which keeps its values.
    a.MoveParticle(3, 7);
    for (zk_size_t k = 0; k < arrays.size(); ++k) {
        zk_uint32 at3, at7;
        std::memcpy(&at3, arrays[k] + 3, 4);
        std::memcpy(&at7, arrays[k] + 7, 4);
        EXPECT_EQ(at3, before[k]) << k;
        EXPECT_EQ(at7, before[k]) << k;
    }
}

TEST_F(FXModelAppearance, BothParticleListsBuildType61) {
    Entries e61(35);
    e61.Set(0, 5).Set(21, 2).Set(8, 6).Set(33, 4).Set(26, 7).Set(28, 1.5f).Set(34, 0.5f).Set(19, 3).Set(20, 4);
    e61.Set(16, 8).Set(17, 9).Set(31, 0.25f).Set(22, 2.0f).Range(24, 0.5f, 1.5f);
    const FXParamBlock* b = Particle61(e61);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 61);
    EXPECT_EQ(b->runtimeKeys, M::kFixedEnd);
    const struct {
        zk_uint32 at;
        zk_int32 value;
    } words[] = {{M::kModel, 5},   {M::kOrientation, 2}, {M::kParam8, 6},   {M::kParam33, 4}, {M::kParam26, 7},
                 {M::kParam16, 8}, {M::kParam17, 9},     {M::kParam19, 3},  {M::kParam20, 4}, {M::kUniformScale, 0}};
    for (const auto& w : words) EXPECT_EQ(b->WordAt(w.at), w.value) << w.at;
    EXPECT_FLOAT_EQ(b->FloatAt(M::kParam28), 1.5f);
    EXPECT_FLOAT_EQ(b->FloatAt(M::kParam34), 0.5f);
    EXPECT_FLOAT_EQ(Eval(b, M::kAngleA), 0.25f);
    // The rate of angle A is item 22 scaled by item 24's range.
    EXPECT_TRUE(FXParameterUtility::IsRandom(b->RecordAt(M::kRateA)));
    EXPECT_FLOAT_EQ(FXGetParamMaximum(b->RecordAt(M::kRateA), nullptr), 3.0f);

    // Items 33 and 34 missing from a shorter list.
    Entries shorter(33);
    const FXParamBlock* s = Particle61(shorter);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->WordAt(M::kParam33), 1);
    EXPECT_EQ(s->FloatAt(M::kParam34), 0.0f);

    // The type 3 list numbers its items differently: 6 is the orientation, 4 goes to kParam8, 7 to
    // kParam26, 8 to kParam28 and 1 to the x scale. The result is still a block of type 61, so one
    // appearance class reads both.
    Entries e3(9);
    e3.Set(0, 5).Set(6, 2).Set(4, 3).Set(7, 1).Set(8, 2.5f).Set(1, 2);
    const FXParamBlock* o = Particle3(e3);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, 61);
    EXPECT_EQ(o->WordAt(M::kOrientation), 2);
    EXPECT_EQ(o->WordAt(M::kParam8), 3);
    EXPECT_EQ(o->WordAt(M::kParam26), 1);
    EXPECT_EQ(o->WordAt(M::kParam33), 1);
    EXPECT_EQ(o->WordAt(M::kParam16), 1);
    EXPECT_EQ(o->WordAt(M::kParam19), -1);
    EXPECT_EQ(o->WordAt(M::kUniformScale), 0);
    EXPECT_FLOAT_EQ(o->FloatAt(M::kParam28), 2.5f);
    EXPECT_FLOAT_EQ(Eval(o, M::kScaleX), 2.0f);
    for (const zk_uint32 at : {M::kParam13, M::kParam18, M::kParam15, M::kAngleA, M::kAngleB, M::kRateA, M::kRateB})
        EXPECT_EQ(o->RecordAt(at)->type, kCurveZero) << at;

    // Short lists are refused.
    Entries short61(28), short3(6);
    // 28 entries are too few for type 61 and 6 for type 3, while 33 and 7 are accepted elsewhere
    // in these tests.
    EXPECT_EQ(Particle61(short61), nullptr);
    EXPECT_EQ(Particle3(short3), nullptr);
    EXPECT_EQ(FXBuildParticleModelParamBlock61(nullptr, GetSystemHeapAllocator()), nullptr);
    EXPECT_EQ(FXBuildParticleModelParamBlock3(nullptr, GetSystemHeapAllocator()), nullptr);
}

TEST_F(FXModelAppearance, ParticleScalesTakeARangeBetweenOneAndTheirFactor) {
    Entries e(33);
    // Items 1 to 3 are the scales and items 4 to 6 their factors. A factor f becomes the range
    // between 1 and f: x gets 2 * (1 to 3), at most 6; y gets 4 * (0.5 to 1), at most 4; z gets 5
    // * (1 to 1), a constant 5.
    e.Set(1, 2).Set(4, 3).Set(2, 4).Set(5, 0.5f).Set(3, 5).Set(6, 1);
    const FXParamBlock* b = Particle61(e);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(FXParameterUtility::IsRandom(b->RecordAt(M::kScaleX)));
    EXPECT_TRUE(FXParameterUtility::IsRandom(b->RecordAt(M::kScaleY)));
    EXPECT_FALSE(FXParameterUtility::IsRandom(b->RecordAt(M::kScaleZ)));  // range (1, 1)
    EXPECT_FLOAT_EQ(FXGetParamMaximum(b->RecordAt(M::kScaleX), nullptr), 6.0f);
    EXPECT_FLOAT_EQ(FXGetParamMaximum(b->RecordAt(M::kScaleY), nullptr), 4.0f);
    EXPECT_FLOAT_EQ(FXGetParamMaximum(b->RecordAt(M::kScaleZ), nullptr), 5.0f);

    // The uniform-scale flag empties y and z; the bounds take x three times.
    e.Set(7, 1);
    const FXParamBlock* u = Particle61(e);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->RecordAt(M::kScaleY)->type, kCurveZero);
    EXPECT_EQ(u->RecordAt(M::kScaleZ)->type, kCurveZero);
    // The bounds take the largest value of each scale times the particle's own: 2 * 6 = 12, 5 * 4
    // = 20 and 4 * 5 = 20. In the uniform block y and z use the x result, 12, though the
    // particle's own scales there are 5 and 4.
    for (const FXParamBlock* block : {b, u}) {
        RecordingParticleModel a(block);
        FXParticleDrawData particle{};
        particle.scale[0] = 2.0f;
        particle.scale[1] = 5.0f;
        particle.scale[2] = 4.0f;
        particle.world.row[0] = {1, 0, 0, 7};
        particle.world.row[1] = {0, 1, 0, 0};
        particle.world.row[2] = {0, 0, 1, 0};
        ASSERT_TRUE(a.Initialize(&particle));
        const FXBounds box = a.Update(&particle, nullptr);
        EXPECT_FLOAT_EQ(a.sx, 12.0f);
        EXPECT_FLOAT_EQ(a.sy, block == u ? 12.0f : 20.0f);
        EXPECT_FLOAT_EQ(a.sz, block == u ? 12.0f : 20.0f);
        EXPECT_FLOAT_EQ(box.maximum.x, 19.0f);
        EXPECT_EQ(box.maximum.w, 1.0f);
    }
}

TEST_F(FXModelAppearance, ParticleAnglesTurnAtTheirRateWithoutWrapping) {
    Entries e(33);
    e.Set(22, 1.0f).Set(23, -2.0f).Set(31, 0.5f);
    const FXParamBlock* b = Particle61(e);
    ASSERT_NE(b, nullptr);
    RecordingParticleModel a(b);
    FXParticleDrawData particle{};
    ASSERT_TRUE(a.Initialize(&particle));
    EXPECT_FLOAT_EQ(a.GetAngleA(), 0.5f);
    for (int i = 0; i < 100; ++i) {
        particle.previousLocalTime = particle.localTime;
        particle.localTime += 0.1f;
        a.Update(&particle, nullptr);
    }
    // 0.5 + 100 * 0.1 * 1 = 10.5 and 100 * 0.1 * -2 = -20, both well past a full turn. The
    // tolerance covers the rounding of a hundred float additions.
    EXPECT_NEAR(a.GetAngleA(), 10.5f, 1e-3f);
    EXPECT_NEAR(a.GetAngleB(), -20.0f, 1e-3f);

    // The older layout has no angles: they stay 0.
    Entries e3(7);
    RecordingParticleModel older(Particle3(e3));
    ASSERT_TRUE(older.Initialize(&particle));
    particle.localTime += 1.0f;
    older.Update(&particle, nullptr);
    EXPECT_EQ(older.GetAngleA(), 0.0f);
    EXPECT_EQ(older.GetAngleB(), 0.0f);
}

// Turns about one axis come back exactly; the steps do not undo a turn about x and z together.
TEST_F(FXModelAppearance, OrientationTwoKeepsTheBirthOrientation) {
    Entries e(33);
    e.Set(21, 2);
    const FXParamBlock* b = Particle61(e);
    ASSERT_NE(b, nullptr);
    const struct {
        zk_float32 x, y, z;
    } cases[] = {{0, kHalfPi, 0}, {0, -0.9f, 0}, {0.4f, 0, 0}, {0, 0, 1.2f}};
    for (const auto& k : cases) {
        Matrix44 rz, rx, ry;
        MatrixRotationZ(&rz, k.z);
        MatrixRotationX(&rx, k.x);
        MatrixRotationY(&ry, k.y);
        // Turns about Z first, then X, then Y, with row vectors as in Matrix44; FromMatrix44
        // brings the result into the layout of world.
        const Matrix44 m = rz.Multiply(&rx).Multiply(&ry);
        FXParticleDrawData particle{};
        Matrix34::FromMatrix44(&particle.world, &m);
        RecordingParticleModel a(b);
        // The birth angles are taken in Initialize, so no update is needed, but world must already
        // be set.
        ASSERT_TRUE(a.Initialize(&particle));
        EXPECT_NEAR(a.GetBirthAngleX(), k.x, 1e-5f);
        EXPECT_NEAR(a.GetBirthAngleY(), k.y, 1e-5f);
        EXPECT_NEAR(a.GetBirthAngleZ(), k.z, 1e-5f);
    }
    // Other modes leave the birth angles at 0.
    Entries plain(33);
    // The mode item is left at 0, and the turn in world must then be ignored.
    RecordingParticleModel a(Particle61(plain));
    FXParticleDrawData particle{};
    Matrix44 ry;
    MatrixRotationY(&ry, 1.0f);
    Matrix34::FromMatrix44(&particle.world, &ry);
    ASSERT_TRUE(a.Initialize(&particle));
    EXPECT_EQ(a.GetBirthAngleY(), 0.0f);
}

TEST_F(FXModelAppearance, ARuntimeScaledBirthAngleReadsAScaleOfOne) {
    Entries e(33);
    auto* runtime = new FXFloatLinearSequenceParamRuntime();
    // Both keys hold 0.75, so the 1.0 read at the end cannot be the curve's own value.
    runtime->SetKeyCount(2, nullptr);
    runtime->SetKey(0, 0.0f, 0.75f);
    runtime->SetKey(1, 1.0f, 0.75f);
    runtime->SetRuntimeKey(3);
    e.Put(31, runtime);
    const FXParamBlock* b = Particle61(e);
    ASSERT_NE(b, nullptr);
    ASSERT_GT(b->runtimeCount, 0u);
    RecordingParticleModel a(b);
    FXParticleDrawData particle{};
    ASSERT_TRUE(a.Initialize(&particle));
    // The slot's record is the constant 1.0 times the runtime value, which reads 1 here.
    EXPECT_FLOAT_EQ(a.GetAngleA(), 1.0f);
}

// Clusters and particles of one definition update on eight threads at once: they share only the
// read-only block, and each thread's newborn seeds come from that thread's own generator.
TEST_F(FXModelAppearance, AppearancesOfOneBlockUpdateOnEightThreads) {
    Entries e(37);
    e.Range(3, 1, 2).Set(23, 2).Set(26, 1).Set(24, 0.5f).Set(8, 1).Range(9, 0.5f, 1.5f);
    Common c;
    const FXParamBlock* cluster = Cluster(e, c);
    Entries p(33);
    p.Set(22, 1).Range(24, 0.5f, 2).Set(21, 2).Set(31, 0.25f);
    const FXParamBlock* particle = Particle61(p);
    ASSERT_NE(cluster, nullptr);
    ASSERT_NE(particle, nullptr);
    constexpr int kThreads = 8;
    // Each thread writes the element with its own index and the main thread reads after the joins,
    // so no lock is needed.
    int seedsMatched[kThreads] = {};
    zk_float32 angles[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            ZKTest::MallocFace heap(GetSystemHeapAllocator());
            // Each thread has its own start value; had the threads shared one generator, the draws
            // would not match the replay.
            ZKTest::FXClusterTestRandom random(1000u + static_cast<zk_uint32>(t));
            XorShiftRandom replay = random.Replay();
            ZKTest::FXClusterTestRecord data(16);
            for (auto& s : data->scale) s = 1.0f;
            RecordingClusterModel a(cluster);
            // Leaving early keeps the match count at 0, so the failure is noticed by the check
            // after the joins.
            if (!a.Initialize(data.Get(), &heap)) return;
            for (int round = 0; round < 8; ++round) {
                for (zk_int32 i = data->count; i < data->count + 2; ++i)
                    data.Array(FXClusterDrawData::kVelocityX)[i] = static_cast<zk_float32>(t + 1);
                Step(a, data, 0.25f * static_cast<zk_float32>(round + 1), 2);
                for (zk_int32 i = data->count - 2; i < data->count; ++i)
                    if (a.GetSeeds()[i] == replay.Next()) ++seedsMatched[t];
            }
            RecordingParticleModel m(particle);
            FXParticleDrawData one{};
            // Mode 2 reads the orientation from world in Initialize, so world needs valid rotation
            // rows, here the identity.
            one.world.row[0].x = one.world.row[1].y = one.world.row[2].z = 1.0f;
            one.seed = static_cast<zk_uint32>(t);
            m.Initialize(&one);
            for (int round = 0; round < 10; ++round) {
                one.previousLocalTime = one.localTime;
                one.localTime += 0.1f;
                m.Update(&one, nullptr);
            }
            angles[t] = m.GetAngleA();
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seedsMatched[t], 16) << t;
        // The angle starts at 0.25 and turns for a time of 1 at a rate between 0.5 and 2, so it
        // ends near 0.75 or above.
        EXPECT_GT(angles[t], 0.25f) << t;
    }
}

// Reports more data than it writes.
class MisreportingParam : public FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // The answer is 16 whatever the argument, which does not fit the data the base class writes;
    // the converters notice the difference and panic.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

// googletest runs suites whose name ends in DeathTest before the others, which keeps the child
// processes away from threads that other tests start.
class FXModelAppearanceDeathTest : public FXModelAppearance {};

TEST_F(FXModelAppearanceDeathTest, SizeMismatchesNameTheAppearancesSourceAndLine) {
    Common c;
    Entries cluster(37);
    cluster.Put(3, new MisreportingParam);
    // The statement runs in a child process, so the panic mode set inside it does not reach the
    // other tests. The text is a regular expression matched against the child's error output,
    // hence the escaped brackets.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Cluster(cluster, c);
        },
        "Source/Particle/Impl/FXClusterAppearance_Model\\(723\\)\n!!invalid parameter size!!");
    Entries particle(33);
    particle.Put(13, new MisreportingParam);
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Particle61(particle);
        },
        "Source/Particle/Impl/FXParticleAppearance_Model\\(553\\)\n!!invalid parameter size!!");
    Entries older(7);
    older.Put(1, new MisreportingParam);
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Particle3(older);
        },
        "Source/Particle/Impl/FXParticleAppearance_Model\\(342\\)\n!!invalid parameter size!!");
}

}  // namespace FXModelAppearanceTest
