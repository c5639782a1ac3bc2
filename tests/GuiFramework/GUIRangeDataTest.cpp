// Range data of the three types: step counts and slider positions on both sides of the 65535
// limit, parsing with blanks, signs, display scales and garbage, the text forms, steps that wrap
// or overshoot, and the panic for limits no creator may make.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiTestHeap.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiRangeDataTests {

using namespace GuiFramework;

// The destructor's block count works as a leak check because the heap is a member, so it still
// exists while the destructor body runs, and the test body's own locals are already gone by then.
class GuiRangeDataTest : public ::testing::Test {
protected:
    ~GuiRangeDataTest() override { EXPECT_EQ(heap.BlockCount(), blocksAtStart); }
    // Copies the value's text by pointer and length into a standard string, so a test can compare
    // it with a u"" literal and does not depend on a terminator.
    template <class T>
    static std::u16string Text(const TGUIRangeData<T>& data) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        data.GetValueString(out);
        return std::u16string(out.data(), out.size());
    }

    ZKTest::GuiTestHeap heap;
    // Members are initialised in declaration order, so this has to stay below heap. Above it, the
    // baseline would be read from a heap that is not constructed yet.
    zk_uint32 blocksAtStart = heap.BlockCount();
};

// The float and the unsigned instantiation must both answer with the same class, the one
// registered for the base, which in turn derives directly from GUIObject.
TEST_F(GuiRangeDataTest, InstancesReportTheBaseClass) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("GUIRangeDataBase");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIObject>());
    // The constructor takes maximum, minimum, value, step, default and display scale, in that
    // order. The maximum comes first, which is easy to swap by mistake.
    TGUIObjectPtr<GUIRangeDataBase> data(GUINew<TGUIRangeData<zk_float32>>(1.0f, 0.0f, 0.5f, 0.1f, 0.5f, 1.0f));
    EXPECT_EQ(data->GetRuntimeClass(), cls);
    TGUIObjectPtr<GUIRangeDataBase> other(GUINew<TGUIRangeData<zk_uint32>>(9u, 1u, 5u, 1u, 5u, 1.0f));
    EXPECT_EQ(other->GetRuntimeClass(), cls);
}

TEST_F(GuiRangeDataTest, IntegerStepsAndPositions) {
    // 100 / 7 is 14.3 and the step count rounds up to 15, so the maximum can be reached although
    // it is not a multiple of the step.
    TGUIRangeData<zk_uint32> coarse(100u, 0u, 0u, 7u, 0u, 1.0f);
    zk_int32 low = -1, high = -1;
    coarse.GetSliderRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 15);
    EXPECT_TRUE(coarse.SetSliderPosition(15));
    EXPECT_EQ(coarse.value, 100u) << "105 clamped";
    // Reading back rounds down: 100 / 7 gives 14. Setting the last position and reading it again
    // therefore does not return the same number.
    EXPECT_EQ(coarse.GetSliderPosition(), 14);
    EXPECT_TRUE(coarse.SetSliderPosition(3));
    EXPECT_EQ(coarse.value, 21u);
    // The answer tells whether the value changed. It is 21 already, so the same position again
    // gives false.
    EXPECT_FALSE(coarse.SetSliderPosition(3));
    // A negative position would lie below the minimum and ends on the minimum, 0.
    EXPECT_TRUE(coarse.SetSliderPosition(-4));
    EXPECT_EQ(coarse.value, 0u);

    // The same rounding with a signed type: 10 / 3 rounds up to 4 steps, position 4 means 12 and
    // is clamped to 10, and 10 / 3 reads back as 3.
    TGUIRangeData<zk_int32> three(10, 0, 0, 3, 0, 1.0f);
    EXPECT_EQ(three.GetStepCount(), 4);
    three.SetSliderPosition(4);
    EXPECT_EQ(three.value, 10);
    EXPECT_EQ(three.GetSliderPosition(), 3);

    // 65534 steps are still addressed one by one; 65535 and more spread proportionally.
    TGUIRangeData<zk_int32> exact(65534, 0, 0, 1, 0, 1.0f);
    EXPECT_EQ(exact.GetStepCount(), 65534);
    exact.SetSliderPosition(40000);
    EXPECT_EQ(exact.value, 40000);
    TGUIRangeData<zk_int32> spread(65535, 0, 0, 1, 0, 1.0f);
    EXPECT_EQ(spread.GetStepCount(), 65535);
    spread.SetSliderPosition(40000);
    EXPECT_EQ(spread.value, 40000) << "65535 * 40000 / 65535";

    // 100000 steps are more than the slider has, so the count stops at 65535 and a position
    // becomes a proportion: 50000 * 65535 / 100000 is 32767.5, cut to 32767.
    TGUIRangeData<zk_uint32> fine(100000u, 0u, 50000u, 1u, 0u, 1.0f);
    EXPECT_EQ(fine.GetStepCount(), 65535);
    EXPECT_EQ(fine.GetSliderPosition(), 32767);
    EXPECT_TRUE(fine.SetSliderPosition(65535));
    EXPECT_EQ(fine.value, 100000u);
    fine.SetSliderPosition(1);
    EXPECT_EQ(fine.value, 1u) << "100000 / 65535 truncated";

    // The whole unsigned range and a program value far outside a small one stay in 32 bits.
    TGUIRangeData<zk_uint32> whole(4294967295u, 0u, 4294967295u, 1u, 0u, 1.0f);
    // 4294967295 * 65535 does not fit in 32 bits, so the intermediate product has to be wider for
    // the top value to land on the last position.
    EXPECT_EQ(whole.GetSliderPosition(), 65535);
    TGUIRangeData<zk_uint32> small(65535u, 0u, 0u, 1u, 0u, 1.0f);
    // Writing the field directly bypasses the clamp. The position computes to 4294967295, too
    // large for the signed result, and saturates at its maximum instead of turning negative.
    small.value = 4294967295u;
    EXPECT_EQ(small.GetSliderPosition(), 2147483647);
    TGUIRangeData<zk_int32> below(10, 5, 5, 1, 5, 1.0f);
    below.value = -2147483647 - 1;
    EXPECT_EQ(below.GetSliderPosition(), -2147483647 - 1) << "(min int - 5) saturates";
}

TEST_F(GuiRangeDataTest, FloatStepsAndPositions) {
    TGUIRangeData<zk_float32> quarter(1.0f, 0.0f, 0.0f, 0.25f, 0.0f, 1.0f);
    EXPECT_EQ(quarter.GetStepCount(), 4);
    quarter.SetSliderPosition(3);
    EXPECT_EQ(quarter.value, 0.75f);
    // 0.6 / 0.25 is 2.4, so a value between two steps reads as the lower position, 2.
    quarter.value = 0.6f;
    EXPECT_EQ(quarter.GetSliderPosition(), 2);
    // Position 9 would be 2.25, so the value stops at the maximum.
    quarter.SetSliderPosition(9);
    EXPECT_EQ(quarter.value, 1.0f);

    // A span of 2 in steps of 0.00001 is about 200000 steps, capped at 65535. The value 0 lies
    // half way, and 32767.5 is cut to 32767.
    TGUIRangeData<zk_float32> fine(1.0f, -1.0f, 0.0f, 0.00001f, 0.0f, 1.0f);
    EXPECT_EQ(fine.GetStepCount(), 65535);
    EXPECT_EQ(fine.GetSliderPosition(), 32767);
    // (5 + 1) / 2 is 3 times the span. Unlike the integer types, which let a position run outside
    // the slider, the float type holds it between 0 and 65535.
    fine.value = 5.0f;
    EXPECT_EQ(fine.GetSliderPosition(), 65535) << "limited before truncation";
    fine.value = -5.0f;
    EXPECT_EQ(fine.GetSliderPosition(), 0);
    fine.SetSliderPosition(65535);
    EXPECT_EQ(fine.value, 1.0f);
}

TEST_F(GuiRangeDataTest, ParsingClampsAndUsesTheDisplayScale) {
    TGUIRangeData<zk_float32> percent(1.0f, 0.0f, 0.0f, 0.25f, 0.0f, 100.0f);
    // The typed number is divided by the display scale, 37.5 / 100 = 0.375. Typed values are not
    // snapped to the step, since 0.375 is no multiple of 0.25.
    EXPECT_TRUE(percent.SetValueFromString(u"37.5"));
    EXPECT_EQ(percent.value, 0.375f);
    EXPECT_EQ(Text(percent), u"37.5000");
    EXPECT_FALSE(percent.SetValueFromString(u"  37.5xyz")) << "same value";
    EXPECT_TRUE(percent.SetValueFromString(u"50"));
    EXPECT_EQ(Text(percent), u"50.0000");
    // 1e9 / 100 is still far above the maximum, so the value becomes 1.
    EXPECT_TRUE(percent.SetValueFromString(u"1e9"));
    EXPECT_EQ(percent.value, 1.0f);
    EXPECT_TRUE(percent.SetValueFromString(u"abc"));
    EXPECT_EQ(percent.value, 0.0f) << "no number reads 0";
    percent.SetValueFromString(u"1e99999");
    EXPECT_EQ(percent.value, 1.0f) << "an infinity clamps";
    percent.SetValueFromString(u"-1e99999");
    EXPECT_EQ(percent.value, 0.0f);

    struct Row {
        const char16_t* text;
        zk_uint32 expected;
    };
    // These rows pair a minimum of 3 with a maximum of 1000 so the clamp shows. "-5" and the empty
    // text read 0 and rise to 3. "4294967296" is one past the unsigned maximum: had it wrapped to
    // 0 the result would be 3, but it saturates and gives 1000.
    const Row unsignedRows[] = {
        {u"-5", 3u},          {u"  +42 apples", 42u},  {u"99999999999999999999", 1000u},
        {u"\t\n7", 7u},       {u"", 3u},               {u"4294967296", 1000u},
    };
    for (const Row& row : unsignedRows) {
        // A fresh object starts each row at 500, which is no row's expected result, so a parse
        // that left the value alone would be noticed.
        TGUIRangeData<zk_uint32> data(1000u, 3u, 500u, 1u, 500u, 1.0f);
        data.SetValueFromString(row.text);
        EXPECT_EQ(data.value, row.expected) << std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text));
    }
    // With the whole unsigned range allowed the clamp cannot hide a wrap: a wrapped -5 would be
    // 4294967291 and would stay as the value.
    TGUIRangeData<zk_uint32> anyUnsigned(4294967295u, 0u, 9u, 1u, 0u, 1.0f);
    anyUnsigned.SetValueFromString(u"-5");
    EXPECT_EQ(anyUnsigned.value, 0u) << "a minus sign reads 0 before the clamp";
    anyUnsigned.SetValueFromString(u"4294967295");
    EXPECT_EQ(anyUnsigned.value, 4294967295u);

    TGUIRangeData<zk_int32> ints(2147483647, -2147483647 - 1, 0, 1, 0, 1.0f);
    // Keeping the low 32 bits would leave -1215752191, a number the full signed range would
    // accept.
    ints.SetValueFromString(u"-99999999999");
    EXPECT_EQ(ints.value, -2147483647 - 1) << "saturated, not wrapped";
    ints.SetValueFromString(u" -12.9");
    EXPECT_EQ(ints.value, -12);
    // Text and value need not round-trip: -57 / 10 is cut to -5, which is shown as -5 * 10 = -50.
    TGUIRangeData<zk_int32> tenths(100, -100, 0, 1, 0, 10.0f);
    tenths.SetValueFromString(u"-57");
    EXPECT_EQ(tenths.value, -5) << "-5.7 truncated";
    EXPECT_EQ(Text(tenths), u"-50");
    // A scale below 1 enlarges what was typed: 21 / 0.5 is 42, and 42 * 0.5 shows 21 again.
    TGUIRangeData<zk_uint32> halves(100u, 0u, 0u, 1u, 0u, 0.5f);
    halves.SetValueFromString(u"21");
    EXPECT_EQ(halves.value, 42u);
    EXPECT_EQ(Text(halves), u"21");
    TGUIRangeData<zk_int32> zeroScale(100, -100, 0, 1, 0, 0.0f);
    zeroScale.SetValueFromString(u"3");
    EXPECT_EQ(zeroScale.value, 100) << "3 / 0 is an infinity, clamped";
    zeroScale.SetValueFromString(u"0");
    EXPECT_EQ(zeroScale.value, 0) << "0 / 0 reads 0";
}

TEST_F(GuiRangeDataTest, TextForms) {
    TGUIRangeData<zk_int32> ints(10, -10, -7, 1, 0, 1.0f);
    EXPECT_EQ(Text(ints), u"-7");
    TGUIRangeData<zk_uint32> big(4294967295u, 0u, 4294967295u, 1u, 0u, 1.0f);
    EXPECT_EQ(Text(big), u"4294967295");
    // 4294967295 * 2 is 8589934590, and taking away 4294967296 leaves 4294967294. The scale
    // affects the text, while the stored value stays the same.
    big.displayScale = 2.0f;
    EXPECT_EQ(Text(big), u"4294967294") << "the low 32 bits of the 64-bit product";
    TGUIRangeData<zk_float32> floats(10.0f, -10.0f, -2.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(Text(floats), u"-2.0000");
}

TEST_F(GuiRangeDataTest, StepsClampWrapAndAnswerWhetherTheValueMoved) {
    TGUIRangeData<zk_int32> ints(10, -10, 0, 5, 3, 1.0f);
    // The first argument counts steps and the second selects the fast form. Three steps back from
    // 0 give -15, clamped to -10.
    EXPECT_TRUE(ints.StepValue(-3, 0));
    EXPECT_EQ(ints.value, -10);
    EXPECT_FALSE(ints.StepValue(-1, 0));
    EXPECT_TRUE(ints.StepValue(1, 0));
    EXPECT_EQ(ints.value, -5);
    // Ten steps of 5 from -5 would reach 45, so the maximum stops it.
    EXPECT_TRUE(ints.StepValue(1, 1)) << "fast: ten steps";
    EXPECT_EQ(ints.value, 10);
    EXPECT_FALSE(ints.StepValue(0, 0));
    ints.ResetToDefault();
    EXPECT_EQ(ints.value, 3);

    // 4294967000 + 1000 wraps to 704, which lies inside the limits. A clamp after the addition
    // would accept it, so the wrap itself has to be detected.
    TGUIRangeData<zk_uint32> wrap(4294967295u, 0u, 4294967000u, 1000u, 0u, 1.0f);
    EXPECT_TRUE(wrap.StepValue(1, 0));
    EXPECT_EQ(wrap.value, 4294967295u) << "wrapped past the type: the maximum";
    EXPECT_FALSE(wrap.StepValue(1, 0));
    // 500 - 1000 wraps to 4294966796, also within the limits, so going down needs the same
    // detection.
    wrap.value = 500u;
    EXPECT_TRUE(wrap.StepValue(-1, 0));
    EXPECT_EQ(wrap.value, 0u) << "wrapped below 0: the minimum";

    // 2147483640 + 3 * 5 lies 8 beyond the largest signed value, so the sum must not be formed in
    // 32 bits.
    TGUIRangeData<zk_int32> top(2147483647, 0, 2147483640, 5, 0, 1.0f);
    EXPECT_TRUE(top.StepValue(3, 0));
    EXPECT_EQ(top.value, 2147483647);

    TGUIRangeData<zk_float32> floats(1.0f, 0.0f, 0.375f, 0.25f, 0.0f, 100.0f);
    // 0.375 plus ten steps of 0.25 is 2.875, clamped to 1. The display scale of 100 plays no part
    // in stepping.
    EXPECT_TRUE(floats.StepValue(1, 1));
    EXPECT_EQ(floats.value, 1.0f);
    EXPECT_FALSE(floats.StepValue(2, 0));
    EXPECT_TRUE(floats.StepValue(-1, 0));
    EXPECT_EQ(floats.value, 0.75f);
    TGUIRangeData<zk_float32> huge(3.0e38f, -3.0e38f, 0.0f, 3.0e38f, 0.0f, 1.0f);
    EXPECT_TRUE(huge.StepValue(1000, 1));
    EXPECT_EQ(huge.value, 3.0e38f) << "clamped in double before it becomes a float";
}

TEST_F(GuiRangeDataTest, ALimitOrStepNoCreatorMayMakeStopsAtConstruction) {
    // The panic mode is global, so it is saved here and put back at the end. Throwing lets the
    // test go on after each panic.
    const zk_int32 mode = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    EXPECT_THROW(TGUIRangeData<zk_int32>(10, 0, 0, 0, 0, 1.0f), corvale2::ZKPanicException);
    EXPECT_THROW(TGUIRangeData<zk_int32>(10, 0, 0, -1, 0, 1.0f), corvale2::ZKPanicException);
    EXPECT_THROW(TGUIRangeData<zk_uint32>(1u, 2u, 0u, 1u, 0u, 1.0f), corvale2::ZKPanicException);
    EXPECT_THROW(TGUIRangeData<zk_float32>(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), corvale2::ZKPanicException);
    // A NaN makes ordered comparisons false, so a check written as "step <= 0" would let it
    // through.
    EXPECT_THROW(TGUIRangeData<zk_float32>(1.0f, 0.0f, 0.0f, __builtin_nanf(""), 0.0f, 1.0f),
                 corvale2::ZKPanicException);
    // Equal limits are legal, and a range may consist of a single value.
    EXPECT_NO_THROW(TGUIRangeData<zk_int32>(5, 5, 5, 1, 5, 1.0f));
    ZKKR::SetPanicMode(mode);
}

}  // namespace GuiRangeDataTests
