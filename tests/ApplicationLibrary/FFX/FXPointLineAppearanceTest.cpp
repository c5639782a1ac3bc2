// The point-sprite (type 27), line (type 82) and quad-line (type 66) cluster appearances: their blocks, their
// per-particle arrays, what an update draws and grows, and the vertices of whole groups of four and
// of the remaining particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearancePointSprite.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceQuadLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXRecordingDrawContext.h"
#include "Fixtures/PanicText.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXPointLineAppearanceTest {

using namespace FFX;
// The three aliases supply the byte offsets the tests use to look into a parameter block: sprite,
// line and quad-line offsets are separate sets and can't be mixed.
typedef FXClusterPointSpriteParams S;
typedef FXClusterLineParams L;
typedef FXQuadLineParams Q;

// A parameter list of n entries, each a constant float range unless set otherwise.
class Entries {
public:
    // The list borrows its item array from m_pointers and its entries from m_owned. It is emptied
    // first, so whatever its own destruction does, it finds no items that belong to somebody else.
    ~Entries() {
        m_list.items = nullptr;
        m_list.count = 0;
    }
    // The default of 1 is neutral in the products the appearances form, so a test sets just the
    // factors it looks at.
    explicit Entries(zk_int32 n) {
        for (zk_int32 i = 0; i < n; ++i) m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(1.0f, 1.0f));
    }
    Entries& Set(zk_int32 i, zk_float32 value) { return Range(i, value, value); }
    // With lo equal to hi the entry is a constant; with different ends it becomes a random record,
    // which decides whether an appearance needs random values.
    Entries& Range(zk_int32 i, zk_float32 lo, zk_float32 hi) {
        return Put(i, new FXFloatSequenceParamRandomSingleBase(lo, hi));
    }
    // Takes ownership of p and deletes the entry it replaces, so List() must be called again
    // afterwards. A null p leaves a hole in the list without changing its length, which the
    // refusal tests use.
    Entries& Put(zk_int32 i, FXParam* p) {
        m_owned[i].reset(p);
        return *this;
    }
    // Rebuilds the pointer array on each call. The result points into this object and stays valid
    // until the next List() or Put(), or until the object is destroyed.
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

// Width 2, height 0.5, colour (1, 0.5, 0.25, 1).
struct Common {
    // The members that record points to are declared before it and live as long as it does.
    // Copying a Common would leave the copy's record pointing at the original's parameters.
    FXFloatSequenceParamRandomSingleBase width{2.0f, 2.0f};
    FXFloatSequenceParamRandomSingleBase height{0.5f, 0.5f};
    FXRGBASequenceParamRandomSingleBase colour{Vector4{1.0f, 0.5f, 0.25f, 1.0f}};
    FXClusterCommonParams record{&width, &height, nullptr, &colour, 1};
};

zk_int32 WordAt(const void* block, zk_uint32 at) {
    // The copy through memcpy allows any byte offset, without alignment or aliasing rules getting
    // in the way.
    zk_int32 w;
    std::memcpy(&w, static_cast<const unsigned char*>(block) + at, sizeof w);
    return w;
}
zk_float32 FloatAt(const void* block, zk_uint32 at) {
    zk_float32 f;
    std::memcpy(&f, static_cast<const unsigned char*>(block) + at, sizeof f);
    return f;
}
// Evaluates the record at a byte offset at time 0 with no runtime data. The random state starts at
// 1 on each call, so the result repeats even for a random record.
zk_float32 Eval(void* block, zk_uint32 at) {
    zk_uint32 state = 1;
    return FXEvaluateParam(static_cast<FXParamBlock*>(block)->RecordAt(at), 0.0f, nullptr, &state);
}

// A point-sprite vertex (20 bytes) and a line vertex (16 bytes).
struct PointVertex {
    // The field order and sizes have to match the bytes BuildVertices writes: three floats of
    // position, the size at byte 12 and the packed colour at byte 16.
    zk_float32 position[3];
    zk_float32 size;
    zk_uint32 colour;
};
struct LineVertex {
    zk_float32 position[3];
    zk_uint32 colour;
};
template <class V>
V Decode(const std::vector<unsigned char>& buffer, zk_size_t index) {
    // The index counts whole vertices of type V, not bytes or particles, and isn't checked against
    // the buffer. A line particle has two vertices, a quad-line particle four.
    V v;
    std::memcpy(&v, buffer.data() + index * sizeof(V), sizeof v);
    return v;
}

template <class Base>
class Drawn : public Base {
public:
    using Base::Base;
    // Drawing is left empty because these tests call Update, BuildVertices and the index builders
    // directly and need no draw context.
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
};

// Counts live blocks; fails every aligned allocation after the first `allowed`.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit CountingHeap(int allowed = 100) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_allowed(allowed) {}
    // A refused request returns null before anything is counted, so live and lastSize describe
    // granted blocks. With allowed = 0 the very first request fails.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (m_allowed-- <= 0) return nullptr;
        ++live;
        lastSize = size;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    // The balance comes back to 0 only when each block released here was obtained through
    // AllocateAligned.
    void Free(void* block) override {
        --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    int live = 0;
    zk_size_t lastSize = 0;

private:
    int m_allowed;
};

// The second value is the life factor that turns elapsed time into age: with 1, a particle born at
// 0 and drawn at time 0.5 has age 0.5. Clusters keep a pointer to this record, so it has static
// lifetime.
const FXClusterParamRecord kLife{2.0f, 1.0f, 0.0f, 0};

class FXPointLineAppearance : public FXTestSupport::EnvironmentTest {
protected:
    // Blocks are released here, after the appearances local to the test body have been destroyed,
    // and before the base class takes down the environment.
    void TearDown() override {
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    FXParamBlock* Sprite(Entries& e, Common& c) {
        return Keep(FXClusterAppearance_PointSprite::CreateParamBlock(e.List(), &c.record, GetSystemHeapAllocator()));
    }
    FXParamBlock* Line(Entries& e, Common& c) {
        return Keep(FXClusterAppearance_Line::CreateParamBlock(e.List(), &c.record, GetSystemHeapAllocator()));
    }
    FXParamBlock* Quad(Entries& e, Common& c) {
        return Keep(FXClusterAppearance_QuadLine::CreateParamBlock(e.List(), &c.record, GetSystemHeapAllocator()));
    }
    // Registers a block for release in TearDown. Null passes through unregistered, so a test can
    // compare a refused creation with nullptr directly.
    FXParamBlock* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(b);
        return static_cast<FXParamBlock*>(b);
    }
    // A cluster of n particles at x = i, y = 2i, born at 0, drawn at time 0.5, scale 1, white.
    static void Fill(ZKTest::FXClusterTestRecord& cluster, zk_int32 n) {
        // Calling Fill again also resets params, scale and time, so a test that changes one of
        // them must do so after Fill. Depths, velocities and bounds are left as they were.
        cluster->params = &kLife;
        cluster->colour = 0xFFFFFFFFu;
        cluster->scale[0] = cluster->scale[1] = cluster->scale[2] = 1.0f;
        cluster->localTime = 0.5f;
        cluster->count = n;
        for (zk_int32 i = 0; i < n; ++i) {
            cluster.Array(FXClusterDrawData::kX)[i] = static_cast<zk_float32>(i);
            cluster.Array(FXClusterDrawData::kY)[i] = static_cast<zk_float32>(2 * i);
        }
    }
    std::vector<void*> m_blocks;
};

TEST_F(FXPointLineAppearance, PointSpriteBlockHoldsItsRecordsAndFieldsAtTheirOffsets) {
    // Seventeen entries, indices 0 to 16, is the shortest list a point sprite accepts. Nearly all
    // values set below differ, so a field read from the wrong entry shows up.
    Entries e(17);
    e.Range(2, 1, 5).Set(9, 9).Set(16, 16.5f).Set(1, 11).Set(3, 3).Set(4, 4).Set(6, 0.5f).Set(10, 10);
    e.Set(11, 11).Set(12, 12).Set(15, 15.5f).Set(14, 1);
    Common c;
    FXParamBlock* b = Sprite(e, c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 27);
    EXPECT_EQ(b->runtimeKeys, S::kFixedEnd);
    // These three floats come from entry 2, the range 1 to 5: the midpoint (1 + 5) / 2 = 3, the
    // low end over the midpoint 1 / 3, and the width of the range over the midpoint 4 / 3.
    EXPECT_EQ(FloatAt(b, 24), 3.0f);
    EXPECT_EQ(FloatAt(b, 28), 0.33333334f);
    EXPECT_EQ(FloatAt(b, 32), 1.3333334f);
    // The entries are float parameters, yet these fields are stored as integers: entry 9 holds 9.0
    // and is read back as the word 9. The texture comes from entry 1 and the sorted flag from
    // entry 14.
    const struct {
        zk_uint32 at;
        zk_int32 value;
    } words[] = {{S::kParam9, 9},   {S::kTexture, 11}, {S::kParam3, 3},   {S::kSorted, 1},
                 {S::kParam10, 10}, {S::kParam11, 11}, {S::kParam12, 12}};
    for (const auto& w : words) EXPECT_EQ(WordAt(b, w.at), w.value) << w.at;
    EXPECT_EQ(FloatAt(b, S::kParam16), 16.5f);
    EXPECT_EQ(FloatAt(b, S::kParam15), 15.5f);
    // The size at birth is the common width, while the size over life is entry 4. Both are needed,
    // since the drawn size is their product.
    EXPECT_EQ(Eval(b, S::kSize), 2.0f);
    EXPECT_EQ(Eval(b, S::kSizeOverLife), 4.0f);
    const zk_float32 colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    // A colour takes four consecutive 8-byte records, one per channel. Entry 6 is a single float,
    // 0.5, and is spread over all four channels.
    for (zk_uint32 k = 0; k < 4; ++k) {
        EXPECT_EQ(Eval(b, S::kColour + 8 * k), colour[k]) << k;
        EXPECT_EQ(Eval(b, S::kColourOverLife + 8 * k), 0.5f) << k;
    }
}

TEST_F(FXPointLineAppearance, LineBlockHoldsItsRecordsAndFieldsAtTheirOffsets) {
    // A line needs thirteen entries, indices 0 to 12.
    Entries e(13);
    e.Range(1, 2, 4).Set(12, 12).Set(10, 10.5f).Set(2, 2).Set(3, 3).Set(4, 0.25f).Set(6, 6).Set(7, 7);
    e.Set(8, 8).Set(9, 9);
    Common c;
    FXParamBlock* b = Line(e, c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, 82);
    EXPECT_EQ(b->runtimeKeys, L::kFixedEnd);
    // Same derivation as for the sprite, here from entry 1 with the range 2 to 4: midpoint 3, then
    // 2 / 3 for the low end and (4 - 2) / 3 for the spread.
    EXPECT_FLOAT_EQ(FloatAt(b, 24), 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, 28), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, 32), 2.0f / 3.0f);
    EXPECT_EQ(WordAt(b, L::kParam12), 12);
    EXPECT_EQ(FloatAt(b, L::kParam10), 10.5f);
    EXPECT_EQ(WordAt(b, L::kParam2), 2);
    // The height is the length although the common record is square.
    EXPECT_EQ(Eval(b, L::kLength), 0.5f);
    // Length over life is entry 8 and the cluster length entry 3. The drawn length multiplies both
    // with the common height, so swapping them would go unnoticed in the vertices and is caught
    // here.
    EXPECT_EQ(Eval(b, L::kLengthOverLife), 8.0f);
    EXPECT_EQ(Eval(b, L::kClusterLength), 3.0f);
    // Each of these four colours comes from one scalar entry, so all its channels must agree: head
    // from 6, tail from 7, over life from 9 and cluster colour from 4.
    for (zk_uint32 k = 0; k < 4; ++k) {
        EXPECT_EQ(Eval(b, L::kHeadColour + 8 * k), 6.0f) << k;
        EXPECT_EQ(Eval(b, L::kTailColour + 8 * k), 7.0f) << k;
        EXPECT_EQ(Eval(b, L::kColourOverLife + 8 * k), 9.0f) << k;
        EXPECT_EQ(Eval(b, L::kClusterColour + 8 * k), 0.25f) << k;
    }
}

TEST_F(FXPointLineAppearance, ShortListsAndMissingEntriesAreRefusedAndASizeMismatchStops) {
    Common c;
    // Each list is one entry short of the minimum, which pins the exact limits of 17 and 13.
    Entries shortSprite(16), shortLine(12);
    EXPECT_EQ(Sprite(shortSprite, c), nullptr);
    EXPECT_EQ(Line(shortLine, c), nullptr);
    EXPECT_EQ(FXClusterAppearance_PointSprite::CreateParamBlock(nullptr, &c.record, GetSystemHeapAllocator()), nullptr);
    EXPECT_EQ(FXClusterAppearance_Line::CreateParamBlock(nullptr, &c.record, GetSystemHeapAllocator()), nullptr);
    Entries missingSprite(17), missingLine(13);
    // The list is long enough here but has a hole at an entry the block needs. Creation has to
    // give null rather than build a partial block.
    missingSprite.Put(6, nullptr);
    missingLine.Put(9, nullptr);
    EXPECT_EQ(Sprite(missingSprite, c), nullptr);
    EXPECT_EQ(Line(missingLine, c), nullptr);

    // Reports more data than it writes.
    class Misreporting : public FXFloatSequenceParamRandomSingleBase {
    public:
        Misreporting() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
        // The size a parameter reports has to agree with what it then writes into the block.
        // Claiming 16 bytes for a plain two-value range breaks that agreement.
        zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
    };
    Entries badSprite(17), badLine(13);
    badSprite.Put(4, new Misreporting);
    badLine.Put(8, new Misreporting);
    // Unlike a short list, a size mismatch doesn't return null: it panics, and the text of the
    // panic is compared.
    EXPECT_EQ(ZKTest::PanicText([&] { Sprite(badSprite, c); }), "!!invalid parameter size!!\n");
    EXPECT_EQ(ZKTest::PanicText([&] { Line(badLine, c); }), "!!invalid parameter size!!\n");
}

TEST_F(FXPointLineAppearance, PointSpriteRandomValuesExistOnlyForRandomRecordsAndAreDrawnForTheNewborn) {
    Common c;
    // All entries and common parameters are constant, so nothing needs a random value per particle
    // and the appearance should allocate no memory.
    Entries still(17);
    FXParamBlock* plain = Sprite(still, c);
    ASSERT_NE(plain, nullptr);
    // More particles than a 16-bit index can name, so Initialize has to lower the capacity of the
    // cluster itself.
    ZKTest::FXClusterTestRecord cluster(70000);
    CountingHeap heap;
    {
        Drawn<FXClusterAppearance_PointSprite> a(plain);
        ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
        EXPECT_EQ(a.GetRandomValues(), nullptr);
        EXPECT_EQ(heap.live, 0);
        // 16-bit indices reach 65536 particles.
        EXPECT_EQ(cluster->capacity, 65536);
        // Moving and updating must also work when there is no random array to copy or fill.
        a.MoveParticle(0, 1);
        a.Update(cluster.Get(), nullptr, 3);
        EXPECT_EQ(a.GetRandomValues(), nullptr);
    }

    // One ranged colour is enough to make the block random; from here on the appearance must carry
    // one random word per particle.
    c.colour.SetRange(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 1});
    Entries e(17);
    FXParamBlock* b = Sprite(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord small(10);
    small->count = 5;
    small->bounds = {{-1, -2, -3, 0}, {1, 2, 3, 0}};
    {
        Drawn<FXClusterAppearance_PointSprite> a(b);
        ASSERT_TRUE(a.Initialize(small.Get(), &heap));
        ASSERT_NE(a.GetRandomValues(), nullptr);
        // Ten particles of 4 bytes are 40 bytes; the array is rounded up to whole groups of four,
        // 12 × 4 = 48, so the four-wide code can work on the last group.
        EXPECT_EQ(heap.lastSize, 48u);
        // The test generator has to exist before Update draws from it. Replay() then yields the
        // same sequence again for comparison.
        ZKTest::FXClusterTestRandom random(77);
        // The count is still 5 when Update runs, so the 3 newborn particles take slots 5, 6 and 7,
        // in that order of drawing.
        const FXBounds box = a.Update(small.Get(), nullptr, 3);
        XorShiftRandom replay = random.Replay();
        for (zk_int32 i = 5; i < 8; ++i) EXPECT_EQ(a.GetRandomValues()[i], replay.Next()) << i;
        // The slot after the newborn ones still holds zero, so Update drew exactly three values.
        EXPECT_EQ(a.GetRandomValues()[8], 0u);
        // The sprite passes the cluster's box through without growing it, but sets w to 1 where
        // the input had 0.
        EXPECT_EQ(box.minimum.y, -2.0f);
        EXPECT_EQ(box.maximum.w, 1.0f);
        // The first argument is the destination and the second the source: slot 2 receives the
        // value of slot 7, as when a dead particle's place is refilled.
        a.MoveParticle(2, 7);
        EXPECT_EQ(a.GetRandomValues()[2], a.GetRandomValues()[7]);
    }
    EXPECT_EQ(heap.live, 0);
    // The random block needs storage, so a heap that grants nothing must make Initialize report
    // failure.
    CountingHeap none(0);
    Drawn<FXClusterAppearance_PointSprite> failed(b);
    EXPECT_FALSE(failed.Initialize(small.Get(), &none));
}

TEST_F(FXPointLineAppearance, SixPointSpritesAreOneGroupAndTwoSingleVertices) {
    Common c;
    Entries e(17);
    // The drawn size becomes 2 × 0.5 × 3 = 3 with the x scale set below. Colour over life is 1 and
    // leaves the common colour alone.
    e.Set(4, 3).Set(6, 1);
    FXParamBlock* b = Sprite(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(8);
    Fill(cluster, 6);
    cluster->scale[0] = 0.5f;
    Matrix44 place = Matrix44::Identity();
    // A pure translation: it shifts the positions but must not affect size or colour.
    place.row[3] = {10, 20, 30, 1};
    cluster.SetParticleSpace(place);
    CountingHeap heap;
    Drawn<FXClusterAppearance_PointSprite> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    // The buffer has room for eight vertices and is filled with a marker byte, so a write beyond
    // the sixth vertex can be seen.
    std::vector<unsigned char> out(8 * 20, 0xCD);
    a.BuildVertices(out.data(), cluster.Get(), nullptr);
    for (zk_int32 i = 0; i < 6; ++i) {
        const PointVertex v = Decode<PointVertex>(out, static_cast<zk_size_t>(i));
        EXPECT_EQ(v.position[0], 10.0f + static_cast<zk_float32>(i)) << i;
        EXPECT_EQ(v.position[1], 20.0f + 2.0f * static_cast<zk_float32>(i)) << i;
        EXPECT_EQ(v.position[2], 30.0f) << i;
        // (width × scale) × size over life.
        EXPECT_EQ(v.size, 3.0f) << i;
        // The bytes are alpha, red, green, blue from the top. Channels are cut off, not rounded:
        // 0.5 × 255 = 127.5 gives 7F and 0.25 × 255 = 63.75 gives 3F.
        EXPECT_EQ(v.colour, 0xFFFF7F3Fu) << i;
    }
    // The remainder builder wrote bytes 80 to 119 and nothing past them.
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 120, out.end()), std::vector<unsigned char>(40, 0xCD));
}

TEST_F(FXPointLineAppearance, ColourProductsSaturateAndTheLaneAndSingleBuildersAgree) {
    const struct {
        // The common red is 1, so the product equals overLife. 2 is clamped to 255 and -1 to 0,
        // while 0.999 × 255 = 254.7 is cut to 254; rounding would give 255.
        zk_float32 overLife;
        zk_uint32 red;
    } cases[] = {{2.0f, 255}, {-1.0f, 0}, {0.999f, 254}};
    for (const auto& k : cases) {
        Common c;
        Entries e(17);
        e.Put(6, new FXFloatSequenceParamRandomSingleBase(k.overLife, k.overLife));
        FXParamBlock* b = Sprite(e, c);
        ASSERT_NE(b, nullptr);
        ZKTest::FXClusterTestRecord cluster(8);
        // Five particles split into one group of four and one left over, so vertex 0 comes from
        // the lane builder and vertex 4 from the single one.
        Fill(cluster, 5);
        CountingHeap heap;
        Drawn<FXClusterAppearance_PointSprite> a(b);
        ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
        std::vector<unsigned char> out(8 * 20, 0);
        a.BuildVertices(out.data(), cluster.Get(), nullptr);
        for (zk_size_t i : {zk_size_t{0}, zk_size_t{4}})
            EXPECT_EQ((Decode<PointVertex>(out, i).colour >> 16) & 0xFFu, k.red) << k.overLife << " " << i;
    }
}

TEST_F(FXPointLineAppearance, AZeroLifeFactorKeepsEveryParticleAtAgeZero) {
    Common c;
    Entries e(17);
    // Size over life: 1 at age 0, 5 at age 1.
    auto* grows = new FXFloatLinearSequenceParamReal();
    // The key count is set before the keys, so both slots exist when they are filled.
    grows->SetKeyCount(2, nullptr);
    grows->SetKey(0, 0.0f, 1.0f);
    grows->SetKey(1, 1.0f, 5.0f);
    e.Put(4, grows);
    FXParamBlock* b = Sprite(e, c);
    ASSERT_NE(b, nullptr);
    // The life factor is 0. Dividing by it instead of multiplying, or ignoring it, would give a
    // size other than the one at age 0.
    const FXClusterParamRecord noLife{2.0f, 0.0f, 0.0f, 0};
    ZKTest::FXClusterTestRecord cluster(8);
    Fill(cluster, 6);
    cluster->params = &noLife;
    cluster->localTime = 0.75f;
    CountingHeap heap;
    Drawn<FXClusterAppearance_PointSprite> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    std::vector<unsigned char> out(8 * 20, 0);
    a.BuildVertices(out.data(), cluster.Get(), nullptr);
    // Width 2 × size at age 0, from the lanes and from the single builder alike.
    for (zk_size_t i = 0; i < 6; ++i) EXPECT_EQ(Decode<PointVertex>(out, i).size, 2.0f) << i;
    // With a life factor of 1 the age is the elapsed time: 1 + 4 × 0.75.
    Fill(cluster, 6);
    // Fill has just put back kLife and the time 0.5, so the time has to be set again. The expected
    // size is 2 × (1 + 4 × 0.75) = 8.
    cluster->localTime = 0.75f;
    a.BuildVertices(out.data(), cluster.Get(), nullptr);
    for (zk_size_t i = 0; i < 6; ++i) EXPECT_NEAR(Decode<PointVertex>(out, i).size, 8.0f, 1e-2f) << i;
}

TEST_F(FXPointLineAppearance, SortedPointSpritesGoFarthestFirstOrInParticleOrderWithoutKeys) {
    Common c;
    Entries e(17);
    // Entry 14 is the sorted flag; IsSorted() reads it back from the block.
    e.Set(14, 1);
    FXParamBlock* b = Sprite(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    Fill(cluster, 3);
    // Under the identity matrix the depth is z itself. Farthest first is therefore particle 1 at
    // 5, particle 2 at 3, then particle 0 at 1.
    const zk_float32 depth[3] = {1.0f, 5.0f, 3.0f};
    for (int i = 0; i < 3; ++i) cluster.Array(FXClusterDrawData::kZ)[i] = depth[i];
    cluster->bounds = {{0, 0, 0, 1}, {4, 4, 6, 1}};
    CountingHeap heap;
    Drawn<FXClusterAppearance_PointSprite> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    EXPECT_TRUE(a.IsSorted());
    zk_uint16 indices[3] = {};
    a.BuildSortedIndices(indices, cluster.Get(), Matrix44::Identity(), &heap);
    EXPECT_EQ(std::vector<zk_uint16>(indices, indices + 3), (std::vector<zk_uint16>{1, 2, 0}));
    // The sort keys are temporary and must be released before the call returns.
    EXPECT_EQ(heap.live, 0);
    CountingHeap none(0);
    // When the keys can't be allocated the indices still have to be filled in, so the sprites are
    // drawn unsorted rather than with stale indices.
    a.BuildSortedIndices(indices, cluster.Get(), Matrix44::Identity(), &none);
    EXPECT_EQ(std::vector<zk_uint16>(indices, indices + 3), (std::vector<zk_uint16>{0, 1, 2}));
}

TEST_F(FXPointLineAppearance, LineStorageIsThreeArraysOrFourWithRandomValues) {
    // Ten particles round up to 12 floats, 48 bytes per array. The three arrays hold the x, y and
    // z of the directions, and the fourth the random values.
    const struct {
        bool random;
        zk_size_t bytes;
    } cases[] = {{false, 3 * 48}, {true, 4 * 48}};
    for (const auto& k : cases) {
        Common c;
        Entries e(13);
        // Making a single over-life entry a range is enough to require random values.
        if (k.random) e.Range(9, 0.5f, 1.0f);
        FXParamBlock* b = Line(e, c);
        ASSERT_NE(b, nullptr);
        ZKTest::FXClusterTestRecord cluster(10);
        CountingHeap heap;
        {
            Drawn<FXClusterAppearance_Line> a(b);
            ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
            EXPECT_EQ(a.GetStorageBytes(), k.bytes);
            EXPECT_EQ(a.GetRandomValues() != nullptr, k.random);
            // All the arrays share one allocation, so there is a single block to release.
            EXPECT_EQ(heap.live, 1);
        }
        EXPECT_EQ(heap.live, 0);
    }
}

TEST_F(FXPointLineAppearance, LineUpdateClearsNewbornDirectionsAndGrowsTheBoxByTheLongestLine) {
    Common c;
    c.height.SetRange(2.0f, 2.0f);
    Entries e(13);
    e.Set(8, 1).Set(3, 0.5f).Range(9, 0.5f, 1.0f);
    FXParamBlock* b = Line(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(10);
    cluster->scale[0] = 1.0f;
    cluster->count = 2;
    cluster->bounds = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    CountingHeap heap;
    Drawn<FXClusterAppearance_Line> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    // The whole capacity is marked with 9, so the test can tell slots Update cleared from those it
    // left alone.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 10; ++i) a.GetDirection(axis)[i] = 9.0f;
    ZKTest::FXClusterTestRandom random(5);
    // Two particles live and three are born, so slots 2 to 4 are cleared. Slots 1 and 5 on either
    // side must keep their 9.
    const FXBounds box = a.Update(cluster.Get(), nullptr, 3);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(a.GetDirection(axis)[1], 9.0f);
        for (int i = 2; i < 5; ++i) EXPECT_EQ(a.GetDirection(axis)[i], 0.0f) << axis << i;
        EXPECT_EQ(a.GetDirection(axis)[5], 9.0f);
    }
    XorShiftRandom replay = random.Replay();
    for (int i = 2; i < 5; ++i) EXPECT_EQ(a.GetRandomValues()[i], replay.Next()) << i;
    // f = 2 × 1 × 0.5 = 1: r = sqrt(2).
    EXPECT_EQ(box.maximum.x, 1.0f + 1.4142135f);
    // The box grows by the same radius on both sides of each axis, even though a line trails in
    // one direction.
    EXPECT_EQ(box.minimum.z, -1.4142135f);
    EXPECT_EQ(box.minimum.w, 1.0f);

    // Slot 7 gets a different value per axis, so a move that mixed up the arrays or copied the
    // wrong way would show.
    a.GetDirection(0)[7] = 1.0f;
    a.GetDirection(1)[7] = 2.0f;
    a.GetDirection(2)[7] = 3.0f;
    a.MoveParticle(2, 7);
    EXPECT_EQ(a.GetDirection(0)[2], 1.0f);
    EXPECT_EQ(a.GetDirection(1)[2], 2.0f);
    EXPECT_EQ(a.GetDirection(2)[2], 3.0f);
    EXPECT_EQ(a.GetRandomValues()[2], a.GetRandomValues()[7]);
}

TEST_F(FXPointLineAppearance, LineRelocateTurnsDirectionsWithoutTranslating) {
    Common c;
    Entries e(13);
    FXParamBlock* b = Line(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    cluster->count = 1;
    CountingHeap heap;
    Drawn<FXClusterAppearance_Line> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    a.GetDirection(0)[0] = 1.0f;
    a.GetDirection(1)[0] = 2.0f;
    a.GetDirection(2)[0] = 3.0f;
    Matrix34 m;
    // Each row gives one output axis, with the translation in its fourth column. For the direction
    // (1, 2, 3) this yields x = 2, y = -1 and z = 2 × 3 = 6. The 100, 200 and 300 must not appear,
    // and the scale of 2 stays, so nothing is normalised here.
    m.row[0] = {0, 1, 0, 100};
    m.row[1] = {-1, 0, 0, 200};
    m.row[2] = {0, 0, 2, 300};
    a.Relocate(cluster.Get(), m);
    EXPECT_EQ(a.GetDirection(0)[0], 2.0f);
    EXPECT_EQ(a.GetDirection(1)[0], -1.0f);
    EXPECT_EQ(a.GetDirection(2)[0], 6.0f);
}

TEST_F(FXPointLineAppearance, FiveLinesTrailAlongTheirDirectionsAndNewbornOnesSitOnTheirPosition) {
    Common c;
    Entries e(13);
    // Head colour red 2 saturates; the tail is half as bright.
    e.Put(6, new FXRGBASequenceParamRandomSingleBase(Vector4{2.0f, 1.0f, 1.0f, 1.0f}));
    e.Put(7, new FXRGBASequenceParamRandomSingleBase(Vector4{0.5f, 0.5f, 0.5f, 0.5f}));
    e.Put(9, new FXRGBASequenceParamRandomSingleBase(Vector4{1, 1, 1, 1}));
    e.Put(4, new FXRGBASequenceParamRandomSingleBase(Vector4{1, 1, 1, 1}));
    // Entry 8 triples the length and entry 3 is a random cluster length between 1 and 2. It is
    // drawn once per draw, so all lines share one length.
    e.Set(8, 3).Range(3, 1, 2);
    c.height.SetRange(1.0f, 1.0f);
    c.colour.SetRange(Vector4{1, 1, 1, 1}, Vector4{1, 1, 1, 1});
    FXParamBlock* b = Line(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(8);
    Fill(cluster, 5);
    CountingHeap heap;
    Drawn<FXClusterAppearance_Line> a(b);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &heap));
    // Particles 0 to 3 move along +x (scaled), particle 4 is newborn (no direction).
    for (int i = 0; i < 4; ++i) a.GetDirection(0)[i] = 4.0f;
    // A line takes 32 bytes per particle: the head vertex, then the tail vertex, 16 bytes each.
    std::vector<unsigned char> out(8 * 32, 0xCD);
    a.BuildVertices(out.data(), cluster.Get(), nullptr);
    const LineVertex first = Decode<LineVertex>(out, 0);
    // The directions have length 4 but set only the orientation. Were they not normalised, the
    // line would be at least 12 long instead of 3 to 6.
    const zk_float32 length = first.position[0] - Decode<LineVertex>(out, 1).position[0];
    // Cluster length in [1, 2] times 1 × 3.
    EXPECT_GE(length, 3.0f);
    EXPECT_LE(length, 6.0f);
    for (zk_int32 i = 0; i < 5; ++i) {
        const LineVertex head = Decode<LineVertex>(out, 2 * static_cast<zk_size_t>(i));
        const LineVertex tail = Decode<LineVertex>(out, 2 * static_cast<zk_size_t>(i) + 1);
        EXPECT_EQ(head.position[0], static_cast<zk_float32>(i)) << i;
        EXPECT_EQ(head.position[1], 2.0f * static_cast<zk_float32>(i)) << i;
        // The tail lies behind the head, against the direction of movement. A newborn particle has
        // a zero direction, so both ends coincide instead of dividing by a zero length.
        EXPECT_EQ(tail.position[0], i < 4 ? static_cast<zk_float32>(i) - length : head.position[0]) << i;
        EXPECT_EQ(tail.position[1], head.position[1]) << i;
        EXPECT_EQ(head.colour, 0xFFFFFFFFu) << i;
        // The tail is 0.5 in all channels, alpha included: 127.5 is cut to 7F.
        EXPECT_EQ(tail.colour, 0x7F7F7F7Fu) << i;
    }
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 160, out.end()), std::vector<unsigned char>(96, 0xCD));
    // The cluster-level values start from the same seed: a second draw is the same.
    std::vector<unsigned char> again(8 * 32, 0xCD);
    a.BuildVertices(again.data(), cluster.Get(), nullptr);
    EXPECT_EQ(again, out);
}

TEST_F(FXPointLineAppearance, QuadLineBlockHoldsItsRecordsAndTheSquareFlag) {
    for (const zk_int32 square : {0, 1}) {
        Entries e(15);
        // A quad line needs fifteen entries, indices 0 to 14. Its texts, widths, lengths and
        // colours have their own entry numbers, so the indices used for lines don't carry over.
        e.Range(1, 2, 4).Set(14, 14).Set(12, 12.5f).Set(2, 2).Set(9, 9).Set(10, 10).Set(3, 3).Set(4, 4);
        e.Set(7, 7).Set(8, 8).Set(11, 11).Set(5, 5);
        Common c;
        c.record.square = square;
        FXParamBlock* b = Quad(e, c);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, 66);
        EXPECT_EQ(b->runtimeKeys, Q::kFixedEnd);
        EXPECT_FLOAT_EQ(FloatAt(b, 24), 3.0f);
        EXPECT_EQ(WordAt(b, Q::kParam14), 14);
        EXPECT_EQ(FloatAt(b, Q::kParam12), 12.5f);
        EXPECT_EQ(WordAt(b, Q::kRenderState), 2);
        EXPECT_EQ(WordAt(b, Q::kSquare), square);
        EXPECT_EQ(Eval(b, Q::kWidth), 2.0f);
        // Square particles take the empty length at birth.
        if (square != 0)
            EXPECT_EQ(b->RecordAt(Q::kLength)->type, kCurveZero);
        else
            EXPECT_EQ(Eval(b, Q::kLength), 0.5f);
        // The colour offsets pick single channels, 8 bytes per record: + 8 is the second, + 16 the
        // third and + 24 the fourth.
        const struct {
            zk_uint32 at;
            zk_float32 value;
        } records[] = {{Q::kWidthOverLife, 9},  {Q::kLengthOverLife, 10}, {Q::kHeadColour + 24, 7},
                       {Q::kTailColour, 8},     {Q::kColourOverLife + 8, 11}, {Q::kClusterWidth, 3},
                       {Q::kClusterLength, 4},  {Q::kClusterColour + 16, 5}};
        for (const auto& r : records) EXPECT_EQ(Eval(b, r.at), r.value) << r.at;
    }
    Common c;
    // One entry below the minimum of 15.
    Entries shorter(14);
    EXPECT_EQ(Quad(shorter, c), nullptr);
    Entries bad(15);
    class Misreporting : public FXFloatSequenceParamRandomSingleBase {
    public:
        Misreporting() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
        zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
    };
    bad.Put(10, new Misreporting);
    EXPECT_EQ(ZKTest::PanicText([&] { Quad(bad, c); }), "!!invalid parameter size!!\n");
}

TEST_F(FXPointLineAppearance, QuadLineCapacityIsCappedAndTheBoxGrowsByTheFullDiagonal) {
    const struct {
        zk_int32 square;
        // The full width is 2 × 2 × 1.5 = 6 and the length 0.5 × 5 × 1 = 2.5, so the radius is
        // sqrt(36 + 6.25) = 6.5. A square particle's length record is empty, which leaves the
        // width, 6.
        zk_float32 radius;
    } cases[] = {{0, std::sqrt(2.0f * 2.0f * 3.0f * 3.0f + 0.5f * 0.5f * 5.0f * 5.0f)}, {1, 6.0f}};
    for (const auto& k : cases) {
        Entries e(15);
        e.Set(9, 2).Set(3, 1.5f).Set(10, 5).Set(4, 1);
        Common c;
        c.record.square = k.square;
        FXParamBlock* b = Quad(e, c);
        ASSERT_NE(b, nullptr);
        ZKTest::FXClusterTestRecord cluster(20000);
        cluster->scale[0] = cluster->scale[1] = 1.0f;
        CountingHeap heap;
        Drawn<FXClusterAppearance_QuadLine> a(b);
        ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
        // Four vertices per particle and 16-bit indices allow 65536 / 4 = 16384 particles.
        EXPECT_EQ(cluster->capacity, 16384);
        // Width 2 × 2 × 1.5; length 0.5 × 5 × 1, or nothing for square particles.
        const FXBounds box = a.Update(cluster.Get(), nullptr, 0);
        EXPECT_FLOAT_EQ(box.maximum.x, k.radius) << k.square;
        EXPECT_FLOAT_EQ(box.minimum.y, -k.radius) << k.square;
        EXPECT_EQ(box.maximum.w, 1.0f);
    }
}

TEST_F(FXPointLineAppearance, SixQuadLinesFaceTheCameraAndIndexTheirQuads) {
    const struct {
        zk_float32 width;  // product of the width records
        zk_float32 length;
        zk_float32 drawnWidth;
    } cases[] = {{0.25f, 3.0f, 0.25f}, {0.0f, 3.0f, 0.05f}, {-1.0f, 0.0f, 0.05f}, {NAN, 2.0f, 0.05f}};
    // Widths of zero, below zero or NaN all draw as 0.05. A NaN fails every ordered comparison, so
    // a clamp that replaces the width only when it is less than 0.05 would let it through; the
    // last case guards against that.
    for (const auto& k : cases) {
        Entries e(15);
        e.Set(9, k.width).Set(10, k.length);
        e.Put(7, new FXRGBASequenceParamRandomSingleBase(Vector4{1, 1, 1, 1}));
        e.Put(8, new FXRGBASequenceParamRandomSingleBase(Vector4{0, 0, 0, 0}));
        Common c;
        c.width.SetRange(1.0f, 1.0f);
        c.height.SetRange(1.0f, 1.0f);
        c.colour.SetRange(Vector4{1, 1, 1, 1}, Vector4{1, 1, 1, 1});
        FXParamBlock* b = Quad(e, c);
        ASSERT_NE(b, nullptr);
        ZKTest::FXClusterTestRecord cluster(8);
        Fill(cluster, 6);
        // With y at 0 the camera, the particles and their directions share one plane. The side
        // vector is then along y for all of them, although the view direction differs with x.
        for (int i = 0; i < 6; ++i) cluster.Array(FXClusterDrawData::kY)[i] = 0.0f;
        CountingHeap heap;
        Drawn<FXClusterAppearance_QuadLine> a(b);
        ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
        // All but the newborn particle 5 move along +x; the camera is above on +z.
        for (int i = 0; i < 5; ++i) a.GetDirection(0)[i] = 2.0f;
        Matrix44 camera = Matrix44::Identity();
        camera.row[3] = {0, 0, 10, 1};
        std::vector<unsigned char> out(8 * 64, 0xCD);
        a.BuildVertices(out.data(), cluster.Get(), nullptr, camera);
        for (zk_int32 p = 0; p < 6; ++p) {
            const zk_float32 x = static_cast<zk_float32>(p);
            const bool moving = p < 5;
            // The newborn particle has no direction, so its four corners fall on its position and
            // the minimum width doesn't apply to it.
            const zk_float32 len = moving ? k.length : 0.0f;
            const zk_float32 w = moving ? k.drawnWidth : 0.0f;
            // Corners 0 and 1 are at the head, 2 and 3 at the tail. The width extends to one side
            // of the particle's path, not half to each, so corners 0 and 3 stay on the path.
            const zk_float32 expected[4][2] = {{x, 0}, {x, -w}, {x - len, -w}, {x - len, 0}};
            for (int v = 0; v < 4; ++v) {
                const LineVertex vertex = Decode<LineVertex>(out, static_cast<zk_size_t>(4 * p + v));
                EXPECT_NEAR(vertex.position[0], expected[v][0], 1e-6f) << k.width << " " << p << " " << v;
                EXPECT_NEAR(vertex.position[1], expected[v][1], 1e-6f) << k.width << " " << p << " " << v;
                EXPECT_EQ(vertex.position[2], 0.0f) << p << " " << v;
                EXPECT_EQ(vertex.colour, v < 2 ? 0xFFFFFFFFu : 0u) << p << " " << v;
            }
        }
        EXPECT_EQ(std::vector<unsigned char>(out.begin() + 6 * 64, out.end()), std::vector<unsigned char>(128, 0xCD));
        // Six indices per particle make two triangles that share the edge between corners 1 and 3.
        // Particle 1, for example, gets 4, 5, 7 and 5, 6, 7.
        std::vector<zk_uint16> indices(36);
        a.BuildIndices(indices.data(), cluster.Get());
        for (zk_uint16 p = 0; p < 6; ++p) {
            const zk_uint16 q = static_cast<zk_uint16>(4 * p);
            EXPECT_EQ(std::vector<zk_uint16>(indices.begin() + 6 * p, indices.begin() + 6 * p + 6),
                      (std::vector<zk_uint16>{q, static_cast<zk_uint16>(q + 1), static_cast<zk_uint16>(q + 3),
                                              static_cast<zk_uint16>(q + 1), static_cast<zk_uint16>(q + 2),
                                              static_cast<zk_uint16>(q + 3)}));
        }
    }
}

TEST_F(FXPointLineAppearance, SquareQuadLinesAreAsLongAsWideAtBirth) {
    Entries e(15);
    e.Set(9, 1).Set(10, 1);
    Common c;
    // The width differs from the common height of 0.5, so a length of 0.75 can only have come from
    // the width.
    c.width.SetRange(0.75f, 0.75f);
    c.record.square = 1;
    FXParamBlock* b = Quad(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    Fill(cluster, 1);
    cluster.Array(FXClusterDrawData::kY)[0] = 0.0f;
    CountingHeap heap;
    Drawn<FXClusterAppearance_QuadLine> a(b);
    ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
    a.GetDirection(0)[0] = 1.0f;
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = {0, 0, 10, 1};
    std::vector<unsigned char> out(4 * 64, 0);
    a.BuildVertices(out.data(), cluster.Get(), nullptr, camera);
    // Corner 3 is the tail on the path, giving the length; corner 1 is the head moved sideways,
    // giving the width. Both must be 0.75.
    EXPECT_FLOAT_EQ(Decode<LineVertex>(out, 3).position[0], -0.75f);
    EXPECT_FLOAT_EQ(Decode<LineVertex>(out, 1).position[1], -0.75f);
}

TEST_F(FXPointLineAppearance, TheDrawWritesBackTurnedVelocitiesAndChoosesTheTracerPasses) {
    Common c;
    Entries e(13);
    FXParamBlock* b = Line(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    Fill(cluster, 2);
    Matrix44 turn = Matrix44::Identity();  // a quarter turn about z, moved away
    turn.row[0] = {0, 1, 0, 0};
    turn.row[1] = {-1, 0, 0, 0};
    // The translation must not reach the velocities that are written back as directions.
    turn.row[3] = {7, 8, 9, 1};
    cluster.SetParticleSpace(turn);
    // Particle 1 alone moves, at (2, 0, 0). The first row of the turn sends x to y, so its
    // direction after the draw is (0, 2, 0).
    cluster.Array(FXClusterDrawData::kVelocityX)[1] = 2.0f;
    // The framework's line draw: one line list of two 16-byte vertices per particle, then the
    // write-back.
    ZKTest::FXRecordingDrawContext context;
    SfxFxClusterLine a(b, SfxFxLineResources{}, &context.allocator);
    ASSERT_TRUE(a.Initialize(cluster.Get(), &context.allocator));
    a.Draw(context.Context(), cluster.Get(), nullptr);
    ASSERT_EQ(context.draws.size(), 1u);
    EXPECT_EQ(context.draws[0].primitiveKind, 1);
    // Two particles with two vertices each, drawn without indices.
    EXPECT_EQ(context.draws[0].vertexCount, 4u);
    EXPECT_EQ(context.draws[0].stride, 16u);
    EXPECT_FALSE(context.draws[0].hadIndices);
    // A count of 1 also shows that whatever the draw allocated for itself was released again.
    EXPECT_EQ(context.allocator.live, 1);  // only the line's own arrays
    EXPECT_EQ(a.GetDirection(0)[1], 0.0f);
    EXPECT_EQ(a.GetDirection(1)[1], 2.0f);
    EXPECT_EQ(a.GetDirection(2)[1], 0.0f);
    EXPECT_EQ(a.GetDirection(0)[0], 0.0f);

    // Both slots start at -1, a value that none of the expected modes has, so a slot left
    // unwritten is noticed.
    zk_int32 modes[2] = {-1, -1};
    // The return value is the number of passes written, and their order matters: mode 4 gives 3
    // first and then 2.
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(4, modes), 2);
    EXPECT_EQ(modes[0], 3);
    EXPECT_EQ(modes[1], 2);
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(1, modes), 1);
    EXPECT_EQ(modes[0], 1);
    // A mode without passes returns 0, and the caller must then not read the array, which may
    // still hold values from an earlier call.
    EXPECT_EQ(SfxFxParticleTracer::DrawModes(5, modes), 0);
}

}  // namespace FXPointLineAppearanceTest
