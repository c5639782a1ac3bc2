#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEffect.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDebugManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXObjectTypeCollection.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableStateMap.h"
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

// The three parts of an object type, in their stored order: the parameter table, the local value
// templates, the state table. The wrappers hold nothing once they go.
template <class Archive>
void SerializeTypeParts(Archive& archive, FXObjectType* type) {
    FXSerializableParamList table;
    FXSerializableParamList templates;
    FXSerializableStateMap states;
    table.Attach(type, &type->paramTable);
    templates.Attach(type, &type->localTemplates);
    states.Attach(type, &type->states);
    if constexpr (std::is_same_v<Archive, ZKSZ::ZKIArchive>) {
        ZKSZ::LoadObject(archive, table);
        ZKSZ::LoadObject(archive, templates);
        ZKSZ::LoadObject(archive, states);
    } else {
        ZKSZ::SaveObject(archive, table);
        ZKSZ::SaveObject(archive, templates);
        ZKSZ::SaveObject(archive, states);
    }
    table.Detach();
    templates.Detach();
}

// A record or any other object the read made that no owner took: a record goes with the object it
// still holds. Answers false when there was any (a finished read must leave none).
bool FreeUnclaimed(ZKSZ::ZKIArchive& archive, void*) {
    bool none = true;
    ZKRF::ZKRuntimeClass* recordClass = FXSerializableEffect::GetRuntimeClass();
    archive.ForEachUnclaimed([&](const ZKRF::ZKInstancePair& entry) {
        const bool previous = none;
        none = false;
        ZKRF::ZKInstancePair pair = entry;
        if (pair.runtimeClass != nullptr && ZKRF::IsInChain(pair.runtimeClass, recordClass)) {
            FXSerializableEffect* record = static_cast<FXSerializableEffect*>(pair.object);
            // A set took this record's effect: the record itself is all that is left to free.
            if (record->IsHandedOver()) none = previous;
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
        const zk_int32 first = (type->flags & FXObjectType::kFlagFileBoolean) != 0 ? 1 : 0;
        const bool last = (type->flags & FXObjectType::kFlagFileBoolean2) != 0;
        ZKSZ::SerializeValue(archive, key);
        ZKSZ::SerializeValue(archive, first);
        ZKSZ::SerializeValue(archive, type->groupIndex);
        FXSerializableEffectDetail::SerializeTypeParts(archive, type);
        ZKSZ::SerializeValue(archive, last);
        type->Prepare();
    } else if (m_kind == kKindCollection && m_object != nullptr) {
        FXObjectTypeCollection* collection = static_cast<FXObjectTypeCollection*>(m_object);
        const zk_int32 key = collection->GetKey();
        ZKSZ::SerializeValue(archive, key);
        ZKSZ::SerializeValue(archive, collection->selectorSlot);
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
    // Bit 0 is stored as a 4-byte integer: any value but 0 sets it.
    zk_int32 first = 0;
    ZKSZ::SerializeValue(archive, first);
    if (first != 0) type->flags |= FXObjectType::kFlagFileBoolean;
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

    SerializeTypeParts(archive, type);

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

    bool last = false;
    ZKSZ::SerializeValue(archive, last);
    if (last) type->flags |= FXObjectType::kFlagFileBoolean2;
    type->Prepare();
}

void FXSerializableEffect::LoadCollection(ZKSZ::ZKIArchive& archive) {
    using namespace FXSerializableEffectDetail;
    // The key is fixed at construction, so it is read before the collection is made.
    zk_int32 key = 0;
    ZKSZ::SerializeValue(archive, key);
    FXObjectTypeCollection* collection = nullptr;
    {
        constexpr zk_size_t alignment = alignof(FXObjectTypeCollection) < 4 ? 4 : alignof(FXObjectTypeCollection);
        void* block = ZKKR::HeapNew(sizeof(FXObjectTypeCollection), alignment, DefinitionHeap());
        if (block == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
        collection = ::new (block) FXObjectTypeCollection(key);
    }
    m_object = collection;
    ZKSZ::SerializeValue(archive, collection->selectorSlot);

    ZKUT::PODVector<FXSerializableEffect*> records(ZKKR::GetCachedDefaultHeap());
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    ZKSZ::Detail::ReserveClaimed(archive, records, count);  // "Cannot create object (Memory Allocation Failed)."
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        if (!ZKSZ::Detail::RoomForOneMore(records))
            ZKSZ::SerializerAbort(archive);
        FXSerializableEffect* record = nullptr;
        LoadPointer(archive, record);
        records.push_back(record);
        ZKSZ::Detail::CheckElementRead(archive);
        // A set naming one it is read inside of, or an effect another set already holds, would
        // have one effect owned twice.
        if (record != nullptr && (record->m_loading || record->m_handedOver)) ZKSZ::SerializerAbort(archive);
    }
    loader->End(u"ZKVector");

    // A set read after one of this set's items may have taken that item for itself.
    const zk_size_t n = records.size();
    for (zk_size_t i = 0; i < n; ++i)
        if (records[i] != nullptr && records[i]->m_handedOver) ZKSZ::SerializerAbort(archive);
    if (n != 0) {
        void* block = LoaderBlock(archive, n * sizeof(FXCreatableEffect*), alignof(FXCreatableEffect*));
        collection->items = static_cast<FXCreatableEffect**>(block);
        for (zk_size_t i = 0; i < n; ++i)
            collection->items[i] = records[i] != nullptr ? records[i]->m_object : nullptr;
        collection->itemCount = static_cast<zk_uint32>(n);
    }
    // The effects now belong to the collection. The records stay known under their ids until the
    // whole file is read (a later reference to one must still find it), and go with the read's end.
    for (zk_size_t i = 0; i < n; ++i) {
        FXSerializableEffect* record = records[i];
        if (record == nullptr) continue;
        record->TakeObject();
        record->m_handedOver = true;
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
