/*
 * Checks how effect parameters become curve records, each a type code plus 32-bit words written
 * through a moving cursor, and how values are read back from parameters and parameter lists. The
 * even curve codes have an odd partner one higher, which is the same curve with a random range
 * appended as minimum and width; that range multiplies the base value. The first tests call the
 * record functions directly on a buffer, the later ones go through parameter objects that produce
 * the same layouts. Random draws come from one shared generator, so a test that predicts values
 * has to start from its current draw count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXDefaultParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/FXParamListBuilder.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;
using FXTestSupport::EnvironmentTest;
using ZKTest::FXRecordBuffer;
using ZKTest::FXWord;

namespace FXParameterUtilityTestDetail {

// The record's data words as floats (integer words through FXWord).
std::vector<zk_float32> Words(const FXRecordBuffer& b) { return std::vector<zk_float32>(b.data, static_cast<const zk_float32*>(b.cursor)); }
// Compares bit patterns, not float values, because integer words such as key counts sit in the
// same float vector. The size check comes first since the loop indexes both vectors; a fatal
// failure there returns from this helper only, and the calling test goes on.
void ExpectWords(const FXRecordBuffer& b, const std::vector<zk_float32>& expected) {
    const std::vector<zk_float32> got = Words(b);
    ASSERT_EQ(got.size(), expected.size());
    for (zk_size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::memcmp(&got[i], &expected[i], 4), 0) << "word " << i;
}

// Builds a key sequence of class T from (time, value) pairs. The key count is set before the keys
// are filled in by index, and the caller owns the result.
template <class T>
std::unique_ptr<T> MakeKeyList(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    std::unique_ptr<T> s(new T());
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

}  // namespace FXParameterUtilityTestDetail

namespace {

using namespace FXParameterUtilityTestDetail;

TEST(FXParameterUtility, BasicWritesLayTheirData) {
    FXRecordBuffer b;
    ASSERT_TRUE(FXParameterUtility::WriteConstantRandom(&b.record, &b.cursor, 2.0f, 5.0f));
    EXPECT_EQ(b.record.type, 25u);
    // The range [2, 5] stands over a base of 1: base 1, minimum 2, width 5 - 2 = 3.
    ExpectWords(b, {1.0f, 2.0f, 3.0f});
    FXParameterUtility::WriteZero(&b.record);
    EXPECT_EQ(b.record.type, 28u);
    // A zero record has no data words, which is why WriteZero takes no cursor and the data pointer
    // is null.
    EXPECT_EQ(RecordData(&b.record), nullptr);
}

TEST(FXParameterUtility, AttachingARangeMakesTheRandomFormBeforeTheRuntimeIndex) {
    // [2, 3] on a SequenceRuntime record: code 3, the range before the index.
    FXRecordBuffer runtime(2, {FXWord(1), 0.0f, 4.0f, FXWord(1)});
    ASSERT_TRUE(FXParameterUtility::AttachRandomRange(&runtime.record, &runtime.cursor, 2.0f, 3.0f));
    EXPECT_EQ(runtime.record.type, 3u);
    // The key count, time and value keep their places, minimum 2 and width 1 go in after them, and
    // the runtime index moves from the fourth word to the last.
    ExpectWords(runtime, {FXWord(1), 0.0f, 4.0f, 2.0f, 1.0f, FXWord(1)});

    FXRecordBuffer linear(6, {FXWord(2), 0.0f, 1.0f, 3.0f, 4.0f, FXWord(0)});
    ASSERT_TRUE(FXParameterUtility::AttachRandomRange(&linear.record, &linear.cursor, 0.5f, 2.0f));
    EXPECT_EQ(linear.record.type, 7u);
    // Code 6 has two times and two values before its index, so the range lands after five words:
    // minimum 0.5, width 2 - 0.5 = 1.5.
    ExpectWords(linear, {FXWord(2), 0.0f, 1.0f, 3.0f, 4.0f, 0.5f, 1.5f, FXWord(0)});

    FXRecordBuffer constant(24, {6.0f});
    // Integer ends are stored as floats too: [3, 7] becomes 3.0 and 4.0.
    ASSERT_TRUE(FXParameterUtility::AttachRandomRange(&constant.record, &constant.cursor, 3, 7));
    EXPECT_EQ(constant.record.type, 25u);
    ExpectWords(constant, {6.0f, 3.0f, 4.0f});

    // Equal ends, or a zero record: unchanged.
    FXRecordBuffer same(24, {6.0f});
    FXRecordBuffer zero(28, {});
    // Adding nothing still counts as success; false is kept for records that cannot take a range.
    ASSERT_TRUE(FXParameterUtility::AttachRandomRange(&same.record, &same.cursor, 1.0f, 1.0f));
    ASSERT_TRUE(FXParameterUtility::AttachRandomRange(&zero.record, &zero.cursor, 0.0f, 9.0f));
    EXPECT_EQ(same.record.type, 24u);
    ExpectWords(same, {6.0f});
    EXPECT_EQ(zero.record.type, 28u);
    EXPECT_EQ(zero.Written(), 0u);

    // A record that already has a range has no place for a second one: refused, unchanged.
    for (zk_uint32 code : {25u, 1u, 27u, 29u}) {
        FXRecordBuffer random(code, {1.0f, 2.0f, 3.0f});
        EXPECT_FALSE(FXParameterUtility::AttachRandomRange(&random.record, &random.cursor, 0.0f, 1.0f)) << code;
        EXPECT_EQ(random.record.type, code);
        // 12 bytes are the three words the buffer started with, so a refusal must not move the
        // cursor either.
        EXPECT_EQ(random.Written(), 12u);
    }
}

TEST(FXParameterUtility, WriteWithRandomRangeWritesTheValueThenTheRange) {
    FXFloatSequenceParamRandomSingleBase value(4.0f, 4.0f);
    FXRecordBuffer b;
    // The value has equal ends and so writes the constant 4 as code 24; attaching [0.5, 1.5] then
    // turns it into code 25 with minimum 0.5 and width 1.
    ASSERT_TRUE(FXParameterUtility::WriteWithRandomRange(0.5f, 1.5f, nullptr, &b.record, &b.cursor, nullptr, 0,
                                                         &value, 0));
    EXPECT_EQ(b.record.type, 25u);
    ExpectWords(b, {4.0f, 0.5f, 1.0f});
    // A value that writes nothing fails the write.
    std::unique_ptr<FXIntSequenceParamReal> empty(new FXIntSequenceParamReal());
    EXPECT_FALSE(FXParameterUtility::WriteWithRandomRange(0.5f, 1.5f, nullptr, &b.record, nullptr, nullptr, 0,
                                                          empty.get(), 0));
    EXPECT_FALSE(FXParameterUtility::WriteWithRandomRange(0.5f, 1.5f, nullptr, &b.record, &b.cursor, nullptr, 0,
                                                          nullptr, 0));
}

TEST(FXParameterUtility, RandomCodesAreTheOddOnesBelowZero) {
    // The loop includes 28, the zero record, which is even and therefore not random.
    for (zk_uint32 code = 0; code <= 28; ++code) {
        const FXParamRecord r{code, 0};
        EXPECT_EQ(FXParameterUtility::IsRandom(&r), code % 2 == 1) << code;
    }
}

TEST(FXParameterUtility, ConvertToRadiansScalesOnlyTheBaseValues) {
    FXRecordBuffer constant(24, {180.0f});
    FXParameterUtility::ConvertToRadians(&constant.record);
    EXPECT_EQ(constant.data[0], 3.1415927f);

    FXRecordBuffer random(25, {1.0f, 2.0f, 2.0f});
    FXParameterUtility::ConvertToRadians(&random.record);
    // The range is a factor on the base, so it has no unit. Scaling it as well would apply the
    // conversion twice to the product.
    ExpectWords(random, {0.017453292f, 2.0f, 2.0f});

    FXRecordBuffer sequence(5, {FXWord(3), 0.0f, 10.0f, 20.0f, 90.0f, 180.0f, -90.0f, 0.5f, 1.0f});
    FXParameterUtility::ConvertToRadians(&sequence.record);
    // With three keys, words 1 to 3 are times and words 4 to 6 are values. Only those values
    // change; the count, the times and the trailing range stay as they were.
    ExpectWords(sequence, {FXWord(3), 0.0f, 10.0f, 20.0f, 90.0f * 0.017453292f, 180.0f * 0.017453292f,
                           -90.0f * 0.017453292f, 0.5f, 1.0f});

    FXRecordBuffer zero(28, {});
    FXParameterUtility::ConvertToRadians(&zero.record);
    EXPECT_EQ(zero.record.type, 28u);

    // Codes above 28 have no known layout, so the conversion panics instead of guessing where the
    // values are.
    for (zk_uint32 code : {29u, 0xFFFFFFFFu}) {
        FXRecordBuffer bad(code, {1.0f});
        EXPECT_EQ(ZKTest::PanicText([&] { FXParameterUtility::ConvertToRadians(&bad.record); }), "invalid value. ");
    }
}

class FXRandomRangeParams : public EnvironmentTest {};

TEST_F(FXRandomRangeParams, DataSizeAndWriteFollowTheEnds) {
    struct Case {
        zk_float32 min, max;
        zk_uint32 size, code;
        std::vector<zk_float32> words;
    };
    // Differing ends give three words with base 1, equal ends collapse to a one-word constant, and
    // equal ends of zero need no data at all.
    const Case cases[] = {{1.0f, 3.0f, 12, 25, {1.0f, 1.0f, 2.0f}}, {2.0f, 2.0f, 4, 24, {2.0f}}, {0.0f, 0.0f, 0, 28, {}}};
    for (const Case& c : cases) {
        FXFloatSequenceParamRandomSingleBase p(c.min, c.max);
        FXRecordBuffer b;
        // The size is asked for separately from the write, so it must match the bytes written: 12
        // for three words, 4 for one, 0 for none.
        EXPECT_EQ(p.GetCurveDataSize(0), c.size);
        ASSERT_TRUE(p.WriteCurve(nullptr, &b.record, &b.cursor, nullptr, 0, 0));
        EXPECT_EQ(b.record.type, c.code);
        ExpectWords(b, c.words);
    }
    FXIntSequenceParamRandomSingleBase ints(3, 7);
    FXRecordBuffer b;
    ASSERT_TRUE(ints.WriteCurve(nullptr, &b.record, &b.cursor, nullptr, 0, 0));
    ExpectWords(b, {1.0f, 3.0f, 4.0f});
    std::vector<bool> seen(8, false);
    // Both ends are inclusive, so five values are possible and 200 draws make a missed one very
    // unlikely. The fatal bounds checks come before the value is used as an index into the eight
    // flags.
    for (int i = 0; i < 200; ++i) {
        const zk_int32 v = ints.GetValue(nullptr, 0.0f);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen[v] = true;
    }
    for (int v = 3; v <= 7; ++v) EXPECT_TRUE(seen[v]) << v;
}

TEST_F(FXRandomRangeParams, AsAPartnersBaseTheRangeScalesThePartner) {
    // Int [2, 4] under a 3-key step sequence: 28 + 8 bytes, code 1, (2.0, 2.0) appended.
    FXIntSequenceParamRandomSingleBase base(2, 4);
    auto step = MakeKeyList<FXIntSequenceParamReal>({{0.0f, 1}, {1.0f, 5}, {2.0f, 3}});
    EXPECT_EQ(base.GetCurveDataSizeOf(step.get(), 0), 36u);
    FXRecordBuffer b;
    ASSERT_TRUE(base.WriteCurveOf(nullptr, &b.record, &b.cursor, nullptr, 0, 0, step.get()));
    EXPECT_EQ(b.record.type, 1u);
    // The key count stays an integer word, while the integer key values 1, 5 and 3 are written as
    // floats.
    ExpectWords(b, {FXWord(3), 0.0f, 1.0f, 2.0f, 1.0f, 5.0f, 3.0f, 2.0f, 2.0f});
    EXPECT_EQ(b.Written(), 36u);

    FXFloatSequenceParamRandomSingleBase floats(0.5f, 1.5f);
    auto linear = MakeKeyList<FXFloatLinearSequenceParamReal>({{0.0f, 1.0f}, {1.0f, 2.0f}});
    // Count, two times and two values make 20 bytes; the range adds 8.
    EXPECT_EQ(floats.GetCurveDataSizeOf(linear.get(), 0), 28u);
    FXRecordBuffer l;
    ASSERT_TRUE(floats.WriteCurveOf(nullptr, &l.record, &l.cursor, nullptr, 0, 0, linear.get()));
    EXPECT_EQ(l.record.type, 5u);
    ExpectWords(l, {FXWord(2), 0.0f, 1.0f, 1.0f, 2.0f, 0.5f, 1.0f});

    // A partner that writes nothing, equal ends, no partner.
    auto none = MakeKeyList<FXFloatSequenceParamReal>({{0.0f, 0.0f}});
    EXPECT_EQ(floats.GetCurveDataSizeOf(none.get(), 0), 0u);
    FXFloatSequenceParamRandomSingleBase equal(2.0f, 2.0f);
    // Equal ends append no range, which leaves the partner's own 20 bytes.
    EXPECT_EQ(equal.GetCurveDataSizeOf(linear.get(), 0), 20u);
    EXPECT_EQ(floats.GetCurveDataSizeOf(nullptr, 0), 0u);
    EXPECT_FALSE(floats.WriteCurveOf(nullptr, &l.record, &l.cursor, nullptr, 0, 0, nullptr));

    // Colour: channel c's range.
    FXRGBASequenceParamRandomSingleBase colour(Vector4{0.0f, 1.0f, 2.0f, 3.0f}, Vector4{0.0f, 2.0f, 2.0f, 3.0f});
    // Channel 0 has the ends 0 and 0, so nothing is added; channel 1 has 1 and 2, which adds
    // minimum 1 and width 1.
    EXPECT_EQ(colour.GetCurveDataSizeOf(linear.get(), 0), 20u);
    EXPECT_EQ(colour.GetCurveDataSizeOf(linear.get(), 1), 28u);
    FXRecordBuffer c;
    ASSERT_TRUE(colour.WriteCurveOf(nullptr, &c.record, &c.cursor, nullptr, 0, 1, linear.get()));
    EXPECT_EQ(c.record.type, 5u);
    ExpectWords(c, {FXWord(2), 0.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f});
}

TEST_F(FXRandomRangeParams, CopyToNeedsTheSameClassAndColoursDrawAlphaFirst) {
    FXFloatSequenceParamRandomSingleBase floats(1.0f, 2.0f);
    FXIntSequenceParamRandomSingleBase ints(5, 6);
    EXPECT_FALSE(floats.CopyTo(&ints, nullptr));
    // The refused copy leaves the target's own minimum in place.
    EXPECT_EQ(ints.GetMinValue(nullptr), 5);

    FXRGBASequenceParamRandomSingleBase colour(Vector4{0.0f, 1.0f, 2.0f, 3.0f}, Vector4{1.0f, 1.0f, 4.0f, 5.0f});
    XorShiftRandom mirror(FXParamRandomGenerator::kSeed);
    // Brings a second generator with the same seed to the shared one's position, so the prediction
    // holds whichever tests ran before. Nothing may draw between this count and GetValue.
    for (zk_uint64 i = FXParamRandomGenerator::GetDrawCount(); i > 0; --i) mirror.GetFloatRange(0.0f, 1.0f);
    const zk_float32 alpha = mirror.GetFloatRange(3.0f, 5.0f);
    const zk_float32 blue = mirror.GetFloatRange(2.0f, 4.0f);
    // Green is skipped in the mirror because its ends are equal and it uses no draw; a draw for it
    // here would shift red.
    const zk_float32 red = mirror.GetFloatRange(0.0f, 1.0f);
    Vector4 v;
    colour.GetValue(&v, nullptr, 0.0f);
    EXPECT_EQ(v.x, red);
    EXPECT_EQ(v.y, 1.0f);
    EXPECT_EQ(v.z, blue);
    EXPECT_EQ(v.w, alpha);
}

TEST_F(FXRandomRangeParams, DefaultsWriteTheirValueAndCloneAsTheBaseClass) {
    FXRGBASequenceParamRandomSingleBase* colour = FXParameterUtility::GetDefaultRGBAParam();
    // Repeated calls return the same object, so callers share it and must not delete it.
    EXPECT_EQ(colour, FXParameterUtility::GetDefaultRGBAParam());
    EXPECT_TRUE(colour->IsConstant(nullptr));
    for (zk_int32 c = 0; c < 4; ++c) {
        FXRecordBuffer b;
        ASSERT_TRUE(colour->WriteCurve(nullptr, &b.record, &b.cursor, nullptr, 0, c));
        EXPECT_EQ(b.record.type, 24u);
        ExpectWords(b, {1.0f});
    }
    FXRecordBuffer i;
    FXRecordBuffer f;
    ASSERT_TRUE(FXParameterUtility::GetDefaultIntParam()->WriteCurve(nullptr, &i.record, &i.cursor, nullptr, 0, 0));
    ASSERT_TRUE(FXParameterUtility::GetDefaultFloatParam()->WriteCurve(nullptr, &f.record, &f.cursor, nullptr, 0, 0));
    EXPECT_EQ(i.record.type, 28u);
    EXPECT_EQ(f.record.type, 28u);
    // The default reports its base class as its runtime class, so checks that compare runtime
    // classes treat it as an ordinary range parameter.
    EXPECT_EQ(FXParameterUtility::GetDefaultIntParam()->GetRuntimeClass(),
              FXIntSequenceParamRandomSingleBase::GetRuntimeClassStatic());

    FXParam* clone = colour->Instantiate(nullptr, nullptr, 0);
    ASSERT_NE(clone, nullptr);
    // The clone is a plain base-class object with the default's values. Unlike the shared default
    // it belongs to the caller, hence the delete at the end.
    EXPECT_EQ(dynamic_cast<FXDefaultRGBAParam*>(clone), nullptr);
    auto* copy = CastParam<FXRGBASequenceParamRandomSingleBase>(clone);
    ASSERT_NE(copy, nullptr);
    Vector4 v;
    copy->GetMaxValue(&v, nullptr);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.w, 1.0f);
    delete clone;
}

TEST_F(FXRandomRangeParams, ParamListAccessorsReadPresentEntriesAndFallBackBeyondTheCount) {
    ZKTest::FXParamListBuilder builder;
    builder.Int(7).Float(2.5f).Range(0.5f, 1.5f).Linear({{0.0f, 3.0f}, {1.0f, 4.0f}}).Runtime(99, {{0.0f, 1.0f}});
    // Asks for six heads over five entries, so index 5 lies within headCount but beyond count.
    const FXParamList* list = builder.Get(6);
    EXPECT_EQ(list->count, 5);
    EXPECT_EQ(list->headCount, 6);
    EXPECT_EQ(FXParamListValues::GetParamType(list, 0), 1);
    EXPECT_EQ(FXParamListValues::GetParamType(list, 2), 6);
    EXPECT_EQ(FXParamListValues::GetIntOr(list, 0, -1), 7);
    EXPECT_EQ(FXParamListValues::GetFloatOr(list, 1, -1.0f), 2.5f);
    const zk_uint64 draws = FXParamRandomGenerator::GetDrawCount();
    // Reading a range entry this way gives its minimum and draws nothing, so the shared random
    // sequence is not disturbed.
    EXPECT_EQ(FXParamListValues::GetFloatValue(list, 2), 0.5f);
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), draws);
    EXPECT_EQ(FXParamListValues::GetValueObject(list, 3), list->items[3]);
    EXPECT_EQ(CastParam<FXFloatLinearSequenceParamRuntime>(list->items[4])->GetRuntimeKey(), 99u);
    // Entries at or beyond count are absent.
    EXPECT_EQ(FXParamListValues::GetIntOr(list, 5, -1), -1);
    // A negative index counts as absent too and yields the fallback.
    EXPECT_EQ(FXParamListValues::GetFloatOr(list, -1, 8.0f), 8.0f);
    FXParam* fallback = FXParameterUtility::GetDefaultFloatParam();
    EXPECT_EQ(FXParamListValues::GetValueObjectOr(list, 5, fallback), fallback);
    EXPECT_EQ(FXParamListValues::GetValueObject(list, 9), nullptr);
    // A null list is accepted and reports type 0.
    EXPECT_EQ(FXParamListValues::GetParamType(nullptr, 0), 0);
}

}  // namespace
