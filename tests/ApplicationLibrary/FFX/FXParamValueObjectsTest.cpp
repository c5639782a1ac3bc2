// Value objects, references, effect/action/callback values and arrays: what they copy, what they
// snapshot, which storage they take and what they give back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXArrayStorage.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "Fixtures/RecordingAllocator.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;
using FXTestSupport::EnvironmentTest;

namespace FXParamValueObjectsTest {

// An instance whose creation list holds the given parameters (not owned), with a parent link.
struct ListInstance {
    FXParamList list;
    FXEffectInstance instance;
    explicit ListInstance(std::vector<FXParam*> params, FXEffectInstance* parent = nullptr) {
        EXPECT_TRUE(list.Reserve(nullptr, 0, static_cast<zk_int32>(params.size())));
        for (zk_size_t i = 0; i < params.size(); ++i) list.items[i] = params[i];
        instance.creationParams = &list;
        instance.parent = parent;
    }
    ~ListInstance() {
        // The parameters belong to the test.
        for (zk_int32 i = 0; i < list.count; ++i) list.items[i] = nullptr;
    }
};

// Records what the copy of an effect or action value asks of the preprocessor.
class RecordingPreprocessor : public FXActionHandlerPreprocessor {
public:
    struct Call {
        bool action;
        zk_uint32 id;
        FXParamList* list;
    };
    void* CreateActionData(FXEnvironmentAllocator*, zk_uint32 id, FXParamList* list) override {
        calls.push_back(Call{true, id, list});
        return answer;
    }
    void* CreateEffectData(FXEnvironmentAllocator*, zk_uint32 id, FXParamList* list) override {
        calls.push_back(Call{false, id, list});
        return answer;
    }
    std::vector<Call> calls;
    void* answer = nullptr;
};

// A list of n float values.
FXParamList* FloatList(int n, zk_float32 first = 1.0f) {
    auto* list = new FXParamList();
    EXPECT_TRUE(list->Reserve(nullptr, 0, n));
    for (int i = 0; i < n; ++i) list->items[i] = new FXFloatParamReal(first + static_cast<zk_float32>(i));
    return list;
}

zk_float32 FloatAt(const FXParamList* list, int i) {
    return static_cast<const FXFloatParam*>(list->Get(i))->GetValue(nullptr);
}

}  // namespace FXParamValueObjectsTest

using namespace FXParamValueObjectsTest;

class FXParamValueObjects : public EnvironmentTest {};

TEST_F(FXParamValueObjects, ReferencesSnapshotWriteThroughClimbParentsAndNeverFlatten) {
    FXFloatParamReal target(2.5f);
    ListInstance own({&target});
    FXFloatParamRef ref(1, 0);
    EXPECT_EQ(ref.GetRefSource(), 1);
    EXPECT_EQ(target.GetRefSource(), 0);

    // Instantiate: a Real holding the value at that moment.
    std::unique_ptr<FXParam> snapshot(ref.Instantiate(&own.instance, nullptr, 0));
    auto* real = CastParam<FXFloatParamReal>(snapshot.get());
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->GetValue(nullptr), 2.5f);
    // SetValue through the reference changes the target, not the snapshot.
    const zk_float32 seven = 7.0f;
    ref.SetValue(&own.instance, &seven);
    EXPECT_EQ(target.GetValue(nullptr), 7.0f);
    EXPECT_EQ(real->GetValue(nullptr), 2.5f);

    // Levels 3 over a chain of two instances runs out: the family's shared default.
    FXIntParamReal inParent(11);
    ListInstance parent({&inParent});
    ListInstance child({}, &parent.instance);
    FXIntParamParentRef up;
    up.Set(1, 0, 1);
    EXPECT_EQ(up.GetValue(&child.instance), 11);
    up.Set(1, 0, 3);
    EXPECT_EQ(up.Resolve(&child.instance), FXIntParamParentRef().Resolve(nullptr));
    EXPECT_EQ(up.GetValue(&child.instance), 0);
    FXRGBAParamParentRef colourUp;
    colourUp.Set(1, 0, 3);
    EXPECT_EQ(colourUp.GetValue(&child.instance).w, 1.0f);

    // Ref into a Ref of another family: false, target untouched.
    FXIntParamRef other(2, 5);
    EXPECT_FALSE(ref.CopyTo(&other, nullptr));
    EXPECT_EQ(other.GetRefSource(), 2);
    EXPECT_EQ(other.GetIndex(), 5);
    FXFloatParamRef same(3, 1);
    EXPECT_TRUE(ref.CopyTo(&same, nullptr));
    EXPECT_EQ(same.GetRefSource(), 1);
    EXPECT_EQ(same.GetIndex(), 0);

    // A reference writes no flat data, whatever it names.
    EXPECT_EQ(target.GetCurveDataSize(0), 4u);
    EXPECT_EQ(ref.GetCurveDataSize(0), 0u);
    FXParamRecord record{9, 9};
    zk_float32 data[2] = {};
    zk_float32* cursor = data;
    EXPECT_FALSE(ref.WriteCurve(nullptr, &record, &cursor, nullptr, 0, 0));
    EXPECT_EQ(cursor, data);
}

TEST_F(FXParamValueObjects, ReferenceChainsStopAfterSixteenHops) {
    // Entry i refers to entry i + 1; the last holds the value. Entry 0 of a list of n + 1
    // reaches the value after n hops.
    for (const int hops : {15, 16, 17}) {
        std::vector<std::unique_ptr<FXParam>> owned;
        std::vector<FXParam*> entries;
        for (int i = 0; i < hops; ++i) {
            owned.emplace_back(new FXFloatParamRef(1, static_cast<zk_uint16>(i + 1)));
            entries.push_back(owned.back().get());
        }
        owned.emplace_back(new FXFloatParamReal(4.0f));
        entries.push_back(owned.back().get());
        ListInstance instance(entries);
        const FXFloatParamRef& first = static_cast<const FXFloatParamRef&>(*entries[0]);
        EXPECT_EQ(first.GetValue(&instance.instance), hops <= 16 ? 4.0f : 0.0f) << hops;
    }
    // A loop reads the default instead of running for ever.
    FXFloatParamRef a(1, 1);
    FXFloatParamRef b(1, 0);
    ListInstance loop({&a, &b});
    EXPECT_EQ(a.Resolve(&loop.instance), nullptr);
    EXPECT_EQ(a.GetValue(&loop.instance), 0.0f);
}

TEST_F(FXParamValueObjects, EffectAndActionCopiesCheckIdsAndArgumentsThenPrepareTheTarget) {
    RecordingPreprocessor preprocessor;
    FXActionHandlerPreprocessor* installed = GetActionHandlerPreprocessor();
    SetActionHandlerPreprocessor(&preprocessor);

    FXActionParamReal source(14, FloatList(2, 1.0f));
    FXActionParamReal otherId(15, FloatList(2, 5.0f));
    EXPECT_FALSE(source.CopyTo(&otherId, nullptr));
    EXPECT_EQ(FloatAt(otherId.GetParams(nullptr), 0), 5.0f);

    // Same id, no source list: true, target untouched, nothing prepared.
    FXActionParamReal bare(15, nullptr);
    EXPECT_TRUE(bare.CopyTo(&otherId, nullptr));
    EXPECT_EQ(FloatAt(otherId.GetParams(nullptr), 0), 5.0f);
    EXPECT_TRUE(preprocessor.calls.empty());

    // Two arguments into three: false.
    FXActionParamReal three(14, FloatList(3, 9.0f));
    EXPECT_FALSE(source.CopyTo(&three, nullptr));
    EXPECT_EQ(FloatAt(three.GetParams(nullptr), 0), 9.0f);
    EXPECT_TRUE(preprocessor.calls.empty());

    // A successful copy: arguments copied, Preprocess once with the target's id and list, and
    // its answer (null here) handed on.
    FXActionParamReal target(14, FloatList(2, 20.0f));
    target.GetParams(nullptr)->SetPreparedData(GetParameterAllocator()->Allocate(8, 4));
    ASSERT_TRUE(source.CopyTo(&target, nullptr));
    EXPECT_EQ(FloatAt(target.GetParams(nullptr), 1), 2.0f);
    ASSERT_EQ(preprocessor.calls.size(), 1u);
    EXPECT_TRUE(preprocessor.calls[0].action);
    EXPECT_EQ(preprocessor.calls[0].id, 14u);
    EXPECT_EQ(preprocessor.calls[0].list, target.GetParams(nullptr));
    EXPECT_EQ(target.GetParams(nullptr)->preparedData, nullptr);

    // An effect value asks PreprocessEffect; a callback value never asks.
    FXEffectParamReal effectSource(2020, FloatList(1));
    FXEffectParamReal effectTarget(2020, FloatList(1, 3.0f));
    ASSERT_TRUE(effectSource.CopyTo(&effectTarget, nullptr));
    ASSERT_EQ(preprocessor.calls.size(), 2u);
    EXPECT_FALSE(preprocessor.calls[1].action);
    EXPECT_EQ(preprocessor.calls[1].id, 2020u);
    FXCallbackParamReal callbackSource(3, FloatList(1));
    FXCallbackParamReal callbackTarget(3, FloatList(1, 3.0f));
    ASSERT_TRUE(callbackSource.CopyTo(&callbackTarget, nullptr));
    EXPECT_EQ(FloatAt(callbackTarget.GetParams(nullptr), 0), 1.0f);
    EXPECT_EQ(preprocessor.calls.size(), 2u);
    // Another family is refused.
    EXPECT_FALSE(effectSource.CopyTo(&source, nullptr));

    SetActionHandlerPreprocessor(installed);
}

TEST_F(FXParamValueObjects, ClearReleasesEachListOnceAndNullFreesDoNothing) {
    auto* value = new FXEffectParamReal(7, FloatList(2));
    EXPECT_TRUE(value->Clear());
    EXPECT_EQ(value->GetParams(nullptr), nullptr);
    EXPECT_EQ(value->GetExtraParams(nullptr), nullptr);
    EXPECT_TRUE(value->Clear());
    delete value;
    // The 16-aligned and the 4-aligned free of null.
    GetParameterAllocator()->Free(nullptr, 32, 16);
    GetParameterAllocator()->Free(nullptr, 8, 4);
}

TEST_F(FXParamValueObjects, ArraysTakeTheirStorageFromTheNamedHeap) {
    ZKTest::RecordingAllocator heap;
    {
        FXPosArrayParamReal positions;
        ASSERT_TRUE(positions.Allocate(2, &heap));
        ASSERT_EQ(heap.requests.size(), 1u);
        EXPECT_EQ(heap.requests[0].size, 48u);
        EXPECT_EQ(heap.requests[0].alignment, 16u);
        const auto* block = static_cast<const unsigned char*>(heap.requests[0].block);
        const auto* first = reinterpret_cast<const unsigned char*>(positions.GetElements());
        EXPECT_EQ(first, block + 16);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
        EXPECT_EQ(FXArrayStorage::HeaderCount(first), 2);
        for (zk_int32 i = 0; i < 2; ++i) {
            Vector4 v;
            positions.GetAt(&v, nullptr, i);
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.w, 0.0f);
        }
    }
    EXPECT_TRUE(heap.AllReturned());
}

TEST_F(FXParamValueObjects, EmptyArraysStillAskAndClearKeepsTheCount) {
    // Count 0 still asks: 0 bytes for 4-byte elements, the 16-byte header for the others.
    ZKTest::RecordingAllocator heap;
    FXIntArrayParamReal ints;
    EXPECT_TRUE(ints.Allocate(0, &heap));
    FXPosDirArrayParamReal placements;
    ASSERT_TRUE(placements.Allocate(0, &heap));
    ASSERT_EQ(heap.requests.size(), 2u);
    EXPECT_EQ(heap.requests[0].size, 0u);
    EXPECT_EQ(heap.requests[0].alignment, 4u);
    EXPECT_EQ(heap.requests[1].size, 16u);
    EXPECT_EQ(heap.requests[1].alignment, 16u);

    // Placements start at position 0 with rotation (0, 0, 0, 1).
    ASSERT_TRUE(placements.Allocate(3, &heap));
    PosQuat p;
    placements.GetAt(&p, nullptr, 2);
    EXPECT_EQ(p.position.w, 0.0f);
    EXPECT_EQ(p.rotation.w, 1.0f);
    EXPECT_EQ(heap.requests.back().size, 3 * 32u + 16u);

    // Clear keeps the count and frees once; the second Clear frees nothing.
    ASSERT_TRUE(ints.Allocate(2, &heap));
    const zk_size_t freesBefore = heap.frees.size();
    EXPECT_TRUE(ints.Clear());
    EXPECT_EQ(ints.GetCount(nullptr), 2);
    EXPECT_EQ(ints.GetAt(nullptr, 1), 0);
    EXPECT_EQ(heap.frees.size(), freesBefore + 1);
    EXPECT_TRUE(ints.Clear());
    EXPECT_EQ(heap.frees.size(), freesBefore + 1);
    placements.Clear();
    ints.Clear();
    EXPECT_TRUE(heap.AllReturned());
}

TEST_F(FXParamValueObjects, ArrayCopiesReplaceCountAndElementsAndInstancesAreIndependent) {
    ZKTest::RecordingAllocator heap;
    FXFloatArrayParamReal source;
    ASSERT_TRUE(source.Allocate(3, &heap));
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_float32 v = 1.5f * static_cast<zk_float32>(i + 1);
        source.SetAt(nullptr, i, &v);
    }
    FXFloatArrayParamReal target;
    ASSERT_TRUE(target.Allocate(5, &heap));
    ASSERT_TRUE(source.CopyTo(&target, &heap));
    EXPECT_EQ(target.GetCount(nullptr), 3);
    EXPECT_EQ(target.GetAt(nullptr, 2), 4.5f);
    FXIntArrayParamReal ints;
    ASSERT_TRUE(ints.Allocate(1, &heap));
    EXPECT_FALSE(source.CopyTo(&ints, &heap));
    EXPECT_EQ(ints.GetCount(nullptr), 1);

    // A reference instantiates a Real copy whose writes leave the source alone.
    FXRGBAArrayParamReal colours;
    ASSERT_TRUE(colours.Allocate(2, &heap));
    const Vector4 red{1, 0, 0, 1};
    colours.SetAt(nullptr, 1, &red);
    ListInstance instance({&colours});
    FXRGBAArrayParamRef ref(1, 0);
    std::unique_ptr<FXParam> made(ref.Instantiate(&instance.instance, &heap, 0));
    auto* copy = CastParam<FXRGBAArrayParamReal>(made.get());
    ASSERT_NE(copy, nullptr);
    Vector4 v;
    EXPECT_EQ(copy->GetAt(&v, nullptr, 1)->x, 1.0f);
    const Vector4 blue{0, 0, 1, 1};
    copy->SetAt(nullptr, 1, &blue);
    EXPECT_EQ(colours.GetAt(&v, nullptr, 1)->x, 1.0f);
    EXPECT_EQ(copy->GetAt(&v, nullptr, 1)->z, 1.0f);
    made.reset();
    source.Clear();
    target.Clear();
    ints.Clear();
    colours.Clear();
    EXPECT_TRUE(heap.AllReturned());
}
