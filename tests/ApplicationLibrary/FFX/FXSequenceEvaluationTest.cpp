// Sequence objects and their evaluation: interpolation kinds, key storage, the cyclic wrap, eased
// cubic segments, bounds (runtime products included), rotations and the runtime input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "Fixtures/RecordingAllocator.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;

namespace FXSequenceEvaluationTest {

// A key-list sequence of kind T with keys (tick, value).
template <class T>
std::unique_ptr<T> EvalKeys(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    std::unique_ptr<T> s(new T());
    // SetKeyCount makes the room that SetKey then fills by index. EXPECT is used because ASSERT
    // cannot appear in a function that returns a value.
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

constexpr zk_float32 kHalfPi = 1.5707964f;

}  // namespace FXSequenceEvaluationTest

using namespace FXSequenceEvaluationTest;

class FXSequenceObjects : public FXTestSupport::EnvironmentTest {};

TEST_F(FXSequenceObjects, InterpolationKindsAndSimpleKeysFollowTheClass) {
    FXFloatSequenceParamReal step;
    FXFloatLinearSequenceParamReal linear;
    FXFloatCyclicSequenceParamReal cyclic;
    FXFloatLinearCyclicSequenceParamReal linearCyclic;
    FXFloatCubicSequenceParamReal cubic;
    FXFloatCubicCyclicSequenceParamReal cubicCyclic;
    // The position in this array is the expected kind: step 0, linear 1, cyclic 2, linear cyclic
    // 3, cubic 4, cubic cyclic 5.
    const FXFloatSequenceParam* classes[] = {&step, &linear, &cyclic, &linearCyclic, &cubic, &cubicCyclic};
    for (zk_int32 kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(classes[kind]->GetStorageMode(nullptr), kind);
        // Kinds 4 and 5 are not simple because their keys carry two angles besides the value.
        EXPECT_EQ(classes[kind]->HasSimpleKeys(), kind < 4) << kind;
    }
    EXPECT_EQ(FXRGBACubicCyclicSequenceParamReal().GetStorageMode(nullptr), 5);
    EXPECT_EQ(FXRGBALinearCyclicSequenceParamReal().GetStorageMode(nullptr), 3);
    EXPECT_EQ(FXIntCyclicSequenceParamReal().GetStorageMode(nullptr), 2);
    // A runtime sequence answers its real class's kind.
    EXPECT_EQ(FXFloatLinearSequenceParamRuntime().GetStorageMode(nullptr), 1);

    // Random kinds have none of their own: a sequence base answers its inner's, a single base 0.
    FXFloatSequenceParamRandomSequenceBase wrapper;
    // With no inner sequence to ask, the base falls back to 0, the same answer as a step sequence.
    EXPECT_EQ(wrapper.GetStorageMode(nullptr), 0);
    wrapper.Set(new FXFloatCubicCyclicSequenceParamReal(), 0.5f);
    EXPECT_EQ(wrapper.GetStorageMode(nullptr), 5);
    EXPECT_EQ(FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f).GetStorageMode(nullptr), 0);
    FXRGBASequenceParamRandomSequenceBase colours;
    colours.Set(new FXRGBACubicSequenceParamReal(), Vector4{0, 0, 0, 0});
    EXPECT_EQ(colours.GetStorageMode(nullptr), 4);
    // Set received the inner sequences as bare pointers, and the test lets go of them only through
    // these calls.
    wrapper.Clear();
    colours.Clear();
}

TEST_F(FXSequenceObjects, CubicColourKeysHoldValuesThenAnglesSixteenAligned) {
    FXRGBACubicSequenceParamReal s;
    ASSERT_TRUE(s.SetKeyCount(3));
    EXPECT_EQ(s.GetKeyCount(), 3);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.GetValues()) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.GetTicks()) % 4, 0u);
    // Three values, then the angle pair of each key: key 2's second angle is the ninth entry.
    s.SetAngles(2, Vector4{1, 1, 1, 1}, Vector4{9, 8, 7, 6});
    // With three keys, the angles of key k sit at 3 + 2k and 4 + 2k, so key 2 uses entries 7 and
    // 8.
    EXPECT_EQ(s.GetValues()[8].x, 9.0f);
    EXPECT_EQ(s.GetValues()[7].w, 1.0f);
    s.Clear();
    // A second Clear on an already empty sequence must be harmless.
    s.Clear();
    EXPECT_EQ(s.GetValues(), nullptr);
}

TEST(FXSequenceStorage, ThreeCubicColourKeysTake144BytesOfValuesAlignedSixteen) {
    // Blocks above the pools' object size reach the heap behind the parameter allocator with
    // their size and alignment; the 12 bytes of times stay in a pool.
    ZKTest::RecordingAllocator heap(ZKKR::GetDefaultHeap());
    RegisterEffectLibraryModule();
    // A plain TEST without the fixture, because the system has to be started here with the
    // recording heap as its first allocator. That heap is declared earlier and so outlives the
    // system.
    FXSystemStartup(&heap, 10240, ZKKR::GetDefaultHeap(), ZKKR::GetDefaultHeap());
    {
        // The inner scope ends the sequence's life before FXSystemShutdown, while the allocator
        // behind its keys is still running.
        FXRGBACubicSequenceParamReal s;
        ASSERT_TRUE(s.SetKeyCount(3));
        // Three values and three angle pairs make 9 entries of 16 bytes, 144 in all. Matching the
        // address as well ties the request to this sequence and not to another one of equal size.
        bool found = false;
        for (const ZKTest::RecordingAllocator::Request& r : heap.requests)
            found = found || (r.block == s.GetValues() && r.size == 144 && r.alignment == 16);
        EXPECT_TRUE(found);
        s.Clear();
    }
    FXSystemShutdown();
}

TEST_F(FXSequenceObjects, RuntimeKeysResetTheVariableAndTheMultiplierAndAreNeverConstant) {
    FXFloatLinearSequenceParamRuntime runtime;
    ASSERT_TRUE(runtime.SetKeyCount(1, nullptr));
    // One key makes a plain linear sequence constant, but a runtime one can still change through
    // its variable and its multiplier.
    EXPECT_FALSE(runtime.IsConstant(nullptr));
    EXPECT_TRUE(EvalKeys<FXFloatLinearSequenceParamReal>({{0.0f, 1.0f}})->IsConstant(nullptr));
    runtime.SetRuntimeKey(9);
    runtime.SetScale(EvalKeys<FXFloatSequenceParamReal>({{0.0f, 2.0f}}).release());
    // Since this call drops the variable and the multiplier, set-up code must size the keys first
    // and call SetRuntimeKey and SetScale afterwards.
    ASSERT_TRUE(runtime.SetKeyCount(2, nullptr));
    EXPECT_EQ(runtime.GetRuntimeKey(), 0u);
    EXPECT_EQ(runtime.GetScale(), nullptr);

    FXRGBASequenceParamRuntime colours;
    colours.SetRuntimeKey(4);
    auto scale = EvalKeys<FXRGBASequenceParamReal>({{0.0f, Vector4{1, 1, 1, 1}}});
    colours.SetScale(scale.release());
    ASSERT_TRUE(colours.SetKeyCount(2));
    EXPECT_EQ(colours.GetRuntimeKey(), 0u);
    EXPECT_EQ(colours.GetScale(), nullptr);
}

TEST_F(FXSequenceObjects, InstancesResolveReferencedScalesAndBasesWhileCopiesKeepTheReferences) {
    // The instance's creation list holds a Float sequence of 3 and a colour sequence of halves.
    auto floats = EvalKeys<FXFloatSequenceParamReal>({{0.0f, 3.0f}});
    auto colours = EvalKeys<FXRGBASequenceParamReal>({{0.0f, Vector4{0.5f, 0.5f, 0.5f, 0.5f}}});
    FXParamList list;
    ASSERT_TRUE(list.Reserve(nullptr, 0, 2));
    // The list only borrows the two sequences; the unique_ptrs above remain their owners.
    list.items[0] = floats.get();
    list.items[1] = colours.get();
    FXEffectInstance instance;
    instance.creationParams = &list;

    FXFloatLinearSequenceParamRuntime runtime;
    ASSERT_TRUE(runtime.SetKeyCount(1, nullptr));
    runtime.SetKey(0, 0.0f, 2.0f);
    runtime.SetRuntimeKey(5);
    // The second argument picks the slot in the creation list: 0 is the sequence of 3, and 1, used
    // below, is the colour sequence.
    runtime.SetScale(new FXFloatSequenceParamRef(1, 0));
    std::unique_ptr<FXParam> made(runtime.Instantiate(&instance, nullptr, 0));
    auto* copy = CastParam<FXFloatLinearSequenceParamRuntime>(made.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetScale(), nullptr);
    EXPECT_FALSE(copy->GetScale()->IsReference());
    EXPECT_EQ(copy->GetRuntimeKey(), 5u);
    // Key value 2 times multiplier 3 gives 6. Reading with a null instance works because
    // instantiation left no reference to resolve.
    EXPECT_EQ(copy->GetValue(nullptr, 0.0f), 6.0f);
    made->Clear();

    FXRGBASequenceParamRuntime colourRuntime;
    ASSERT_TRUE(colourRuntime.SetKeyCount(1));
    colourRuntime.SetKey(0, 0.0f, Vector4{2.0f, 4.0f, 6.0f, 8.0f});
    colourRuntime.SetScale(new FXRGBASequenceParamRef(1, 1));
    std::unique_ptr<FXParam> madeColour(colourRuntime.Instantiate(&instance, nullptr, 0));
    auto* colourCopy = CastParam<FXRGBASequenceParamRuntime>(madeColour.get());
    ASSERT_NE(colourCopy, nullptr);
    ASSERT_NE(colourCopy->GetScale(), nullptr);
    Vector4 v;
    colourCopy->GetValue(&v, nullptr, 0.0f);
    // Colours multiply component by component: 4 x 0.5 = 2.
    EXPECT_EQ(v.y, 2.0f);
    madeColour->Clear();

    // A random wrapper over a reference instantiates over what the reference names.
    FXFloatSequenceParamRandomSequenceBase wrapper;
    // The second argument is zero, so the wrapper adds no variation and the inner value 3 comes
    // back exactly.
    wrapper.Set(new FXFloatSequenceParamRef(1, 0), 0.0f);
    std::unique_ptr<FXParam> wrapped(wrapper.Instantiate(&instance, nullptr, 0));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(CastParam<FXFloatSequenceParam>(wrapped.get())->GetValue(nullptr, 0.0f), 3.0f);
    wrapped->Clear();
    FXRGBASequenceParamRandomSequenceBase colourWrapper;
    colourWrapper.Set(new FXRGBASequenceParamRef(1, 1), Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    std::unique_ptr<FXParam> colourWrapped(colourWrapper.Instantiate(&instance, nullptr, 0));
    ASSERT_NE(colourWrapped, nullptr);
    CastParam<FXRGBASequenceParam>(colourWrapped.get())->GetValue(&v, nullptr, 0.0f);
    EXPECT_EQ(v.x, 0.5f);
    colourWrapped->Clear();

    // A plain copy keeps the references: they resolve against whichever instance reads them.
    FXFloatLinearSequenceParamRuntime runtimeCopy;
    ASSERT_TRUE(runtime.CopyTo(&runtimeCopy, nullptr));
    ASSERT_NE(runtimeCopy.GetScale(), nullptr);
    EXPECT_TRUE(runtimeCopy.GetScale()->IsReference());
    // This copy still holds the reference, so the read needs the instance that the instantiated
    // copy could do without; the product is again 2 x 3.
    EXPECT_EQ(runtimeCopy.GetValue(&instance, 0.0f), 6.0f);
    runtimeCopy.Clear();
    FXRGBASequenceParamRandomSequenceBase colourWrapperCopy;
    ASSERT_TRUE(colourWrapper.CopyTo(&colourWrapperCopy, nullptr));
    colourWrapperCopy.GetValue(&v, &instance, 0.0f);
    EXPECT_EQ(v.z, 0.5f);
    colourWrapperCopy.Clear();
    wrapper.Clear();
    colourWrapper.Clear();
    runtime.Clear();
    colourRuntime.Clear();
    // Empties the borrowed slots so that the list's cleanup cannot reach objects that floats and
    // colours free themselves.
    list.items[0] = nullptr;
    list.items[1] = nullptr;
}

class FXSequenceEvaluation : public FXTestSupport::ManagerTest {};

TEST_F(FXSequenceEvaluation, CyclicTicksWrapInWholeThousandthsWithTheSignOfTheTick) {
    auto s = EvalKeys<FXFloatLinearCyclicSequenceParamReal>({{0.0f, 5.0f}, {3.0f, 8.0f}});
    // 7.0005 becomes 7001 ms, and 7001 modulo the last key's 3000 leaves 1001. At tick 1.001 the
    // line from 5 to 8 over 3 ticks gives 6.001.
    EXPECT_NEAR(s->GetValue(nullptr, 7.0005f), 6.001f, 1e-5f);
    // -4.5 wraps to -1.5: before the first key.
    EXPECT_EQ(s->GetValue(nullptr, -4.5f), 5.0f);
    // A last key that rounds to 0 ms leaves the tick as it is.
    auto flat = EvalKeys<FXFloatCyclicSequenceParamReal>({{-0.0004f, 1.0f}, {0.0004f, 2.0f}});
    // A remainder by 0 is undefined, so the wrap has to be skipped; tick 5 then lies past the last
    // key and reads 2.
    EXPECT_EQ(flat->GetValue(nullptr, 5.0f), 2.0f);
}

TEST_F(FXSequenceEvaluation, LinearIntegersTruncateAndCubicSegmentsEaseByTheirAngles) {
    auto ints = EvalKeys<FXIntLinearSequenceParamReal>({{0.0f, 0}, {4.0f, -7}});
    // Three quarters of -7 is -5.25, which truncates towards zero to -5; rounding down would give
    // -6.
    EXPECT_EQ(ints->GetValue(nullptr, 3.0f), -5);

    auto cubic = EvalKeys<FXFloatCubicSequenceParamReal>({{0.0f, 0.0f}, {1.0f, 10.0f}});
    cubic->SetAngles(0, kHalfPi, 0.0f);
    // With only the first angle at half pi, the midpoint rises to about 9.17 of 10. With both at
    // half pi, the next check finds the straight-line value 5 again.
    EXPECT_NEAR(cubic->GetValue(nullptr, 0.5f), 9.1651514f, 1e-4f);
    cubic->SetAngles(0, kHalfPi, kHalfPi);
    EXPECT_NEAR(cubic->GetValue(nullptr, 0.5f), 5.0f, 1e-4f);
    // An instance evaluates like its source, angles included.
    std::unique_ptr<FXParam> copy(cubic->Instantiate(nullptr, nullptr, 0));
    auto* same = CastParam<FXFloatCubicSequenceParamReal>(copy.get());
    ASSERT_NE(same, nullptr);
    // Compared exactly, without tolerance: equal keys and angles through the same arithmetic must
    // give identical results.
    for (const zk_float32 t : {0.1f, 0.5f, 0.9f}) EXPECT_EQ(same->GetValue(nullptr, t), cubic->GetValue(nullptr, t));
    // A step class copies into a linear class as nothing.
    FXFloatLinearSequenceParamReal linear;
    // The refusal shows twice: CopyTo returns false, and the target is left without keys.
    EXPECT_FALSE(EvalKeys<FXFloatSequenceParamReal>({{0.0f, 1.0f}})->CopyTo(&linear, nullptr));
    EXPECT_EQ(linear.GetKeyCount(nullptr), 0);
}

TEST_F(FXSequenceEvaluation, ColourBoundsMoveOnlyWhenEveryComponentDoes) {
    auto s = EvalKeys<FXRGBASequenceParamReal>(
        {{0.0f, Vector4{1, 1, 1, 1}}, {1.0f, Vector4{2, 2, 2, 0.5f}}, {2.0f, Vector4{3, 3, 3, 3}}});
    Vector4 m;
    // Key 1 exceeds key 0 in x, y and z but not in w, so it does not move the maximum; key 2 is
    // larger in all four components and does.
    s->GetMaxValue(&m, nullptr);
    EXPECT_EQ(m.x, 3.0f);
    EXPECT_EQ(m.w, 3.0f);
    // The answer for w is 1 although key 1 holds 0.5: its other components are above the minimum
    // so far, so the whole key is passed over. These bounds are therefore not per-component
    // extremes.
    s->GetMinValue(&m, nullptr);
    EXPECT_EQ(m.x, 1.0f);
    EXPECT_EQ(m.w, 1.0f);
}

TEST_F(FXSequenceEvaluation, RuntimeBoundsAreTheExtremesOfTheFourProducts) {
    FXFloatLinearSequenceParamRuntime floats;
    ASSERT_TRUE(floats.SetKeyCount(2, nullptr));
    floats.SetKey(0, 0.0f, 2.0f);
    floats.SetKey(1, 1.0f, -3.0f);
    EXPECT_EQ(floats.GetMaxValue(nullptr), 2.0f);
    floats.SetScale(EvalKeys<FXFloatSequenceParamReal>({{0.0f, -1.0f}, {1.0f, 4.0f}}).release());
    // Keys span -3 to 2 and the multiplier -1 to 4, giving the products 3, -12, -2 and 8. A
    // negative factor can swap the ends, so all four are needed to find 8 and -12.
    EXPECT_EQ(floats.GetMaxValue(nullptr), 8.0f);
    EXPECT_EQ(floats.GetMinValue(nullptr), -12.0f);

    // Integer products wrap as unsigned products: 65536 x 65536 is 0, not an overflow.
    FXIntSequenceParamRuntime ints;
    ASSERT_TRUE(ints.SetKeyCount(2, nullptr));
    ints.SetKey(0, 0.0f, 3);
    ints.SetKey(1, 1.0f, 65536);
    ints.SetScale(EvalKeys<FXIntSequenceParamReal>({{0.0f, -1}, {1.0f, 65536}}).release());
    // The products are -3, 196608, -65536 and a wrapped 0, so the wrapped one is neither bound.
    EXPECT_EQ(ints.GetMaxValue(nullptr), 196608);
    EXPECT_EQ(ints.GetMinValue(nullptr), -65536);
    FXIntSequenceParamRuntime wrapped;
    ASSERT_TRUE(wrapped.SetKeyCount(1, nullptr));
    wrapped.SetKey(0, 0.0f, 65536);
    wrapped.SetScale(EvalKeys<FXIntSequenceParamReal>({{0.0f, 65536}}).release());
    // Evaluation wraps in the same way as the bounds, which keeps the value inside them.
    EXPECT_EQ(wrapped.GetValue(nullptr, 0.0f), 0);
    EXPECT_EQ(wrapped.GetMaxValue(nullptr), 0);
}

TEST_F(FXSequenceEvaluation, OppositeRotationsInterpolateToTheFirstAtEveryWeight) {
    const Vector4 q{0.0f, 0.6f, 0.0f, 0.8f};
    // The same rotation as q with every sign reversed; their dot product is -1. Blending them
    // without first flipping one would pass through zero at weight 0.5, leaving nothing to
    // normalise.
    const Vector4 minusQ{0.0f, -0.6f, 0.0f, -0.8f};
    auto s = EvalKeys<FXPosDirLinearSequenceParamReal>(
        {{0.0f, PosQuat{Vector4{0, 0, 0, 0}, q}}, {1.0f, PosQuat{Vector4{4, 0, 0, 0}, minusQ}}});
    // 0.999 stays inside the segment, just short of the last key. The position still moves
    // linearly, from 0 towards 4.
    for (const zk_float32 x : {0.0f, 0.25f, 0.5f, 0.75f, 0.999f}) {
        PosQuat v;
        s->GetValue(&v, nullptr, x);
        EXPECT_NEAR(v.rotation.y, 0.6f, 1e-6f) << x;
        EXPECT_NEAR(v.rotation.w, 0.8f, 1e-6f) << x;
        EXPECT_NEAR(v.position.x, 4.0f * x, 1e-5f);
    }
}

TEST_F(FXSequenceEvaluation, AnUnsetTableEntryReadsTheOverridePair) {
    const zk_float32 unset = FXManager::kUnsetConstant;
    // The index is the variable's id: id 1 holds the unset marker and must look elsewhere, while
    // id 2 holds 9.
    const zk_float32 constants[3] = {0.0f, unset, 9.0f};
    manager->SetConstants(constants, 3);
    FXObjectRoot root;
    root.manager = manager.get();
    const zk_float32 half = 0.5f;
    // Both pairs carry id 1 but only the first receives 0.5, so the result also shows that the
    // first match wins.
    FXKeyValuePair pairs[2] = {{1, 0}, {1, 0}};
    // Copies the float's bit pattern into the pair as bytes, with no numeric conversion.
    std::memcpy(&pairs[0].value, &half, sizeof(half));
    root.keyValues = pairs;
    root.keyValueCount = 2;
    FXEffectInstance instance;
    instance.root = &root;
    FXFloatLinearSequenceParamRuntime runtime;
    ASSERT_TRUE(runtime.SetKeyCount(2, nullptr));
    runtime.SetKey(0, 0.0f, 0.0f);
    runtime.SetKey(1, 10.0f, 100.0f);
    runtime.SetRuntimeKey(1);
    // The keys rise by 10 per tick, so input 0.5 gives 5. The passed tick 3 would give 30, which
    // shows that the variable replaces it.
    EXPECT_EQ(runtime.GetValue(&instance, 3.0f), 5.0f);
    // The table entry wins when it is set; an id nobody has reads at 0.
    runtime.SetRuntimeKey(2);
    // Input 9 from the table gives 90.
    EXPECT_EQ(runtime.GetValue(&instance, 3.0f), 90.0f);
    runtime.SetRuntimeKey(40);
    // Id 40 lies beyond the three constants and matches no pair, so the input is 0 and the first
    // key answers.
    EXPECT_EQ(runtime.GetValue(&instance, 3.0f), 0.0f);
    // The pairs are a local array that ends before root does, so root is detached from them first.
    root.keyValues = nullptr;
    root.keyValueCount = 0;
}
