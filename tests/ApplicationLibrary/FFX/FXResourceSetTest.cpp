/*
 * Exercises the five-array resource set: which kinds own an array, the order in which the arrays
 * are written, round trips through binary and XML, and a load whose count exceeds its input. A
 * round trip takes one path: Fill loads a holder's set, a save helper turns it into bytes, a load
 * helper fills a second holder, and ExpectSame compares the two. OrderProbe reads the same bytes
 * array by array, so the stored order becomes visible. Further tests cover reflected construction
 * and invocation, and how Prepare derives a definition's flags and root list. Block transfer and
 * the action preprocessor are settings that outlive a test, so the fixtures put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXBlockTransfer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"
#include "tests/Fixtures/FXResourceSetHolder.h"
#include "tests/Fixtures/XmlArchiveIO.h"

namespace FXResourceSetTest {

using namespace FFX;

// Dereferences the lookup unchecked, so the identifier must lie in 0 to 7; GetConstant answers
// null for 8 and for -1. Checks that need a kind outside that range build an FXTypeBase directly.
const FXTypeBase& Kind(zk_int32 identifier) { return *FXTypeBase::GetConstant(identifier); }

// Kind k holds k items k * 1000 + i, kind 1 also a word with every byte distinct.
void Fill(FXResourceSet& set) {
    // Kinds 0, 5 and 7 are left out because GetArray answers null for them.
    for (zk_int32 k : {1, 2, 3, 4, 6}) {
        ZKUT::PODVector<zk_uint32>* items = set.GetArray(Kind(k));
        // A failed ASSERT returns from Fill alone; the calling test is marked failed but goes on
        // with a partly filled set.
        ASSERT_NE(items, nullptr);
        for (zk_int32 i = 0; i < k; ++i) ASSERT_TRUE(items->TryPushBack(static_cast<zk_uint32>(k * 1000 + i)));
    }
    // Kind 1 ends up with two items, 1000 and this word, whose four different bytes reveal any
    // reordering of bytes between saving and loading.
    ASSERT_TRUE(set.GetArray(Kind(1))->TryPushBack(0xA4A3A2A1u));
}

void ExpectSame(const FXResourceSet& a, const FXResourceSet& b) {
    for (zk_int32 k = 0; k < FXTypeBase::kConstantCount; ++k) {
        // Asserting the counts first keeps the item loop inside both arrays. Kinds without an
        // array compare as 0 and 0, so their null data is never indexed.
        ASSERT_EQ(a.GetCount(Kind(k)), b.GetCount(Kind(k))) << k;
        for (zk_int32 i = 0; i < a.GetCount(Kind(k)); ++i) EXPECT_EQ(a.GetData(Kind(k))[i], b.GetData(Kind(k))[i]);
    }
}

// Reads the five arrays of a saved set in archive order, item by item.
struct OrderProbe {
    // One entry for each array read, in archive order; an empty array still adds an entry.
    std::vector<std::vector<zk_uint32>> arrays;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FXResourceSet::GetRuntimeClassStatic(); }
    // The probe is only ever loaded, so the writing overload has nothing to do.
    void _Serialize(ZKSZ::ZKOArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        for (int a = 0; a < 5; ++a) {
            zk_uint32 count = 0;
            archive.GetLoader()->BeginSized(u"ZKVector", count);
            arrays.emplace_back();
            for (zk_uint32 i = 0; i < count; ++i) {
                // The first item follows BeginSized directly, while each later one needs its name
                // skipped first: three items take two skips.
                if (i != 0) archive.GetLoader()->SkipNextName();
                zk_uint32 v = 0;
                archive.GetLoader()->Load(&v);
                arrays.back().push_back(v);
            }
            archive.GetLoader()->End(u"ZKVector");
        }
    }
};

class FXResourceSets : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        // SetUp runs once per test, so both registrations are repeated and have to tolerate that.
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
        FXSetBlockTransferEnabled(false);
    }
    void TearDown() override {
        // The round-trip and count tests finish with the switch on. TearDown also runs after a
        // failed ASSERT, so the setting cannot leak into the next test.
        FXSetBlockTransferEnabled(false);
        EnvironmentTest::TearDown();
    }
    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetDefaultHeap(); }
};

TEST_F(FXResourceSets, KindsCompareByIdentifierAndOnlyFiveHaveArrays) {
    for (zk_int32 k = 0; k < 8; ++k) {
        ASSERT_NE(FXTypeBase::GetConstant(k), nullptr);
        // The right-hand side is a temporary at another address, so equality has to come from the
        // identifier.
        EXPECT_EQ(Kind(k), FXTypeBase(k));
        EXPECT_FALSE(Kind(k) == FXTypeBase(k + 1));
    }
    EXPECT_EQ(FXTypeBase::GetConstant(8), nullptr);
    EXPECT_EQ(FXTypeBase::GetConstant(-1), nullptr);
    FXResourceSet set;
    Fill(set);
    EXPECT_EQ(set.GetCount(Kind(6)), 6);
    EXPECT_EQ(set.GetData(Kind(6))[5], 6005u);
    EXPECT_EQ(set.GetCount(FXTypeBase(4)), 4);
    // 99 is no constant at all, yet it answers like a kind without an array: count 0 and null
    // pointers.
    for (zk_int32 k : {0, 5, 7, 99}) {
        EXPECT_EQ(set.GetCount(FXTypeBase(k)), 0);
        EXPECT_EQ(set.GetData(FXTypeBase(k)), nullptr);
        EXPECT_EQ(set.GetArray(FXTypeBase(k)), nullptr);
    }
    EXPECT_STREQ(FXResourceSet::GetRuntimeClassStatic()->GetName(), "FXResourceSet");
    EXPECT_STREQ(FXTypeBase::GetRuntimeClassStatic()->GetName(), "FXTypeBase");
}

TEST_F(FXResourceSets, ArraysGoOutInKindOrderOneTwoSixThreeFour) {
    ZKTest::FXResourceSetHolder holder;
    Fill(holder.set);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(holder, Heap());
    ASSERT_EQ(saved.code, 0);
    OrderProbe probe;
    ASSERT_EQ(ZKTest::LoadBinary(saved.bytes, probe, Heap()), 0);
    ASSERT_EQ(probe.arrays.size(), 5u);
    // Item 0 of each array is its kind times 1000, so the first items must read 1000, 2000, 6000,
    // 3000, 4000.
    const zk_int32 order[5] = {1, 2, 6, 3, 4};
    for (int a = 0; a < 5; ++a) {
        ASSERT_GE(probe.arrays[a].size(), 1u);
        EXPECT_EQ(probe.arrays[a][0], static_cast<zk_uint32>(order[a] * 1000)) << a;
    }
}

TEST_F(FXResourceSets, BinaryAndXmlRoundTripsItemByItemAndAsBlocks) {
    for (const bool block : {false, true}) {
        // The switch keeps its value from saving to loading, so each of the four combinations
        // reads back its own output.
        FXSetBlockTransferEnabled(block);
        for (const bool xml : {false, true}) {
            ZKTest::FXResourceSetHolder holder;
            Fill(holder.set);
            const ZKTest::SavedArchive saved =
                xml ? ZKTest::SaveXml(holder, Heap()) : ZKTest::SaveBinary(holder, Heap());
            ASSERT_EQ(saved.code, 0) << block << xml;
            ZKTest::FXResourceSetHolder loaded;
            // What the set held before is replaced.
            ASSERT_TRUE(loaded.set.GetArray(Kind(3))->TryPushBack(77));
            const zk_int32 code =
                xml ? ZKTest::LoadXml(saved.bytes, loaded, Heap()) : ZKTest::LoadBinary(saved.bytes, loaded, Heap());
            ASSERT_EQ(code, 0) << block << xml;
            // Had loading appended to the 77 placed above, kind 3 would hold 4 items against 3 and
            // the count check would fail.
            ExpectSame(holder.set, loaded.set);
        }
    }
}

TEST_F(FXResourceSets, ACountTheInputCannotHoldEndsTheLoadWithMissingData) {
    ZKTest::FXResourceSetHolder holder;
    Fill(holder.set);
    ZKTest::SavedArchive saved = ZKTest::SaveBinary(holder, Heap());
    ASSERT_EQ(saved.code, 0);
    // The first array's count sits just before its first item (1000).
    const zk_uint8 first[4] = {0xE8, 0x03, 0x00, 0x00};
    std::size_t at = 0;
    // The bound keeps all four compared bytes inside the buffer. Without a match the index stops
    // at size - 3, which the second assertion below rejects.
    for (; at + 4 <= saved.bytes.size(); ++at)
        if (std::memcmp(&saved.bytes[at], first, 4) == 0) break;
    // The count is overwritten at at - 4, so four bytes must precede the match.
    ASSERT_GE(at, 4u);
    ASSERT_LT(at + 4, saved.bytes.size());
    for (const bool block : {false, true}) {
        FXSetBlockTransferEnabled(block);
        std::vector<std::uint8_t> hostile(saved.bytes.begin(), saved.bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // Little-endian 0x7FFFFFFF, the largest count a signed 32-bit value can hold.
        const zk_uint8 huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
        std::memcpy(&hostile[at - 4], huge, 4);
        // Only eight bytes follow the count, room for two 32-bit items, so both the item and the
        // block path run out of input.
        hostile.insert(hostile.end(), saved.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       saved.bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        ZKTest::FXResourceSetHolder loaded;
        EXPECT_EQ(ZKTest::LoadBinary(hostile, loaded, Heap()), ZKSZ::kSerializeDataMissing) << block;
    }
}

TEST_F(FXResourceSets, ReflectedConstructorsAndSerializeMethods) {
    for (ZKRF::ZKRuntimeClass* cls : {FXResourceSet::GetRuntimeClassStatic(), FXTypeBase::GetRuntimeClassStatic()}) {
        // Without a context: the default heap.
        ZKRF::ZKInstancePair made = cls->CreateInstance(nullptr);
        ASSERT_EQ(made.runtimeClass, cls);
        ASSERT_NE(made.object, nullptr);
        EXPECT_EQ(ZKKR::GetAllocatorOf(made.object), ZKKR::GetCachedDefaultHeap());
        // A context with an argument: an empty reference.
        ZKRF::ZKRuntimeConstructionContext withArgument(Heap());
        withArgument.SetArgument(0, static_cast<zk_int32>(3));
        const ZKRF::ZKInstancePair none = cls->CreateInstance(&withArgument);
        EXPECT_EQ(none.object, nullptr);

        // "_Serialize" refuses a call without exactly two arguments.
        ZKRF::MethodOverloadSet* methods = cls->FindMethod("_Serialize");
        ASSERT_NE(methods, nullptr);
        ZKRF::ZKMethodInvokeContext oneArgument(made, methods);
        oneArgument.SetArgument(0, static_cast<zk_int32>(0));
        EXPECT_FALSE(methods->Invoke(&oneArgument));
        ZKRF::ZKMethodInvokeContext noArguments(made, methods);
        EXPECT_FALSE(methods->Invoke(&noArguments));
        // The invoke contexts above were built on this instance, so it is destroyed after the last
        // Invoke.
        cls->DestroyInstance(made, nullptr);
    }
    // The constructor with a context takes the context's heap.
    ZKRF::ZKRuntimeConstructionContext plain(Heap());
    ZKRF::ZKInstancePair made = FXTypeBase::GetRuntimeClassStatic()->CreateInstance(&plain);
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(static_cast<FXTypeBase*>(made.object)->GetIdentifier(), 0);
    FXTypeBase::GetRuntimeClassStatic()->DestroyInstance(made, nullptr);
}

// ---- Definitions

class FXDefinitionPrepare : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // The base SetUp has already run, so whatever it installed is what gets saved and later
        // restored.
        m_preprocessor = GetActionHandlerPreprocessor();
        SetActionHandlerPreprocessor(&m_none);
    }
    void TearDown() override {
        // m_none dies with the fixture, so the installed pointer must be replaced before then.
        SetActionHandlerPreprocessor(m_preprocessor);
        EnvironmentTest::TearDown();
    }
    // Answers entity for 24 and spawn for 110 only.
    class Classifier : public FXActionHandlerPreprocessor {
    public:
        bool IsEntityAction(zk_uint32 id) override { return id == 24; }
        bool IsSpawnAction(zk_uint32 id) override { return id == 110; }
    };
    // Despite its name it does answer for 24 and 110; action 5, used in the tests, is neither.
    Classifier m_none;
    FXActionHandlerPreprocessor* m_preprocessor = nullptr;
};

TEST_F(FXDefinitionPrepare, FlagsComeFromStatesAndTheParameterTable) {
    auto plain = FXTestSupport::MakeDefinition(1, {FXTestSupport::StateSpec{{5}, {}}});
    // Entity and spawn bits are preset to show that Prepare recomputes them: action 5 yields
    // neither, so both are cleared, while the file bit survives.
    plain->flags = FXObjectType::kFlagEntityActions | FXObjectType::kFlagSpawnActions | FXObjectType::kFlagFileBoolean;
    plain->Prepare();
    EXPECT_EQ(plain->flags, FXObjectType::kFlagFileBoolean | FXObjectType::kFlagPrepared);
    EXPECT_EQ(plain->rootParams, nullptr);

    // The two actions sit in different states, so the flags must be gathered over both.
    auto states = FXTestSupport::MakeDefinition(2, {FXTestSupport::StateSpec{{24}, {}}, FXTestSupport::StateSpec{{110}, {}}});
    states->Prepare();
    EXPECT_TRUE(states->HasEntityActions());
    EXPECT_TRUE(states->HasSpawnActions());

    // The table's spawn byte alone gives bit 2.
    auto table = FXTestSupport::MakeDefinition(3, {FXTestSupport::StateSpec{{5}, {}}});
    table->paramTable.hasSpawnAction = 1;
    table->Prepare();
    EXPECT_FALSE(table->HasEntityActions());
    EXPECT_TRUE(table->HasSpawnActions());
}

TEST_F(FXDefinitionPrepare, TheFirstStoredAction119GivesTheRootList) {
    auto definition = FXTestSupport::MakeSimpleDefinition(4);
    ASSERT_TRUE(definition->paramTable.Reserve(nullptr, 0, 4));
    // The search must pass over a reference in slot 0 and another id in slot 1, then prefer slot 2
    // to slot 3, which has the same id.
    auto* reference = new FXActionParamRef(2, 3);
    auto* other = new FXActionParamReal(118, new FXParamList());
    auto* first = new FXActionParamReal(119, new FXParamList());
    auto* second = new FXActionParamReal(119, new FXParamList());
    definition->paramTable.items[0] = reference;
    definition->paramTable.items[1] = other;
    definition->paramTable.items[2] = first;
    definition->paramTable.items[3] = second;
    definition->Prepare();
    // Compares pointers: the definition shares the action's own list and does not copy it.
    EXPECT_EQ(definition->rootParams, first->GetParams(nullptr));
    EXPECT_NE(definition->flags & FXObjectType::kFlagPrepared, 0u);
}

}  // namespace FXResourceSetTest
