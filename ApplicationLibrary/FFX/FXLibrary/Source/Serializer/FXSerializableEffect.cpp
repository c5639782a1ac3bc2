#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDebugManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollectionStandIn.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableEffectDetail {

// The heap the runtime objects of a definition live on: the parameter allocator's.
ZKKR::ZKAllocator* DefinitionHeap() {
    ZKKR::ZKAllocator* heap = GetParameterAllocator()->GetHeap();
    return heap != nullptr ? heap : ZKKR::GetCachedDefaultHeap();
}

// Where the read's temporaries go: the loader's allocator, except that with an object heap (whose
// freed room is never reused) they go to its overflow heap.
ZKKR::ZKAllocator* TemporaryHeap(ZKSZ::ZKIArchive& archive) {
    ZKKR::ZKAllocator* heap = archive.GetLoader()->GetOverflowHeap();
    if (heap == nullptr) heap = archive.GetLoaderAllocator();
    return heap != nullptr ? heap : ZKKR::GetCachedDefaultHeap();
}

// A block of the loader's allocator (its overflow heap when the object heap has no room); an
// allocation failure aborts the read ("Memory allocation failed!").
void* LoaderBlock(ZKSZ::ZKIArchive& archive, zk_size_t bytes, zk_size_t alignment) {
    void* block = ZKSZ::AllocateForLoad(archive, bytes, alignment);
    if (block == nullptr) ZKSZ::SerializerAbort(archive);
    return block;
}

template <class T>
T* MakeOn(ZKKR::ZKAllocator* heap, ZKSZ::ZKIArchive& archive) {
    constexpr zk_size_t alignment = alignof(T) < 4 ? 4 : alignof(T);
    void* block = ZKKR::HeapNew(sizeof(T), alignment, heap);
    if (block == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    return ::new (block) T();
}

void LoadIntArray(ZKSZ::ZKIArchive& archive, ZKUT::PODVector<zk_int32>& items) {
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    items.clear();
    ZKSZ::Detail::ReserveClaimed(archive, items, count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        zk_int32 value = 0;
        loader->Load(&value);
        ZKSZ::Detail::CheckElementRead(archive);
        if (!ZKSZ::Detail::RoomForOneMore(items)) ZKSZ::SerializerAbort(archive);
        items.push_back(value);
    }
    loader->End(u"ZKVector");
}

template <class T>
void LoadPart(ZKSZ::ZKIArchive& archive) {
    T part;
    ZKSZ::LoadObject(archive, part);
}
template <class T>
void SavePart(ZKSZ::ZKOArchive& archive) {
    T part;
    ZKSZ::SaveObject(archive, part);
}

// A record or any other object the read made that no owner took: a record goes with the object it
// still holds. Answers false when there was any (a finished read must leave none).
bool FreeUnclaimed(ZKSZ::ZKIArchive& archive, void*) {
    bool none = true;
    ZKRF::ZKRuntimeClass* recordClass = FXSerializableEffect::GetRuntimeClass();
    archive.ForEachUnclaimed([&](const ZKRF::ZKInstancePair& entry) {
        none = false;
        ZKRF::ZKInstancePair pair = entry;
        if (pair.runtimeClass != nullptr && ZKRF::IsInChain(pair.runtimeClass, recordClass)) {
            FXSerializableEffect* record = static_cast<FXSerializableEffect*>(pair.object);
            ZKSZ::DestroyOwned(record->TakeObject());
            ZKSZ::DestroyOwned(record);
        } else if (pair.runtimeClass != nullptr) {
            pair.runtimeClass->DestroyInstance(pair, nullptr);
        }
    });
    return none;
}

}  // namespace FXSerializableEffectDetail

FXSerializableEffect::FXSerializableEffect(FXCreatableEffect* object) : m_object(object) {
    if (object == nullptr)
        m_kind = kKindNone;
    else
        m_kind = ZKRF::IsInChain(object->GetRuntimeClass(), FXObjectTypeCollection::GetRuntimeClassStatic())
                     ? kKindCollection
                     : kKindType;
}

FXCreatableEffect* FXSerializableEffect::TakeObject() {
    FXCreatableEffect* object = m_object;
    m_object = nullptr;
    return object;
}

void FXSerializableEffect::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) {
    if (version <= 4) {
        m_kind = kKindType;
        m_object = nullptr;
        return;
    }
    ZKSZ::SerializeValue(archive, m_kind);
    if (m_kind == kKindType && m_object != nullptr) {
        FXObjectType* type = static_cast<FXObjectType*>(m_object);
        const zk_int32 key = type->GetKey();
        const bool first = (type->flags & FXObjectType::kFlagFileBoolean) != 0;
        const bool last = (type->flags & FXObjectType::kFlagFileBoolean2) != 0;
        ZKSZ::SerializeValue(archive, key);
        ZKSZ::SerializeValue(archive, first);
        ZKSZ::SerializeValue(archive, type->groupIndex);
        FXSerializableEffectDetail::SavePart<FXSerializableParamTable>(archive);
        FXSerializableEffectDetail::SavePart<FXSerializableValueTemplates>(archive);
        FXSerializableEffectDetail::SavePart<FXSerializableStateMap>(archive);
        ZKSZ::SerializeValue(archive, last);
    } else if (m_kind == kKindCollection && m_object != nullptr) {
        FXObjectTypeCollection* collection = static_cast<FXObjectTypeCollection*>(m_object);
        ZKSZ::SerializeValue(archive, collection->first);
        ZKSZ::SerializeValue(archive, collection->second);
    }
}

void FXSerializableEffect::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    if (version <= 4) {
        m_kind = kKindType;
        m_object = nullptr;
        return;
    }
    // Whatever this read makes and no owner takes is freed at its end, also when it fails.
    archive.SetEndOfReadCheck(&FXSerializableEffectDetail::FreeUnclaimed, nullptr);
    zk_int32 kind = kKindNone;
    ZKSZ::SerializeValue(archive, kind);
    // A kind outside the three is not a record this reader can hold.
    if (kind < kKindType || kind > kKindNone) archive.GetSerializer()->Fail(ZKSZ::kSerializeDataMissing);
    m_kind = kind;
    m_loading = true;
    try {
        if (kind == kKindType)
            LoadType(archive);
        else if (kind == kKindCollection)
            LoadCollection(archive);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void FXSerializableEffect::LoadType(ZKSZ::ZKIArchive& archive) {
    using namespace FXSerializableEffectDetail;
    // The key is fixed at construction, so it is read before the definition is made.
    zk_int32 key = 0;
    ZKSZ::SerializeValue(archive, key);
    FXObjectType* type = nullptr;
    {
        constexpr zk_size_t alignment = alignof(FXObjectType) < 4 ? 4 : alignof(FXObjectType);
        void* block = ZKKR::HeapNew(sizeof(FXObjectType), alignment, DefinitionHeap());
        if (block == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
        type = ::new (block) FXObjectType(key);
    }
    m_object = type;
    type->flags |= FXObjectType::kFlagReading;
    bool flag = false;
    ZKSZ::SerializeValue(archive, flag);
    if (flag) type->flags |= FXObjectType::kFlagFileBoolean;
    ZKSZ::SerializeValue(archive, type->groupIndex);

    for (zk_int32 which = 0; which < 2; ++which) {
        ZKUT::PODVector<zk_int32> items(ZKKR::GetCachedDefaultHeap());
        LoadIntArray(archive, items);
        if (items.empty()) continue;
        const zk_size_t bytes = items.size() * sizeof(zk_int32);
        void* plain = LoaderBlock(archive, bytes, alignof(zk_int32));
        std::memcpy(plain, items.data(), bytes);
        type->SetIntArray(which, static_cast<zk_int32*>(plain), static_cast<zk_int32>(items.size()));
    }

    LoadPart<FXSerializableParamTable>(archive);
    LoadPart<FXSerializableValueTemplates>(archive);
    LoadPart<FXSerializableStateMap>(archive);

    {
        FXResourceSet set(TemporaryHeap(archive));
        ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
        const zk_wchar* name = FXResourceSet::GetRuntimeClassStatic()->GetWideName();
        zk_uint32 setVersion = 0;
        loader->BeginObject(name, setVersion);
        set._Serialize(archive, setVersion);
        loader->EndObject(name, setVersion);

        zk_int32 counts[4] = {};
        zk_size_t total = 0;
        for (zk_int32 i = 0; i < 4; ++i) {
            counts[i] = set.GetCount(*FXTypeBase::GetConstant(FXKeyedEntryTable::kKinds[i]));
            total += static_cast<zk_size_t>(counts[i]);
        }
        if (total != 0) {
            const zk_size_t bytes = sizeof(FXKeyedEntryTable) + 4 * total;
            void* block = LoaderBlock(archive, bytes, alignof(FXKeyedEntryTable));
            std::memset(block, 0, sizeof(FXKeyedEntryTable));
            FXKeyedEntryTable* table = static_cast<FXKeyedEntryTable*>(block);
            zk_uint32* next = reinterpret_cast<zk_uint32*>(table + 1);
            for (zk_int32 i = 0; i < 4; ++i) {
                table->counts[i] = counts[i];
                if (counts[i] == 0) continue;
                table->entries[i] = next;
                std::memcpy(next, set.GetData(*FXTypeBase::GetConstant(FXKeyedEntryTable::kKinds[i])),
                            4 * static_cast<zk_size_t>(counts[i]));
                next += counts[i];
            }
            type->SetCachedBlock(block, ZKKR::GetAllocatorOf(block));
        }
    }

    ZKSZ::SerializeValue(archive, flag);
    if (flag) type->flags |= FXObjectType::kFlagFileBoolean2;
    type->Prepare();
}

void FXSerializableEffect::LoadCollection(ZKSZ::ZKIArchive& archive) {
    using namespace FXSerializableEffectDetail;
    FXObjectTypeCollection* collection = MakeOn<FXObjectTypeCollection>(DefinitionHeap(), archive);
    m_object = collection;
    ZKSZ::SerializeValue(archive, collection->first);
    ZKSZ::SerializeValue(archive, collection->second);

    // The records and the ids they were read under, side by side.
    ZKUT::PODVector<FXSerializableEffect*> records(ZKKR::GetCachedDefaultHeap());
    ZKUT::PODVector<zk_uint32> ids(ZKKR::GetCachedDefaultHeap());
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    ZKSZ::Detail::ReserveClaimed(archive, records, count);  // "Cannot create object (Memory Allocation Failed)."
    ZKSZ::Detail::ReserveClaimed(archive, ids, count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        if (!ZKSZ::Detail::RoomForOneMore(records) || !ZKSZ::Detail::RoomForOneMore(ids))
            ZKSZ::SerializerAbort(archive);
        FXSerializableEffect* record = nullptr;
        LoadPointer(archive, record);
        records.push_back(record);
        ids.push_back(archive.GetLastPointerId());
        ZKSZ::Detail::CheckElementRead(archive);
        if (record != nullptr && record->m_loading) ZKSZ::SerializerAbort(archive);
    }
    loader->End(u"ZKVector");

    const zk_size_t n = records.size();
    if (n != 0) {
        void* block = LoaderBlock(archive, n * sizeof(FXObjectType*), alignof(FXObjectType*));
        collection->items = static_cast<FXObjectType**>(block);
        for (zk_size_t i = 0; i < n; ++i) {
            // Only definitions are items: a record holding a set gives an empty item (the set
            // goes with its record below).
            FXSerializableEffect* record = records[i];
            collection->items[i] = record != nullptr && record->m_kind == kKindType
                                       ? static_cast<FXObjectType*>(record->m_object)
                                       : nullptr;
        }
        collection->count = static_cast<zk_int32>(n);
    }
    // Each distinct record once; the definitions now belong to the collection.
    for (zk_size_t i = 0; i < n; ++i) {
        FXSerializableEffect* record = records[i];
        if (record == nullptr) continue;
        for (zk_size_t j = i + 1; j < n; ++j)
            if (records[j] == record) records[j] = nullptr;
        if (record->m_kind == kKindType) record->TakeObject();
        ZKSZ::DestroyOwned(record->TakeObject());
        archive.ForgetLoaded(ids[i], record);
        ZKSZ::DestroyOwned(record);
    }
}

void FXSerializableEffect::LoadPointer(ZKSZ::ZKIArchive& archive, FXSerializableEffect*& record) {
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    ZKSZ::ZKSerializer* serializer = archive.GetSerializer();
    zk_wchar buffer[256];
    buffer[0] = 0;
    zk_uint32 id = 0;
    const zk_uint16 index = loader->BeginPointer(buffer, sizeof buffer / sizeof buffer[0], id);
    const zk_wchar* typeName = index != 0 ? loader->GetNameByIndex(index) : buffer;
    if (id == 0) {
        loader->End(typeName);
        archive.SetLastPointerId(0);
        return;
    }
    if (!archive.IsUsableId(id)) serializer->Fail(ZKSZ::kSerializeDataMissing);
    if (typeName == nullptr) serializer->Fail(ZKSZ::kSerializeCreateFailed);
    ZKRF::ZKRuntimeClass* recordClass = GetRuntimeClass();
    const ZKRF::ZKInstancePair known = archive.FindLoadedInstance(id);
    if (known.object != nullptr) {
        if (known.runtimeClass == nullptr || !ZKRF::IsInChain(known.runtimeClass, recordClass))
            ZKSZ::SerializerAbort(archive);
        record = static_cast<FXSerializableEffect*>(known.object);
        loader->End(typeName);
        archive.SetLastPointerId(id);
        return;
    }
    ZKRF::ZKRuntimeClass* cls = index != 0 ? loader->GetClassByIndex(index) : ZKRF::FindRuntimeClassByName(typeName);
    // A class outside the record's tree is no record: it reads as an empty one.
    if (cls != nullptr && !ZKRF::IsInChain(cls, recordClass)) cls = nullptr;
    zk_uint32 version = 0;
    loader->BeginObject(typeName, version);
    // Records take their own size, more than the 12 bytes an archive records for each: one the
    // object heap has no room for is made on the loader's overflow heap.
    ZKKR::ZKAllocator* heap = loader->GetObjectHeap();
    if (heap == nullptr) heap = ZKKR::GetCachedDefaultHeap();
    ZKKR::ZKAllocator* const heaps[2] = {heap, loader->GetOverflowHeap()};
    ZKRF::ZKInstancePair made = {nullptr, nullptr};
    for (zk_int32 i = 0; i < 2 && cls != nullptr && made.object == nullptr && heaps[i] != nullptr; ++i) {
        for (zk_int32 attempt = 0; attempt < 2 && made.object == nullptr; ++attempt) {
            ZKRF::ZKRuntimeConstructionContext context(heaps[i]);
            made = cls->CreateInstance(&context);
        }
        if (made.object != nullptr) made.runtimeClass = cls;
    }
    bool reflected = made.object != nullptr;
    if (!reflected) {
        void* block = nullptr;
        for (zk_int32 i = 0; i < 2 && block == nullptr && heaps[i] != nullptr; ++i)
            block = ZKKR::HeapNew(sizeof(FXSerializableEffect), alignof(FXSerializableEffect), heaps[i]);
        // "Object cannot create (Fail Memory Allocation)."
        if (block == nullptr) ZKSZ::SerializerAbort(archive);
        made.object = ::new (block) FXSerializableEffect();
        made.runtimeClass = recordClass;
    }
    record = static_cast<FXSerializableEffect*>(made.object);
    if (!archive.RegisterLoaded(id, made.object, made.runtimeClass)) {
        ZKSZ::DestroyOwned(record);
        record = nullptr;
        serializer->Fail(ZKSZ::kSerializeDataMissing);
    }
    if (!archive.EnterObject()) ZKSZ::SerializerAbort(archive);
    if (reflected)
        ZKSZ::Detail::InvokeLoad(archive, made, version);
    else
        record->_Serialize(archive, version);
    archive.LeaveObject();
    loader->EndObject(typeName, version);
    loader->End(typeName);
    archive.SetLastPointerId(id);
}

void FXSerializableEffect::SavePointer(ZKSZ::ZKOArchive& archive, FXSerializableEffect* const& record) {
    ZKSZ::SerializePointer(archive, record);
}

ZKRF::ZKRuntimeClass* FXDebugManager::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXDebugManager>(); }
ZKRF::ZKRuntimeClass* FXDebugManager::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

void RegisterSerializableEffect() {
    typedef void (FXSerializableEffect::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableEffect::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableEffect>(ZKRF_NAMES("FXSerializableEffect"));
    FXSerializableEffect::GetRuntimeClass()->SetArchivedInstanceSize(FXSerializableEffect::kArchivedInstanceSize);
    static const FXSerializableConstructor<FXSerializableEffect> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableEffect::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableEffect::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableEffect>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableEffect>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
