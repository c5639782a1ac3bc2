// The billboard cluster appearances (types 70 and 71): conversion of a parameter list into the
// block, the choice of shape, the degree conversion of the multi-texture angles, the refusal of
// orientation types and shapes a draw cannot run with, and the size check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXBillboardReference.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/FXRecordingDrawContext.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearanceClasses.h"
#include "Fixtures/TemporaryHeapFiller.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXBillboardAppearanceTest {

using namespace FFX;
typedef FXClusterBillboardParams B;
typedef FXMultiTextureBillboardParams M;

// A parameter list of n entries, each a constant float range unless set otherwise.
class Entries {
public:
    // The list would free its entries: they stay with this object.
    ~Entries() {
        // This body runs before the members are destroyed, so the list is already empty when its
        // own destructor looks at it.
        m_list.items = nullptr;
        m_list.count = 0;
    }
    explicit Entries(zk_int32 n) {
        // A range from 0 to 0 is a valid sequence, so a list is complete before any entry is set
        // and a test needs to name just the entries it cares about.
        for (zk_int32 i = 0; i < n; ++i) m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(0.0f, 0.0f));
    }
    // A constant is a range whose two ends are equal.
    Entries& Set(zk_int32 i, zk_float32 value) { return Range(i, value, value); }
    Entries& Range(zk_int32 i, zk_float32 lo, zk_float32 hi) {
        return Put(i, new FXFloatSequenceParamRandomSingleBase(lo, hi));
    }
    // Takes ownership of p and frees the entry it replaces. Null is accepted and leaves a hole in
    // the list. The index is not checked against the size, and a list handed out earlier keeps the
    // old pointer until List is called again.
    Entries& Put(zk_int32 i, FXParam* p) {
        m_owned[i].reset(p);
        return *this;
    }
    // Rebuilds the pointer array on each call so that it reflects the latest Put. The result
    // points into this object: it is usable while the object lives and until an entry is replaced.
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

// Width 2, height 1, colour (0.5, 0.25, 1, 1).
struct Common {
    FXFloatSequenceParamRandomSingleBase width{2.0f, 2.0f};
    FXFloatSequenceParamRandomSingleBase height{1.0f, 1.0f};
    FXRGBASequenceParamRandomSingleBase colour{Vector4{0.5f, 0.25f, 1.0f, 1.0f}};
    // Holds the addresses of the three parameters above, so they are declared first and a Common
    // must stay where it was built; a copy would still point at the source's parameters.
    FXClusterCommonParams record{&width, &height, nullptr, &colour, 0};
};

// Copying the bytes out avoids reading the block through a pointer of another type, and asks
// nothing of the offset's alignment.
zk_int32 WordAt(const void* block, zk_uint32 at) {
    zk_int32 w;
    std::memcpy(&w, static_cast<const unsigned char*>(block) + at, sizeof w);
    return w;
}
zk_float32 FloatAt(const void* block, zk_uint32 at) {
    zk_float32 f;
    std::memcpy(&f, static_cast<const unsigned char*>(block) + at, sizeof f);
    return f;
}
// The random state starts at 1 on each call, so a random record gives the same draw every time and
// the tests repeat exactly.
zk_float32 Eval(void* block, zk_uint32 at, zk_float32 time = 0.0f) {
    zk_uint32 state = 1;
    return FXEvaluateParam(static_cast<FXParamBlock*>(block)->RecordAt(at), time, nullptr, &state);
}

class FXBillboardAppearance : public FXTestSupport::EnvironmentTest {
protected:
    // Blocks are freed before the environment shuts down. Appearances do not free their block, so
    // a test can build several on one, provided they are gone before this runs.
    void TearDown() override {
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    void* Billboard(Entries& e, Common& c) { return Keep(FXClusterAppearance_Billboard::CreateParamBlock(e.List(), &c.record, GetSystemHeapAllocator())); }
    void* Multi(Entries& e, Common& c) {
        return Keep(FXClusterAppearance_MultiTextureBillboard::CreateParamBlock(e.List(), &c.record,
                                                                                GetSystemHeapAllocator()));
    }
    // Null passes through unrecorded, so a creation that is expected to fail can be wrapped in the
    // same way as one that succeeds.
    void* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(b);
        return b;
    }
    std::vector<void*> m_blocks;
};

TEST_F(FXBillboardAppearance, BillboardBlockHoldsItsRecordsAndFieldsAtTheirOffsets) {
    // 36 entries, three more than the least a billboard needs, so that the optional entry 35 is
    // present and can be read back as 7.5.
    Entries e(36);
    e.Set(1, 11).Set(2, 0).Range(3, 2, 4).Set(4, 1).Set(5, 3).Set(6, 4).Set(7, 6).Set(8, 1.5f).Set(9, 2);
    e.Set(10, 3).Set(11, 5).Set(14, 90).Set(18, 7).Range(17, 1, 2).Set(23, 9).Set(24, 12).Set(25, 13);
    e.Set(26, 14).Set(27, 15).Set(28, 1).Set(30, -1).Set(31, 1).Set(32, 0.75f).Set(35, 7.5f);
    Common c;
    void* b = Billboard(e, c);
    ASSERT_NE(b, nullptr);
    const auto* block = static_cast<FXParamBlock*>(b);
    EXPECT_EQ(block->type, 71);
    EXPECT_EQ(block->runtimeKeys, B::kFixedEnd);
    // Entry 3 is the range 2 to 4. It is stored as its middle, 3, with the lower end and the width
    // both as ratios of that middle: 2 / 3 and (4 - 2) / 3.
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeMid), 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeLowerRatio), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeSpreadRatio), 2.0f / 3.0f);
    // The inputs are mostly distinct numbers, so a field filled from the wrong entry shows up. The
    // vertex count is 4 because entry 30 is -1 and entry 29 is left at 0.
    const struct {
        zk_uint32 at;
        zk_int32 value;
    } words[] = {{B::kParam23, 9},       {B::kColourTexture, 11}, {B::kNormalTexture, 0}, {B::kOrientation, 1},
                 {B::kRenderState, 3},   {B::kSorted, 1},         {B::kAtlasColumns, 4},  {B::kAtlasCells, 6},
                 {B::kVertexCount, 4},   {B::kDrawSetting, 12},   {B::kLightSet, 13},     {B::kParam26, 14},
                 {B::kShaderVariant, 15}, {B::kFlags, 2},         {B::kReserved, 0}};
    for (const auto& w : words) EXPECT_EQ(WordAt(b, w.at), w.value) << w.at;
    EXPECT_FLOAT_EQ(FloatAt(b, B::kParam32), 0.75f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kParam35), 7.5f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLightWrap), -1.0f);
    EXPECT_FLOAT_EQ(Eval(b, B::kWidth), 2.0f);
    EXPECT_FLOAT_EQ(Eval(b, B::kHeight), 1.0f);
    EXPECT_FLOAT_EQ(Eval(b, B::kWidthOverLife), 3.0f);
    EXPECT_FLOAT_EQ(Eval(b, B::kHeightOverLife), 5.0f);
    // Angles stay as written: this block takes them as radians.
    EXPECT_FLOAT_EQ(Eval(b, B::kPitch), 90.0f);
    EXPECT_FLOAT_EQ(Eval(b, B::kAtlasValue1), 1.5f);
    EXPECT_FLOAT_EQ(Eval(b, B::kAtlasValue2), 2.0f);
    const zk_float32 colour[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    // Colour takes four records in a row, one a channel and 8 bytes apart.
    for (zk_uint32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Eval(b, B::kColour + 8 * k), colour[k]) << k;
    // The pitch rate carries entry 17's range: random, 7 times a factor in [1, 2].
    const FXParamRecord* rate = block->RecordAt(B::kPitchRate);
    EXPECT_TRUE(FXParameterUtility::IsRandom(rate));
    const zk_float32 r = Eval(b, B::kPitchRate);
    // Entry 18 gives the 7. The factor is drawn at random, so the test can check the two ends, 7 ×
    // 1 and 7 × 2, but no exact value.
    EXPECT_GE(r, 7.0f);
    EXPECT_LE(r, 14.0f);
}

TEST_F(FXBillboardAppearance, RecordsAreWrittenInTheirOrder) {
    // Every entry 1: each record has data, placed in the order of the writes.
    const struct {
        bool multi;
        std::vector<zk_uint32> order;
    } cases[] = {{false, {64, 136, 168, 224, 152, 160}}, {true, {68, 140, 244, 300, 148, 236}}};
    // The lists name record offsets in the order their data must be written. That order is not by
    // rising offset: in the billboard, the record at 224 is written before the one at 152.
    for (const auto& k : cases) {
        Entries e(k.multi ? 45 : 33);
        // A value of 1 makes sure no record collapses to one without data, which would leave
        // nothing to compare.
        for (zk_int32 i = 0; i < (k.multi ? 45 : 33); ++i) e.Set(i, 1);
        Common c;
        void* b = k.multi ? Multi(e, c) : Billboard(e, c);
        ASSERT_NE(b, nullptr);
        auto* block = static_cast<FXParamBlock*>(b);
        // Data addresses that rise from one listed record to the next prove the order of the
        // writes.
        for (zk_size_t i = 1; i < k.order.size(); ++i)
            EXPECT_LT(RecordData(block->RecordAt(k.order[i - 1])), RecordData(block->RecordAt(k.order[i])))
                << k.multi << " " << k.order[i];
    }
}

TEST_F(FXBillboardAppearance, BillboardShapeFollowsTheNormalTextureTheLightWrapAndTheOctagonEntry) {
    // Without a normal texture, a wrap of 0 or more gives the 5 vertex shape and the octagon entry
    // is ignored; a wrap of -1 lets that entry choose between 4 and 8. With a normal texture the
    // entry chooses whatever the wrap is.
    const struct {
        zk_float32 normalTexture, wrap, octagon;
        zk_int32 vertices;
    } cases[] = {{0, 0.0f, 0, 5}, {0, 0.0f, 1, 5}, {0, -1.0f, 0, 4}, {0, -1.0f, 1, 8}, {1, 0.0f, 0, 4}, {1, 0.5f, 1, 8}};
    for (const auto& k : cases) {
        Entries e(33);
        e.Set(2, k.normalTexture).Set(30, k.wrap).Set(29, k.octagon);
        Common c;
        void* b = Billboard(e, c);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(WordAt(b, B::kVertexCount), k.vertices) << k.normalTexture << " " << k.wrap << " " << k.octagon;
        // A list of 35 entries or fewer has no entry 35.
        EXPECT_EQ(FloatAt(b, B::kParam35), 0.0f);
    }
}

TEST_F(FXBillboardAppearance, SquareParticlesTakeTheEmptyHeightAndATinyMidGivesTheNeutralRatios) {
    for (const bool multi : {false, true}) {
        Entries e(multi ? 45 : 33);
        Common c;
        // The common record still points at a height of 1, so the empty record expected below
        // shows that the square flag wins over it.
        c.record.square = 1;
        void* b = multi ? Multi(e, c) : Billboard(e, c);
        ASSERT_NE(b, nullptr);
        // The conversions give both branches one type, since the offsets come from two different
        // parameter structures.
        const zk_uint32 height = multi ? zk_uint32{M::kHeight} : zk_uint32{B::kHeight};
        EXPECT_EQ(static_cast<FXParamBlock*>(b)->RecordAt(height)->type, kCurveZero);
        EXPECT_EQ(WordAt(b, multi ? zk_uint32{M::kFlags} : zk_uint32{B::kFlags}), 1);
        // All entries are left at 0, so the life's middle is 0 and ratios to it cannot be
        // computed. Fixed values of 0 and 1 stand there instead, at the same offsets in both kinds
        // of block.
        EXPECT_EQ(FloatAt(b, 28), 0.0f);
        EXPECT_EQ(FloatAt(b, 32), 1.0f);
    }
}

TEST_F(FXBillboardAppearance, MultiTextureBlockConvertsItsAnglesAndPlacesTheLayerOffsets) {
    Entries e(45);
    // Angles are given in degrees here: 180, -90 and, for the pitch rate, 90 with a constant
    // factor of 1. The layer entries get distinct values so that their places in the block can be
    // told apart.
    e.Set(25, 180).Set(26, -90).Set(28, 90).Range(29, 1, 1).Set(9, 0.25f).Set(10, 0.5f).Set(7, 0.125f);
    e.Set(8, 2).Set(17, 0.75f).Set(16, 3).Set(1, 21).Set(2, 22).Set(3, 23).Set(5, 2).Set(39, 1).Set(40, 1);
    e.Set(41, 6.5f).Set(42, 1).Set(35, 31).Set(36, 32).Set(37, 33).Set(38, 34).Set(34, 35).Set(43, 1.25f);
    e.Set(44, 2.5f).Set(22, 3).Range(23, 0.5f, 0.5f);
    Common c;
    void* b = Multi(e, c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<FXParamBlock*>(b)->type, 70);
    EXPECT_EQ(static_cast<FXParamBlock*>(b)->runtimeKeys, M::kFixedEnd);
    const zk_float32 pi = 3.14159265f;
    // Unlike the plain billboard, which keeps 90 as 90, this block converts: 180 becomes pi, -90
    // becomes -pi / 2 and the rate of 90 becomes pi / 2.
    EXPECT_NEAR(Eval(b, M::kPitch), pi, 1e-6f);
    EXPECT_NEAR(Eval(b, M::kYaw), -pi / 2, 1e-6f);
    EXPECT_NEAR(Eval(b, M::kPitchRate), pi / 2, 1e-6f);
    const struct {
        zk_uint32 at;
        zk_float32 value;
    } records[] = {{148, 0.25f}, {156, 0.5f}, {164, 0.125f}, {172, 2.0f}, {212, 0.75f}, {236, 3.0f}};
    // The records do not follow entry order: offsets 148, 156, 164 and 172 hold entries 9, 10, 7
    // and 8, then 212 holds entry 17 and 236 holds entry 16.
    for (const auto& r : records) EXPECT_FLOAT_EQ(Eval(b, r.at), r.value) << r.at;
    // Colour over life: entry 22 with entry 23's (equal) range.
    for (zk_uint32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Eval(b, M::kColourOverLife + 8 * k), 3.0f) << k;
    // The vertex count is 8 because entry 40 asks for the octagon. The textures and settings carry
    // 21 to 23 and 31 to 35, so a swapped pair would show.
    const struct {
        zk_uint32 at;
        zk_int32 value;
    } words[] = {{M::kParam34, 35},       {M::kTexture0, 21},     {M::kTexture1, 22}, {M::kTexture2, 23},
                 {M::kOrientation, 2},    {M::kSorted, 1},        {M::kVertexCount, 8}, {M::kDrawSetting0, 31},
                 {M::kDrawSetting1, 32},  {M::kParam37, 33},      {M::kShaderVariant, 34}, {M::kFlags, 2},
                 {M::kReserved + 12, 0}};
    for (const auto& w : words) EXPECT_EQ(WordAt(b, w.at), w.value) << w.at;
    EXPECT_FLOAT_EQ(FloatAt(b, M::kVertexValue), 6.5f);
    EXPECT_FLOAT_EQ(FloatAt(b, M::kParam43), 1.25f);
    EXPECT_FLOAT_EQ(FloatAt(b, M::kParam44), 2.5f);
}

TEST_F(FXBillboardAppearance, ListsADrawCannotRunWithAreRefused) {
    // Both creation functions have this signature, which lets one loop run the same refusals on
    // either.
    typedef void* (*Create)(FXParamList*, FXClusterCommonParams*, ZKKR::ZKAllocator*);
    const struct {
        const char* what;
        Create create;
        zk_int32 entries;
        zk_int32 orientationEntry;
    } kinds[] = {{"billboard", &FXClusterAppearance_Billboard::CreateParamBlock, 33, 4},
                 {"multi-texture", &FXClusterAppearance_MultiTextureBillboard::CreateParamBlock, 45, 5}};
    for (const auto& k : kinds) {
        Common c;
        // Just below the range, just above it, and a float far too large to be a type; all must be
        // refused when the block is made, before a draw could meet them.
        for (const zk_float32 orientation : {-1.0f, 6.0f, 1e9f}) {
            Entries e(k.entries);
            e.Set(k.orientationEntry, orientation);
            EXPECT_EQ(Keep(k.create(e.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what << orientation;
        }
        Entries five(k.entries);
        // 5 is the last orientation type that is accepted.
        five.Set(k.orientationEntry, 5);
        EXPECT_NE(Keep(k.create(five.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
        // One entry fewer than the minimum of 33 or 45 is refused as a whole, so no entry past the
        // end is read.
        Entries shorter(k.entries - 1);
        EXPECT_EQ(Keep(k.create(shorter.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
        EXPECT_EQ(k.create(nullptr, &c.record, GetSystemHeapAllocator()), nullptr) << k.what;
        Entries ok(k.entries);
        EXPECT_EQ(k.create(ok.List(), nullptr, GetSystemHeapAllocator()), nullptr) << k.what;
        EXPECT_EQ(k.create(ok.List(), &c.record, nullptr), nullptr) << k.what;
        // A missing entry and a partner that is no sequence.
        Entries missing(k.entries);
        // Entries 17 and 29 are the random factors that go with the pitch rates in 18 and 28, so
        // this removes the partner of an entry that is itself present.
        missing.Put(k.entries == 33 ? 17 : 29, nullptr);
        EXPECT_EQ(Keep(k.create(missing.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
    }
}

// Reports more data than it writes.
class MisreportingParam : public FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // Creation sizes the block from this answer and then writes the real data, so a wrong answer
    // makes the two totals disagree.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

TEST_F(FXBillboardAppearance, ADataSizeThatDoesNotMatchStopsTheProgram) {
    Common c;
    Entries billboard(33);
    billboard.Put(10, new MisreportingParam);
    // The mismatch is a panic and not a null result, so the message is caught and compared instead
    // of a returned block.
    EXPECT_EQ(ZKTest::PanicText([&] { Billboard(billboard, c); }), "!!invalid parameter size!!\n");
    Entries multi(45);
    multi.Put(19, new MisreportingParam);
    EXPECT_EQ(ZKTest::PanicText([&] { Multi(multi, c); }), "!!invalid parameter size!!\n");
}

TEST_F(FXBillboardAppearance, StoredBlocksWithAnOrientationOrShapeTheDrawCannotRunWithAreRefused) {
    // Validation works on stored bytes, which did not pass through the creation functions and so
    // need the same limits checked again. Five vertices are valid for type 71 but not for type 70,
    // and 0xFFFFFFFF is an orientation of -1.
    const struct {
        zk_int32 type;
        zk_uint32 orientation, vertices, orientationValue, verticesValue;
        FXParamBlockStatus status;
    } cases[] = {
        {71, B::kOrientation, B::kVertexCount, 5, 5, FXParamBlockStatus::kOk},
        {71, B::kOrientation, B::kVertexCount, 6, 4, FXParamBlockStatus::kBadField},
        {71, B::kOrientation, B::kVertexCount, 0, 7, FXParamBlockStatus::kBadField},
        {70, M::kOrientation, M::kVertexCount, 0, 8, FXParamBlockStatus::kOk},
        {70, M::kOrientation, M::kVertexCount, 0, 5, FXParamBlockStatus::kBadField},
        {70, M::kOrientation, M::kVertexCount, 0xFFFFFFFFu, 4, FXParamBlockStatus::kBadField},
    };
    for (const auto& k : cases) {
        // The builder below sizes the fixed part from this value, so it is checked first.
        EXPECT_EQ(FXParamBlock::GetKnownFixedEnd(k.type), k.type == 71 ? B::kFixedEnd : M::kFixedEnd);
        ZKTest::FXStoredBlockBuilder b(k.type, FXParamBlock::GetKnownFixedEnd(k.type), 0);
        zk_uint32 count = 0;
        const zk_uint16* slots = FXParamBlock::GetRecordSlots(k.type, &count);
        // Each record slot gets the same record without data, so the records are equal in all
        // cases and the orientation and vertex count decide the status.
        for (zk_uint32 i = 0; i < count; ++i) b.Record(slots[i], 28, {});
        b.Put(k.orientation, k.orientationValue);
        b.Put(k.vertices, k.verticesValue);
        std::vector<unsigned char> bytes = b.Bytes();
        EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())), k.status)
            << k.type << " " << k.orientationValue << " " << k.verticesValue;
    }
}

// The framework's side: a draw of its own.
template <class Base>
class Drawn : public Base {
public:
    using Base::Base;
    // An empty override completes the class, so that the tests can create an appearance and call
    // its channel, vertex and index methods directly.
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
};

// Fails every aligned allocation after the first `allowed`.
class FailingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Forwards to the system heap, so the blocks are real. 8 is used where no failure is wanted, 1
    // to fail the second request and 0 to fail the first.
    explicit FailingHeap(int allowed) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_allowed(allowed) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // Failed requests return before the count goes up, so live covers just the blocks that
        // were really handed out.
        if (m_allowed-- <= 0) return nullptr;
        ++live;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    // Aligned blocks handed out and not yet freed; 0 after an appearance is gone means that it
    // returned all it took.
    int live = 0;

private:
    int m_allowed;
};

// A camera turned a quarter about x: its y axis is world z (row-vector convention).
Matrix44 TiltedCamera() {
    Matrix44 m = Matrix44::Identity();
    m.row[1] = {0, 0, 1, 0};
    m.row[2] = {0, -1, 0, 0};
    // The position is in the last row and is not zero, so a draw that mixed it into a direction
    // would be noticed.
    m.row[3] = {5, 6, 7, 1};
    return m;
}

const FXClusterParamRecord kLife{2.0f, 1.0f, 0.0f, 0};

TEST_F(FXBillboardAppearance, ChannelsAndSeedsExistOnlyWhereTheirRecordsNeedThemAndCapacityIsCapped) {
    // Indices are 16 bit, so the particles of a cluster may use 65536 vertices together: 65536 / 4
    // = 16384, 65536 / 5 = 13107 rounded down, and 65536 / 8 = 8192.
    const struct {
        bool multi;
        zk_float32 normalTexture, wrap, octagon;
        zk_int32 capacity;
    } cases[] = {{false, 0, -1, 0, 16384}, {false, 0, 0, 0, 13107}, {false, 0, -1, 1, 8192},
                 {true, 0, 0, 0, 16384},   {true, 0, 0, 1, 8192}};
    for (const auto& k : cases) {
        Common c;
        Entries still(k.multi ? 45 : 33);
        if (k.multi) {
            still.Set(40, k.octagon);
        } else {
            // Normal texture, wrap and octagon together pick the shape of 4, 5 or 8 vertices; the
            // multi-texture kind needs its octagon entry alone.
            still.Set(2, k.normalTexture).Set(30, k.wrap).Set(29, k.octagon);
        }
        void* b = k.multi ? Multi(still, c) : Billboard(still, c);
        ASSERT_NE(b, nullptr);
        // 20000 is above all the expected caps, so the limit always has to act.
        ZKTest::FXClusterTestRecord cluster(20000);
        FailingHeap heap(8);
        if (k.multi) {
            Drawn<FXClusterAppearance_MultiTextureBillboard> a(static_cast<FXParamBlock*>(b));
            ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
            // With no angle, rate or scroll set and no random range, nothing varies by particle,
            // so neither channels nor seeds are allocated.
            for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(a.GetChannel(ch), nullptr) << ch;
            EXPECT_EQ(a.GetSeeds(), nullptr);
            EXPECT_EQ(heap.live, 0);
        } else {
            Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
            ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(a.GetChannel(ch), nullptr) << ch;
            EXPECT_EQ(a.GetSeeds(), nullptr);
        }
        // AllocateChannels writes the lowered capacity back into the cluster.
        EXPECT_EQ(cluster->capacity, k.capacity);
    }

    // Roll only (its rate) and a random colour: one channel and the seeds; a second failure is false.
    Common c;
    // A colour range with two different ends needs a random value for each particle, which is what
    // makes the seeds necessary.
    c.colour.SetRange(Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 1});
    Entries rolling(33);
    // A rate alone is enough to need the roll channel, number 2, because the angle then has to be
    // carried from one update to the next.
    rolling.Set(22, 1.0f);
    void* b = Billboard(rolling, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(10);
    FailingHeap heap(8);
    {
        Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
        ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
        EXPECT_EQ(a.GetChannel(0), nullptr);
        EXPECT_EQ(a.GetChannel(1), nullptr);
        EXPECT_NE(a.GetChannel(2), nullptr);
        EXPECT_NE(a.GetSeeds(), nullptr);
        // One block for the roll channel and one for the seeds.
        EXPECT_EQ(heap.live, 2);
    }
    // The appearance's destructor returned both blocks when the scope ended.
    EXPECT_EQ(heap.live, 0);
    // The first of the two requests succeeds and the second fails.
    FailingHeap tight(1);
    {
        Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
        EXPECT_FALSE(a.AllocateChannels(cluster.Get(), &tight));
    }
    // The block that was obtained before the failure is given back as well, so a failed start
    // leaks nothing.
    EXPECT_EQ(tight.live, 0);
}

TEST_F(FXBillboardAppearance, UpdateStartsIntegratesAndWrapsTheChannelsAndGrowsTheBox) {
    Common c;
    Entries e(45);
    // Roll starts at 90 degrees and turns at 360 degrees a second; layer 0 U scrolls at 0.5.
    e.Set(27, 90).Set(32, 360).Range(33, 1, 1).Set(7, 0.5f).Set(19, 3).Set(20, 5);
    void* b = Multi(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(8);
    cluster->params = &kLife;
    cluster->scale[0] = cluster->scale[1] = cluster->scale[2] = 1.0f;
    cluster->bounds = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
    FailingHeap heap(8);
    Drawn<FXClusterAppearance_MultiTextureBillboard> a(static_cast<FXParamBlock*>(b));
    ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
    ASSERT_NE(a.GetChannel(2), nullptr);
    ASSERT_NE(a.GetChannel(3), nullptr);
    EXPECT_EQ(a.GetChannel(0), nullptr);
    cluster->localTime = 0.0f;
    // The last argument is the number of particles to start. The count is still 0 during the call
    // and is raised afterwards, so the new particles are placed behind the existing ones.
    const FXBounds box = a.Update(cluster.Get(), nullptr, 2);
    cluster->count = 2;
    const zk_float32 pi = 3.14159265f;
    EXPECT_NEAR(a.GetChannel(2)[0], pi / 2, 1e-5f);
    EXPECT_NEAR(a.GetChannel(3)[1], 0.0f, 1e-6f);
    // r = sqrt((2 × 3)² + (1 × 5)²) / 2.
    const zk_float32 r = std::sqrt(36.0f + 25.0f) * 0.5f;
    EXPECT_NEAR(box.minimum.x, -1 - r, 1e-5f);
    EXPECT_NEAR(box.maximum.z, 1 + r, 1e-5f);
    EXPECT_EQ(box.maximum.w, 1.0f);
    // A quarter second later: a quarter turn more, wrapped into -pi..pi after a half turn.
    cluster->previousLocalTime = 0.0f;
    cluster->localTime = 0.75f;
    a.Update(cluster.Get(), nullptr, 0);
    // 360 degrees a second for 0.75 seconds is 1.5 pi. Added to the starting pi / 2 it makes 2 pi,
    // which wraps to 0.
    EXPECT_NEAR(a.GetChannel(2)[0], pi / 2 + 1.5f * pi - 2 * pi, 1e-4f);
    // Scrolling at 0.5 for 0.75 seconds gives 0.375; no wrap is involved.
    EXPECT_NEAR(a.GetChannel(3)[0], 0.375f, 1e-6f);
    a.MoveParticle(0, 1);
    EXPECT_EQ(a.GetChannel(3)[0], a.GetChannel(3)[1]);
}

TEST_F(FXBillboardAppearance, SquareParticlesGrowTheBoxByTheirWidthOnly) {
    Common c;
    c.record.square = 1;
    Entries e(33);
    // The height factor of 5 is a decoy: if the height counted, the radius would be sqrt(12² + 5²)
    // / 2 = 6.5 and not 6.
    e.Set(10, 3).Set(11, 5);
    void* b = Billboard(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    cluster->params = &kLife;
    cluster->scale[0] = 2.0f;
    cluster->scale[1] = 1.0f;
    FailingHeap heap(8);
    Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
    ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
    // No particle is started or alive, yet the box still grows, so the growth comes from the
    // records and the cluster scale.
    const FXBounds box = a.Update(cluster.Get(), nullptr, 0);
    // The height record is the empty value: r = 2 × 3 × 2 / 2.
    EXPECT_NEAR(box.maximum.y - cluster->bounds.maximum.y, 6.0f, 1e-5f);
}

struct DrawCase {
    Common common;
    Entries entries{33};
    ZKTest::FXClusterTestRecord cluster{8};
    // Sets up a drawable case: cluster scale and colour neutral, size factors 1, and a wrap of -1
    // for the unlit shape. A test then changes just what it is about, before it creates the block.
    DrawCase() {
        cluster->params = &kLife;
        cluster->colour = 0xFFFFFFFFu;
        cluster->scale[0] = cluster->scale[1] = cluster->scale[2] = 1.0f;
        entries.Set(10, 1).Set(11, 1).Set(30, -1).Range(12, 1, 1).Set(13, 1);
        common.colour.SetRange(Vector4{1, 1, 1, 1}, Vector4{1, 1, 1, 1});
        // Particle i sits at x = i, so a vertex position tells which particle it belongs to. All 8
        // places are filled, including those a test leaves beyond its count.
        for (zk_int32 i = 0; i < 8; ++i) cluster->arrays[FXClusterDrawData::kX][i] = static_cast<zk_float32>(i);
    }
};

TEST_F(FXBillboardAppearance, BillboardDrawFollowsItsOrientationAndWritesWholeGroups) {
    DrawCase d;
    d.entries.Set(4, 4);  // y axis on world y
    void* b = Billboard(d.entries, d.common);
    ASSERT_NE(b, nullptr);
    FailingHeap heap(8);
    Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
    ASSERT_TRUE(a.AllocateChannels(d.cluster.Get(), &heap));
    d.cluster->count = 5;
    // The framework's buffer: (5 raised to 8) × 4 vertices.
    std::vector<unsigned char> out(8 * 4 * 48, 0xCD);
    // Five particles are drawn as two groups of four, so particles 5 to 7 are written too. A
    // buffer sized for five alone would be overrun.
    a.BuildVertices(out.data(), d.cluster.Get(), nullptr, TiltedCamera(), nullptr, nullptr);
    for (zk_size_t p = 0; p < 8; ++p) {
        // Vertices 0 and 3 are the two ends of the shape's left edge. Their difference is the
        // particle's height direction, which must follow world y although the camera's y axis is
        // world z.
        const auto top = ZKTest::DecodeVertex<ZKTest::FXBillboardVertexView>(out.data(), p * 4);
        const auto bottom = ZKTest::DecodeVertex<ZKTest::FXBillboardVertexView>(out.data(), p * 4 + 3);
        EXPECT_NEAR(top.position[1] - bottom.position[1], 1.0f, 1e-5f) << p;  // height 1 along world y
        EXPECT_NEAR(top.position[2] - bottom.position[2], 0.0f, 1e-5f) << p;
        // With width 2 the left edge lies 1 to the left of the centre, so adding 1 gives back the
        // particle's x.
        EXPECT_NEAR((top.position[0] + bottom.position[0]) * 0.5f + 1.0f, static_cast<zk_float32>(p), 1e-5f) << p;
    }
    // A full temporary heap: nothing is written.
    std::vector<unsigned char> untouched(8 * 4 * 48, 0xCD);
    {
        // Uses up the temporary heap for this scope, so the draw cannot get its working memory and
        // has to give up.
        ZKTest::TemporaryHeapFiller full;
        a.BuildVertices(untouched.data(), d.cluster.Get(), nullptr, TiltedCamera(), nullptr, nullptr);
    }
    // Compared with the whole fill pattern, so even a partly written group would be found.
    EXPECT_EQ(untouched, std::vector<unsigned char>(8 * 4 * 48, 0xCD));
    // A type past 5 in a block built elsewhere stops the draw.
    const zk_int32 six = 6;
    // Creation refuses a 6, so it is written into the finished block, which leaves the check in
    // the draw itself to catch it.
    std::memcpy(static_cast<FXParamBlock*>(b)->Bytes() + B::kOrientation, &six, 4);
    EXPECT_EQ(ZKTest::PanicText([&] {
                  a.BuildVertices(out.data(), d.cluster.Get(), nullptr, TiltedCamera(), nullptr, nullptr);
              }),
              "invalid orientationType.");
}

TEST_F(FXBillboardAppearance, BothAppearancesTurnTheShapeWithTheClusterUnderOrientationTwo) {
    // The cluster turned a quarter about z (column form: x goes to y, y to -x), moved away; the
    // camera must not matter.
    Matrix34 turned;
    turned.row[0] = {0, -1, 0, 5};
    turned.row[1] = {1, 0, 0, 6};
    turned.row[2] = {0, 0, 1, 7};
    for (const bool multi : {false, true}) {
        DrawCase d;
        // Orientation is entry 4 in a billboard list and entry 5 in a multi-texture list; both get
        // type 2.
        d.entries.Set(4, 2);
        Entries multiEntries(45);
        multiEntries.Set(5, 2).Set(19, 1).Set(20, 1).Set(22, 1).Range(23, 1, 1);
        void* b = multi ? Multi(multiEntries, d.common) : Billboard(d.entries, d.common);
        ASSERT_NE(b, nullptr);
        d.cluster->world = turned;
        d.cluster->count = 1;
        FailingHeap heap(8);
        // One particle is still written as a full group of four, each with 4 vertices of 48 bytes.
        std::vector<unsigned char> out(4 * 4 * 48, 0);
        Vector4 right{}, up{};
        // Generic because the two BuildVertices take different numbers of arguments; the branch is
        // chosen at compile time, so the call that does not fit is not compiled. An ASSERT in here
        // leaves the lambda and not the test; the buffer then stays zero and the checks below
        // fail.
        auto read = [&](auto& a) {
            ASSERT_TRUE(a.AllocateChannels(d.cluster.Get(), &heap));
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(a)>, Drawn<FXClusterAppearance_Billboard>>)
                a.BuildVertices(out.data(), d.cluster.Get(), nullptr, TiltedCamera(), nullptr, nullptr);
            else
                a.BuildVertices(out.data(), d.cluster.Get(), nullptr, TiltedCamera());
        };
        if (multi) {
            Drawn<FXClusterAppearance_MultiTextureBillboard> a(static_cast<FXParamBlock*>(b));
            read(a);
        } else {
            Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
            read(a);
        }
        // Both vertex layouts start with the position.
        zk_float32 p[4][3];
        // Copying the first 12 bytes of each 48 byte vertex works for both layouts, so no separate
        // decoding is needed.
        for (int i = 0; i < 4; ++i) std::memcpy(p[i], out.data() + i * 48, sizeof p[i]);
        right = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2], 0};  // the shape's x
        up = {p[0][0] - p[3][0], p[0][1] - p[3][1], p[0][2] - p[3][2], 0};     // the shape's y
        EXPECT_NEAR(right.x, 0.0f, 1e-5f) << multi;
        // The shape's x must point along world y and its y along -x, just as the cluster was
        // turned. The thresholds test direction; the lengths would be 2 and 1.
        EXPECT_GT(right.y, 0.5f) << multi;
        EXPECT_NEAR(right.z, 0.0f, 1e-5f) << multi;
        EXPECT_LT(up.x, -0.5f) << multi;
        EXPECT_NEAR(up.y, 0.0f, 1e-5f) << multi;
        EXPECT_NEAR(up.z, 0.0f, 1e-5f) << multi;
    }
}

TEST_F(FXBillboardAppearance, BillboardPicksItsBuilderByTheNormalTextureAndTheWrap) {
    const zk_float32 light[3] = {0, 0, -1};
    // Just the middle colour is set, so the lit case has a single source: 0.5 × 255 = 127.5 is
    // stored as 127, or 0x7F, in each colour byte.
    const Vector4 colours[3] = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}};
    const struct {
        zk_float32 normalTexture, wrap;
        zk_int32 vertices;
        bool packedNormal;
        zk_uint32 colour;
    } cases[] = {{0, -1, 4, false, 0xFFFFFFFFu}, {0, 0, 5, false, 0xFF7F7F7Fu}, {1, 0.5f, 4, true, 0xFFFFFFFFu}};
    for (const auto& k : cases) {
        DrawCase d;
        d.entries.Set(2, k.normalTexture).Set(30, k.wrap).Set(4, 0);
        void* b = Billboard(d.entries, d.common);
        ASSERT_NE(b, nullptr);
        FailingHeap heap(8);
        Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
        ASSERT_TRUE(a.AllocateChannels(d.cluster.Get(), &heap));
        ASSERT_EQ(a.GetVertexCount(), k.vertices);
        d.cluster->count = 1;
        // The buffer follows the shape, since the lit case has 5 vertices a particle: 4 × 5 × 48
        // bytes for its one group.
        std::vector<unsigned char> out(4 * k.vertices * 48, 0);
        a.BuildVertices(out.data(), d.cluster.Get(), nullptr, Matrix44::Identity(), light, colours);
        const auto v = ZKTest::DecodeVertex<ZKTest::FXBillboardVertexView>(out.data(), 1);
        EXPECT_EQ(v.normal != 0, k.packedNormal) << k.normalTexture << " " << k.wrap;
        // The wrap is written into the vertex just where the normal is; the other two builders
        // leave that field 0.
        EXPECT_EQ(v.wrap, k.packedNormal ? k.wrap : 0.0f);
        EXPECT_EQ(v.colour, k.colour) << std::hex << v.colour;
    }
}

TEST_F(FXBillboardAppearance, IndicesFollowStorageOrderOrFarthestFirst) {
    DrawCase d;
    // The octagon has 8 vertices and 18 indices, so each particle's indices are the shape's own
    // plus 8 times its place.
    d.entries.Set(29, 1);  // octagon, unlit
    void* b = Billboard(d.entries, d.common);
    ASSERT_NE(b, nullptr);
    Drawn<FXClusterAppearance_Billboard> a(static_cast<FXParamBlock*>(b));
    d.cluster->count = 3;
    // Depth along view z: particle 1 farthest, then 2, then 0.
    const zk_float32 z[3] = {1.0f, 9.0f, 5.0f};
    for (int i = 0; i < 3; ++i) d.cluster->arrays[FXClusterDrawData::kZ][i] = z[i];
    // The box covers all three depths, from 0 to 10.
    d.cluster->bounds = {{0, 0, 0, 1}, {8, 1, 10, 1}};
    std::vector<zk_uint16> plain(3 * 18);
    a.BuildIndices(plain.data(), d.cluster.Get());
    zk_int32 count = 0;
    const zk_uint16* shape = FXParameterUtility::GetShapeIndices(8, &count, nullptr);
    ASSERT_EQ(count, 18);
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 18; ++k) EXPECT_EQ(plain[p * 18 + k], shape[k] + 8 * p);
    FailingHeap heap(8);
    std::vector<zk_uint16> sorted(3 * 18);
    // The heap provides working memory for the sort, which must be returned before the call ends.
    a.BuildSortedIndices(sorted.data(), d.cluster.Get(), Matrix44::Identity(), &heap);
    EXPECT_EQ(heap.live, 0);
    const int order[3] = {1, 2, 0};
    // The first index of each set of 18 is enough to name the particle it was written for.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sorted[i * 18], shape[0] + 8 * order[i]) << i;
    FailingHeap none(0);
    // When the sort cannot get its memory, the indices are still written, in storage order, so the
    // draw stays complete and loses just its ordering. The buffer held the sorted result until
    // now, so equality proves that it was rewritten.
    a.BuildSortedIndices(sorted.data(), d.cluster.Get(), Matrix44::Identity(), &none);
    EXPECT_EQ(sorted, plain);
}

TEST_F(FXBillboardAppearance, MultiTextureDrawCarriesItsVertexValueAndPanicsOnABadOrientation) {
    Common c;
    Entries e(45);
    e.Set(41, 6.5f).Set(19, 1).Set(20, 1).Set(9, 0.25f).Set(22, 1).Range(23, 1, 1);
    c.colour.SetRange(Vector4{1, 1, 1, 1}, Vector4{1, 1, 1, 1});
    void* b = Multi(e, c);
    ASSERT_NE(b, nullptr);
    ZKTest::FXClusterTestRecord cluster(4);
    cluster->params = &kLife;
    cluster->colour = 0x80FF0000u;
    cluster->scale[0] = cluster->scale[1] = cluster->scale[2] = 2.0f;
    FailingHeap heap(8);
    Drawn<FXClusterAppearance_MultiTextureBillboard> a(static_cast<FXParamBlock*>(b));
    ASSERT_TRUE(a.AllocateChannels(cluster.Get(), &heap));
    // Starts one particle in slot 0, where the test's draw then looks for it; the count is raised
    // after the update, as in the other tests.
    a.Update(cluster.Get(), nullptr, 1);
    cluster->count = 1;
    std::vector<unsigned char> out(4 * 4 * 48, 0);
    a.BuildVertices(out.data(), cluster.Get(), nullptr, Matrix44::Identity());
    const auto v = ZKTest::DecodeVertex<ZKTest::FXMultiTextureVertexView>(out.data(), 1);
    EXPECT_FLOAT_EQ(v.value, 6.5f);
    // 1.5 lies halfway between the width and the height; the cluster scale of 2 is not in it.
    EXPECT_FLOAT_EQ(v.size, 1.5f);  // width 2, height 1
    EXPECT_NEAR(v.position[0], 2.0f, 1e-5f);  // template x 0.5 × cluster scale 2 × width 2
    EXPECT_EQ(v.colour, 0x80FF0000u);  // the cluster colour, template white
    // Entry 9 moves the u of layer 0 by 0.25; layer 1 keeps the plain 1.0, so the offset does not
    // spill over.
    EXPECT_FLOAT_EQ(v.uv[0][0], 1.0f + 0.25f);
    EXPECT_FLOAT_EQ(v.uv[1][0], 1.0f);
    const zk_int32 seven = 7;
    // Written past the check at creation, as 7 would be refused there.
    std::memcpy(static_cast<FXParamBlock*>(b)->Bytes() + M::kOrientation, &seven, 4);
    EXPECT_EQ(ZKTest::PanicText([&] { a.BuildVertices(out.data(), cluster.Get(), nullptr, Matrix44::Identity()); }),
              "invalid orientationType.");
}

// The framework's draw of both billboards: the appearance builds into exact-size blocks of the
// draw's allocator (a sanitizer build sees any write past them), sorted back to front.
TEST_F(FXBillboardAppearance, BothAppearancesDrawThroughTheFrameworkBuffers) {
    for (const bool multi : {false, true}) {
        // 1 fills part of one group, 5 and 6 fill part of a second, so the rounding up to whole
        // groups is used in all three cases.
        for (const zk_uint32 count : {1u, 5u, 6u}) {
            DrawCase d;
            Entries multiEntries(45);
            // Entry 39 asks for sorting and entry 40 for the octagon, so this kind is drawn with 8
            // vertices a particle.
            multiEntries.Set(19, 1).Set(20, 1).Set(22, 1).Range(23, 1, 1).Set(39, 1).Set(40, 1);
            d.entries.Set(28, 1);  // unlit, sorted
            void* b = multi ? Multi(multiEntries, d.common) : Billboard(d.entries, d.common);
            ASSERT_NE(b, nullptr);
            ZKTest::FXRecordingDrawContext context;
            d.cluster->count = static_cast<zk_int32>(count);
            zk_int32 vertices = 0;
            zk_int32 indexCount = 0;
            zk_int32 kind = 0;
            auto run = [&](auto& a) {
                // Channels and draw buffers come from the same counting allocator, so one number
                // covers both.
                ASSERT_TRUE(a.AllocateChannels(d.cluster.Get(), &context.allocator));
                vertices = a.GetVertexCount();
                FXParameterUtility::GetShapeIndices(vertices, &indexCount, &kind);
                // Blocks held by the channels before the draw; the draw has to come back to
                // exactly this number.
                const zk_int32 held = context.allocator.live;
                a.Draw(context.Context(), d.cluster.Get(), nullptr);
                EXPECT_EQ(context.allocator.live, held);  // the draw's blocks went back at once
                // Guards against a draw that did nothing: it must have taken blocks beyond those
                // of the channels.
                EXPECT_GT(context.allocator.taken, held);
            };
            if (multi) {
                SfxFxClusterMultiTextureBillboard a(static_cast<FXParamBlock*>(b), SfxFxMultiTextureResources{},
                                                    &context.allocator);
                run(a);
            } else {
                SfxFxClusterBillboard a(static_cast<FXParamBlock*>(b), SfxFxSpriteResources{}, &context.allocator);
                run(a);
            }
            EXPECT_EQ(vertices, multi ? 8 : 4);
            ASSERT_EQ(context.draws.size(), 1u);
            const auto& draw = context.draws[0];
            EXPECT_EQ(draw.primitiveKind, kind);
            EXPECT_EQ(draw.stride, 48u);
            // Rounded up to whole groups: 1 particle becomes 4, and 5 or 6 become 8. With 4
            // vertices each that is 16 or 32.
            EXPECT_EQ(draw.vertexCount, (count + 3) / 4 * 4 * static_cast<zk_uint32>(vertices));
            // The padding particles of the last group have vertices but no indices, so they are
            // not drawn.
            ASSERT_EQ(draw.indices.size(), count * static_cast<zk_uint32>(indexCount));
            // No index may reach into the padding vertices, which also holds when the order comes
            // from the sort.
            for (const zk_uint16 index : draw.indices) EXPECT_LT(index, count * static_cast<zk_uint32>(vertices));
            // With the appearance gone its channels went back too.
            EXPECT_EQ(context.allocator.live, 0);
            if (!multi) {
                // Unlit white.
                EXPECT_EQ(ZKTest::DecodeVertex<ZKTest::FXBillboardVertexView>(draw.vertices.data(), 0).colour,
                          0xFFFFFFFFu);
            }
        }
    }
}

// The running game's panic mode prints where the program stopped: each appearance's two checks
// name their own source and line.
class FXBillboardAppearanceDeathTest : public FXBillboardAppearance {};

// The source name and line are part of the expected text, so the numbers in the patterns have to
// match what the panic calls report.
TEST_F(FXBillboardAppearanceDeathTest, PanicsNameTheAppearancesSourceAndLine) {
    Common c;
    Entries billboardSize(33);
    billboardSize.Put(10, new MisreportingParam);
    Entries multiSize(45);
    multiSize.Put(19, new MisreportingParam);
    // The statement runs in a child process, so the changed panic mode and the crash stay there
    // and this process goes on to the next check. The pattern is a regular expression, which is
    // why the brackets are escaped.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Billboard(billboardSize, c);
        },
        "Source/Particle/Impl/FXClusterAppearance_Billboard\\(978\\)\n!!invalid parameter size!!");
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Multi(multiSize, c);
        },
        "Source/Particle/Impl/FXClusterAppearance_MultiTextureBillboard\\(1074\\)\n!!invalid parameter size!!");

    const zk_int32 six = 6;
    DrawCase d;
    d.cluster->count = 1;
    // Room for one group of four particles with up to 8 vertices each, so the one buffer serves
    // both appearances.
    std::vector<unsigned char> out(4 * 8 * 48, 0);
    void* b = Billboard(d.entries, d.common);
    ASSERT_NE(b, nullptr);
    // Patched after creation, since CreateParamBlock refuses a 6 and there would be no block to
    // draw.
    std::memcpy(static_cast<FXParamBlock*>(b)->Bytes() + B::kOrientation, &six, 4);
    Drawn<FXClusterAppearance_Billboard> billboard(static_cast<FXParamBlock*>(b));
    // No channels were allocated for this appearance; the orientation alone is wrong and must be
    // what ends the draw.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            billboard.BuildVertices(out.data(), d.cluster.Get(), nullptr, Matrix44::Identity(), nullptr, nullptr);
        },
        "Source/Particle/Impl/FXClusterAppearance_Billboard\\(332\\)\ninvalid orientationType\\.");
    Entries multiEntries(45);
    void* m = Multi(multiEntries, d.common);
    ASSERT_NE(m, nullptr);
    std::memcpy(static_cast<FXParamBlock*>(m)->Bytes() + M::kOrientation, &six, 4);
    // A separate object on its own block, so that the panic reported below is the multi-texture
    // appearance's own, with its own source name.
    Drawn<FXClusterAppearance_MultiTextureBillboard> multi(static_cast<FXParamBlock*>(m));
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            multi.BuildVertices(out.data(), d.cluster.Get(), nullptr, Matrix44::Identity());
        },
        "Source/Particle/Impl/FXClusterAppearance_MultiTextureBillboard\\(389\\)\ninvalid orientationType\\.");
}

}  // namespace FXBillboardAppearanceTest
