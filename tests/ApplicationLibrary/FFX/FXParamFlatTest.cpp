// Flat records and runtime curves as the particle evaluators read them: key tables, constants,
// random pairs, curve indices and the curve table that runtime sequences fill.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;

namespace FXParamFlatTest {

template <class T>
T* FlatKeys(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    T* s = new T();
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

// A parameter block with room for count runtime curves and their data: the curve table.
struct CurveTable {
    alignas(16) unsigned char bytes[2048] = {};
    FXParamBlock* block = reinterpret_cast<FXParamBlock*>(bytes);
    zk_float32* curveData = nullptr;
    zk_float32* curveCursor = nullptr;
    zk_int32 counter = 0;
    explicit CurveTable(zk_uint32 count, zk_int32 start = 0) : counter(start) {
        block->runtimeCount = count;
        block->runtimeKeys = FXParamBlock::kHeaderSize;
        block->runtimeRecords = FXParamBlock::kHeaderSize + 8 * ((count + 1) / 2);
        curveData = reinterpret_cast<zk_float32*>(bytes + block->runtimeRecords + 8 * count);
        curveCursor = curveData;
    }
    FXParamRecord* Curve(zk_int32 j) { return block->RuntimeRecords() + j; }
    zk_uint32 Id(zk_int32 j) { return block->RuntimeKeys()[j]; }
    zk_size_t CurveBytes() const { return static_cast<zk_size_t>(curveCursor - curveData) * 4; }
};

// One record and its data area, and a decoder of what was written.
struct Flat {
    FXParamRecord record{99, 0};
    zk_float32 data[64] = {};
    zk_float32* cursor = data;
    bool Write(const FXParam& p, CurveTable* table = nullptr, zk_int32 channel = 0) {
        return table != nullptr
                   ? p.WriteCurve(table->block, &record, &cursor, &table->curveCursor, &table->counter, channel)
                   : p.WriteCurve(nullptr, &record, &cursor, nullptr, nullptr, channel);
    }
    zk_size_t Written() const { return static_cast<zk_size_t>(cursor - data) * 4; }
    std::vector<zk_float32> Floats(zk_size_t from = 0) const {
        return std::vector<zk_float32>(data + from, static_cast<const zk_float32*>(cursor));
    }
    zk_int32 Word(zk_size_t i) const {
        zk_int32 w;
        std::memcpy(&w, &data[i], sizeof(w));
        return w;
    }
    zk_int32 LastWord() const { return Word(static_cast<zk_size_t>(cursor - data) - 1); }
};

zk_int32 WordOf(const zk_float32* p) {
    zk_int32 w;
    std::memcpy(&w, p, sizeof(w));
    return w;
}

}  // namespace FXParamFlatTest

using namespace FXParamFlatTest;

class FXParamFlat : public FXTestSupport::EnvironmentTest {};

TEST_F(FXParamFlat, KeyTablesAndConstantsCarryTheClassKindAndOneChannel) {
    std::unique_ptr<FXFloatCubicSequenceParamReal> cubic(
        FlatKeys<FXFloatCubicSequenceParamReal>({{0.0f, 1.0f}, {2.0f, 5.0f}}));
    cubic->SetAngles(0, 0.1f, 0.2f);
    cubic->SetAngles(1, 0.3f, 0.4f);
    Flat c;
    EXPECT_EQ(cubic->GetCurveDataSize(0), 36u);
    ASSERT_TRUE(c.Write(*cubic));
    EXPECT_EQ(c.record.type, 8u);
    EXPECT_EQ(RecordData(&c.record), c.data);
    EXPECT_EQ(c.Word(0), 2);
    EXPECT_EQ(c.Floats(1), (std::vector<zk_float32>{0.0f, 2.0f, 1.0f, 5.0f, 0.1f, 0.3f, 0.2f, 0.4f}));
    EXPECT_EQ(c.Written(), 36u);

    std::unique_ptr<FXIntSequenceParamReal> single(FlatKeys<FXIntSequenceParamReal>({{0.0f, -3}}));
    Flat s;
    EXPECT_EQ(single->GetCurveDataSize(0), 4u);
    ASSERT_TRUE(s.Write(*single));
    EXPECT_EQ(s.record.type, 24u);
    EXPECT_EQ(s.Floats(), std::vector<zk_float32>{-3.0f});

    std::unique_ptr<FXRGBALinearSequenceParamReal> colours(FlatKeys<FXRGBALinearSequenceParamReal>(
        {{0.0f, Vector4{1, 2, 3, 4}}, {1.0f, Vector4{5, 6, 7, 8}}, {2.0f, Vector4{9, 10, 11, 12}}}));
    Flat green;
    ASSERT_TRUE(green.Write(*colours, nullptr, 1));
    EXPECT_EQ(green.record.type, 4u);
    EXPECT_EQ(green.Floats(4), (std::vector<zk_float32>{2.0f, 6.0f, 10.0f}));
}

TEST_F(FXParamFlat, RuntimeSequencesWriteALinearCurveAndTheirMultipliersRecordWithTheIndex) {
    FXFloatLinearSequenceParamRuntime runtime;
    ASSERT_TRUE(runtime.SetKeyCount(2, nullptr));
    runtime.SetKey(0, 0.0f, 1.0f);
    runtime.SetKey(1, 1.0f, 3.0f);
    runtime.SetRuntimeKey(9);
    auto* multiplier = FlatKeys<FXFloatCubicSequenceParamReal>({{0.0f, 2.0f}, {1.0f, 4.0f}});
    runtime.SetScale(multiplier);

    zk_int32 counted = 2;
    EXPECT_EQ(runtime.GetRuntimeCurveDataSize(&counted, 0), 20u);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(runtime.GetCurveDataSize(0), 40u);

    CurveTable table(4, 2);
    Flat own;
    ASSERT_TRUE(own.Write(runtime, &table));
    EXPECT_EQ(table.counter, 3);
    EXPECT_EQ(table.Curve(2)->type, 4u);
    const zk_float32* curve = RecordData(table.Curve(2));
    ASSERT_EQ(curve, table.curveData);
    EXPECT_EQ(WordOf(curve), 2);
    EXPECT_EQ(std::vector<zk_float32>(curve + 1, curve + 5), (std::vector<zk_float32>{0.0f, 1.0f, 1.0f, 3.0f}));
    EXPECT_EQ(table.CurveBytes(), 20u);
    EXPECT_EQ(table.Id(2), 9u);
    EXPECT_EQ(own.record.type, 10u);
    EXPECT_EQ(own.LastWord(), 2);
    EXPECT_EQ(own.Written(), 40u);

    // Without a multiplier: the constant 1.0, kind 26, then the index.
    FXFloatSequenceParamRuntime bare;
    ASSERT_TRUE(bare.SetKeyCount(4, nullptr));
    bare.SetRuntimeKey(5);
    CurveTable zero(1);
    Flat b;
    EXPECT_EQ(bare.GetCurveDataSize(0), 8u);
    ASSERT_TRUE(b.Write(bare, &zero));
    EXPECT_EQ(b.record.type, 26u);
    EXPECT_EQ(b.Floats()[0], 1.0f);
    EXPECT_EQ(b.Word(1), 0);
    EXPECT_EQ(zero.counter, 1);
    EXPECT_EQ(zero.CurveBytes(), 36u);
    EXPECT_EQ(zero.Id(0), 5u);
    // A table without room for the curve refuses the write.
    CurveTable full(1, 1);
    Flat none;
    EXPECT_FALSE(none.Write(bare, &full));
    EXPECT_FALSE(none.Write(bare));

    // A colour channel's curve holds that channel.
    FXRGBALinearSequenceParamRuntime colours;
    ASSERT_TRUE(colours.SetKeyCount(2));
    colours.SetKey(0, 0.0f, Vector4{1, 2, 3, 4});
    colours.SetKey(1, 1.0f, Vector4{3, 4, 5, 6});
    CurveTable alphaTable(1);
    Flat alpha;
    ASSERT_TRUE(alpha.Write(colours, &alphaTable, 3));
    EXPECT_EQ(alpha.record.type, 26u);
    const zk_float32* alphaCurve = RecordData(alphaTable.Curve(0));
    EXPECT_EQ(std::vector<zk_float32>(alphaCurve + 1, alphaCurve + 5), (std::vector<zk_float32>{0, 1, 4, 6}));
}

TEST_F(FXParamFlat, ARuntimeMultiplierThatIsRuntimeIsCountedAndRefused) {
    FXFloatLinearSequenceParamRuntime outer;
    ASSERT_TRUE(outer.SetKeyCount(2, nullptr));
    auto* inner = new FXFloatLinearSequenceParamRuntime();
    ASSERT_TRUE(inner->SetKeyCount(3, nullptr));
    outer.SetScale(inner);
    zk_int32 counted = 0;
    EXPECT_EQ(outer.GetRuntimeCurveDataSize(&counted, 0), 20u + 28u);
    EXPECT_EQ(counted, 2);
    CurveTable table(2);
    Flat f;
    EXPECT_FALSE(f.Write(outer, &table));
    // Nothing went past the sizes asked for.
    EXPECT_LE(f.Written(), outer.GetCurveDataSize(0));
    EXPECT_LE(table.CurveBytes(), 48u);

    // A random wrapper counts the curves of its inner: the inner writes them before the wrapper
    // refuses the runtime record.
    FXFloatSequenceParamRandomSequenceBase wrapper;
    auto* runtime = new FXFloatLinearSequenceParamRuntime();
    ASSERT_TRUE(runtime->SetKeyCount(2, nullptr));
    wrapper.Set(runtime, 0.5f);
    counted = 0;
    EXPECT_EQ(wrapper.GetRuntimeCurveDataSize(&counted, 0), 20u);
    EXPECT_EQ(counted, 1);
    CurveTable one(1);
    Flat w;
    EXPECT_FALSE(w.Write(wrapper, &one));
    EXPECT_LE(one.CurveBytes(), 20u);
    wrapper.Clear();
}

TEST_F(FXParamFlat, RandomBasesAppendTheirPairOrFoldTheirRangeBeforeTheIndex) {
    FXFloatSequenceParamRandomSequenceBase wrapper;
    wrapper.Set(FlatKeys<FXFloatSequenceParamReal>({{0.0f, 1.0f}, {1.0f, 2.0f}}), 0.5f);
    Flat w;
    EXPECT_EQ(wrapper.GetCurveDataSize(0), 20u + 8u);
    ASSERT_TRUE(w.Write(wrapper));
    EXPECT_EQ(w.record.type, 1u);
    EXPECT_EQ(w.Floats(5), (std::vector<zk_float32>{0.5f, 1.0f}));

    // A single base folds its range into a runtime record before the curve index.
    FXFloatSequenceParamRuntime runtime;
    ASSERT_TRUE(runtime.SetKeyCount(2, nullptr));
    FXFloatSequenceParamRandomSingleBase range(0.25f, 1.0f);
    CurveTable table(1);
    Flat r;
    EXPECT_EQ(range.GetCurveDataSizeOf(&runtime, 0), 16u);
    ASSERT_TRUE(range.WriteCurveOf(table.block, &r.record, &r.cursor, &table.curveCursor, &table.counter, 0, &runtime));
    EXPECT_EQ(r.record.type, 27u);
    EXPECT_EQ(r.Floats(0)[0], 1.0f);
    EXPECT_EQ(r.data[1], 0.25f);
    EXPECT_EQ(r.data[2], 0.75f);
    EXPECT_EQ(r.Word(3), 0);
    EXPECT_EQ(r.Written(), 16u);
    // An empty range modifies nothing.
    FXFloatSequenceParamRandomSingleBase fixed(3.0f, 3.0f);
    CurveTable second(1);
    Flat f;
    EXPECT_EQ(fixed.GetCurveDataSizeOf(&runtime, 0), 8u);
    ASSERT_TRUE(fixed.WriteCurveOf(second.block, &f.record, &f.cursor, &second.curveCursor, &second.counter, 0, &runtime));
    EXPECT_EQ(f.record.type, 26u);
    EXPECT_EQ(f.Written(), 8u);
    // Over a record that already carries a random pair: refused, not turned into a runtime kind.
    FXFloatSequenceParamRandomSingleBase drawn(1.0f, 2.0f);
    Flat odd;
    EXPECT_FALSE(range.WriteCurveOf(nullptr, &odd.record, &odd.cursor, nullptr, nullptr, 0, &drawn));
    EXPECT_EQ(odd.record.type, 25u);
}
