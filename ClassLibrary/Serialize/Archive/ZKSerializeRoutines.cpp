#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"

namespace ZKSZ {

void SerializeWideString(ZKOArchive& archive, const ZKTX::ZKWString& text) {
    ZKArchiveSaver* saver = archive.GetSaver();
    saver->BeginWideString(u"ZKString", text.c_str());
    saver->End(u"ZKString");
}

void SerializeWideString(ZKIArchive& archive, ZKTX::ZKWString& text) {
    ZKArchiveLoader* loader = archive.GetLoader();
    loader->BeginWideString(u"ZKString", text);
    loader->End(u"ZKString");
}

void SerializeBuffer(ZKOArchive& archive, const void* data, zk_uint32 size) {
    ZKArchiveSaver* saver = archive.GetSaver();
    saver->BeginSized(u"buffer", size);
    saver->SaveBuffer(data, size);
    saver->End(u"buffer");
}

void SerializeByteVector(ZKOArchive& archive, const ZKUT::PODVector<zk_uint8>& bytes) {
    ZKArchiveSaver* saver = archive.GetSaver();
    const zk_uint32 count = static_cast<zk_uint32>(bytes.size());
    saver->BeginSized(u"ZKVector", count);
    if (saver->PrefersBulkBytes() && count != 0) {
        saver->SaveBuffer(bytes.data(), count);
    } else {
        for (zk_uint32 i = 0; i < count; ++i) {
            if (i != 0) saver->SkipNextName();
            saver->Save(&bytes[i]);
        }
    }
    saver->End(u"ZKVector");
}

void SerializeByteVector(ZKIArchive& archive, ZKUT::PODVector<zk_uint8>& bytes) {
    ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    bytes.clear();
    Detail::ReserveClaimed(archive, bytes, count);
    if (loader->PrefersBulkBytes()) {
        // In pieces of the up-front size: a piece the input cannot fill ends the run before the
        // next one is allocated.
        for (zk_uint32 done = 0; done < count;) {
            const zk_uint32 piece = count - done < kUpFrontElements ? count - done : kUpFrontElements;
            if (!bytes.TryResizeZeroed(static_cast<zk_size_t>(done) + piece)) SerializerAbort(archive);
            loader->LoadBuffer(bytes.data() + done, piece);
            done += piece;
        }
    } else {
        for (zk_uint32 i = 0; i < count; ++i) {
            if (i != 0) loader->SkipNextName();
            zk_uint8 byte = 0;
            loader->Load(&byte);
            if (!bytes.TryPushBack(byte)) SerializerAbort(archive);
            Detail::CheckElementRead(archive);
        }
    }
    loader->End(u"ZKVector");
}

void SerializerAbort(ZKArchive& archive) { archive.GetSerializer()->Fail(kSerializeCreateFailed); }

void* AllocateForLoad(ZKIArchive& archive, zk_size_t size, zk_size_t alignment) {
    ZKArchiveLoader* loader = archive.GetLoader();
    void* block = ZKKR::HeapNew(size, alignment, loader->GetObjectHeap());
    ZKKR::ZKAllocator* overflow = loader->GetOverflowHeap();
    if (block == nullptr && overflow != nullptr) block = ZKKR::HeapNew(size, alignment, overflow);
    return block;
}

namespace Detail {

void CheckElementRead(ZKIArchive& archive) {
    if (archive.GetLoader()->HasReadPastEnd()) archive.GetSerializer()->Fail(kSerializeDataMissing);
}

namespace ZKSerializeRoutinesDetail {

// Makes an object of the class on the heap: through a constructor taking the heap, else one
// without arguments on the same heap. (class, null) or (null, null) when neither builds.
ZKRF::ZKInstancePair Construct(ZKRF::ZKRuntimeClass* cls, ZKKR::ZKAllocator* heap) {
    ZKRF::ZKRuntimeConstructionContext withHeap(heap);
    withHeap.SetNullArgument(0);  // marks the heap parameter
    ZKRF::ZKInstancePair made = cls->CreateInstance(&withHeap);
    if (made.object != nullptr || made.runtimeClass != nullptr) return made;
    ZKRF::ZKRuntimeConstructionContext plain(heap);
    return cls->CreateInstance(&plain);
}

}  // namespace ZKSerializeRoutinesDetail

void InvokeLoad(ZKIArchive& archive, ZKRF::ZKInstancePair instance, zk_uint32 version) {
    ZKRF::MethodOverloadSet* methods = instance.runtimeClass->FindMethod("_Serialize");
    if (methods == nullptr) archive.GetSerializer()->Fail(kSerializeCreateFailed);
    ZKRF::ZKMethodInvokeContext context(instance, methods);
    const ZKRF::ZKInstancePair self = {ZKIArchive::GetRuntimeClass(), &archive};
    context.SetUntypedArgument(0, self);
    context.SetArgument(1, static_cast<zk_int32>(version));
    if (!methods->Invoke(&context)) archive.GetSerializer()->Fail(kSerializeCreateFailed);
}

const zk_wchar* EmptyPointerName(ZKRF::ZKRuntimeClass* declaredClass, ZKRF::ZKRuntimeClass* fallbackClass) {
    const zk_wchar* name = declaredClass->GetWideName();
    if (name == nullptr || name[0] == 0) name = fallbackClass->GetWideName();
    return name != nullptr ? name : u"";
}

void LoadPointerTarget(ZKIArchive& archive, const PointerTarget& target, void* slot) {
    ZKArchiveLoader* loader = archive.GetLoader();
    ZKSerializer* serializer = archive.GetSerializer();
    zk_wchar buffer[256];
    buffer[0] = 0;
    zk_uint32 id = 0;
    const zk_uint16 index = loader->BeginPointer(buffer, sizeof buffer / sizeof buffer[0], id);
    const zk_wchar* typeName = index != 0 ? loader->GetNameByIndex(index) : buffer;
    if (id == 0) {
        // An empty element leaves the member as it is (a fresh object's member stays empty).
        loader->End(typeName);
        archive.SetLastPointerId(0);
        return;
    }
    // An id from the file must lie inside the id table before it indexes it.
    if (!archive.IsUsableId(id)) serializer->Fail(kSerializeDataMissing);
    if (typeName == nullptr) serializer->Fail(kSerializeCreateFailed);

    const ZKRF::ZKInstancePair known = archive.FindLoadedInstance(id);
    if (known.object != nullptr) {
        // A shared id must not hand an object of another class to this member.
        if (known.runtimeClass == nullptr || !ZKRF::IsInChain(known.runtimeClass, target.declaredClass))
            SerializerAbort(archive);
        target.store(slot, known.object);
        loader->End(typeName);
        archive.SetLastPointerId(id);
        return;
    }

    ZKRF::ZKRuntimeClass* cls = index != 0 ? loader->GetClassByIndex(index) : ZKRF::FindRuntimeClassByName(typeName);
    // The archive may name any registered class: only the declared class's tree fits the member.
    if (cls != nullptr && !ZKRF::IsInChain(cls, target.declaredClass)) SerializerAbort(archive);
    zk_uint32 version = 0;
    loader->BeginObject(typeName, version);
    // An object the object heap has no room for is made on the overflow heap, with that heap.
    ZKKR::ZKAllocator* const heaps[2] = {loader->GetObjectHeap(), loader->GetOverflowHeap()};
    ZKRF::ZKInstancePair made = {nullptr, nullptr};
    for (zk_int32 i = 0; i < 2 && cls != nullptr && made.object == nullptr && heaps[i] != nullptr; ++i) {
        made = ZKSerializeRoutinesDetail::Construct(cls, heaps[i]);
        if (made.object != nullptr) made.runtimeClass = cls;
    }
    for (zk_int32 i = 0; i < 2 && target.fallback != nullptr && made.object == nullptr && heaps[i] != nullptr; ++i) {
        made.object = target.fallback(heaps[i]);
        made.runtimeClass = target.fallbackClass;
    }
    if (made.object == nullptr) SerializerAbort(archive);
    target.store(slot, made.object);
    archive.RegisterLoaded(id, made.object, made.runtimeClass);
    if (!archive.EnterObject()) SerializerAbort(archive);
    InvokeLoad(archive, made, version);
    archive.LeaveObject();
    // EndObject, not End: only EndObject lets a format close what its BeginObject opened (the
    // binary loader's skip entries), so the pointer element is then closed on its own.
    loader->EndObject(typeName, version);
    loader->End(typeName);
    // After the body: the objects read inside it set the id on their way.
    archive.SetLastPointerId(id);
}

}  // namespace Detail

void SaveDeferredPointers(ZKOArchive& archive) {
    // By index: saving a target may add records.
    for (zk_size_t i = 0; i < archive.GetDeferredPointers().size(); ++i) {
        const DeferredPointerRecord record = archive.GetDeferredPointers()[i];
        record.routine(archive, record.slot);
    }
}

void LoadDeferredPointers(ZKIArchive& archive) {
    for (zk_size_t i = 0; i < archive.GetDeferredPointers().size(); ++i) {
        const DeferredPointerRecord record = archive.GetDeferredPointers()[i];
        record.routine(archive, record.slot);
    }
}

}  // namespace ZKSZ
