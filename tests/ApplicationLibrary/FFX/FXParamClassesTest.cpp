/*
 * Checks the effect parameter classes: their runtime class registration, the curve records they
 * write, the values they give at a tick, and how references find their target. Parameters are
 * mostly built directly or with MakeSequence, then either written into a CurveBuffer or evaluated
 * against a LoneInstance whose slots, parent, definition and root the test fills in. Reference
 * sources seen here are 3 for the instance's own slots and 2 for its definition's table. Random
 * kinds share one process-wide generator, so its draw counts are compared as differences and its
 * opening sequence is tested in child processes. Tables that point at locals are emptied before
 * their holders are destroyed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <set>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ReflectionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;
using FXTestSupport::EnvironmentTest;
using ZKTest::RC;

namespace {

// Keys (tick, value) into a new key-list sequence of kind T.
template <class T>
T* MakeSequence(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    // The caller receives ownership and must delete the sequence or pass it to a Set or SetScale.
    T* s = new T();
    EXPECT_NE(s, nullptr);
    // The count comes first because it makes room for the keys that SetKey then fills by index.
    // Callers list keys in rising tick order.
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

// A record and its data as the particle system lays them out.
struct CurveBuffer {
    FXParamRecord record{0, 0};
    zk_float32 data[64] = {};
    // Points into this object's own array, so a copied CurveBuffer would go on writing into the
    // original.
    zk_float32* cursor = data;
    // The block and the runtime cursors are null, which suits the non-runtime kinds written here.
    // WriteCurve is not told the capacity, so a curve has to fit the 64 words.
    bool Write(const FXParam& p, zk_int32 component = 0) {
        return p.WriteCurve(nullptr, &record, &cursor, nullptr, 0, component);
    }
    // Key counts are stored as integers among the floats, so the bits are copied instead of
    // converting the float value.
    zk_int32 Word(int i) const {
        zk_int32 w;
        std::memcpy(&w, &data[i], sizeof(w));
        return w;
    }
    zk_size_t Written() const { return static_cast<zk_size_t>(cursor - data) * 4; }
};

// An instance record standing alone: tables, slots and parent set by the test.
struct LoneInstance {
    FXEffectInstance instance;
    LoneInstance() {
        // Two slots fit in the instance itself; a larger count uses heapSlots, as the last test
        // does. The inline storage is raw, so the slots are constructed in place, one directly
        // after the other.
        instance.slotCount = 2;
        new (instance.inlineSlots) FXIntParamReal(0);
        new (instance.inlineSlots + sizeof(FXIntParamReal)) FXIntParamReal(0);
    }
    // The index is not checked and must be 0 or 1.
    void SetSlot(int i, zk_int32 v) { instance.GetLocalSlots()[i].SetValue(nullptr, &v); }
};

}  // namespace

class FXParamClasses : public EnvironmentTest {};

TEST_F(FXParamClasses, RegistryAnswersNamesBasesCastsAndFourKeysPerClass) {
    ZKRF::ZKRuntimeClass* empty = RC<FXBaseEmptyParamTempl>();
    EXPECT_STREQ(empty->GetName(), "FXBaseEmptyParamTempl");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(empty->GetWideName())), u"FXBaseEmptyParamTempl");
    EXPECT_EQ(empty->GetBaseClass(), RC<FXParam>());
    EXPECT_EQ(RC<FXParam>()->GetBaseClass(), nullptr);
    EXPECT_STREQ(RC<FXIntLinearCyclicSequenceParamReal>()->GetName(), "FXIntLinearCyclicSequenceParamReal");
    EXPECT_EQ(RC<FXFloatLinearSequenceParamRuntime>()->GetInstanceSize(), sizeof(FXFloatLinearSequenceParamRuntime));
    EXPECT_STREQ(RC<FXManager>()->GetName(), "FXManager");
    EXPECT_EQ(RC<FXObjectType>()->GetBaseClass(), RC<FXCreatableEffect>());
    FXCreatableEffectInvalid invalid(3);
    // Asking through the base reference shows that the class reported is that of the object, not
    // of the reference.
    const FXCreatableEffect& effect = invalid;
    EXPECT_EQ(effect.GetRuntimeClass(), RC<FXCreatableEffectInvalid>());
    EXPECT_EQ(effect.GetRuntimeClass()->GetBaseClass(), RC<FXCreatableEffect>());

    FXIntSequenceParamRuntime runtime;
    EXPECT_NE(CastParam<FXIntSequenceParamRuntime>(&runtime), nullptr);
    // A runtime sequence is a kind of the plain real sequence, so this cast works. The cyclic
    // sequence below is not, although both are integer sequences.
    EXPECT_NE(CastParam<FXIntSequenceParamReal>(&runtime), nullptr);
    EXPECT_NE(CastParam<FXIntSequenceParam>(&runtime), nullptr);
    EXPECT_NE(CastParam<FXParam>(&runtime), nullptr);
    FXIntCyclicSequenceParamReal cyclic;
    EXPECT_EQ(CastParam<FXIntSequenceParamReal>(&cyclic), nullptr);

    FXFloatParamParentRef parent;
    EXPECT_NE(CastParam<FXFloatParamParentRef>(&parent), nullptr);
    EXPECT_NE(CastParam<FXFloatParam>(&parent), nullptr);
    EXPECT_NE(CastParam<FXParam>(&parent), nullptr);
    EXPECT_EQ(CastParam<FXFloatParamReal>(&parent), nullptr);
    // A parent reference and an ordinary reference share the family base but neither is the other,
    // so code that handles one by cast does not catch both.
    EXPECT_EQ(CastParam<FXFloatParamRef>(&parent), nullptr);
    EXPECT_EQ(CastParam<FXIntParam>(&parent), nullptr);
    // The class library's cast agrees.
    EXPECT_EQ(ZKRF::RuntimeCast<FXFloatParam>(parent.GetRuntimeClass(), &parent), &parent);

    FXIntParamReal real(1);
    FXFloatSequenceParamReal sequence;
    // None of these four objects belongs to the classes asked for, so each cast must answer null
    // and not a wrongly typed pointer.
    for (FXParam* p : std::vector<FXParam*>{&real, &runtime, &parent, &sequence}) {
        EXPECT_EQ(CastParam<FXIntParamPointer>(p), nullptr);
        EXPECT_EQ(CastParam<FXFloatSequenceParamWithInitialTick>(p), nullptr);
        EXPECT_EQ(CastParam<FXStatusFlagParamRef>(p), nullptr);
        EXPECT_EQ(CastParam<FXInstanceParamReal>(p), nullptr);
    }

    // Every registered effect class: four distinct keys, each finding the class.
    std::set<ZKRF::ZKTypeKey> keys;
    zk_size_t classes = 0;
    for (const ZKRF::ZKClassNameEntry* e = ZKRF::BeginRuntimeClasses(); e != ZKRF::EndRuntimeClasses(); ++e) {
        // Classes registered without a name (other tests make some) have a null name.
        if (e->name == nullptr || std::strncmp(e->name, "FX", 2) != 0) continue;
        ++classes;
        const ZKRF::ZKTypeKey forms[4] = {e->runtimeClass->GetTypeKey(), e->runtimeClass->GetConstTypeKey(),
                                          e->runtimeClass->GetPointerTypeKey(),
                                          e->runtimeClass->GetConstPointerTypeKey()};
        for (ZKRF::ZKTypeKey k : forms) {
            // Keys from the whole registry go into one set; two classes sharing a key would make
            // the set smaller than four times the class count.
            keys.insert(k);
            EXPECT_EQ(ZKRF::FindRuntimeClass(k), e->runtimeClass) << e->name;
        }
    }
    // Guards against the loop passing because it met hardly any classes.
    EXPECT_GE(classes, 100u);
    EXPECT_EQ(keys.size(), classes * 4);
}

TEST_F(FXParamClasses, DestroyInstanceUsesTheReferencesClassAndFreesToTheOwningHeapOrTheParameterAllocator) {
    ZKTest::BufferHeap heap(4096);
    // The pair names the base class while the object is of a derived one. Destroying through the
    // base must still return the whole block to the heap and clear the pointer.
    ZKRF::ZKInstancePair pair = {RC<FXParam>(), new (heap.get()) FXIntParamReal(3)};
    RC<FXParam>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // A class the reference's class is not of hands the object to the reference's own class
    // rather than leaking it.
    pair = {RC<FXParam>(), new (heap.get()) FXIntParamReal(3)};
    RC<FXIntParamReal>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(pair.object, nullptr);
    // Only the object pointer is cleared; the pair keeps its class.
    EXPECT_EQ(pair.runtimeClass, RC<FXParam>());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // Without an allocator: the heap that owns the address.
    pair = {RC<FXIntParamReal>(), new (heap.get()) FXIntParamReal(3)};
    // The null allocator makes DestroyInstance find the heap from the object's address, and the
    // block count shows that it found this one.
    RC<FXIntParam>()->DestroyInstance(pair, nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // Without an allocator, an object made on the parameter allocator goes back there (not to
    // the heap holding that allocator's chunk): its block is the next one handed out.
    FXParam* made = new FXIntParamReal(3);
    ASSERT_NE(made, nullptr);
    pair = {RC<FXIntParamReal>(), made};
    RC<FXIntParam>()->DestroyInstance(pair, nullptr);
    EXPECT_EQ(pair.object, nullptr);
    // The same size is requested right after the free, so getting the same address back shows
    // where the block went.
    FXParam* again = new FXIntParamReal(4);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(made));
    delete again;
}

TEST_F(FXParamClasses, EveryFamilyAnswersItsTypeCode) {
    // The code belongs to the family, not to the way the value is held: a real value and a parent
    // reference of the integer family both answer 1. A sequence has a code of its own, such as 3
    // for integers and 6 for floats.
    const std::vector<std::pair<FXParam*, zk_int32>> cases = {
        {new FXIntParamReal(), 1},         {new FXIntSequenceParamReal(), 3},
        {new FXFloatParamRef(), 4},        {new FXFloatCubicSequenceParamReal(), 6},
        {new FXTickParamReal(), 36},       {new FXTickSequenceParamRandomSingleBase(), 37},
        {new FXBillboardParamRef(), 25},   {new FXRenderModelParamReal(), 26},
        {new FXInstanceParamRef(), 27},    {new FXElementParamReal(), 28},
        {new FXSoundParamReal(), 30},      {new FXAnimationParamRef(), 31},
        {new FXIntParamParentRef(), 1},    {new FXFloatParamParentRef(), 4},
        {new FXRGBAParamParentRef(), 7},   {new FXTickParamParentRef(), 36},
        {new FXBillboardParamParentRef(), 25}, {new FXSoundParamParentRef(), 30},
        {new FXRenderModelParamParentRef(), 26}, {new FXRGBAParamReal(), 7},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.first, nullptr);
        EXPECT_EQ(c.first->GetParamType(), c.second) << c.first->GetRuntimeClass()->GetName();
        delete c.first;
    }
}

TEST_F(FXParamClasses, ScalarAndSequenceCurveRecords) {
    struct Case {
        FXParam* param;
        zk_uint32 type;
        std::vector<zk_float32> data;  // after the record, as floats (count words compared apart)
        zk_uint32 size;
    };
    // Kept out of the table because its data begins with an integer count, which the float
    // comparison in the loop could not check.
    FXFloatLinearCyclicSequenceParamReal* three =
        MakeSequence<FXFloatLinearCyclicSequenceParamReal>({{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}});
    // Records shrink to the simplest form that gives the value. A sequence with one key becomes a
    // constant (code 24), and a zero or an empty sequence becomes code 28 with no data. Integers
    // are written as floats. The range -1 to 1 is stored as a leading 1, the low end -1 and the
    // width 2.
    const std::vector<Case> cases = {
        {new FXFloatParamReal(-2.5f), 24, {-2.5f}, 4},
        {new FXTickParamReal(0.0f), 28, {}, 0},
        {new FXIntParamReal(5), 24, {5.0f}, 4},
        {MakeSequence<FXIntSequenceParamReal>({{0.0f, 7}}), 24, {7.0f}, 4},
        {MakeSequence<FXIntSequenceParamReal>({{0.0f, 0}}), 28, {}, 0},
        {MakeSequence<FXIntSequenceParamReal>({}), 28, {}, 0},
        {new FXFloatSequenceParamRandomSingleBase(-1.0f, 1.0f), 25, {1.0f, -1.0f, 2.0f}, 12},
    };
    for (const Case& c : cases) {
        CurveBuffer b;
        // The promised size must match what Write then produces, because blocks are allocated from
        // the promise.
        EXPECT_EQ(c.param->GetCurveDataSize(0), c.size);
        ASSERT_TRUE(b.Write(*c.param));
        EXPECT_EQ(b.record.type, c.type);
        EXPECT_EQ(b.Written(), c.size);
        if (c.data.empty()) {
            // A zero record has no data, and its data pointer must read as null and not as an
            // address near the record.
            EXPECT_EQ(RecordData(&b.record), nullptr);
        }
        for (zk_size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(RecordData(&b.record)[i], c.data[i]);
        delete c.param;
    }
    CurveBuffer b;
    // One count word plus three ticks and three values, four bytes each: 4 + 24 = 28.
    EXPECT_EQ(three->GetCurveDataSize(0), 28u);
    ASSERT_TRUE(b.Write(*three));
    EXPECT_EQ(b.record.type, 16u);
    EXPECT_EQ(RecordData(&b.record), b.data);
    EXPECT_EQ(b.Word(0), 3);
    // The ticks come first as a group, followed by the values, not in pairs.
    EXPECT_EQ(std::vector<zk_float32>(b.data + 1, b.data + 7), (std::vector<zk_float32>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(b.Written(), 28u);
    delete three;

    // A random sequence base over a cubic base appends (1 - r, 2r); over zero, or ratio 0, the
    // base's record stands; over a random range (effect data can nest them) the write is refused.
    FXFloatSequenceParamRandomSequenceBase random;
    auto* cubic = MakeSequence<FXFloatCubicSequenceParamReal>({{0.0f, 0.0f}, {1.0f, 10.0f}});
    const zk_uint32 cubicSize = cubic->GetCurveDataSize(0);
    random.Set(cubic, 0.5f);
    CurveBuffer r;
    // The two appended floats add eight bytes to the size of the cubic base.
    EXPECT_EQ(random.GetCurveDataSize(0), cubicSize + 8);
    ASSERT_TRUE(r.Write(random));
    EXPECT_EQ(r.record.type, 9u);
    EXPECT_EQ(r.Written(), cubicSize + 8);
    // For a ratio of 0.5 the pair is 1 - 0.5 = 0.5 and 2 x 0.5 = 1, the low end and the width of a
    // factor from 0.5 to 1.5.
    EXPECT_EQ(r.cursor[-2], 0.5f);
    EXPECT_EQ(r.cursor[-1], 1.0f);
    random.Set(MakeSequence<FXFloatSequenceParamReal>({{0.0f, 0.0f}}), 0.5f);
    CurveBuffer z;
    ASSERT_TRUE(z.Write(random));
    EXPECT_EQ(z.record.type, 28u);
    random.Set(MakeSequence<FXFloatLinearSequenceParamReal>({{0.0f, 1.0f}, {1.0f, 2.0f}}), 0.0f);
    CurveBuffer stands;
    ASSERT_TRUE(stands.Write(random));
    EXPECT_EQ(stands.record.type, 4u);
    // The plain linear record with two keys: 4 + 2 x 8 = 20 bytes, with nothing appended.
    EXPECT_EQ(stands.Written(), 20u);
    random.Set(new FXFloatSequenceParamRandomSingleBase(0.0f, 1.0f), 0.5f);
    CurveBuffer bad;
    // A refused write is reported by the return value, so callers have to check it before using
    // the record.
    EXPECT_FALSE(bad.Write(random));
    FXFloatSequenceParamRandomSequenceBase outer;
    auto* inner = new FXFloatSequenceParamRandomSequenceBase();
    inner->Set(MakeSequence<FXFloatLinearSequenceParamReal>({{0.0f, 1.0f}, {1.0f, 2.0f}}), 0.5f);
    outer.Set(inner, 0.5f);
    CurveBuffer nested;
    EXPECT_FALSE(nested.Write(outer));

    // Runtime kinds count themselves and report count x 8 + 4; others report 0.
    auto* rt = new FXFloatLinearSequenceParamRuntime();
    ASSERT_TRUE(rt->SetKeyCount(3, nullptr));
    zk_int32 counter = 0;
    // Three keys give 3 x 8 + 4 = 28 bytes. The call also raises the counter.
    EXPECT_EQ(rt->GetRuntimeCurveDataSize(&counter, 0), 28u);
    EXPECT_EQ(counter, 1);
    // A kind without runtime input leaves the counter alone.
    EXPECT_EQ(random.GetRuntimeCurveDataSize(&counter, 0), 0u);
    EXPECT_EQ(counter, 1);
    delete rt;
}

TEST_F(FXParamClasses, SequencesReadStepLinearCubicAndCyclicValues) {
    auto* step = MakeSequence<FXIntSequenceParamReal>({{0.5f, 10}, {1.5f, 20}, {3.0f, 50}});
    auto* linearF = MakeSequence<FXFloatLinearSequenceParamReal>({{0.5f, 10.0f}, {1.5f, 20.0f}, {3.0f, 50.0f}});
    auto* linearI = MakeSequence<FXIntLinearSequenceParamReal>({{0.5f, 10}, {1.5f, 20}, {3.0f, 50}});
    // A step key takes effect exactly at its own tick and holds until the next one, so 1.5 and 2.9
    // both read 20.
    EXPECT_EQ(step->GetValue(nullptr, 1.5f), 20);
    EXPECT_EQ(step->GetValue(nullptr, 2.9f), 20);
    EXPECT_EQ(linearF->GetValue(nullptr, 1.0f), 15.0f);
    // 2.25 is halfway between the ticks 1.5 and 3, so the value is 20 + (50 - 20) / 2 = 35.
    EXPECT_EQ(linearI->GetValue(nullptr, 2.25f), 35);
    // Before the first key every kind reads key 0.
    EXPECT_EQ(step->GetValue(nullptr, 0.0f), 10);
    EXPECT_EQ(linearF->GetValue(nullptr, -4.0f), 10.0f);
    // Comparisons with a NaN are false, so the tick must not be allowed to pick a key by falling
    // through the search; key 0 is the agreed answer.
    EXPECT_EQ(linearI->GetValue(nullptr, std::nanf("")), 10);

    auto* cubic = MakeSequence<FXFloatCubicSequenceParamReal>({{0.0f, 0.0f}, {1.0f, 10.0f}});
    // A quarter of pi. With this angle at both ends the curve is the straight line between the
    // keys, so 0.3 gives 3. With it at one end and 0 at the other, the two midpoint values mirror
    // each other and add up to 10.
    const zk_float32 q = 0.7853982f;
    cubic->SetAngles(0, q, 0.0f);
    EXPECT_NEAR(cubic->GetValue(nullptr, 0.5f), 7.0825756f, 1e-4f);
    cubic->SetAngles(0, 0.0f, q);
    EXPECT_NEAR(cubic->GetValue(nullptr, 0.5f), 2.9174244f, 1e-4f);
    cubic->SetAngles(0, q, q);
    EXPECT_NEAR(cubic->GetValue(nullptr, 0.3f), 3.0f, 1e-5f);
    // Outside the keys the curve is not extended: earlier ticks read the first value and later
    // ones the last.
    EXPECT_EQ(cubic->GetValue(nullptr, -1.0f), 0.0f);
    EXPECT_EQ(cubic->GetValue(nullptr, 5.0f), 10.0f);
    EXPECT_EQ(cubic->GetStorageMode(nullptr), 4);
    EXPECT_EQ(linearF->GetStorageMode(nullptr), 1);

    auto* cyclic = MakeSequence<FXFloatLinearCyclicSequenceParamReal>({{0.0f, 0.0f}, {1.0f, 10.0f}});
    // The last tick, 1, is the period, so 2.25 wraps to 0.25 and reads a quarter of the way to 10.
    EXPECT_FLOAT_EQ(cyclic->GetValue(nullptr, 2.25f), 2.5f);
    // A last key of 0 ms leaves the tick as it is.
    auto* zeroEnd = MakeSequence<FXFloatCyclicSequenceParamReal>({{0.0f, 1.0f}, {0.0001f, 2.0f}});
    // 0.0001 rounds to 0 ms, which cannot serve as a period. The unwrapped tick 5 lies past the
    // last key and reads its value, 2.
    EXPECT_EQ(zeroEnd->GetValue(nullptr, 5.0f), 2.0f);

    // Maxima keep the first of equals; Instantiate copies the keys; a failed SetKeyCount is false.
    EXPECT_EQ(step->GetMaxValue(nullptr), 50);
    EXPECT_EQ(step->GetMinValue(nullptr), 10);
    FXParam* copy = linearI->Instantiate(nullptr, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<FXIntLinearSequenceParamReal*>(copy)->GetValue(nullptr, 2.25f), 35);
    EXPECT_FALSE(step->SetKeyCount(-1, nullptr));
    EXPECT_FALSE(step->SetKeyCount(FXIntSequenceParamReal::kMaxKeys + 1, nullptr));
    // A failed SetKeyCount does not keep the old keys. The sequence is empty afterwards and reads
    // 0, where tick 1 gave 10 before.
    EXPECT_EQ(step->GetValue(nullptr, 1.0f), 0);
    for (FXParam* p : std::vector<FXParam*>{step, linearF, linearI, cubic, cyclic, zeroEnd, copy}) delete p;
}

TEST_F(FXParamClasses, RandomKindsDrawOnlyWhenTheyVary) {
    // The counter is shared by the process, so the test compares it with this starting value.
    const zk_uint64 before = FXParamRandomGenerator::GetDrawCount();
    FXIntSequenceParamRandomSingleBase fixed(3, 3);
    EXPECT_EQ(fixed.GetValue(nullptr, 0.0f), 3);
    EXPECT_TRUE(fixed.IsConstant(nullptr));
    FXFloatSequenceParamRandomSequenceBase noRatio;
    // A ratio of 0 leaves no spread, so the base value is returned without touching the generator.
    // An extra draw would shift the numbers of later users.
    noRatio.Set(MakeSequence<FXFloatSequenceParamReal>({{0.0f, 4.0f}}), 0.0f);
    EXPECT_EQ(noRatio.GetValue(nullptr, 0.0f), 4.0f);
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), before);

    // Int bounds trunc(v (1 - r)) .. trunc(v (1 + r)), swapped for a negative base.
    FXIntSequenceParamRandomSequenceBase ints;
    ints.Set(MakeSequence<FXIntSequenceParamReal>({{0.0f, -10}}), 0.25f);
    // For -10 and 0.25 the ends are -7.5 and -12.5, truncated to -7 and -12. The draw is repeated
    // because one value could lie in range by chance.
    for (int i = 0; i < 50; ++i) {
        const zk_int32 v = ints.GetValue(nullptr, 0.0f);
        EXPECT_GE(v, -12);
        EXPECT_LE(v, -7);
    }
    // The maximum is the end computed with 1 + r. For a negative base that is the numerically
    // lower end, so -12 and not -7.
    EXPECT_EQ(ints.GetMaxValue(nullptr), -12);
    // Tick: v (1 + d), one draw with d in [-r, r].
    FXTickSequenceParamRandomSequenceBase ticks;
    ticks.Set(MakeSequence<FXTickSequenceParamReal>({{0.0f, 2.0f}}), 0.5f);
    const zk_uint64 mark = FXParamRandomGenerator::GetDrawCount();
    const zk_float32 t = ticks.GetValue(nullptr, 0.0f);
    // Exactly one draw. With the value 2 and a ratio of 0.5 the result lies between 1 and 3.
    EXPECT_EQ(FXParamRandomGenerator::GetDrawCount(), mark + 1);
    EXPECT_GE(t, 1.0f);
    EXPECT_LE(t, 3.0f);
    EXPECT_EQ(ticks.GetMaxValue(nullptr), 3.0f);
}

TEST_F(FXParamClasses, ReferencesAndParentReferencesResolveThroughTheInstance) {
    LoneInstance parent;
    LoneInstance child;
    // Slot 1 holds 42 in the parent and 7 in the child, so the value read tells which instance was
    // used.
    child.instance.parent = &parent.instance;
    parent.SetSlot(1, 42);
    child.SetSlot(1, 7);

    FXIntParamRef ref(3, 1);
    EXPECT_EQ(ref.GetRefSource(), 3);
    EXPECT_EQ(ref.GetValue(&child.instance), 7);
    // Sources 4 and 0 do not lead to a slot here, so the reference falls back to the integer
    // default, 0.
    EXPECT_EQ(FXIntParamRef(4, 1).GetValue(&child.instance), 0);
    EXPECT_EQ(FXIntParamRef(0, 1).GetValue(&child.instance), 0);
    EXPECT_EQ(FXIntParamReal(5).GetRefSource(), 0);
    // Instantiate is a snapshot.
    FXParam* snapshot = ref.Instantiate(&child.instance, nullptr, 0);
    ASSERT_NE(snapshot, nullptr);
    child.SetSlot(1, 8);
    // The slot now holds 8, but the copy keeps the 7 it had when Instantiate ran and needs no
    // instance to be read.
    EXPECT_EQ(static_cast<FXIntParamReal*>(snapshot)->GetValue(nullptr), 7);
    delete snapshot;
    // A float reference to an integer slot reads the float default.
    EXPECT_EQ(FXFloatParamRef(3, 1).GetValue(&child.instance), 0.0f);

    FXIntParamParentRef up;
    // The third argument is the number of parents to climb. 0 reads the child itself, 1 its
    // parent, and 2 runs off the end of the chain and gives the default.
    up.Set(3, 1, 0);
    EXPECT_EQ(up.GetValue(&child.instance), 8);
    up.Set(3, 1, 1);
    EXPECT_EQ(up.GetValue(&child.instance), 42);
    up.Set(3, 1, 2);
    EXPECT_EQ(up.GetValue(&child.instance), 0);
    EXPECT_EQ(up.GetValue(nullptr), 0);
    FXRGBAParamParentRef colour;
    colour.Set(3, 0, 5);
    const Vector4 white = colour.GetValue(&child.instance);
    // The chain is shorter than five levels, so the colour default is returned; its components add
    // up to 4.
    EXPECT_EQ(white.x + white.y + white.z + white.w, 4.0f);

    // CopyTo: same class copies all fields, another class refuses.
    FXIntParamParentRef copy;
    EXPECT_TRUE(up.CopyTo(&copy, nullptr));
    EXPECT_EQ(copy.GetRefSource(), 3);
    EXPECT_EQ(copy.GetIndex(), 1);
    EXPECT_EQ(copy.GetLevels(), 2u);
    FXIntParamRef other;
    EXPECT_FALSE(up.CopyTo(&other, nullptr));
    FXFloatParamReal f;
    // The classes differ, so nothing is converted even though both parameters hold a single
    // number.
    EXPECT_FALSE(FXIntParamReal(3).CopyTo(&f, nullptr));
    FXIntParamReal i;
    EXPECT_TRUE(FXIntParamReal(3).CopyTo(&i, nullptr));
    EXPECT_EQ(i.GetValue(nullptr), 3);

    // 12.6 ms rounds to the nearest millisecond, away from zero on both sides. Values too large
    // for the integer are held at its maximum, and a NaN becomes 0.
    EXPECT_EQ(TickToMilliseconds(0.0126f), 13);
    EXPECT_EQ(TickToMilliseconds(-0.0126f), -13);
    EXPECT_EQ(TickToMilliseconds(1e30f), 2147483647);
    EXPECT_EQ(TickToMilliseconds(std::nanf("")), 0);
}

TEST_F(FXParamClasses, ParentReferenceTargetsThatAreReferencesResolveAgainstTheEvaluatingInstance) {
    LoneInstance parent;
    LoneInstance child;
    child.instance.parent = &parent.instance;
    child.SetSlot(0, 11);
    parent.SetSlot(0, 99);
    // The parent's definition table holds a reference to local slot 0.
    FXObjectType definition(1);
    ASSERT_TRUE(definition.paramTable.Reserve(nullptr, 0, 2));
    FXIntParamRef slotRef(3, 0);
    definition.paramTable.items[0] = &slotRef;
    // A loop: entry 1 refers to itself.
    FXIntParamRef loop(2, 1);
    definition.paramTable.items[1] = &loop;
    parent.instance.definition = &definition;
    FXIntParamParentRef up;
    up.Set(2, 0, 1);
    // The climb finds the entry in the parent's table, but that entry is itself a reference to
    // slot 0. It is resolved against the child, where evaluation began, so the result is 11 and
    // not the parent's 99.
    EXPECT_EQ(up.GetValue(&child.instance), 11);
    up.Set(2, 1, 1);
    // An entry that refers to itself must end with the default instead of recursing without limit.
    EXPECT_EQ(up.GetValue(&child.instance), 0);
    // Both entries are locals, so the table is emptied before the definition is destroyed.
    definition.paramTable.items[0] = definition.paramTable.items[1] = nullptr;
}

TEST_F(FXParamClasses, RuntimeKindsReadTheManagersConstantOrTheRootsPairs) {
    LoneInstance lone;
    FXObjectRoot root;
    const zk_float32 input = 2.5f;
    // The pair stores its value as an integer word, so the bits of the float input are copied into
    // it.
    FXKeyValuePair pair{7, 0};
    std::memcpy(&pair.value, &input, sizeof(input));
    root.keyValues = &pair;
    root.keyValueCount = 1;
    lone.instance.root = &root;
    auto* runtime = new FXFloatLinearSequenceParamRuntime();
    ASSERT_TRUE(runtime->SetKeyCount(2, nullptr));
    runtime->SetKey(0, 0.0f, 0.0f);
    runtime->SetKey(1, 10.0f, 100.0f);
    runtime->SetRuntimeKey(7);
    // The runtime input replaces the tick: 2.5 on a line from 0 to 100 over ten ticks gives 25.
    // The tick argument 0 would have given 0.
    EXPECT_EQ(runtime->GetValue(&lone.instance, 0.0f), 25.0f);
    runtime->SetScale(MakeSequence<FXFloatSequenceParamReal>({{0.0f, 2.0f}}));
    // The scale sequence multiplies the result, 25 x 2 = 50.
    EXPECT_EQ(runtime->GetValue(&lone.instance, 0.0f), 50.0f);
    runtime->SetRuntimeKey(8);
    // No pair has key 8, so the result is 0, as it is without an instance.
    EXPECT_EQ(runtime->GetValue(&lone.instance, 0.0f), 0.0f);
    EXPECT_EQ(runtime->GetValue(nullptr, 0.0f), 0.0f);
    root.keyValues = nullptr;
    root.keyValueCount = 0;
    delete runtime;
}

TEST_F(FXParamClasses, ShortChainsWriteTheSharedDefaultAndSequenceAndArrayReferencesForward) {
    LoneInstance lone;
    // Kept as the class model has it: a write through a chain that is too short lands in the
    // default every other short-chained reference of the kind reads.
    FXIntParamParentRef a;
    // The lone instance has no parent, so climbing three levels fails and the reference lands on
    // the shared default.
    a.Set(3, 0, 3);
    FXIntParamParentRef b;
    b.Set(3, 1, 9);
    const zk_int32 nine = 9;
    a.SetValue(&lone.instance, &nine);
    EXPECT_EQ(b.GetValue(nullptr), 9);
    const zk_int32 zero = 0;
    // Puts the default back to 0. It is shared by the process, so a value left here would change
    // what later tests read from a short chain.
    b.SetValue(nullptr, &zero);
    EXPECT_EQ(a.GetValue(&lone.instance), 0);

    FXObjectType definition(1);
    ASSERT_TRUE(definition.paramTable.Reserve(nullptr, 0, 2));
    auto* keys = MakeSequence<FXIntLinearSequenceParamReal>({{0.0f, 0}, {1.0f, 10}});
    auto* array = new FXIntArrayParamReal();
    ASSERT_TRUE(array->Allocate(3, nullptr));
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_int32 v = 5 * i;
        array->SetAt(nullptr, i, &v);
    }
    definition.paramTable.items[0] = keys;
    definition.paramTable.items[1] = array;
    lone.instance.definition = &definition;

    FXIntSequenceParamRef sequenceRef(2, 0);
    EXPECT_TRUE(sequenceRef.IsRef());
    // The reference passes the tick on to the sequence in the definition's table: halfway from 0
    // to 10 is 5.
    EXPECT_EQ(sequenceRef.GetValue(&lone.instance, 0.5f), 5);
    EXPECT_EQ(sequenceRef.GetMaxValue(&lone.instance), 10);
    EXPECT_EQ(sequenceRef.ResolveSequence(&lone.instance), keys);
    EXPECT_EQ(sequenceRef.GetStorageMode(&lone.instance), 1);
    // The wrong family at the index reads as nothing.
    EXPECT_EQ(FXIntSequenceParamRef(2, 1).GetValue(&lone.instance, 0.5f), 0);

    FXIntArrayParamRef arrayRef(2, 1);
    EXPECT_EQ(arrayRef.GetParamType(), 2);
    EXPECT_EQ(arrayRef.GetCount(&lone.instance), 3);
    EXPECT_EQ(arrayRef.GetAt(&lone.instance, 2), 10);
    // The array has indices 0 to 2, so 3 is out of range and reads 0.
    EXPECT_EQ(arrayRef.GetAt(&lone.instance, 3), 0);
    FXParam* copy = arrayRef.Instantiate(&lone.instance, nullptr, 0);
    ASSERT_NE(copy, nullptr);
    // The copy holds its own elements and can be read without an instance.
    EXPECT_EQ(static_cast<FXIntArrayParamReal*>(copy)->GetAt(nullptr, 1), 5);
    delete copy;

    // The definition is destroyed after the two deletes below, so its table must not still point
    // at them.
    definition.paramTable.items[0] = definition.paramTable.items[1] = nullptr;
    delete keys;
    delete array;
}

// Run alone in a child process by the test below: prints the shared generator's first draws.
TEST(FXParamRandomFreshProcess, PrintFirstDraws) {
    // In an ordinary run the generator may already have been used, so the draws mean something
    // only in the child that sets this variable.
    if (std::getenv("FFX_PRINT_FIRST_DRAWS") == nullptr) GTEST_SKIP() << "run by FreshProcessesDrawTheSameSequence";
    for (int i = 0; i < 4; ++i) std::printf("draw %u\n", FXParamRandomGenerator::NextInRange(0, 1000000));
}

TEST(FXParamRandomFreshProcess, FreshProcessesDrawTheSameSequence) {
    char program[4096] = {};
    // readlink does not add a terminator; reading one byte less into a zeroed buffer leaves one in
    // place.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    ASSERT_GT(length, 0);
    // The child runs the one test whatever shard this process is.
    const std::string command = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE "
                                            "-u GTEST_OUTPUT FFX_PRINT_FIRST_DRAWS=1 '") +
                                program +
                                "' --gtest_filter=FXParamRandomFreshProcess.PrintFirstDraws 2>/dev/null";
    // Each call starts a new process, so the generator begins from its seed again. If the child
    // cannot be started the result is empty and fails the comparison with the expected lines.
    auto draws = [&] {
        std::string lines;
        FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) return lines;
        char line[256];
        // The test framework prints to the same stream, so lines without the draw prefix are
        // dropped.
        while (std::fgets(line, sizeof(line), child) != nullptr)
            if (std::strncmp(line, "draw ", 5) == 0) lines += line;
        pclose(child);
        return lines;
    };
    const std::string first = draws();
    // The generator seeded 123456789, never reseeded: the same draws a fresh generator makes.
    XorShiftRandom fresh(123456789u);
    std::string expected;
    // Must match the text printed by PrintFirstDraws, including the range and the number of draws.
    for (int i = 0; i < 4; ++i) expected += "draw " + std::to_string(fresh.NextInRange(0, 1000000)) + "\n";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(draws(), first);
}

class FXParamRuntimeInput : public FXTestSupport::ManagerTest {};

TEST_F(FXParamRuntimeInput, TheManagersConstantComesBeforeTheRootsPairsAndHeapSlotsAreReadByIndex) {
    const zk_float32 constants[8] = {0, 0, 0, 0, 0, 0, 0, 4.0f};
    // Runtime key 7 picks element 7 of these constants, the 4.
    manager->SetConstants(constants, 8);
    LoneInstance lone;
    FXObjectRoot root;
    FXKeyValuePair pair{7, 0};
    root.keyValues = &pair;
    root.keyValueCount = 1;
    root.manager = manager.get();
    lone.instance.root = &root;
    auto* runtime = MakeSequence<FXFloatLinearSequenceParamRuntime>({{0.0f, 0.0f}, {10.0f, 100.0f}});
    runtime->SetRuntimeKey(7);
    // The constant 4 gives 40 on the line from 0 to 100. The pair with the same key holds 0 and
    // would have given 0, so the result shows which source came first.
    EXPECT_EQ(runtime->GetValue(&lone.instance, 0.0f), 40.0f);
    delete runtime;
    root.keyValues = nullptr;
    root.keyValueCount = 0;

    // Three slots live on the heap; a reference reads the second.
    FXEffectInstance heapSlots;
    FXIntParamReal slots[3] = {FXIntParamReal(1), FXIntParamReal(2), FXIntParamReal(3)};
    heapSlots.slotCount = 3;
    heapSlots.heapSlots = slots;
    EXPECT_EQ(FXIntParamRef(3, 1).GetValue(&heapSlots), 2);
    // Index 3 equals the slot count, one past the last slot, and gives the default.
    EXPECT_EQ(FXIntParamRef(3, 3).GetValue(&heapSlots), 0);
    // The slots are a local array that the instance does not own, so the count is cleared before
    // the instance is destroyed.
    heapSlots.slotCount = 0;
}
