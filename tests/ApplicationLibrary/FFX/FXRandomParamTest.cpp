// Random variation: which values the wrappers and single bases draw, in which order against their
// inner parameter, what they report as bounds, and when they leave the shared generator alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;

namespace FXRandomParamTest {

// An inner parameter of family F that answers a fixed value and bounds and notes how many draws
// the shared generator had made when it was read.
template <class F>
class RecordingInner : public F {
public:
    // Value comes from the family F, so one template serves the float, int and tick parameters. F
    // depends on a template argument, so the name has to be spelled out with typename here.
    typedef typename F::Value Value;
    // The vector is borrowed, not owned: it must outlive this object and each copy Instantiate
    // makes. The arguments run value, low, high.
    RecordingInner(Value value, Value low, Value high, std::vector<zk_uint64>* reads)
        : m_value(value), m_low(low), m_high(high), m_reads(reads) {}
    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator*, zk_uint8) const override {
        // The copy writes to the same vector as its source, so reads are noted whether a wrapper
        // keeps the original or an instance of it.
        return new RecordingInner(m_value, m_low, m_high, m_reads);
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<RecordingInner*>(this); }
    bool CopyTo(FXParam*, ZKKR::ZKAllocator*) const override { return false; }
    Value GetValue(const FXEffectInstance*, FXTick) const override {
        // The count is taken at the moment of the read. Compared with a count taken before the
        // wrapper was called, it shows whether the wrapper had already drawn.
        m_reads->push_back(FXParamRandomGenerator::GetDrawCount());
        return m_value;
    }
    const F* ResolveSequence(const FXEffectInstance*) const override { return this; }
    // Reporting a constant means that any variation seen in a test comes from the wrapper, not
    // from its inner.
    bool IsConstant(const FXEffectInstance*) const override { return true; }
    Value GetMaxValue(const FXEffectInstance*) const override { return m_high; }
    Value GetMinValue(const FXEffectInstance*) const override { return m_low; }

private:
    Value m_value, m_low, m_high;
    std::vector<zk_uint64>* m_reads;
};

// Colours return through a result pointer instead of by value, so they need their own recorder
// rather than another instance of the template.
class RecordingColour : public FXRGBASequenceParam {
public:
    RecordingColour(const Vector4& value, std::vector<zk_uint64>* reads) : m_value(value), m_reads(reads) {}
    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator*, zk_uint8) const override {
        return new RecordingColour(m_value, m_reads);
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<RecordingColour*>(this); }
    bool CopyTo(FXParam*, ZKKR::ZKAllocator*) const override { return false; }
    Vector4* GetValue(Vector4* result, const FXEffectInstance*, FXTick) const override {
        m_reads->push_back(FXParamRandomGenerator::GetDrawCount());
        *result = m_value;
        return result;
    }
    bool IsConstant(const FXEffectInstance*) const override { return true; }
    const FXRGBASequenceParam* ResolveSequence(const FXEffectInstance*) const override { return this; }
    // Both bounds go through GetValue, so asking for one also adds an entry to the reads. The
    // template's bounds add none.
    Vector4* GetMaxValue(Vector4* result, const FXEffectInstance*) const override { return GetValue(result, nullptr, 0); }
    Vector4* GetMinValue(Vector4* result, const FXEffectInstance*) const override { return GetValue(result, nullptr, 0); }

private:
    Vector4 m_value;
    std::vector<zk_uint64>* m_reads;
};

}  // namespace FXRandomParamTest

using namespace FXRandomParamTest;

class FXRandomParams : public FXTestSupport::EnvironmentTest {};

TEST_F(FXRandomParams, ARateOfZeroReturnsTheInnerExactlyWithoutDrawing) {
    std::vector<zk_uint64> reads;
    FXFloatSequenceParamRandomSequenceBase floats;
    floats.Set(new RecordingInner<FXFloatSequenceParam>(0.1f, 0.1f, 0.1f, &reads), 0.0f);
    FXIntSequenceParamRandomSequenceBase ints;
    ints.Set(new RecordingInner<FXIntSequenceParam>(10, 10, 10, &reads), 0.0f);
    // Counted after both wrappers are set up, so only the reads and constancy query below can move
    // it.
    const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
    // The comparison is exact on purpose: a zero rate must give back the inner's own float, with
    // no rounding added.
    EXPECT_EQ(floats.GetValue(nullptr, 0.0f), 0.1f);
    EXPECT_EQ(ints.GetValue(nullptr, 0.0f), 10);
    EXPECT_TRUE(floats.IsConstant(nullptr));
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), before);
    // Without an inner there is nothing to instantiate.
    EXPECT_EQ(FXFloatSequenceParamRandomSequenceBase().Instantiate(nullptr, nullptr, 0), nullptr);
    floats.Clear();
    ints.Clear();
}

TEST_F(FXRandomParams, IntegerWrappersDrawTheClosedRangeWhicheverWayTheRateRuns) {
    std::vector<zk_uint64> reads;
    // A rate of 0.25 on 8 gives a spread of 2, hence 6 to 10. The negative rate must give the same
    // ordered range, not one with its ends swapped.
    for (const zk_float32 rate : {0.25f, -0.25f}) {
        FXIntSequenceParamRandomSequenceBase ints;
        ints.Set(new RecordingInner<FXIntSequenceParam>(8, 8, 8, &reads), rate);
        EXPECT_EQ(ints.GetMaxValue(nullptr), 10) << rate;
        EXPECT_EQ(ints.GetMinValue(nullptr), 6) << rate;
        // Indexed by the drawn value, so it needs 11 slots to reach index 10. The two range
        // assertions must stay ahead of the write, as they keep the index inside the array.
        bool seen[11] = {};
        for (int i = 0; i < 10000; ++i) {
            const zk_int32 v = ints.GetValue(nullptr, 0.0f);
            ASSERT_GE(v, 6);
            ASSERT_LE(v, 10);
            seen[v] = true;
        }
        // Seeing both 6 and 10 proves the range is closed; a half-open draw would never return one
        // of its ends.
        EXPECT_TRUE(seen[6]) << rate;
        EXPECT_TRUE(seen[10]) << rate;
        ints.Clear();
    }
    // Float bounds scale by the rate's size: 4 and 2 with -0.5 report 6 and 1.
    FXFloatSequenceParamRandomSequenceBase floats;
    floats.Set(new RecordingInner<FXFloatSequenceParam>(3.0f, 2.0f, 4.0f, &reads), -0.5f);
    EXPECT_EQ(floats.GetMaxValue(nullptr), 6.0f);
    EXPECT_EQ(floats.GetMinValue(nullptr), 1.0f);
    // Values spread around the inner's value, not its bounds: 3 with a rate of size 0.5 gives 1.5
    // to 4.5, narrower than the reported 1 to 6.
    for (int i = 0; i < 1000; ++i) {
        const zk_float32 v = floats.GetValue(nullptr, 0.0f);
        ASSERT_GE(v, 1.5f);
        ASSERT_LE(v, 4.5f);
    }
    floats.Clear();
}

TEST_F(FXRandomParams, ColourRatesDrawOnlyForTheirChannel) {
    std::vector<zk_uint64> reads;
    FXRGBASequenceParamRandomSequenceBase colours;
    // Only y has a rate, so it may range over 2 plus or minus 1 while the other three channels
    // stay exactly 2.
    colours.Set(new RecordingColour(Vector4{2, 2, 2, 2}, &reads), Vector4{0.0f, 0.5f, 0.0f, 0.0f});
    bool varied = false;
    for (int i = 0; i < 100; ++i) {
        const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
        Vector4 v;
        colours.GetValue(&v, nullptr, 0.0f);
        // Exactly one draw per colour: a channel with a zero rate must not use up a number from
        // the shared generator.
        ASSERT_EQ(FXParamRandomGenerator::GetDrawCount(), before + 1);
        EXPECT_EQ(v.x, 2.0f);
        EXPECT_EQ(v.z, 2.0f);
        EXPECT_EQ(v.w, 2.0f);
        ASSERT_GE(v.y, 1.0f);
        ASSERT_LE(v.y, 3.0f);
        // Guards against a wrapper that draws but ignores the result, which would pass the range
        // checks with y always 2.
        varied = varied || v.y != 2.0f;
    }
    EXPECT_TRUE(varied);
    colours.Clear();

    // Equal bounds leave nothing to vary, so the single base counts as constant; 1 to 3 does not.
    FXTickSequenceParamRandomSingleBase fixed(2.0f, 2.0f);
    EXPECT_TRUE(fixed.IsConstant(nullptr));
    EXPECT_EQ(fixed.GetValue(nullptr, 5.0f), 2.0f);
    FXTickSequenceParamRandomSingleBase range(1.0f, 3.0f);
    EXPECT_FALSE(range.IsConstant(nullptr));
}

// The order matters when the inner draws too: both use one generator, so swapping the steps would
// change which number each receives.
TEST_F(FXRandomParams, FloatAndIntegerWrappersReadTheInnerFirstTicksAndColoursDrawFirst) {
    struct Case {
        const char* name;
        // The base pointer serves to identify the wrapper and clean it up. Values are read through
        // the typed pointers, since the GetValue signatures differ.
        FXParam* wrapper;
        bool drawsFirst;
    };
    std::vector<zk_uint64> reads;
    auto* floats = new FXFloatSequenceParamRandomSequenceBase();
    floats->Set(new RecordingInner<FXFloatSequenceParam>(1.0f, 1.0f, 1.0f, &reads), 0.5f);
    auto* ints = new FXIntSequenceParamRandomSequenceBase();
    ints->Set(new RecordingInner<FXIntSequenceParam>(100, 100, 100, &reads), 0.5f);
    auto* ticks = new FXTickSequenceParamRandomSequenceBase();
    ticks->Set(new RecordingInner<FXTickSequenceParam>(1.0f, 1.0f, 1.0f, &reads), 0.5f);
    auto* colours = new FXRGBASequenceParamRandomSequenceBase();
    colours->Set(new RecordingColour(Vector4{1, 1, 1, 1}, &reads), Vector4{0.5f, 0.5f, 0.5f, 0.5f});
    const Case cases[] = {{"float", floats, false}, {"int", ints, false}, {"tick", ticks, true}, {"rgba", colours, true}};
    for (const Case& c : cases) {
        // Emptied for each case so that the first entry belongs to this wrapper's inner.
        reads.clear();
        const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
        if (c.wrapper == colours) {
            Vector4 v;
            colours->GetValue(&v, nullptr, 0.0f);
        } else if (c.wrapper == ints) {
            ints->GetValue(nullptr, 0.0f);
        } else {
            if (c.wrapper == floats) floats->GetValue(nullptr, 0.0f);
            else ticks->GetValue(nullptr, 0.0f);
        }
        // The inner must be read exactly once. This also has to stop the test before reads[0] is
        // used on an empty vector.
        ASSERT_EQ(reads.size(), 1u) << c.name;
        // If the count before is 40, an inner that is read first notes 40, and one read after a
        // draw notes at least 41.
        EXPECT_EQ(reads[0] > before, c.drawsFirst) << c.name;
        // For float and int this shows that the draw did happen after the read, rather than not at
        // all.
        EXPECT_GT(FXParamRandomGenerator::GetDrawCount(), before) << c.name;
    }
    for (const Case& c : cases) {
        c.wrapper->Clear();
        delete c.wrapper;
    }
}
