/*
 * Checks the effect parameter kinds that hold colours, positions, position-plus-rotation values
 * and arrays, together with the registry entries of their classes. The usual path is to build keys
 * with the Keys helper, read a value at a tick, then have the parameter write one component's
 * curve into a Curve buffer and compare record type, floats and byte count. Random kinds draw from
 * one generator shared by all parameters, so tests count its draws or replay it from its seed with
 * a mirror. A mirror has to be made just before the evaluation it predicts. The last two tests
 * leave values aside and check class identity, type numbers, sizes and type keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/ReflectionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;
using FXTestSupport::EnvironmentTest;
using ZKTest::RC;

namespace {

// Keys (tick, value) into a new key-list sequence of kind T.
template <class T>
std::unique_ptr<T> Keys(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    // The helper returns a value, so it has to use the non-fatal EXPECT: a refused key count is
    // reported but the loop below still runs. The count is set first because the keys are then
    // stored by index.
    std::unique_ptr<T> s(new T());
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size())));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

// A record and its data as the particle system lays them out.
struct Curve {
    // Starts from a nonzero marker, so a check on the record sees what the write stored and not a
    // zero left by initialisation.
    FXParamRecord record{99, 0};
    // Room for 64 floats; the largest size checked in these tests is 36 bytes, or nine floats.
    zk_float32 data[64] = {};
    // Points into this object's own array, so a Curve must not be copied: the copy's cursor would
    // still point into the source's data.
    zk_float32* cursor = data;
    // The cursor goes in by address and is never reset here, so a second write would land behind
    // the first. Tests therefore take a new Curve per write, except where they expect nothing to
    // be written at all.
    bool Write(const FXParam& p, zk_int32 component) {
        return p.WriteCurve(nullptr, &record, &cursor, nullptr, 0, component);
    }
    // Reads a slot as an integer, for the key count that leads a sequence's curve. Copying the
    // bytes avoids reading a float object through an integer pointer, which the language does not
    // allow.
    zk_int32 Word(int i) const {
        zk_int32 w;
        std::memcpy(&w, &data[i], sizeof(w));
        return w;
    }
    // Everything from slot `from` up to the cursor, so a comparison also catches floats too many
    // or too few. The cast gives both ends the same pointer type; without it the vector's range
    // constructor could not be deduced. `from` must not lie beyond the cursor.
    std::vector<zk_float32> Floats(int from) const { return std::vector<zk_float32>(data + from, static_cast<const zk_float32*>(cursor)); }
    // Floats written times four, in bytes, so it compares directly with GetCurveDataSize.
    zk_uint32 Written() const { return static_cast<zk_uint32>(cursor - data) * 4u; }
};

// GetValue hands back a pointer, which is dereferenced and copied out before the local v goes
// away. The context is null throughout, so this suits parameters that can be read without one.
Vector4 Eval(const FXRGBASequenceParam& s, FXTick t) {
    Vector4 v;
    return *s.GetValue(&v, nullptr, t);
}

// An eps of 0 demands equal components; tests use it where the arithmetic is exact in floats, such
// as a blend at 0.25.
void ExpectNear4(const Vector4& a, const Vector4& b, zk_float32 eps = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

// A generator in the state the shared one is in now (every draw advances it once).
XorShiftRandom MirrorOfSharedGenerator() {
    // Starting at the same seed and taking as many steps as the shared generator has taken brings
    // both to the same state. Any draw from the shared one after this point puts the mirror
    // behind.
    XorShiftRandom mirror(FXParamRandomGenerator::kSeed);
    // The count is read once, before the loop. The discarded values' bounds do not matter, since
    // the number of steps alone sets the state.
    for (zk_uint64 i = FXParamRandomGenerator::GetDrawCount(); i > 0; --i) mirror.GetFloatRange(0.0f, 1.0f);
    return mirror;
}

}  // namespace

// Adds nothing to its base. The tests under it measure draws from a mark taken inside the test, or
// mirror the current count, so they do not depend on how many draws came before.
class FXColourParams : public EnvironmentTest {};

// The bounds differ in red alone, so exactly one draw is expected and the other three components
// must come back unchanged.
TEST_F(FXColourParams, RandomSingleBaseDrawsOnlyWhereTheBoundsDifferAlphaFirst) {
    FXRGBASequenceParamRandomSingleBase one(Vector4{0.0f, 0.5f, 1.0f, 1.0f}, Vector4{1.0f, 0.5f, 1.0f, 1.0f});
    const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
    const Vector4 v = Eval(one, 3.0f);
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), before + 1);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_LE(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.5f);
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_FALSE(one.IsConstant(nullptr));

    Curve alpha;
    // Equal bounds need no range: alpha is written as a constant of one float, 4 bytes. Red, whose
    // bounds differ, takes three floats, 12 bytes.
    EXPECT_EQ(one.GetCurveDataSize(3), 4u);
    ASSERT_TRUE(alpha.Write(one, 3));
    EXPECT_EQ(alpha.record.type, kCurveConstant);
    EXPECT_EQ(alpha.Floats(0), (std::vector<zk_float32>{1.0f}));
    Curve red;
    EXPECT_EQ(one.GetCurveDataSize(0), 12u);
    ASSERT_TRUE(red.Write(one, 0));
    EXPECT_EQ(red.record.type, kCurveRandomRange);
    EXPECT_EQ(red.Floats(0), (std::vector<zk_float32>{1.0f, 0.0f, 1.0f}));
    // A component outside the colour writes nothing.
    Curve none;
    // Components run from 0 (red) to 3 (alpha), so 4 is the first one outside.
    EXPECT_EQ(one.GetCurveDataSize(4), 0u);
    EXPECT_FALSE(none.Write(one, 4));

    // A single colour as both bounds: that colour, no draw; a zero component is the zero record.
    FXRGBASequenceParamRandomSingleBase fixed(Vector4{1.0f, 0.0f, 1.0f, 1.0f});
    const zk_uint64 mark = FXParamRandomGenerator::GetDrawCount();
    ExpectNear4(Eval(fixed, 0.0f), Vector4{1.0f, 0.0f, 1.0f, 1.0f}, 0.0f);
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), mark);
    EXPECT_TRUE(fixed.IsConstant(nullptr));
    Curve green;
    EXPECT_EQ(fixed.GetCurveDataSize(1), 0u);
    // A zero component also has size 0, yet its write succeeds and sets the record type. Size 0
    // alone therefore does not tell a refusal from a zero curve; the returned bool does.
    ASSERT_TRUE(green.Write(fixed, 1));
    EXPECT_EQ(green.record.type, kCurveZero);
    EXPECT_EQ(green.Written(), 0u);
}

// Each component has a range of its own, such as 0 to 1 for red and 30 to 31 for alpha, so a value
// drawn for the wrong component could not pass.
TEST_F(FXColourParams, FourDifferentBoundsTakeTheFirstDrawForAlphaAndTheFourthForRed) {
    const Vector4 lo{0.0f, 10.0f, 20.0f, 30.0f};
    const Vector4 hi{1.0f, 11.0f, 21.0f, 31.0f};
    FXRGBASequenceParamRandomSingleBase four(lo, hi);
    // Made before Eval, which moves the shared generator on by four.
    XorShiftRandom mirror = MirrorOfSharedGenerator();
    // Separate statements fix the order of the draws: alpha, blue, green, red. As arguments of one
    // function call they could be evaluated in another order.
    const zk_float32 a = mirror.GetFloatRange(lo.w, hi.w);
    const zk_float32 b = mirror.GetFloatRange(lo.z, hi.z);
    const zk_float32 g = mirror.GetFloatRange(lo.y, hi.y);
    const zk_float32 r = mirror.GetFloatRange(lo.x, hi.x);
    const Vector4 v = Eval(four, 0.0f);
    EXPECT_EQ(v.w, a);
    EXPECT_EQ(v.z, b);
    EXPECT_EQ(v.y, g);
    EXPECT_EQ(v.x, r);
    Vector4 m;
    // The extremes are the bounds themselves, not values drawn between them.
    ExpectNear4(*four.GetMaxValue(&m, nullptr), hi, 0.0f);
    ExpectNear4(*four.GetMinValue(&m, nullptr), lo, 0.0f);
}

TEST_F(FXColourParams, LinearSequenceBlendsAllFourComponentsAndWritesOneComponentsCurve) {
    auto s = Keys<FXRGBALinearSequenceParamReal>(
        {{0.0f, Vector4{0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}}});
    ExpectNear4(Eval(*s, 0.25f), Vector4{0.25f, 0.25f, 0.25f, 1.0f}, 0.0f);
    // Before the first key and after the last the sequence holds the end key's value; it does not
    // extrapolate.
    ExpectNear4(Eval(*s, -1.0f), Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    ExpectNear4(Eval(*s, 5.0f), Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    // One component of two keys: a 4-byte count, two ticks and two values, 5 * 4 = 20 bytes.
    EXPECT_EQ(s->GetCurveDataSize(0), 20u);
    Curve red;
    ASSERT_TRUE(red.Write(*s, 0));
    EXPECT_EQ(red.record.type, kCurveLinear);
    EXPECT_EQ(red.Word(0), 2);
    EXPECT_EQ(red.Floats(1), (std::vector<zk_float32>{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(red.Written(), 20u);
    EXPECT_EQ(s->GetStorageMode(nullptr), 1);
    EXPECT_TRUE(s->HasSimpleKeys());

    // The step, cyclic step and cyclic linear kinds write their own record types.
    auto step = Keys<FXRGBASequenceParamReal>({{0.0f, Vector4{1, 2, 3, 4}}, {1.0f, Vector4{5, 6, 7, 8}}});
    auto cyclicStep = Keys<FXRGBACyclicSequenceParamReal>({{0.0f, Vector4{1, 2, 3, 4}}, {1.0f, Vector4{5, 6, 7, 8}}});
    // At 0.5 s the reading is a quarter of the way to the key at 2 s, so each component is 0.25 *
    // 4 = 1.
    auto cyclicLinear =
        Keys<FXRGBALinearCyclicSequenceParamReal>({{0.0f, Vector4{0, 0, 0, 0}}, {2.0f, Vector4{4, 4, 4, 4}}});
    const std::pair<const FXParam*, zk_uint32> kinds[] = {
        {step.get(), kCurveStep}, {cyclicStep.get(), kCurveStepCyclic}, {cyclicLinear.get(), kCurveLinearCyclic}};
    for (const auto& [param, type] : kinds) {
        Curve c;
        ASSERT_TRUE(c.Write(*param, 2));
        EXPECT_EQ(c.record.type, type);
    }
    // A step sequence keeps the first key right up to the next one's tick; at 0.9 s nothing of the
    // second key shows.
    ExpectNear4(Eval(*step, 0.9f), Vector4{1, 2, 3, 4}, 0.0f);
    // Cyclic: 2.5 s wraps by the last key's 2000 ms to 0.5 s.
    ExpectNear4(Eval(*cyclicLinear, 2.5f), Vector4{1, 1, 1, 1});

    // The largest key is one strictly greater in every component: the second is not.
    auto pair = Keys<FXRGBALinearSequenceParamReal>(
        {{0.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, Vector4{0.0f, 1.0f, 0.0f, 1.0f}}});
    Vector4 m;
    ExpectNear4(*pair->GetMaxValue(&m, nullptr), Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // The second key is lower in red but higher in green, so it does not replace the first as the
    // minimum either. Both calls return a whole key, not a mix: a per-component maximum would have
    // been (1, 1, 0, 1).
    ExpectNear4(*pair->GetMinValue(&m, nullptr), Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);

    // One key behaves as a constant per component; no keys read the zero colour.
    auto single = Keys<FXRGBALinearSequenceParamReal>({{0.0f, Vector4{0.0f, 0.5f, 0.0f, 0.0f}}});
    Curve g;
    EXPECT_EQ(single->GetCurveDataSize(1), 4u);
    ASSERT_TRUE(g.Write(*single, 1));
    EXPECT_EQ(g.record.type, kCurveConstant);
    EXPECT_EQ(g.Floats(0), (std::vector<zk_float32>{0.5f}));
    // Red of the same single key is 0, so it needs no data, while green's 0.5 needs one float.
    EXPECT_EQ(single->GetCurveDataSize(0), 0u);
    FXRGBALinearSequenceParamReal empty;
    ExpectNear4(Eval(empty, 1.0f), Vector4{0, 0, 0, 0}, 0.0f);
    // Counts below zero or above kMaxKeys are refused through the return value.
    EXPECT_FALSE(empty.SetKeyCount(-1));
    EXPECT_FALSE(empty.SetKeyCount(FXRGBALinearSequenceParamReal::kMaxKeys + 1));
}

TEST_F(FXColourParams, CubicSequenceEasesEachComponentWithItsOwnAngles) {
    // A pair of angles both equal to q leaves the fraction as it is: red and alpha still read 0.25
    // at 0.25 s.
    const zk_float32 q = 0.7853982f;
    auto s = Keys<FXRGBACubicSequenceParamReal>({{0.0f, Vector4{0, 0, 0, 0}}, {1.0f, Vector4{1, 1, 1, 1}}});
    // Red eases with the quarter-turn angles (plain linear), blue with other angles.
    s->SetAngles(0, Vector4{q, 9, 0.2f, q}, Vector4{q, 9, 0.3f, q});
    // Between two keys the earlier key's angles apply, so the blue value below comes from key 0's
    // 0.2 and 0.3. Key 1's 0.4 and 0.5 show up in the written curve alone. The green angles of 9
    // are not looked at by any check.
    s->SetAngles(1, Vector4{q, 9, 0.4f, q}, Vector4{q, 9, 0.5f, q});
    const Vector4 v = Eval(*s, 0.25f);
    EXPECT_NEAR(v.x, 0.25f, 1e-6f);
    EXPECT_NEAR(v.z, EasedFraction(0.2f, 0.3f, 0.25f), 1e-6f);
    EXPECT_NEAR(v.w, 0.25f, 1e-6f);
    EXPECT_EQ(s->GetStorageMode(nullptr), 4);

    // The count, then two ticks, two values, two first angles and two second angles: 9 * 4 = 36
    // bytes.
    EXPECT_EQ(s->GetCurveDataSize(2), 36u);
    Curve blue;
    ASSERT_TRUE(blue.Write(*s, 2));
    EXPECT_EQ(blue.record.type, kCurveCubic);
    EXPECT_EQ(blue.Word(0), 2);
    // Ticks, values, then each key's first angle, then each key's second angle.
    EXPECT_EQ(blue.Floats(1), (std::vector<zk_float32>{0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.4f, 0.3f, 0.5f}));
    EXPECT_EQ(blue.Written(), 36u);

    auto cyclic = Keys<FXRGBACubicCyclicSequenceParamReal>({{0.0f, Vector4{0, 0, 0, 0}}, {1.0f, Vector4{1, 1, 1, 1}}});
    Curve c;
    ASSERT_TRUE(c.Write(*cyclic, 0));
    EXPECT_EQ(c.record.type, kCurveCubicCyclic);
}

TEST_F(FXColourParams, RandomSequenceBaseScalesTheWrappedColourPerComponent) {
    // release() hands the sequence over to s, which is given it in Set. The raw pointer is kept
    // for comparison and is not used again after the second Set.
    auto* wrapped = Keys<FXRGBALinearSequenceParamReal>({{0.0f, Vector4{0.2f, 0.4f, 0.6f, 0.8f}},
                                                          {1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}}})
                        .release();
    FXRGBASequenceParamRandomSequenceBase s;
    // With zero spread nothing is drawn and both value and curve are those of the wrapped
    // sequence, with no extra floats. Even so the parameter does not report itself as constant.
    s.Set(wrapped, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
    ExpectNear4(Eval(s, 0.5f), Eval(*wrapped, 0.5f), 0.0f);
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), before);
    EXPECT_FALSE(s.IsConstant(nullptr));
    Curve plain;
    ASSERT_TRUE(plain.Write(s, 0));
    EXPECT_EQ(plain.record.type, kCurveLinear);
    EXPECT_EQ(s.GetCurveDataSize(0), 20u);

    // Spread on red and alpha: two draws, alpha first; red's curve gains 1 - s and 2s.
    s.Set(Keys<FXRGBALinearSequenceParamReal>(
              {{0.0f, Vector4{0.2f, 0.4f, 0.6f, 0.8f}}, {1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}}})
              .release(),
          Vector4{0.5f, 0.0f, 0.0f, 0.25f});
    // Made after Set and before Eval, so that its next two values are the ones the evaluation
    // draws.
    XorShiftRandom mirror = MirrorOfSharedGenerator();
    // A factor is 1 plus a draw between minus and plus the spread. Red's spread of 0.5 puts its
    // factor between 0.5 and 1.5, so the first key's 0.2 becomes something from 0.1 to 0.3. Green
    // and blue have no spread and take no draw, hence the exact 0.4 below.
    const zk_float32 ka = 1.0f + mirror.GetFloatRange(-0.25f, 0.25f);
    const zk_float32 kr = 1.0f + mirror.GetFloatRange(-0.5f, 0.5f);
    const Vector4 v = Eval(s, 0.0f);
    EXPECT_EQ(v.x, 0.2f * kr);
    EXPECT_EQ(v.y, 0.4f);
    EXPECT_EQ(v.w, 0.8f * ka);
    Curve red;
    // The 20 bytes of the two-key linear curve plus two floats for the spread.
    EXPECT_EQ(s.GetCurveDataSize(0), 28u);
    ASSERT_TRUE(red.Write(s, 0));
    // A curve with spread uses the type number right after the plain one; the constant further
    // down follows the same rule.
    EXPECT_EQ(red.record.type, kCurveLinear + 1);
    // Slots 0 to 4 hold the count, ticks and values, so the spread pair starts at slot 5: 1 - 0.5
    // = 0.5 and 2 * 0.5 = 1.
    EXPECT_EQ(red.Floats(5), (std::vector<zk_float32>{0.5f, 1.0f}));
    Vector4 m;
    // The largest key, here all ones, times 1 plus the spread: 1.5 in red and 1.25 in alpha.
    ExpectNear4(*s.GetMaxValue(&m, nullptr), Vector4{1.5f, 1.0f, 1.0f, 1.25f});

    // Over a random range in red (effect data can nest them) red's write is refused; green's
    // constant still takes the spread.
    FXRGBASequenceParamRandomSequenceBase overRange;
    // Red runs from 0 to 1 while green is 1 in both bounds, so one object gives a random range in
    // one component and a constant in the other.
    overRange.Set(new FXRGBASequenceParamRandomSingleBase(Vector4{0, 1, 0, 0}, Vector4{1, 1, 0, 0}),
                  Vector4{0.5f, 0.5f, 0.0f, 0.0f});
    Curve refused;
    EXPECT_FALSE(refused.Write(overRange, 0));
    Curve green;
    ASSERT_TRUE(green.Write(overRange, 1));
    EXPECT_EQ(green.record.type, kCurveConstant + 1);

    // Copies own their own wrapped sequence.
    std::unique_ptr<FXParam> copy(s.Instantiate(nullptr, nullptr, 0));
    ASSERT_NE(copy, nullptr);
    auto* c = CastParam<FXRGBASequenceParamRandomSequenceBase>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetBase(), s.GetBase());
}

TEST_F(FXColourParams, RuntimeKindReadsItsKeysAtTheRuntimeInputAndScalesAtTheTick) {
    FXRGBALinearSequenceParamRuntime s;
    ASSERT_TRUE(s.SetKeyCount(2));
    s.SetKey(0, 0.0f, Vector4{1, 2, 3, 4});
    s.SetKey(1, 1.0f, Vector4{3, 4, 5, 6});
    // No context: the input is 0, whatever the tick.
    ExpectNear4(Eval(s, 0.75f), Vector4{1, 2, 3, 4}, 0.0f);
    // The scale multiplies component by component: (1, 2, 3, 4) times (2, 2, 2, 0.5) is (2, 4, 6,
    // 2). Its one key holds at whatever tick is asked for.
    s.SetScale(Keys<FXRGBASequenceParamReal>({{0.0f, Vector4{2, 2, 2, 0.5f}}}).release());
    ExpectNear4(Eval(s, 0.75f), Vector4{2, 4, 6, 2}, 0.0f);
    EXPECT_FALSE(s.IsConstant(nullptr));
    zk_int32 counter = 0;
    // Again 20 bytes, the count, ticks and values of two keys, so the scale is not part of this
    // size. The call also moves the caller's counter on by one.
    EXPECT_EQ(s.GetRuntimeCurveDataSize(&counter, 0), 20u);
    EXPECT_EQ(counter, 1);
    std::unique_ptr<FXParam> copy(s.Instantiate(nullptr, nullptr, 0));
    ASSERT_NE(CastParam<FXRGBALinearSequenceParamRuntime>(copy.get()), nullptr);
    // The copy has to carry the scale as well as the keys; without it this would read (1, 2, 3,
    // 4).
    ExpectNear4(Eval(*CastParam<FXRGBASequenceParam>(copy.get()), 0.0f), Vector4{2, 4, 6, 2}, 0.0f);
}

TEST_F(FXColourParams, ArraysCopyTheirElementsAndReadTheDefaultOutsideThem) {
    FXFloatArrayParamReal floats;
    ASSERT_TRUE(floats.Allocate(3, nullptr));
    const zk_float32 two = 2.0f;
    floats.SetAt(nullptr, 1, &two);
    // Three elements have indices 0 to 2, so this write is one past the end. It is dropped: the
    // count stays 3 and reading index 3 gives the default 0.
    floats.SetAt(nullptr, 3, &two);
    EXPECT_EQ(floats.GetCount(nullptr), 3);
    EXPECT_EQ(floats.GetAt(nullptr, 1), 2.0f);
    EXPECT_EQ(floats.GetAt(nullptr, -1), 0.0f);
    EXPECT_EQ(floats.GetAt(nullptr, 3), 0.0f);
    std::unique_ptr<FXParam> copy(floats.Instantiate(nullptr, nullptr, 0));
    auto* f = CastParam<FXFloatArrayParamReal>(copy.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetAt(nullptr, 1), 2.0f);
    EXPECT_FALSE(floats.CopyTo(nullptr, nullptr));
    FXRGBAArrayParamReal colours;
    // Copying needs a target of a matching kind; a colour array is refused by a float array, as is
    // a null target.
    EXPECT_FALSE(floats.CopyTo(&colours, nullptr));
    EXPECT_FALSE(floats.Allocate(-1, nullptr));

    ASSERT_TRUE(colours.Allocate(2, nullptr));
    const Vector4 red{1, 0, 0, 1};
    colours.SetAt(nullptr, 0, &red);
    FXRGBAArrayParamReal other;
    // The target was never allocated by the caller; the copy gives it its size along with its
    // elements.
    ASSERT_TRUE(colours.CopyTo(&other, nullptr));
    Vector4 v;
    ExpectNear4(*other.GetAt(&v, nullptr, 0), red, 0.0f);
    // A reference without a context finds nothing.
    FXRGBAArrayParamRef ref(1, 0);
    EXPECT_EQ(ref.GetCount(nullptr), 0);
    ExpectNear4(*ref.GetAt(&v, nullptr, 0), Vector4{0, 0, 0, 0}, 0.0f);
}

class FXPosParams : public EnvironmentTest {};

TEST_F(FXPosParams, PositionsInterpolateAllFourComponentsAndWriteNoCurves) {
    // The second key is at 2 s, so 0.5 s is a quarter of the way: x is 4 * 0.25 = 1 and y is 2 *
    // 0.25 = 0.5.
    auto s = Keys<FXPosLinearSequenceParamReal>({{0.0f, Vector4{0, 0, 0, 1}}, {2.0f, Vector4{4, 2, 0, 1}}});
    Vector4 v;
    ExpectNear4(*s->GetValue(&v, nullptr, 0.5f), Vector4{1.0f, 0.5f, 0.0f, 1.0f}, 0.0f);
    ExpectNear4(*s->Evaluate(&v, nullptr, 0.5f), Vector4{1.0f, 0.5f, 0.0f, 1.0f}, 0.0f);
    auto cubic = Keys<FXPosCubicSequenceParamReal>({{0.0f, Vector4{0, 0, 0, 0}}, {1.0f, Vector4{4, 4, 4, 4}}});
    const zk_float32 q = 0.7853982f;
    // The plain linear angle pair in all four components, so halfway between 0 and 4 reads 2.
    cubic->SetAngles(0, Vector4{q, q, q, q}, Vector4{q, q, q, q});
    ExpectNear4(*cubic->GetValue(&v, nullptr, 0.5f), Vector4{2, 2, 2, 2}, 1e-5f);

    FXPosParamReal point(Vector4{1, 2, 3, 1});
    // One Curve serves all twelve writes on purpose: its byte count at the end shows that none of
    // them moved the cursor.
    Curve c;
    const FXParam* silent[] = {&point, s.get(), cubic.get()};
    for (const FXParam* p : silent) {
        for (zk_int32 component = 0; component < 4; ++component) {
            EXPECT_EQ(p->GetCurveDataSize(component), 0u);
            EXPECT_FALSE(c.Write(*p, component));
        }
    }
    EXPECT_EQ(c.Written(), 0u);
    ExpectNear4(point.Evaluate(nullptr), Vector4{1, 2, 3, 1}, 0.0f);

    FXPosArrayParamReal array;
    ASSERT_TRUE(array.Allocate(1, nullptr));
    const Vector4 p{5, 6, 7, 1};
    array.SetAt(nullptr, 0, &p);
    FXPosArrayParamReal copy;
    ASSERT_TRUE(array.CopyTo(&copy, nullptr));
    ExpectNear4(*copy.GetAt(&v, nullptr, 0), p, 0.0f);
}

TEST_F(FXPosParams, PositionDirectionBlendsThePointWithWCopyingXAndSlerpsTheRotation) {
    const Vector4 identity{0, 0, 0, 1};
    auto s = Keys<FXPosDirLinearSequenceParamReal>(
        {{0.0f, PosQuat{Vector4{0, 0, 0, 1}, identity}}, {1.0f, PosQuat{Vector4{4, 2, 6, 1}, Vector4{0, 1, 0, 0}}}});
    PosQuat v;
    s->GetValue(&v, nullptr, 0.5f);
    // Halfway x is 2, and w takes that 2 as well. Blending w like the others would have given 1,
    // since both keys hold 1 there.
    ExpectNear4(v.position, Vector4{2, 1, 3, 2}, 0.0f);
    // From no rotation to a half turn about y, so halfway is a 90-degree turn: the sine and cosine
    // of 45 degrees in y and w.
    ExpectNear4(v.rotation, Vector4{0.0f, 0.7071068f, 0.0f, 0.7071068f});

    auto quarter = Keys<FXPosDirLinearSequenceParamReal>(
        {{0.0f, PosQuat{Vector4{0, 0, 0, 1}, identity}}, {2.0f, PosQuat{Vector4{2, 4, 6, 1}, identity}}});
    // A quarter of the way gives x = 0.5, and w again follows x. At 3 s, past the last key, no
    // blend takes place and w is the stored 1.
    quarter->GetValue(&v, nullptr, 0.5f);
    ExpectNear4(v.position, Vector4{0.5f, 1.0f, 1.5f, 0.5f}, 0.0f);
    // At or beyond the last key: that key whole.
    quarter->GetValue(&v, nullptr, 3.0f);
    ExpectNear4(v.position, Vector4{2, 4, 6, 1}, 0.0f);

    // The same orientation given as the negated quaternion stays put rather than turning fully.
    const Vector4 q{0.0f, 0.38268343f, 0.0f, 0.9238795f};
    auto negated = Keys<FXPosDirLinearSequenceParamReal>(
        {{0.0f, PosQuat{Vector4{0, 0, 0, 1}, q}}, {1.0f, PosQuat{Vector4{0, 0, 0, 1}, Vector4{-q.x, -q.y, -q.z, -q.w}}}});
    // The comparison is by component, so the result must keep the first key's sign too: -q would
    // be the same orientation but would fail here.
    for (zk_float32 t : {0.25f, 0.5f, 0.9f}) {
        negated->GetValue(&v, nullptr, t);
        ExpectNear4(v.rotation, q, 1e-5f);
    }

    // Nearly the same rotation: the plain weights.
    const Vector4 near{0.0f, 0.003f, 0.0f, 0.9999955f};
    // Guards the case under test. The dot product of the identity with this rotation is simply its
    // w, so w must be close enough to 1 for the plain weights to be used.
    ASSERT_GE(near.w, 0.99999f);
    // The weights are 0.7 and 0.3, giving y = 0.0009. The exact comparisons also show that the
    // result is not normalised afterwards, as that would change the last digits of w.
    const Vector4 r = FXPosDirSequenceParam::Slerp(identity, near, 0.3f);
    EXPECT_EQ(r.y, 0.3f * near.y);
    EXPECT_EQ(r.w, 0.7f * 1.0f + 0.3f * near.w);

    // Step kinds copy the key whole; stored values are copied whole and write no curves.
    auto step = Keys<FXPosDirSequenceParamReal>(
        {{0.0f, PosQuat{Vector4{1, 2, 3, 4}, q}}, {1.0f, PosQuat{Vector4{5, 6, 7, 8}, identity}}});
    // Here w stays the key's own 4; copying x into w belongs to the linear blend.
    step->GetValue(&v, nullptr, 0.9f);
    ExpectNear4(v.position, Vector4{1, 2, 3, 4}, 0.0f);
    ExpectNear4(v.rotation, q, 0.0f);
    FXPosDirParamReal stored(PosQuat{Vector4{1, 2, 3, 4}, q});
    ExpectNear4(stored.GetValue(nullptr).position, Vector4{1, 2, 3, 4}, 0.0f);
    EXPECT_EQ(stored.GetCurveDataSize(0), 0u);
    Curve c;
    EXPECT_FALSE(c.Write(stored, 0));
    EXPECT_FALSE(c.Write(*step, 0));
}

class FXValueClassRegistry : public EnvironmentTest {};

TEST_F(FXValueClassRegistry, KindsAnswerTheirFamilysTypeBaseAndSizeAndNoObjectIsOfARegisteredOnlyClass) {
    // Takes over the raw objects from the table below one by one in the loop and frees them when
    // the test ends.
    std::vector<std::unique_ptr<FXParam>> built;
    // Class and type number for each kind. The object table below lists the same kinds in the same
    // order and the loop pairs them by index, so a new kind goes into both at the same place.
    const std::pair<ZKRF::ZKRuntimeClass*, zk_int32> kinds[] = {
        {RC<FXFloatArrayParamReal>(), 5},
        {RC<FXFloatArrayParamRef>(), 5},
        {RC<FXRGBAParamRef>(), 7},
        {RC<FXRGBASequenceParamReal>(), 9},
        {RC<FXRGBACyclicSequenceParamReal>(), 9},
        {RC<FXRGBALinearSequenceParamReal>(), 9},
        {RC<FXRGBALinearCyclicSequenceParamReal>(), 9},
        {RC<FXRGBACubicSequenceParamReal>(), 9},
        {RC<FXRGBACubicCyclicSequenceParamReal>(), 9},
        {RC<FXRGBASequenceParamRef>(), 9},
        {RC<FXRGBASequenceParamRandomSequenceBase>(), 9},
        {RC<FXRGBASequenceParamRandomSingleBase>(), 9},
        {RC<FXRGBASequenceParamRuntime>(), 9},
        {RC<FXRGBALinearSequenceParamRuntime>(), 9},
        {RC<FXRGBAArrayParamReal>(), 8},
        {RC<FXRGBAArrayParamRef>(), 8},
        {RC<FXPosParamReal>(), 13},
        {RC<FXPosParamRef>(), 13},
        {RC<FXPosSequenceParamReal>(), 15},
        {RC<FXPosCyclicSequenceParamReal>(), 15},
        {RC<FXPosLinearSequenceParamReal>(), 15},
        {RC<FXPosLinearCyclicSequenceParamReal>(), 15},
        {RC<FXPosCubicSequenceParamReal>(), 15},
        {RC<FXPosCubicCyclicSequenceParamReal>(), 15},
        {RC<FXPosSequenceParamRef>(), 15},
        {RC<FXPosArrayParamReal>(), 14},
        {RC<FXPosArrayParamRef>(), 14},
        {RC<FXPosDirParamReal>(), 16},
        {RC<FXPosDirParamRef>(), 16},
        {RC<FXPosDirSequenceParamReal>(), 18},
        {RC<FXPosDirCyclicSequenceParamReal>(), 18},
        {RC<FXPosDirLinearSequenceParamReal>(), 18},
        {RC<FXPosDirLinearCyclicSequenceParamReal>(), 18},
        {RC<FXPosDirSequenceParamRef>(), 18},
    };
    const std::pair<FXParam*, zk_int32> objects[] = {
        {new FXFloatArrayParamReal(), 5},
        {new FXFloatArrayParamRef(), 5},
        {new FXRGBAParamRef(), 7},
        {new FXRGBASequenceParamReal(), 9},
        {new FXRGBACyclicSequenceParamReal(), 9},
        {new FXRGBALinearSequenceParamReal(), 9},
        {new FXRGBALinearCyclicSequenceParamReal(), 9},
        {new FXRGBACubicSequenceParamReal(), 9},
        {new FXRGBACubicCyclicSequenceParamReal(), 9},
        {new FXRGBASequenceParamRef(), 9},
        {new FXRGBASequenceParamRandomSequenceBase(), 9},
        {new FXRGBASequenceParamRandomSingleBase(), 9},
        {new FXRGBASequenceParamRuntime(), 9},
        {new FXRGBALinearSequenceParamRuntime(), 9},
        {new FXRGBAArrayParamReal(), 8},
        {new FXRGBAArrayParamRef(), 8},
        {new FXPosParamReal(), 13},
        {new FXPosParamRef(), 13},
        {new FXPosSequenceParamReal(), 15},
        {new FXPosCyclicSequenceParamReal(), 15},
        {new FXPosLinearSequenceParamReal(), 15},
        {new FXPosLinearCyclicSequenceParamReal(), 15},
        {new FXPosCubicSequenceParamReal(), 15},
        {new FXPosCubicCyclicSequenceParamReal(), 15},
        {new FXPosSequenceParamRef(), 15},
        {new FXPosArrayParamReal(), 14},
        {new FXPosArrayParamRef(), 14},
        {new FXPosDirParamReal(), 16},
        {new FXPosDirParamRef(), 16},
        {new FXPosDirSequenceParamReal(), 18},
        {new FXPosDirCyclicSequenceParamReal(), 18},
        {new FXPosDirLinearSequenceParamReal(), 18},
        {new FXPosDirLinearCyclicSequenceParamReal(), 18},
        {new FXPosDirSequenceParamRef(), 18},
    };
    // Fatal, because the loop indexes both tables with one counter and would otherwise run past
    // the shorter.
    ASSERT_EQ(std::size(objects), std::size(kinds));
    for (zk_size_t i = 0; i < std::size(objects); ++i) {
        FXParam* p = objects[i].first;
        built.emplace_back(p);
        EXPECT_EQ(p->GetRuntimeClass(), kinds[i].first) << kinds[i].first->GetName();
        EXPECT_EQ(p->GetParamType(), objects[i].second) << kinds[i].first->GetName();
        // NewOfKind must give a fresh object of exactly the same class, which is then a valid
        // target for CopyTo, even when the source has no keys or elements yet.
        std::unique_ptr<FXParam> empty(p->NewOfKind());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetRuntimeClass(), p->GetRuntimeClass());
        EXPECT_TRUE(p->CopyTo(empty.get(), nullptr)) << kinds[i].first->GetName();
        EXPECT_FALSE(p->CopyTo(nullptr, nullptr));
        // Nothing is of a packed colour, vector, matrix, pointer or initial-tick class.
        EXPECT_EQ(CastParam<FXColor32Param>(p), nullptr);
        EXPECT_EQ(CastParam<FXColor32SequenceParam>(p), nullptr);
        EXPECT_EQ(CastParam<FXColor32ArrayParam>(p), nullptr);
        EXPECT_EQ(CastParam<FXVectorParam>(p), nullptr);
        EXPECT_EQ(CastParam<FXMatrixParam>(p), nullptr);
        EXPECT_EQ(CastParam<FXPosParamPointer>(p), nullptr);
        EXPECT_EQ(CastParam<FXPosDirParamPointer>(p), nullptr);
        EXPECT_EQ(CastParam<FXRGBASequenceParamWithInitialTick>(p), nullptr);
    }

    // Bases: the runtime kinds derive from their stored sequence, every other from its family.
    EXPECT_EQ(RC<FXRGBASequenceParamRuntime>()->GetBaseClass(), RC<FXRGBASequenceParamReal>());
    EXPECT_EQ(RC<FXRGBALinearSequenceParamRuntime>()->GetBaseClass(), RC<FXRGBALinearSequenceParamReal>());
    EXPECT_EQ(RC<FXRGBACubicCyclicSequenceParamReal>()->GetBaseClass(), RC<FXRGBASequenceParam>());
    EXPECT_EQ(RC<FXColor32LinearCyclicSequenceParamReal>()->GetBaseClass(), RC<FXColor32SequenceParam>());
    EXPECT_EQ(RC<FXPosDirLinearCyclicSequenceParamReal>()->GetBaseClass(), RC<FXPosDirSequenceParam>());
    EXPECT_EQ(RC<FXMatrixParamPointer>()->GetBaseClass(), RC<FXMatrixParam>());
    EXPECT_STREQ(RC<FXRGBASequenceParamRandomSingleBase>()->GetName(), "FXRGBASequenceParamRandomSingleBase");
    EXPECT_STREQ(RC<FXVectorParamPointer>()->GetName(), "FXVectorParamPointer");

    // Instance sizes where the 64-bit layout keeps the documented figure; the others are the
    // classes' own sizes.
    EXPECT_EQ(RC<FXRGBASequenceParamRandomSingleBase>()->GetInstanceSize(), 48u);
    EXPECT_EQ(RC<FXRGBASequenceParamRandomSequenceBase>()->GetInstanceSize(), 32u);
    EXPECT_EQ(RC<FXRGBAParamReal>()->GetInstanceSize(), 32u);
    EXPECT_EQ(RC<FXPosParamReal>()->GetInstanceSize(), 32u);
    EXPECT_EQ(RC<FXPosDirParamReal>()->GetInstanceSize(), 48u);
    EXPECT_EQ(RC<FXMatrixParamReal>()->GetInstanceSize(), 80u);
    EXPECT_EQ(RC<FXVectorParamReal>()->GetInstanceSize(), 32u);
    // From here the expected figure is sizeof, which follows the class when a member is added. The
    // literal sizes above do not, so a change of layout there fails the test.
    EXPECT_EQ(RC<FXColor32ParamReal>()->GetInstanceSize(), sizeof(FXColor32ParamReal));
    EXPECT_EQ(RC<FXVectorParamPointer>()->GetInstanceSize(), sizeof(FXVectorParamPointer));
    EXPECT_EQ(RC<FXRGBASequenceParamRuntime>()->GetInstanceSize(), sizeof(FXRGBASequenceParamRuntime));
}

TEST_F(FXValueClassRegistry, AllOneHundredAndSeventyEffectClassesHaveFourDistinctTypeKeys) {
    // The parameter tree and the six classes outside it.
    const char* const others[] = {"FXManager",         "FXTypeBase",  "FXResourceSet",
                                  "FXCreatableEffect", "FXObjectType", "FXCreatableEffectInvalid"};
    // A set, so two classes sharing a key would make it smaller than the number of keys inserted.
    std::set<ZKRF::ZKTypeKey> keys;
    zk_size_t parameters = 0;
    zk_size_t outside = 0;
    for (const ZKRF::ZKClassNameEntry* e = ZKRF::BeginRuntimeClasses(); e != ZKRF::EndRuntimeClasses(); ++e) {
        // Entries without a name are passed over; strcmp below needs a real string.
        if (e->name == nullptr) continue;
        bool counted = ZKRF::IsInChain(e->runtimeClass, RC<FXParam>());
        if (counted) {
            ++parameters;
        } else {
            for (const char* name : others) counted = counted || std::strcmp(e->name, name) == 0;
            // Other registered classes are ignored, so they can come and go without upsetting the
            // totals. A new class derived from FXParam does change them.
            if (!counted) continue;
            ++outside;
        }
        const ZKRF::ZKTypeKey forms[4] = {e->runtimeClass->GetTypeKey(), e->runtimeClass->GetConstTypeKey(),
                                          e->runtimeClass->GetPointerTypeKey(),
                                          e->runtimeClass->GetConstPointerTypeKey()};
        // All four forms, plain, const, pointer and pointer to const, must lead back to the same
        // class.
        for (ZKRF::ZKTypeKey k : forms) {
            keys.insert(k);
            EXPECT_EQ(ZKRF::FindRuntimeClass(k), e->runtimeClass) << e->name;
        }
    }
    EXPECT_EQ(parameters, 164u);
    EXPECT_EQ(outside, 6u);
    // 164 parameters and 6 others make 170 classes, and 170 * 4 = 680 keys if no two are equal.
    EXPECT_EQ(keys.size(), 680u);
}
