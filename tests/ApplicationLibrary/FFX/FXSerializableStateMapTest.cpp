#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollection.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableAction.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableStateMap.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableTrigger.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"
#include "tests/Fixtures/FXRecordingPreprocessor.h"

namespace FXSerializableStateMapTest {

using namespace FFX;

// An object written under the class of Named with a body the test gives: for stored forms the
// runtime records cannot hold (negative counts, indices outside the table).
template <class Named>
struct RawRecord {
    std::function<void(ZKSZ::ZKOArchive&)> body;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return Named::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return 1; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { body(archive); }
};

void WriteInt(ZKSZ::ZKOArchive& archive, zk_int32 value) { ZKSZ::SerializeValue(archive, value); }

// A state with no actions and one transition to the stored index whose condition is constant.
void WriteStateWithTrigger(ZKSZ::ZKOArchive& archive, zk_int32 index, zk_int32 condition) {
    RawRecord<FXSerializableState> state;
    state.body = [&](ZKSZ::ZKOArchive& a) {
        WriteInt(a, 0);
        WriteInt(a, 1);
        RawRecord<FXSerializableTrigger> trigger;
        trigger.body = [&](ZKSZ::ZKOArchive& b) {
            WriteInt(b, index);
            FXTrigger* constant = FXTestSupport::MakeConstantCondition(condition);
            FXSerializableEvaluatable<zk_int32> holder;
            holder.Attach(nullptr, &constant);
            ZKSZ::SaveObject(b, holder);
            delete constant;
        };
        ZKSZ::SaveObject(a, trigger);
    };
    ZKSZ::SaveObject(archive, state);
}

class FXSerializableStateMaps : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
    }

    static std::vector<std::uint8_t> Save(FXObjectType& type, zk_int32* code = nullptr) {
        FXSerializableStateMap map;
        map.Attach(&type, &type.states);
        ZKTest::SavedArchive saved = ZKTest::SaveBinary(map, ZKKR::GetDefaultHeap());
        if (code != nullptr) *code = saved.code;
        return saved.bytes;
    }
    template <class T>
    static std::vector<std::uint8_t> SaveRaw(T& raw) {
        return ZKTest::SaveBinary(raw, ZKKR::GetDefaultHeap()).bytes;
    }
    static zk_int32 Load(const std::vector<std::uint8_t>& bytes, FXObjectType& into) {
        FXSerializableStateMap map;
        map.Attach(&into, &into.states);
        return ZKTest::LoadBinary(bytes, map, ZKKR::GetDefaultHeap());
    }
    static void SetCondition(FXTransition& transition, zk_int32 value) {
        delete transition.trigger;
        transition.trigger = FXTestSupport::MakeConstantCondition(value);
    }
};

// Three states: the first with actions 0 and 5 and transitions to the third (stored after it)
// and to nothing; the second with a transition to the third; the third with two actions of id 0
// and no transitions.
TEST_F(FXSerializableStateMaps, TransitionsNameAnyStateAndActionsArePreparedOnlyWhenRead) {
    auto source = FXTestSupport::MakeDefinition(1, {{{0, 5}, {{2, 0.0f}, {0, 0.0f}}}, {{}, {{2, 0.0f}}}, {{0, 0}, {}}});
    FXState* first = source->states.GetState(0);
    first->transitions[1].target = nullptr;
    SetCondition(first->transitions[0], 7);
    SetCondition(first->transitions[1], 0);
    SetCondition(source->states.GetState(1)->transitions[0], 1);

    ZKTest::FXRecordingPreprocessor preprocessor;
    const std::vector<std::uint8_t> bytes = Save(*source);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(preprocessor.calls.empty());  // saving never prepares

    void* const mark = ZKKR::TemporaryHeapGetMark();
    FXObjectType loaded(2);
    ASSERT_EQ(Load(bytes, loaded), ZKSZ::kSerializeOk);
    EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), mark);
    ASSERT_EQ(loaded.states.stateCount, 3);
    FXState* s0 = loaded.states.GetState(0);
    ASSERT_EQ(s0->actionCount, 2);
    EXPECT_EQ(s0->actions[0].id, 0u);
    EXPECT_EQ(s0->actions[1].id, 5u);
    // Only the read action 5, with its own list, went to the preprocessor.
    ASSERT_EQ(preprocessor.calls.size(), 1u);
    EXPECT_EQ(preprocessor.calls[0].id, 5u);
    EXPECT_EQ(preprocessor.calls[0].list, &s0->actions[1].params);
    EXPECT_NE(s0->actions[1].params.preparedData, nullptr);
    EXPECT_EQ(s0->actions[0].params.preparedData, nullptr);

    ASSERT_EQ(s0->transitionCount, 2);
    EXPECT_EQ(s0->transitions[0].target, loaded.states.GetState(2));
    EXPECT_EQ(s0->transitions[1].target, nullptr);
    EXPECT_EQ(s0->transitions[0].trigger->Evaluate(nullptr, nullptr), 7);
    EXPECT_EQ(loaded.states.GetState(1)->transitions[0].target, loaded.states.GetState(2));
    FXState* s2 = loaded.states.GetState(2);
    EXPECT_EQ(s2->actionCount, 2);
    EXPECT_EQ(s2->transitionCount, 0);
    EXPECT_EQ(s2->transitions, nullptr);
}

TEST_F(FXSerializableStateMaps, FindStateIndexAnswersTheIndexOrMinusOne) {
    auto type = FXTestSupport::MakeDefinition(1, {{}, {}, {}});
    auto other = FXTestSupport::MakeDefinition(2, {{}});
    EXPECT_EQ(FXSerializableTrigger::FindStateIndex(type.get(), type->states.GetState(1)), 1);
    EXPECT_EQ(FXSerializableTrigger::FindStateIndex(type.get(), type->states.GetState(2)), 2);
    EXPECT_EQ(FXSerializableTrigger::FindStateIndex(type.get(), nullptr), -1);
    EXPECT_EQ(FXSerializableTrigger::FindStateIndex(type.get(), other->states.GetState(0)), -1);
    EXPECT_EQ(FXSerializableTrigger::FindStateIndex(nullptr, type->states.GetState(0)), -1);
}

// A state table of count states, each with one transition to the stored index.
TEST_F(FXSerializableStateMaps, StoredCountsAndIndicesOutsideTheTableEndTheReadWithSeven) {
    struct Case {
        zk_int32 count;
        zk_int32 index;
        zk_int32 code;
    };
    for (const Case& c : {Case{0, 0, 7}, Case{-3, 0, 7}, Case{1, 1, 7}, Case{2, -2, 7}, Case{2, 1, 0}, Case{1, -1, 0}}) {
        RawRecord<FXSerializableStateMap> raw;
        raw.body = [&](ZKSZ::ZKOArchive& archive) {
            WriteInt(archive, c.count);
            for (zk_int32 i = 0; i < c.count; ++i) WriteStateWithTrigger(archive, c.index, 1);
        };
        const std::vector<std::uint8_t> bytes = SaveRaw(raw);
        ASSERT_FALSE(bytes.empty());
        void* const mark = ZKKR::TemporaryHeapGetMark();
        FXObjectType loaded(1);
        EXPECT_EQ(Load(bytes, loaded), c.code) << c.count << " " << c.index;
        EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), mark);
        if (c.code == 0) {
            FXState* state = loaded.states.GetState(0);
            EXPECT_EQ(state->transitions[0].target, loaded.states.GetState(c.index)) << c.index;
        }
    }
}

// More states than the thread's temporary heap has room for wrappers: the read ends with 7 and
// the heap's top is back at its mark.
TEST_F(FXSerializableStateMaps, StatesBeyondTheTemporaryRoomEndTheRead) {
    const zk_int32 count = static_cast<zk_int32>(ZKKR::TemporaryHeapGetTotalSize() / sizeof(FXSerializableState)) + 1;
    RawRecord<FXSerializableStateMap> raw;
    raw.body = [&](ZKSZ::ZKOArchive& archive) {
        WriteInt(archive, count);
        RawRecord<FXSerializableState> state;
        state.body = [](ZKSZ::ZKOArchive& a) {
            WriteInt(a, 0);
            WriteInt(a, 0);
        };
        for (zk_int32 i = 0; i < count; ++i) ZKSZ::SaveObject(archive, state);
    };
    const std::vector<std::uint8_t> bytes = SaveRaw(raw);
    void* const mark = ZKKR::TemporaryHeapGetMark();
    FXObjectType loaded(1);
    EXPECT_EQ(Load(bytes, loaded), 7);
    EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), mark);
}

TEST_F(FXSerializableStateMaps, ATableWithoutStatesIsNotWritten) {
    FXObjectType empty(1);
    zk_int32 code = 0;
    Save(empty, &code);
    EXPECT_EQ(code, 7);
}

// A state map cut anywhere fails with a non-zero code, leaves the temporary heap where it was
// and whatever the type holds is released with it (the heap checks catch a leak or double free).
TEST_F(FXSerializableStateMaps, ACutAnywhereFailsAndReleasesTheWrappers) {
    auto source = FXTestSupport::MakeDefinition(1, {{{3}, {{1, 0.0f}}}, {{4, 5}, {{0, 0.0f}, {1, 0.0f}}}});
    for (zk_int32 s = 0; s < 2; ++s)
        for (zk_int32 t = 0; t < source->states.GetState(s)->transitionCount; ++t)
            SetCondition(source->states.GetState(s)->transitions[t], t + 1);
    const std::vector<std::uint8_t> bytes = Save(*source);
    ASSERT_FALSE(bytes.empty());
    void* const mark = ZKKR::TemporaryHeapGetMark();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        FXObjectType loaded(1);
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(Load(part, loaded), 0) << cut;
        EXPECT_EQ(ZKKR::TemporaryHeapGetMark(), mark) << cut;
    }
    FXObjectType whole(1);
    EXPECT_EQ(Load(bytes, whole), 0);
    EXPECT_EQ(whole.states.GetState(1)->transitions[1].target, whole.states.GetState(1));
}

bool Contains(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> run, std::size_t from = 0) {
    return std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), run.begin(), run.end()) !=
           bytes.end();
}

// A transition to state 2 of 3 whose condition is "child exists": the index 2, then the holder
// whose body is kind 21 with no operands. Null and foreign targets are stored as -1.
TEST_F(FXSerializableStateMaps, ATransitionStoresItsTargetIndexThenItsCondition) {
    auto type = FXTestSupport::MakeDefinition(1, {{}, {}, {}});
    auto other = FXTestSupport::MakeDefinition(2, {{}});
    struct Case {
        FXState* target;
        std::uint8_t low;
    };
    for (const Case& c : {Case{type->states.GetState(2), 2}, Case{nullptr, 0xFF}, Case{other->states.GetState(0), 0xFF}}) {
        FXTransition transition;
        transition.target = c.target;
        transition.trigger = new FXEvaluatableChildExists();
        FXSerializableTrigger wrapper;
        wrapper.Attach(type.get(), &transition);
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(wrapper, ZKKR::GetDefaultHeap());
        ASSERT_EQ(saved.code, 0);
        const std::uint8_t high = c.low == 0xFF ? 0xFF : 0;
        EXPECT_TRUE(Contains(saved.bytes, {c.low, high, high, high}));
        EXPECT_TRUE(Contains(saved.bytes, {21, 0, 0, 0, 3, 0, 0, 0}));
        EXPECT_EQ(transition.target, c.target);  // writing changes nothing
    }
}

// The finishing step runs after an object type is written too, and bit 0 is written as a 4-byte 1;
// a collection writes only its kind, key and selector slot.
TEST_F(FXSerializableStateMaps, WritingAnObjectTypeRunsItsFinishingStep) {
    auto type = FXTestSupport::MakeDefinition(7, {{{3}, {}}});
    type->flags = FXObjectType::kFlagFileBoolean;
    FXSerializableEffect record(type.get());
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(record, ZKKR::GetDefaultHeap());
    ASSERT_EQ(saved.code, 0);
    EXPECT_NE(type->flags & FXObjectType::kFlagPrepared, 0u);
    // kind 0, key 7, bit 0 as the integer 1.
    EXPECT_TRUE(Contains(saved.bytes, {0, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}));

    // A collection writes its kind, its key and its selector slot.
    FXObjectTypeCollection set(3);
    set.selectorSlot = 9;
    FXSerializableEffect setRecord(&set);
    const ZKTest::SavedArchive setSaved = ZKTest::SaveBinary(setRecord, ZKKR::GetDefaultHeap());
    ASSERT_EQ(setSaved.code, 0);
    EXPECT_TRUE(Contains(setSaved.bytes, {1, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0}));
}

TEST_F(FXSerializableStateMaps, TheWrapperClassesAreRegisteredByName) {
    for (const char* name : {"FXSerializableStateMap", "FXSerializableState", "FXSerializableTrigger",
                             "FXSerializableAction", "FXObjectTypeCollection"})
        EXPECT_NE(ZKRF::FindRuntimeClassByName(name), nullptr) << name;
    EXPECT_EQ(FXSerializableTrigger().GetClassVersion(), 1u);
    EXPECT_EQ(FXSerializableAction().GetClassVersion(), 1u);
    EXPECT_EQ(FXSerializableState().GetClassVersion(), 1u);
    EXPECT_EQ(FXSerializableStateMap().GetClassVersion(), 1u);
}

}  // namespace FXSerializableStateMapTest
