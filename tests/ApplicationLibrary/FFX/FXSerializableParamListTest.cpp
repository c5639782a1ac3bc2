// Parameter-list records (versions 1 to 3: slots, conversion, stored blocks, counts from the file)
// and the effect, action and callback parameter records that carry argument lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamNested.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"
#include "tests/Fixtures/FXParamListRecords.h"
#include "tests/Fixtures/FXRecordingPreprocessor.h"

namespace FXSerializableParamListTest {

using namespace FFX;
typedef std::vector<std::uint8_t> Bytes;

typedef ZKTest::FXRawParamList RawList;
typedef ZKTest::FXRawCallRecord RawCall;

// Part types of the conversion: particle appearance 3 builds a 32-byte block, 4 fails.
void* BuildParticle(FXParamList*, ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(32, 16);
    if (block != nullptr) std::memset(block, 0, 32);
    return block;
}
void* FailParticle(FXParamList*, ZKKR::ZKAllocator*) { return nullptr; }

class FXSerializableParamLists : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
        RegisterEffectSerializerModule();
        m_preprocessor = GetActionHandlerPreprocessor();
        SetActionHandlerPreprocessor(nullptr);
        FXFinalizeParticleAppearanceTypeRegistry();
        ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(ZKKR::GetDefaultHeap()));
        FXRegisterParticleAppearance(3, &BuildParticle, nullptr, nullptr, nullptr);
        FXRegisterParticleAppearance(4, &FailParticle, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        for (FXParam* p : m_raw) DestroyParamObject(p, nullptr);
        m_raw.clear();
        m_list.Clear();
        for (FXParam*& p : m_made) DestroyParamObject(p, nullptr);
        m_made.clear();
        FXFinalizeParticleAppearanceTypeRegistry();
        SetActionHandlerPreprocessor(m_preprocessor);
        EnvironmentTest::TearDown();
    }

    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetCachedDefaultHeap(); }

    // A parameter to write into a raw record (freed by the test).
    FXParam* Raw(FXParam* p) {
        m_raw.push_back(p);
        return p;
    }
    FXParam* Action(zk_int32 id) { return Raw(new FXActionParamReal(id, nullptr)); }

    template <class Record>
    static Bytes Save(Record& record) {
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(record, Heap());
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        return saved.bytes;
    }
    // Loads a list record into m_list; answers the status.
    zk_int32 LoadList(const Bytes& bytes) {
        FXSerializableParamList record;
        record.Attach(nullptr, &m_list);
        const zk_int32 status = ZKTest::LoadBinary(bytes, record, Heap());
        record.Detach();
        return status;
    }
    zk_int32 LoadList(RawList raw) { return LoadList(Save(raw)); }
    // Loads a parameter record into slot (kept for destruction).
    zk_int32 LoadParam(RawCall raw, FXParam*& slot) {
        const Bytes bytes = Save(raw);
        FXSerializableParam record;
        record.Attach(nullptr, &slot);
        const zk_int32 status = ZKTest::LoadBinary(bytes, record, Heap());
        if (slot != nullptr) m_made.push_back(slot);
        return status;
    }
    static FXParamList* ArgsOf(FXParam* p) {
        const FXCallParamT<23>* action = CastParam<FXActionParam>(p);
        return action != nullptr ? action->GetParams(nullptr) : nullptr;
    }

    FXParamList m_list;
    std::vector<FXParam*> m_raw;
    std::vector<FXParam*> m_made;
    FXActionHandlerPreprocessor* m_preprocessor = nullptr;
};

TEST_F(FXSerializableParamLists, TheListClassIsRegisteredByNameAndTypeKeysWithVersionTwo) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(u"FXSerializableParamList");
    ASSERT_EQ(cls, FXSerializableParamList::GetRuntimeClass());
    for (ZKRF::ZKTypeKey key : {cls->GetTypeKey(), cls->GetConstTypeKey(), cls->GetPointerTypeKey(),
                                cls->GetConstPointerTypeKey()})
        EXPECT_EQ(ZKRF::FindRuntimeClass(key), cls);
    EXPECT_EQ(FXSerializableParamList().GetClassVersion(), 2u);
    ZKRF::ZKInstancePair made = cls->CreateInstance(nullptr);
    ASSERT_NE(made.object, nullptr);
    ZKRF::MethodOverloadSet* methods = cls->FindMethod("_Serialize");
    ASSERT_NE(methods, nullptr);
    ZKRF::ZKMethodInvokeContext oneArgument(made, methods);
    oneArgument.SetArgument(0, static_cast<zk_int32>(0));
    EXPECT_FALSE(methods->Invoke(&oneArgument));
    cls->DestroyInstance(made, nullptr);
}

// Versions 1 and 2 fill the slots in their groups and convert; writing stores version 2 with the
// counts and the parameters only.
TEST_F(FXSerializableParamLists, ListsGetTheirSlotsInTwoGroupsAndAreConverted) {
    RawList v2;
    v2.count = 4;
    v2.first = 1;
    v2.params = {Raw(new FXIntParamReal(5)), Action(3), Raw(new FXFloatParamReal(1.5f)), Raw(new FXIntParamReal(9))};
    ASSERT_EQ(LoadList(v2), ZKSZ::kSerializeOk);
    EXPECT_EQ(m_list.count, 4);
    EXPECT_EQ(m_list.headCount, 1);
    EXPECT_EQ(m_list.GetTailCount(), 3);
    EXPECT_EQ(CastParam<FXIntParamReal>(m_list.Get(3))->GetValue(nullptr), 9);
    EXPECT_EQ(m_list.actionFlagsValid, 1);
    // The conversion built the particle block of the action's arguments.
    ASSERT_NE(ArgsOf(m_list.Get(1)), nullptr);
    EXPECT_NE(ArgsOf(m_list.Get(1))->partParamBlock, nullptr);

    RawList v1;
    v1.version = 1;
    v1.count = 5;
    for (int i = 0; i < 5; ++i) v1.params.push_back(Raw(new FXIntParamReal(i)));
    ASSERT_EQ(LoadList(v1), ZKSZ::kSerializeOk);
    EXPECT_EQ(m_list.count, 5);
    EXPECT_EQ(m_list.headCount, 5);

    // Written: version 2, paramCount, firstCount, the parameters; read back the same.
    FXSerializableParamList writer;
    writer.Attach(nullptr, &m_list);
    m_list.headCount = 2;
    const Bytes saved = Save(writer);
    RawList expected;
    expected.count = 5;
    expected.first = 2;
    expected.params = v1.params;
    EXPECT_EQ(saved, Save(expected));
    ASSERT_EQ(LoadList(saved), ZKSZ::kSerializeOk);
    EXPECT_EQ(m_list.headCount, 2);
    EXPECT_EQ(CastParam<FXIntParamReal>(m_list.Get(4))->GetValue(nullptr), 4);

    // A failed conversion ends the read.
    RawList failing;
    failing.count = 1;
    failing.first = 1;
    failing.params = {Action(4)};
    EXPECT_EQ(LoadList(failing), ZKSZ::kSerializeCreateFailed);
}

// Version 3 takes its stored block after the check and relocation (once) and never converts.
TEST_F(FXSerializableParamLists, AVersionThreeListTakesItsStoredBlockAndIsNotConverted) {
    RawList none;
    none.version = 3;
    none.count = 1;
    none.first = 0;
    none.params = {Action(4)};  // converting it would fail
    ASSERT_EQ(LoadList(none), ZKSZ::kSerializeOk);
    EXPECT_EQ(m_list.partParamBlock, nullptr);
    EXPECT_EQ(ArgsOf(m_list.Get(0))->partParamBlock, nullptr);

    RawList stored = none;
    stored.block = ZKTest::FXUnknownStoredBlock();
    ASSERT_EQ(LoadList(stored), ZKSZ::kSerializeOk);
    ASSERT_NE(m_list.partParamBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m_list.partParamBlock) % 16, 0u);
    EXPECT_EQ(FXParamList::FromPartBlock(m_list.partParamBlock), &m_list);
    const auto* block = static_cast<const FXParamBlock*>(m_list.partParamBlock);
    EXPECT_EQ(block->owner, m_list.linkId);
    // Relocated once: the record's data word is now an offset from the record itself.
    const FXParamRecord* record = block->RuntimeRecords();
    EXPECT_EQ(record->type, 24u);
    zk_float32 value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(record) + record->dataOffset, sizeof value);
    EXPECT_EQ(value, 2.5f);
    // The list keeps what the block does not stand for (its second group).
    EXPECT_EQ(m_list.count, 1);
    EXPECT_EQ(m_list.headCount, 0);

    // A block the archive's heap cannot give ends the read, the list without a block.
    struct RefusingBlocks : ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
        zk_size_t refused;
        RefusingBlocks(ZKKR::ZKAllocator* target, zk_size_t size) : ZKForwardingAllocatorTo(target), refused(size) {}
        void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
            return size == refused && alignment == 16 ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        }
    };
    RefusingBlocks refusing(Heap(), stored.block.size());
    {
        FXSerializableParamList record;
        record.Attach(nullptr, &m_list);
        EXPECT_EQ(ZKTest::LoadBinary(Save(stored), record, &refusing), ZKSZ::kSerializeCreateFailed);
        EXPECT_EQ(m_list.count, 1);  // read up to the block
        EXPECT_EQ(m_list.partParamBlock, nullptr);
    }

    // A block the check refuses, or one longer than what is left, ends the read.
    RawList refused = none;
    refused.block = ZKTest::FXUnknownStoredBlock();
    refused.block[4] ^= 1;  // its size word no longer matches
    EXPECT_EQ(LoadList(refused), ZKSZ::kSerializeCreateFailed);
    RawList overlong = none;
    overlong.block = ZKTest::FXUnknownStoredBlock();
    Bytes bytes = Save(overlong);
    bytes.resize(bytes.size() - 8);
    EXPECT_EQ(LoadList(bytes), ZKSZ::kSerializeCreateFailed);
}

TEST_F(FXSerializableParamLists, CountsFromTheFileAreCheckedBeforeAnythingIsAllocated) {
    struct Case {
        const char* what;
        zk_int32 count, first;
    };
    const Case cases[] = {
        {"negative count", -1, 0},
        {"negative first count", 2, -1},
        {"first count above the count", 2, 3},
        {"more parameters than the bytes left can hold", 100000, 0},
    };
    for (const Case& c : cases) {
        RawList raw;
        raw.count = c.count;
        raw.first = c.first;
        raw.params = {Raw(new FXIntParamReal(1)), Raw(new FXIntParamReal(2))};
        EXPECT_EQ(LoadList(raw), ZKSZ::kSerializeCreateFailed) << c.what;
    }
}

// Arguments: an effect drops an empty list, an action keeps it; effects and actions that name
// something are prepared, callbacks never.
TEST_F(FXSerializableParamLists, ArgumentListsAreLoadedAndPreparedByCode) {
    ZKTest::FXRecordingPreprocessor preprocessor;
    struct Case {
        const char* what;
        zk_uint32 code, id;
        int params;
        bool hasList;
        int calls;
    };
    const Case cases[] = {
        {"an effect with an empty list", 37, 5, 0, false, 0},
        {"an effect with arguments", 37, 5, 1, true, 1},
        {"an action with an empty list", 38, 7, 0, true, 1},
        {"an action with id 0", 38, 0, 2, true, 0},
        {"a callback", 39, 9, 1, true, 0},
    };
    for (const Case& c : cases) {
        preprocessor.calls.clear();
        RawCall raw;
        raw.code = c.code;
        raw.id = c.id;
        raw.list.count = c.params;
        for (int i = 0; i < c.params; ++i) raw.list.params.push_back(Raw(new FXIntParamReal(i)));
        FXParam* slot = nullptr;
        ASSERT_EQ(LoadParam(raw, slot), ZKSZ::kSerializeOk) << c.what;
        ASSERT_NE(slot, nullptr) << c.what;
        EXPECT_EQ(slot->GetParamType(), static_cast<zk_int32>(c.code) - 15) << c.what;
        const FXCallParamT<22>* effect = CastParam<FXEffectParam>(slot);
        const FXCallParamT<23>* action = CastParam<FXActionParam>(slot);
        const FXCallParamT<24>* callback = CastParam<FXCallbackParam>(slot);
        FXParamList* list = effect != nullptr ? effect->GetParams(nullptr)
                            : action != nullptr ? action->GetParams(nullptr)
                                                : callback->GetParams(nullptr);
        const zk_int32 id = effect != nullptr ? effect->GetId(nullptr)
                            : action != nullptr ? action->GetId(nullptr)
                                                : callback->GetId(nullptr);
        EXPECT_EQ(id, static_cast<zk_int32>(c.id)) << c.what;
        EXPECT_EQ(list != nullptr, c.hasList) << c.what;
        ASSERT_EQ(static_cast<int>(preprocessor.calls.size()), c.calls) << c.what;
        if (c.calls == 1) {
            EXPECT_EQ(preprocessor.calls[0].effect, c.code == 37) << c.what;
            EXPECT_EQ(preprocessor.calls[0].id, c.id) << c.what;
            EXPECT_EQ(preprocessor.calls[0].list, list) << c.what;
            EXPECT_NE(list->preparedData, nullptr) << c.what;
        } else if (list != nullptr) {
            EXPECT_EQ(list->preparedData, nullptr) << c.what;
        }
    }
}

// An effect's stored list whose block stands for all its parameters keeps no entries after the
// read, but is not empty: the effect keeps it, block and all.
TEST_F(FXSerializableParamLists, AnEffectKeepsAStoredListWhoseBlockTookItsParameters) {
    RawCall raw;
    raw.code = 37;
    raw.id = 5;
    raw.list.version = 3;
    raw.list.count = 1;
    raw.list.first = 1;
    raw.list.params = {Raw(new FXIntParamReal(1))};
    raw.list.block = ZKTest::FXUnknownStoredBlock();
    FXParam* slot = nullptr;
    ASSERT_EQ(LoadParam(raw, slot), ZKSZ::kSerializeOk);
    const FXEffectParam* effect = CastParam<FXEffectParam>(slot);
    ASSERT_NE(effect, nullptr);
    const FXParamList* args = effect->GetParams(nullptr);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->count, 0);
    EXPECT_NE(args->partParamBlock, nullptr);
    EXPECT_EQ(FXParamList::FromPartBlock(args->partParamBlock), args);
}

TEST_F(FXSerializableParamLists, ArgumentsWithoutAPreprocessorLoadUnprepared) {
    RawCall raw;
    raw.code = 38;
    raw.id = 4;
    raw.list.count = 1;
    raw.list.params = {Raw(new FXIntParamReal(3))};
    FXParam* slot = nullptr;
    ASSERT_EQ(LoadParam(raw, slot), ZKSZ::kSerializeOk);
    ASSERT_NE(ArgsOf(slot), nullptr);
    EXPECT_EQ(ArgsOf(slot)->count, 1);
    EXPECT_EQ(ArgsOf(slot)->preparedData, nullptr);
}

// Writing: the id, then the argument list; an effect without arguments writes an empty list,
// which reads back as none.
TEST_F(FXSerializableParamLists, CallParametersRoundTripAndNoArgumentsWriteAnEmptyList) {
    FXParamList* args = new FXParamList();
    ASSERT_TRUE(args->Reserve(nullptr, 1, 1));
    args->items[0] = new FXIntParamReal(11);
    args->items[1] = new FXFloatParamReal(0.25f);
    FXParam* action = Raw(new FXActionParamReal(-6, args));
    FXSerializableParam writer;
    writer.Attach(nullptr, &action);
    const Bytes bytes = Save(writer);
    FXSerializableParam reader;
    FXParam* slot = nullptr;
    reader.Attach(nullptr, &slot);
    ASSERT_EQ(ZKTest::LoadBinary(bytes, reader, Heap()), ZKSZ::kSerializeOk);
    m_made.push_back(slot);
    const FXActionParam* loaded = CastParam<FXActionParam>(slot);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(nullptr), -6);
    ASSERT_NE(loaded->GetParams(nullptr), nullptr);
    EXPECT_EQ(loaded->GetParams(nullptr)->headCount, 1);
    EXPECT_EQ(CastParam<FXIntParamReal>(loaded->GetParams(nullptr)->Get(0))->GetValue(nullptr), 11);

    FXParam* effect = Raw(new FXEffectParamReal(8, nullptr));
    writer.Attach(nullptr, &effect);
    RawCall expected;
    expected.code = 37;
    expected.id = 8;
    EXPECT_EQ(Save(writer), Save(expected));
}

}  // namespace FXSerializableParamListTest

namespace FXSerializableParamListTest {

// Argument lists count towards the records' depth limit: an action and 16 nested in its arguments
// load; one more aborts, on writing and on reading (written by hand one level at a time).
TEST_F(FXSerializableParamLists, ArgumentListsNestWithinTheRecordDepthLimit) {
    auto chainOf = [](int levels) {
        FXParam* chain = nullptr;
        for (int i = 0; i < levels; ++i) {
            FXParamList* args = new FXParamList();
            if (chain != nullptr) {
                EXPECT_TRUE(args->Reserve(nullptr, 0, 1));
                args->items[0] = chain;
            }
            chain = new FXActionParamReal(1000 + i, args);  // no part type: nothing to convert
        }
        return chain;
    };
    FXParam* deepest = Raw(chainOf(17));
    FXSerializableParam writer;
    writer.Attach(nullptr, &deepest);
    const Bytes bytes = Save(writer);
    FXParam* slot = nullptr;
    FXSerializableParam reader;
    reader.Attach(nullptr, &slot);
    EXPECT_EQ(ZKTest::LoadBinary(bytes, reader, Heap()), ZKSZ::kSerializeOk);
    if (slot != nullptr) m_made.push_back(slot);

    FXParam* tooDeep = Raw(chainOf(18));
    FXSerializableParam tooDeepWriter;
    tooDeepWriter.Attach(nullptr, &tooDeep);
    EXPECT_EQ(ZKTest::SaveBinary(tooDeepWriter, Heap()).code, ZKSZ::kSerializeCreateFailed);
    // The same chain one level too deep, spliced by hand: the outer action's list holds the
    // 17-level record.
    RawCall outer;
    outer.code = 38;
    outer.id = 2000;
    outer.list.count = 1;
    outer.list.params.push_back(deepest);
    FXParam* tooDeepSlot = nullptr;
    FXSerializableParam tooDeepReader;
    tooDeepReader.Attach(nullptr, &tooDeepSlot);
    EXPECT_EQ(ZKTest::LoadBinary(Save(outer), tooDeepReader, Heap()), ZKSZ::kSerializeCreateFailed);
    if (tooDeepSlot != nullptr) m_made.push_back(tooDeepSlot);
}

// The records of an argument list belong to the owner of the record that holds the list, on
// writing and on reading: an action nested in an action's arguments is prepared under that owner.
TEST_F(FXSerializableParamLists, ArgumentRecordsKeepTheOwnerOfTheRecordHoldingThem) {
    struct OwnerRecorder : ZKTest::FXRecordingPreprocessor {
        std::vector<FXObjectType*> owners;
        void* CreateActionData(FXEnvironmentAllocator* allocator, zk_uint32 id, FXParamList* list) override {
            owners.push_back(FXSerializableParamNested::GetCurrentOwner());
            return FXRecordingPreprocessor::CreateActionData(allocator, id, list);
        }
    };
    OwnerRecorder preprocessor;
    int marker = 0;
    FXObjectType* owner = reinterpret_cast<FXObjectType*>(&marker);
    FXParamList* inner = new FXParamList();
    FXParamList* outer = new FXParamList();
    ASSERT_TRUE(outer->Reserve(nullptr, 1, 0));
    outer->items[0] = new FXActionParamReal(1007, inner);
    FXParam* action = Raw(new FXActionParamReal(1003, outer));
    FXSerializableParam writer;
    writer.Attach(owner, &action);
    const Bytes bytes = Save(writer);
    FXParam* slot = nullptr;
    FXSerializableParam reader;
    reader.Attach(owner, &slot);
    ASSERT_EQ(ZKTest::LoadBinary(bytes, reader, Heap()), ZKSZ::kSerializeOk);
    m_made.push_back(slot);
    ASSERT_EQ(preprocessor.calls.size(), 2u);
    EXPECT_EQ(preprocessor.calls[0].id, 1007u);
    EXPECT_EQ(preprocessor.owners, (std::vector<FXObjectType*>{owner, owner}));
    EXPECT_EQ(FXSerializableParamNested::GetCurrentOwner(), nullptr);
}

}  // namespace FXSerializableParamListTest
