// The billboard cluster appearances (types 70 and 71): conversion of a parameter list into the
// block, the choice of shape, the degree conversion of the multi-texture angles, the refusal of
// orientation types and shapes a draw cannot run with, and the size check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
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
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FXParamRecordFixture.h"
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
        m_list.items = nullptr;
        m_list.count = 0;
    }
    explicit Entries(zk_int32 n) {
        for (zk_int32 i = 0; i < n; ++i) m_owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(0.0f, 0.0f));
    }
    Entries& Set(zk_int32 i, zk_float32 value) { return Range(i, value, value); }
    Entries& Range(zk_int32 i, zk_float32 lo, zk_float32 hi) {
        return Put(i, new FXFloatSequenceParamRandomSingleBase(lo, hi));
    }
    Entries& Put(zk_int32 i, FXParam* p) {
        m_owned[i].reset(p);
        return *this;
    }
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
    FXClusterCommonParams record{&width, &height, nullptr, &colour, 0};
};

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
zk_float32 Eval(void* block, zk_uint32 at, zk_float32 time = 0.0f) {
    zk_uint32 state = 1;
    return FXEvaluateParam(static_cast<FXParamBlock*>(block)->RecordAt(at), time, nullptr, &state);
}

class FXBillboardAppearance : public FXTestSupport::EnvironmentTest {
protected:
    void TearDown() override {
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), GetSystemHeapAllocator());
        FXTestSupport::EnvironmentTest::TearDown();
    }
    void* Billboard(Entries& e, Common& c) { return Keep(FXClusterAppearance_Billboard::CreateParamBlock(e.List(), &c.record, GetSystemHeapAllocator())); }
    void* Multi(Entries& e, Common& c) {
        return Keep(FXClusterAppearance_MultiTextureBillboard::CreateParamBlock(e.List(), &c.record,
                                                                                GetSystemHeapAllocator()));
    }
    void* Keep(void* b) {
        if (b != nullptr) m_blocks.push_back(b);
        return b;
    }
    std::vector<void*> m_blocks;
};

TEST_F(FXBillboardAppearance, BillboardBlockHoldsItsRecordsAndFieldsAtTheirOffsets) {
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
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeMid), 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeLowerRatio), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(b, B::kLifeSpreadRatio), 2.0f / 3.0f);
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
    for (zk_uint32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Eval(b, B::kColour + 8 * k), colour[k]) << k;
    // The pitch rate carries entry 17's range: random, 7 times a factor in [1, 2].
    const FXParamRecord* rate = block->RecordAt(B::kPitchRate);
    EXPECT_TRUE(FXParameterUtility::IsRandom(rate));
    const zk_float32 r = Eval(b, B::kPitchRate);
    EXPECT_GE(r, 7.0f);
    EXPECT_LE(r, 14.0f);
}

TEST_F(FXBillboardAppearance, BillboardShapeFollowsTheNormalTextureTheLightWrapAndTheOctagonEntry) {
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
        c.record.square = 1;
        void* b = multi ? Multi(e, c) : Billboard(e, c);
        ASSERT_NE(b, nullptr);
        const zk_uint32 height = multi ? zk_uint32{M::kHeight} : zk_uint32{B::kHeight};
        EXPECT_EQ(static_cast<FXParamBlock*>(b)->RecordAt(height)->type, kCurveZero);
        EXPECT_EQ(WordAt(b, multi ? zk_uint32{M::kFlags} : zk_uint32{B::kFlags}), 1);
        EXPECT_EQ(FloatAt(b, 28), 0.0f);
        EXPECT_EQ(FloatAt(b, 32), 1.0f);
    }
}

TEST_F(FXBillboardAppearance, MultiTextureBlockConvertsItsAnglesAndPlacesTheLayerOffsets) {
    Entries e(45);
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
    EXPECT_NEAR(Eval(b, M::kPitch), pi, 1e-6f);
    EXPECT_NEAR(Eval(b, M::kYaw), -pi / 2, 1e-6f);
    EXPECT_NEAR(Eval(b, M::kPitchRate), pi / 2, 1e-6f);
    const struct {
        zk_uint32 at;
        zk_float32 value;
    } records[] = {{148, 0.25f}, {156, 0.5f}, {164, 0.125f}, {172, 2.0f}, {212, 0.75f}, {236, 3.0f}};
    for (const auto& r : records) EXPECT_FLOAT_EQ(Eval(b, r.at), r.value) << r.at;
    // Colour over life: entry 22 with entry 23's (equal) range.
    for (zk_uint32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Eval(b, M::kColourOverLife + 8 * k), 3.0f) << k;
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
        for (const zk_float32 orientation : {-1.0f, 6.0f, 1e9f}) {
            Entries e(k.entries);
            e.Set(k.orientationEntry, orientation);
            EXPECT_EQ(Keep(k.create(e.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what << orientation;
        }
        Entries five(k.entries);
        five.Set(k.orientationEntry, 5);
        EXPECT_NE(Keep(k.create(five.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
        Entries shorter(k.entries - 1);
        EXPECT_EQ(Keep(k.create(shorter.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
        EXPECT_EQ(k.create(nullptr, &c.record, GetSystemHeapAllocator()), nullptr) << k.what;
        Entries ok(k.entries);
        EXPECT_EQ(k.create(ok.List(), nullptr, GetSystemHeapAllocator()), nullptr) << k.what;
        EXPECT_EQ(k.create(ok.List(), &c.record, nullptr), nullptr) << k.what;
        // A missing entry and a partner that is no sequence.
        Entries missing(k.entries);
        missing.Put(k.entries == 33 ? 17 : 29, nullptr);
        EXPECT_EQ(Keep(k.create(missing.List(), &c.record, GetSystemHeapAllocator())), nullptr) << k.what;
    }
}

// Reports more data than it writes.
class MisreportingParam : public FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

TEST_F(FXBillboardAppearance, ADataSizeThatDoesNotMatchStopsTheProgram) {
    Common c;
    Entries billboard(33);
    billboard.Put(10, new MisreportingParam);
    EXPECT_EQ(ZKTest::PanicText([&] { Billboard(billboard, c); }), "!!invalid parameter size!!\n");
    Entries multi(45);
    multi.Put(19, new MisreportingParam);
    EXPECT_EQ(ZKTest::PanicText([&] { Multi(multi, c); }), "!!invalid parameter size!!\n");
}

TEST_F(FXBillboardAppearance, StoredBlocksWithAnOrientationOrShapeTheDrawCannotRunWithAreRefused) {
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
        EXPECT_EQ(FXParamBlock::GetKnownFixedEnd(k.type), k.type == 71 ? B::kFixedEnd : M::kFixedEnd);
        ZKTest::FXStoredBlockBuilder b(k.type, FXParamBlock::GetKnownFixedEnd(k.type), 0);
        zk_uint32 count = 0;
        const zk_uint16* slots = FXParamBlock::GetRecordSlots(k.type, &count);
        for (zk_uint32 i = 0; i < count; ++i) b.Record(slots[i], 28, {});
        b.Put(k.orientation, k.orientationValue);
        b.Put(k.vertices, k.verticesValue);
        std::vector<unsigned char> bytes = b.Bytes();
        EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())), k.status)
            << k.type << " " << k.orientationValue << " " << k.verticesValue;
    }
}

}  // namespace FXBillboardAppearanceTest
