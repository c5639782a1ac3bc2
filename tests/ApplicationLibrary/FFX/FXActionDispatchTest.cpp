/*
 * Checks how action ids travel from the manager to the basic handler's table, its fallback hook or
 * the next handler, and how the preprocessor turns parameter lists into prepared records. The
 * fixture builds a manager with two handlers and makes panics throw, so a refused call can be
 * caught. Table entries are plain functions, so what they saw is kept in namespace variables that
 * a scoped helper resets. The table, the hook and the effect data switch outlive a single test, so
 * the tests that change them put them back. Records come from the parameter allocator and have to
 * be freed with the size and alignment they were made with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace FXActionDispatchTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;

// A manager with the basic handler appended first and a recording handler after it that takes 19.
class FXActionDispatch : public ManagerTest {
protected:
    // The order of the two additions matters: with both appended, the basic handler is asked first
    // and the recorder sees what it declined. The panic mode is saved before it is changed,
    // because it is global state that other tests share.
    void SetUp() override {
        ManagerTest::SetUp();
        store = std::make_unique<ParamStore>();
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &adapter);
        recorder = std::make_unique<RecordingHandler>(manager.get(), std::vector<zk_uint32>{19});
        manager->AddActionHandler(basic.get(), -1);
        manager->AddActionHandler(recorder.get(), -1);
        panicMode = ZKKR::GetPanicMode();
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    }
    // The handlers were given to the manager as raw pointers, so the manager is finalised and
    // destroyed before them. The store goes while the environment still runs, as its parameters
    // need. The call at the end goes straight to EnvironmentTest, since the manager is already
    // gone by then.
    void TearDown() override {
        ZKKR::SetPanicMode(panicMode);
        manager->Finalize();
        manager.reset();
        recorder.reset();
        basic.reset();
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
    }
    // Frees a record the preprocessor made on the parameter allocator.
    template <class Record>
    static void FreeRecord(void* record) {
        // The allocator is told the size and alignment, so the template argument must be the type
        // the record was really created as. Null is skipped, which lets a caller pass a failed
        // creation.
        if (record != nullptr) FFX::GetParameterAllocator()->Free(record, sizeof(Record), alignof(Record));
    }

    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    std::unique_ptr<RecordingHandler> recorder;
    FFX::FXBasicActionHandlerPreprocessor preprocessor;
    zk_int32 panicMode = 0;
};

// What the entry the tests put in the table saw last.
struct SeenCall {
    FFX::FXEffectInstance* instance = nullptr;
    FFX::FXParamList* params = nullptr;
    void* run = nullptr;
    zk_int32 calls = 0;
};
SeenCall seen;
// Table entries are plain function pointers and cannot capture, so the call is written to a
// namespace variable. The new count is computed from the old value before the assignment replaces
// it, so calls add up until a ScopedEntry resets them.
zk_int32 RecordCall(FFX::FXBasicActionHandler*, FFX::FXEffectInstance* instance, FFX::FXParamList* params, void* run) {
    seen = SeenCall{instance, params, run, seen.calls + 1};
    return 0;
}
zk_uint32 hookedId = 0;
// Notes the id before deciding, so a test can tell "asked and declined" from "not asked". Ids
// 15000 to 15002 are taken; 19, for example, is noted and declined.
bool TakeFramework(FFX::FXBasicActionHandler*, zk_uint32 id, FFX::FXEffectInstance*, FFX::FXParamList*, void*) {
    hookedId = id;
    return id >= 15000 && id <= 15002;
}

// Puts RecordCall at an id for the test's length.
class ScopedEntry {
public:
    // The old entry is read in the initialiser list, before the body overwrites the slot. Clearing
    // the record here makes the call count start from 0 for each scope.
    explicit ScopedEntry(zk_uint32 id) : m_id(id), m_saved(FFX::GetBasicActionHandler(id)) {
        seen = SeenCall{};
        FFX::SetBasicActionHandler(id, &RecordCall);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~ScopedEntry() { FFX::SetBasicActionHandler(m_id, m_saved); }

private:
    zk_uint32 m_id;
    FFX::FXActionHandlerFunc m_saved;
};

TEST_F(FXActionDispatch, TheTableTakesEveryIdWithAnEntryAndNothingElse) {
    FFX::FXEffectInstance* instance = CreateRoot(1);
    ASSERT_NE(instance, nullptr);
    // These are the 33 ids that must have no entry; the remaining 93 of the table's 126 must have
    // one.
    const zk_uint32 empty[] = {0,  2,  19, 37, 38, 39, 42, 44, 47, 50,  53,  57,  60,  62,  64,  65, 72,
                               73, 74, 76, 77, 78, 89, 90, 91, 97, 119, 120, 121, 122, 123, 124, 125};
    zk_int32 entries = 0;
    for (zk_uint32 id = 0; id < FFX::kBasicActionCount; ++id) {
        bool isEmpty = false;
        for (zk_uint32 e : empty) isEmpty = isEmpty || e == id;
        // Comparing the two truth values catches both a missing entry and one that should not be
        // there.
        EXPECT_EQ(FFX::GetBasicActionHandler(id) == nullptr, isEmpty) << id;
        entries += isEmpty ? 0 : 1;
    }
    EXPECT_EQ(entries, 126 - 33);
    for (zk_uint32 id : {17u, 67u, 68u, 115u}) EXPECT_TRUE(basic->HandleAction(&id, instance, &emptyParams)) << id;
    // 0, 19 and 125 are empty slots inside the table, 126 is the first id past its end and 4000 is
    // far outside; all must be declined and not read out of bounds.
    for (zk_uint32 id : {0u, 19u, 125u, 126u, 4000u})
        EXPECT_FALSE(basic->HandleAction(&id, instance, &emptyParams)) << id;
    // Through the manager, ids the table leaves empty reach the next handler, others do not.
    recorder->offered.clear();
    manager->DispatchAction(instance, 67, &emptyParams);
    manager->DispatchAction(instance, 19, &emptyParams);
    manager->DispatchAction(instance, 4000, &emptyParams);
    // 67 stops at the basic handler. The recorder logs what it is offered and not just what it
    // takes, so 4000 appears although it was set up to take 19 alone.
    ASSERT_EQ(recorder->offered.size(), 2u);
    EXPECT_EQ(recorder->offered[0].first, 19u);
    EXPECT_EQ(recorder->offered[1].first, 4000u);
}

TEST_F(FXActionDispatch, ExecuteActionPassesTheRunArgumentAndFallsBackToTheHook) {
    FFX::FXEffectInstance* instance = CreateRoot(1);
    {
        // The inner scope ends the replacement before the hook is tested, so entry 36 is back in
        // place by then.
        ScopedEntry entry(36);
        zk_int32 runValue = 7;
        EXPECT_TRUE(basic->ExecuteAction(36, instance, &emptyParams, &runValue));
        EXPECT_EQ(seen.run, &runValue);
        EXPECT_EQ(seen.instance, instance);
        EXPECT_EQ(seen.params, &emptyParams);
        zk_uint32 id = 36;
        EXPECT_TRUE(basic->HandleAction(&id, instance, &emptyParams));
        // HandleAction has no run argument to pass on, so the entry must see null and not the
        // pointer left from the call before.
        EXPECT_EQ(seen.run, nullptr);
        EXPECT_EQ(seen.calls, 2);
    }
    // With no hook set, an id beyond the table is simply declined.
    EXPECT_FALSE(basic->ExecuteAction(15001, instance, &emptyParams, nullptr));
    FFX::SetFallbackActionHandler(&TakeFramework);
    EXPECT_TRUE(basic->ExecuteAction(15001, instance, &emptyParams, nullptr));
    EXPECT_EQ(hookedId, 15001u);
    // Id 19 lies inside the table but has no entry, so the hook is asked as well; its refusal
    // becomes the result.
    EXPECT_FALSE(basic->ExecuteAction(19, instance, &emptyParams, nullptr));
    EXPECT_EQ(hookedId, 19u);
    // A filled entry never reaches the hook; HandleAction never asks it.
    hookedId = 0;
    EXPECT_TRUE(basic->ExecuteAction(17, instance, &emptyParams, nullptr));
    zk_uint32 id = 15001;
    EXPECT_FALSE(basic->HandleAction(&id, instance, &emptyParams));
    EXPECT_EQ(hookedId, 0u);
    // The hook is global, so it is cleared for the tests that follow.
    FFX::SetFallbackActionHandler(nullptr);
}

TEST_F(FXActionDispatch, ReplacingAnEntryOutsideTheTablePanics) {
    // 125 is the last replaceable id. The panic arrives as an exception because SetUp chose the
    // throwing mode. Reading past the end is milder than writing: it answers null.
    EXPECT_THROW(FFX::SetBasicActionHandler(126, &RecordCall), corvale2::ZKPanicException);
    EXPECT_EQ(FFX::GetBasicActionHandler(126), nullptr);
    FFX::SetBasicActionHandler(125, &RecordCall);
    EXPECT_EQ(FFX::GetBasicActionHandler(125), &RecordCall);
    // Slot 125 was empty to begin with, so null is its original content.
    FFX::SetBasicActionHandler(125, nullptr);
}

TEST_F(FXActionDispatch, TheStandByParameterIsOneKeyOfZero) {
    const FFX::FXFloatSequenceParam* standBy = basic->GetStandByParam();
    ASSERT_NE(standBy, nullptr);
    EXPECT_EQ(standBy->GetValue(nullptr, 0.0f), 0.0f);
    EXPECT_EQ(standBy->GetMaxValue(nullptr), 0.0f);
    // The key count belongs to the stored kind of sequence, so the cast relies on the stand-by
    // parameter being of that kind.
    EXPECT_EQ(static_cast<const FFX::FXFloatSequenceParamReal*>(standBy)->GetKeyCount(nullptr), 1);
}

// ---- Preprocessor

TEST_F(FXActionDispatch, TheBasicPreprocessorIsCurrentAtStartAndClassifiesIds) {
    EXPECT_NE(dynamic_cast<FFX::FXBasicActionHandlerPreprocessor*>(FFX::GetActionHandlerPreprocessor()), nullptr);
    struct Case {
        zk_uint32 id;
        bool entity;
        bool spawn;
    };
    // Neighbouring ids with different answers pin the edges: 24 is an entity action and 25 is not,
    // 119 is neither while 120 is both, and 111 is no spawn action although 110 and 113 are.
    const Case cases[] = {{3, true, false},   {24, true, false},   {25, false, false}, {60, true, false},
                          {108, true, false}, {119, false, false}, {120, true, true},  {200, true, true},
                          {1, false, true},   {19, false, true},   {110, false, true}, {111, false, false},
                          {113, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(preprocessor.IsEntityAction(c.id), c.entity) << c.id;
        EXPECT_EQ(preprocessor.IsSpawnAction(c.id), c.spawn) << c.id;
    }
}

TEST_F(FXActionDispatch, CandidateListsGetTheirLastIndexThatCanYield) {
    FFX::FXEnvironmentAllocator* allocator = FFX::GetParameterAllocator();
    // Candidates of a list, all naming nothing except those given.
    const auto list = [this](zk_int32 count, zk_int32 yielding, bool asReference) {
        std::vector<FFX::FXParam*> entries;
        for (zk_int32 i = 0; i < count; ++i) {
            // A yielding index of -1 matches no position, which gives a list whose candidates all
            // have id 0.
            if (i == yielding)
                entries.push_back(asReference ? store->Effect(0, nullptr, 1) : store->Effect(5));
            else
                entries.push_back(store->Effect(0));
        }
        return store->List(entries);
    };
    struct Case {
        zk_uint32 action;
        zk_int32 count;
        zk_int32 yielding;
        bool reference;
        zk_uint32 expected;
    };
    // The expected value is the index of the last candidate that can yield. A list with none
    // answers 0, the same as a list where just the first yields. A reference counts as yielding,
    // since its id is not known in advance. The last row shows that a list shorter than 8 is
    // accepted for action 14.
    const Case cases[] = {{14, 8, 0, false, 0},    {14, 8, 7, false, 7},   {16, 8, -1, false, 0}, {87, 16, 9, false, 9},
                          {92, 32, 31, false, 31}, {95, 64, 40, true, 40}, {14, 3, 2, false, 2}};
    for (const Case& c : cases) {
        void* record = preprocessor.CreateActionData(allocator, c.action, list(c.count, c.yielding, c.reference));
        ASSERT_NE(record, nullptr) << c.action;
        const auto* last = static_cast<FFX::FXActionLastParamIndex*>(record);
        EXPECT_EQ(last->kind, 0u);
        EXPECT_EQ(last->lastIndex, c.expected) << c.action << " " << c.yielding;
        FreeRecord<FFX::FXActionLastParamIndex>(record);
    }
    // Scalars count by value; other ids and a missing allocator give nothing.
    void* scalars = preprocessor.CreateActionData(
        allocator, 14, store->List({store->Int(1), store->Float(2.0f), store->Int(0), nullptr}));
    ASSERT_NE(scalars, nullptr);
    // Of 1, 2.0, 0 and a null entry, the last that is not zero is 2.0 at index 1; the null is
    // passed over without harm.
    EXPECT_EQ(static_cast<FFX::FXActionLastParamIndex*>(scalars)->lastIndex, 1u);
    FreeRecord<FFX::FXActionLastParamIndex>(scalars);
    EXPECT_EQ(preprocessor.CreateActionData(allocator, 15, list(8, 3, false)), nullptr);
    EXPECT_EQ(preprocessor.CreateActionData(nullptr, 14, list(8, 3, false)), nullptr);
}

TEST_F(FXActionDispatch, AFixedOffsetBecomesALocalOffsetRecord) {
    FFX::FXEnvironmentAllocator* allocator = FFX::GetParameterAllocator();
    const auto offset = [this](std::vector<FFX::FXParam*> six) { return store->List(six); };
    void* record =
        preprocessor.CreateActionData(allocator, 35,
                                      offset({store->Float(1.0f), store->Float(2.0f), store->Float(3.0f),
                                              store->Float(30.0f), store->Float(45.0f), store->Float(60.0f)}));
    ASSERT_NE(record, nullptr);
    // The record holds vectors, and the allocation has to honour their 16 byte alignment.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 16, 0u);
    const auto* local = static_cast<FFX::FXActionLocalOffset*>(record);
    EXPECT_EQ(local->kind, 1u);
    EXPECT_EQ(local->hasTranslation, 1);
    EXPECT_EQ(local->hasRotation, 1);
    // The x component changes sign on the way in: (1, 2, 3) is stored as (-1, 2, 3). The rotation
    // does the same with its x angle, 30 becoming -30 degrees, before all three are turned into
    // radians.
    ExpectNear(local->translation, {-1.0f, 2.0f, 3.0f, 0.0f});
    const zk_float32 k = 0.017453292f;
    ExpectNear(local->rotation, Quaternion::FromEuler(-30.0f * k, 45.0f * k, 60.0f * k));
    // Padding is expected to be cleared too, so the whole record has defined content.
    for (zk_uint8 b : local->reserved) EXPECT_EQ(b, 0);
    FreeRecord<FFX::FXActionLocalOffset>(record);

    // All-zero triples clear their flags; a NaN counts as not 0.
    record = preprocessor.CreateActionData(
        allocator, 35,
        offset({store->Float(0.0f), store->Float(0.0f), store->Float(0.0f), store->Float(0.0f),
                store->Float(std::numeric_limits<zk_float32>::quiet_NaN()), store->Float(0.0f)}));
    ASSERT_NE(record, nullptr);
    local = static_cast<FFX::FXActionLocalOffset*>(record);
    // Three zeros leave the translation flag clear, while (0, NaN, 0) sets the rotation flag,
    // because NaN compares unequal to 0.
    EXPECT_EQ(local->hasTranslation, 0);
    EXPECT_EQ(local->hasRotation, 1);
    FreeRecord<FFX::FXActionLocalOffset>(record);

    // A reference among the six, a missing one or one of another kind: no record.
    FFX::FXParam* zero = store->Float(0.0f);
    EXPECT_EQ(preprocessor.CreateActionData(allocator, 35, offset({store->FloatRef(), zero, zero, zero, zero, zero})),
              nullptr);
    // Five entries leave the sixth missing.
    EXPECT_EQ(preprocessor.CreateActionData(allocator, 35, offset({zero, zero, zero, zero, zero})), nullptr);
    // An integer is refused for its kind, even though the other entries are valid floats.
    EXPECT_EQ(preprocessor.CreateActionData(allocator, 35, offset({zero, zero, store->Int(1), zero, zero, zero})),
              nullptr);
}

TEST(FXActionRecords, ANewLocalOffsetChangesNothingAndClearFlagsStillStore) {
    FFX::FXActionLocalOffset local;
    EXPECT_EQ(local.kind, 1u);
    EXPECT_EQ(local.hasTranslation, 0);
    EXPECT_EQ(local.hasRotation, 0);
    ExpectNear(local.translation, {0.0f, 0.0f, 0.0f, 0.0f});
    ExpectNear(local.rotation, {0.0f, 0.0f, 0.0f, 1.0f});
    // The second argument is the flag. With 0 the vector is stored all the same and the flag stays
    // clear, so the flag and not the value tells whether the offset applies.
    local.SetTranslation({1.0f, 2.0f, 3.0f, 0.0f}, 0);
    local.SetRotation({0.0f, 1.0f, 0.0f, 0.0f}, 0);
    EXPECT_EQ(local.hasTranslation, 0);
    ExpectNear(local.translation, {1.0f, 2.0f, 3.0f, 0.0f});
    ExpectNear(local.rotation, {0.0f, 1.0f, 0.0f, 0.0f});
    FFX::FXActionLastParamIndex last;
    EXPECT_EQ(last.kind, 0u);
    EXPECT_EQ(last.lastIndex, 0u);
    last.SetLastIndex(12);
    EXPECT_EQ(last.lastIndex, 12u);
}

TEST_F(FXActionDispatch, EffectDataWaitsForTheSwitchAndFollowsTheKey) {
    FFX::FXEnvironmentAllocator* allocator = FFX::GetParameterAllocator();
    std::vector<FFX::FXParam*> entries;
    // Entry i is the tick 0.25 × i, so a value read back names the entry it came from; entry 7 is
    // the integer 42 instead.
    for (zk_int32 i = 0; i < 16; ++i) entries.push_back(i == 7 ? store->Int(42) : store->Tick(0.25f * i));
    FFX::FXParamList* params = store->List(entries);
    // The same key and list succeed further down, so the null here is due to the switch alone.
    EXPECT_EQ(preprocessor.CreateEffectData(allocator, 2023, params), nullptr);
    FFX::SetEffectDataEnabled(1);
    // Pairs of effect key and the record kind it must produce; several keys share a kind.
    const std::pair<zk_uint32, zk_uint32> kinds[] = {{2020, 3}, {2024, 3}, {2023, 2}, {2031, 4}, {2035, 4},
                                                     {2032, 5}, {2034, 5}, {2101, 6}, {2102, 7}};
    for (const auto& [key, kind] : kinds) {
        void* record = preprocessor.CreateEffectData(allocator, key, params);
        ASSERT_NE(record, nullptr) << key;
        // The kind is the first word in all of these records, so it can be read before the
        // record's type is known.
        EXPECT_EQ(*static_cast<zk_uint32*>(record), kind) << key;
        if (key == 2023) {
            const auto* r = static_cast<FFX::FXEffectData2*>(record);
            EXPECT_EQ(r->tickA, 0.0f);
            EXPECT_EQ(r->tickB, 0.25f);
            EXPECT_EQ(r->value, 42);
            // 2.0 is 0.25 × 8, so this field comes from entry 8, just after the integer; the two
            // ticks above are entries 0 and 1.
            EXPECT_EQ(r->tickC, 2.0f);
            EXPECT_EQ(r->flagA, 1);
            EXPECT_EQ(r->flagB, 1);
        }
        if (key == 2020) {
            const auto* r = static_cast<FFX::FXEffectData3*>(record);
            EXPECT_EQ(r->flagA, 1);  // parameter 1: 0.25
            EXPECT_EQ(r->value, 1);  // parameter 5: 1.25, truncated
            EXPECT_EQ(r->flagB, 1);  // parameter 7: 42
        }
        // Free needs the size the record was made with, so it is picked by kind; kinds 4, 5 and 7
        // share the flag record.
        const zk_size_t size = kind == 2   ? sizeof(FFX::FXEffectData2)
                               : kind == 3 ? sizeof(FFX::FXEffectData3)
                               : kind == 6 ? sizeof(FFX::FXEffectData6)
                                           : sizeof(FFX::FXEffectFlagData);
        FFX::GetParameterAllocator()->Free(record, size, 4);
    }
    // Key 2025 has no record kind, so it gives nothing even with the switch on.
    EXPECT_EQ(preprocessor.CreateEffectData(allocator, 2025, params), nullptr);
    // The switch is global and other tests expect it off.
    FFX::SetEffectDataEnabled(0);
}

// A list's prepared record goes back to the parameter allocator with its kind's size: the next
// block of that size is the same memory.
TEST_F(FXActionDispatch, AListGivesItsPreparedRecordBackToTheParameterAllocator) {
    FFX::FXEnvironmentAllocator* allocator = FFX::GetParameterAllocator();
    std::vector<FFX::FXParam*> entries;
    // One list has to satisfy all the cases: six fixed floats in front for the offset of action
    // 35, and effects with a nonzero id after them.
    for (zk_int32 i = 0; i < 16; ++i) entries.push_back(i < 6 ? store->Float(1.0f + i) : store->Effect(3));
    FFX::FXParamList* params = store->List(entries);
    FFX::SetEffectDataEnabled(1);
    struct Case {
        zk_int32 code;
        zk_uint32 id;
        zk_size_t size;
        zk_size_t alignment;
    };
    // Code 23 goes with action ids and code 22 with effect keys; size and alignment are those of
    // the record each id produces.
    const Case cases[] = {
        {23, 14, sizeof(FFX::FXActionLastParamIndex), alignof(FFX::FXActionLastParamIndex)},
        {23, 35, sizeof(FFX::FXActionLocalOffset), alignof(FFX::FXActionLocalOffset)},
        {22, 2023, sizeof(FFX::FXEffectData2), alignof(FFX::FXEffectData2)},
        {22, 2020, sizeof(FFX::FXEffectData3), alignof(FFX::FXEffectData3)},
        {22, 2031, sizeof(FFX::FXEffectFlagData), alignof(FFX::FXEffectFlagData)},
        {22, 2101, sizeof(FFX::FXEffectData6), alignof(FFX::FXEffectData6)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(params->Prepare(c.code, c.id, allocator)) << c.id;
        void* record = params->preparedData;
        // Setting null makes the list give its record back. The old pointer is kept for its
        // address and is not read again.
        params->SetPreparedData(nullptr);
        void* again = allocator->Allocate(c.size, c.alignment);
        // Getting the same address back shows that the record was freed, and under this size; a
        // block freed as another size would not be the next one handed out here.
        EXPECT_EQ(again, record) << c.id;
        allocator->Free(again, c.size, c.alignment);
    }
    FFX::SetEffectDataEnabled(0);
}

TEST_F(FXActionDispatch, QueryEffectTypeAnswersForTheFrameworkRange) {
    for (zk_int32 key : {2150, 2200, 2101, 2117}) AddDefinition(MakeSimpleDefinition(key));
    FFX::FXParamList* negative = store->List({store->Tick(-1.0f)});
    struct Case {
        zk_int32 key;
        FFX::FXParamList* params;
        bool handled;
        bool result;
    };
    // 2200 lies outside the range, so it is reported as not handled. 2101 depends on its
    // parameters: a first tick of -1 gives true, an empty list false. 2117 gives false even with
    // the negative tick.
    const Case cases[] = {{2150, &emptyParams, true, false},
                          {2200, &emptyParams, false, true},
                          {2101, negative, true, true},
                          {2101, &emptyParams, true, false},
                          {2117, negative, true, false}};
    for (const Case& c : cases) {
        FFX::FXEffectInstance* instance = manager->CreateInstance(c.key, c.params, nullptr, 0, nullptr, false, 0, 0,
                                                                  false, false, false, nullptr, nullptr);
        ASSERT_NE(instance, nullptr) << c.key;
        // Both outputs start as the opposite of what is expected, so a query that leaves one
        // unwritten fails.
        bool handled = !c.handled;
        bool result = !c.result;
        preprocessor.QueryEffectType(instance, &handled, &result);
        EXPECT_EQ(handled, c.handled) << c.key;
        EXPECT_EQ(result, c.result) << c.key;
        // The instance was created directly by the test, so it is deleted here before the next
        // case.
        manager->DeleteInstance(instance);
    }
}

}  // namespace FXActionDispatchTest
