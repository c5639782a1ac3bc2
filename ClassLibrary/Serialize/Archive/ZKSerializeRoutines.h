// What class code writes its _Serialize operations with, and the run driver of ZKSerializer.
//
// A serialisable class T provides:
//   - its runtime class, T::GetRuntimeClass() (ZKRF_DECLARE_RUNTIME_CLASS), named at registration;
//     a polymorphic hierarchy may add a virtual GetObjectRuntimeClass() answering the object's own;
//   - its class version: a virtual GetClassVersion(), else a static kClassVersion, else 0;
//   - void _Serialize(ZKSZ::ZKOArchive&, const zk_uint32 version) (saves) and
//     void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32 version) (loads), both also registered
//     as reflected methods "_Serialize" (loading form first), with a reflected constructor that
//     takes a heap (or none), so that objects met behind pointers can be made by class name.
// Inside _Serialize the class calls the routines below; the same calls produce every format.
#pragma once

#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Serialize/Archive/ZKArchive.h"

namespace ZKSZ {

// ---- The object contract ----------------------------------------------------------------------

template <class T>
ZKRF::ZKRuntimeClass* ClassOfObject(const T& object) {
    if constexpr (requires { object.GetObjectRuntimeClass(); })
        return object.GetObjectRuntimeClass();
    else
        return T::GetRuntimeClass();
}

template <class T>
zk_uint32 VersionOfObject(const T& object) {
    if constexpr (requires { object.GetClassVersion(); })
        return object.GetClassVersion();
    else if constexpr (requires { T::kClassVersion; })
        return T::kClassVersion;
    else
        return 0;
}

// BeginObject, the object's saving _Serialize, EndObject.
template <class T>
void SaveObject(ZKOArchive& archive, T& object) {
    ZKArchiveSaver* saver = archive.GetSaver();
    const zk_wchar* name = ClassOfObject(object)->GetWideName();
    const zk_uint32 version = VersionOfObject(object);
    saver->BeginObject(name, version);
    object._Serialize(archive, version);
    saver->EndObject(name, version);
}

// ---- Primitives, strings and buffers ----------------------------------------------------------

// One primitive value (bool, characters, the integers, float, double).
template <class T>
void SerializeValue(ZKOArchive& archive, const T& value) {
    static_assert(std::is_arithmetic_v<T>, "a primitive value");
    archive.GetSaver()->Save(&value);
}
template <class T>
void SerializeValue(ZKIArchive& archive, T& value) {
    static_assert(std::is_arithmetic_v<T>, "a primitive value");
    archive.GetLoader()->Load(&value);
}

// A string of the class library's wide string type, element "ZKString".
void SerializeWideString(ZKOArchive& archive, const ZKTX::ZKWString& text);
void SerializeWideString(ZKIArchive& archive, ZKTX::ZKWString& text);

// A block of raw bytes, element "buffer". Loading replaces the block (freed through its owning
// heap) with one of the object heap.
void SerializeBuffer(ZKOArchive& archive, const void* data, zk_uint32 size);
inline void SerializeBuffer(ZKIArchive& archive, void*& data, zk_uint32& size) { archive.LoadBuffer(data, size); }

// A vector of bytes, element "ZKVector": in one block when the backend prefers it, else byte by
// byte. A vector that cannot be resized leaves the run with 7.
void SerializeByteVector(ZKOArchive& archive, const ZKUT::PODVector<zk_uint8>& bytes);
void SerializeByteVector(ZKIArchive& archive, ZKUT::PODVector<zk_uint8>& bytes);

// ---- Pointers ---------------------------------------------------------------------------------

namespace Detail {
typedef void (*StorePointer)(void* slot, void* object);
template <class T>
void StorePointerOf(void* slot, void* object) {
    *static_cast<T**>(slot) = static_cast<T*>(object);
}
// The load half of the pointer protocol for a pointer declared as declaredClass: stores the object
// (new or already loaded, null for id 0) into the slot. A new object is stored as soon as it is
// made, so that on a failed run it belongs to the object that points to it.
void LoadPointerTarget(ZKIArchive& archive, ZKRF::ZKRuntimeClass* declaredClass, StorePointer store, void* slot);
// Loads an object met behind a pointer through its reflected "_Serialize".
void InvokeLoad(ZKIArchive& archive, ZKRF::ZKInstancePair instance, zk_uint32 version);
}  // namespace Detail

// A pointer to an object of a reflected class: the first pointer to an object saves it inside the
// pointer element (id 1, 2, ...), every later one only refers to it; null has id 0. Loading makes
// the object by its class name on the loader's object heap, or reuses the one already loaded under
// its id. A pointed object of a class outside T's chain gives 1.
template <class T>
void SerializePointer(ZKOArchive& archive, T* const& pointer) {
    ZKArchiveSaver* saver = archive.GetSaver();
    ZKRF::ZKRuntimeClass* cls = pointer != nullptr ? ClassOfObject(*pointer) : T::GetRuntimeClass();
    const zk_wchar* typeName = cls->GetWideName();
    if (archive.RegisterForSave(pointer)) {
        saver->BeginPointer(typeName, archive.GetId(pointer));
        if (pointer != nullptr) {
            // The loader builds the object at its own alignment; objects holding pointers need 8
            // bytes here, more than the 4 a reservation takes by default, so the object heap is
            // sized for the padding they get. A derived class is taken to align as its base.
            constexpr zk_uint32 alignment = alignof(T) > 4 ? static_cast<zk_uint32>(alignof(T)) : 0;
            saver->ReserveObject(cls->GetInstanceSize(), alignment);
            SaveObject(archive, *pointer);
        }
    } else {
        saver->BeginPointerRef(typeName, archive.GetId(pointer));
    }
    saver->End(u"pointer");
}
template <class T>
void SerializePointer(ZKIArchive& archive, T*& pointer) {
    Detail::LoadPointerTarget(archive, T::GetRuntimeClass(), &Detail::StorePointerOf<T>, &pointer);
}

// A vector of pointers, element "ZKVector" with the count; every element is a pointer element.
template <class T>
void SerializePointerVector(ZKOArchive& archive, const ZKUT::PODVector<T*>& pointers) {
    ZKArchiveSaver* saver = archive.GetSaver();
    const zk_uint32 count = static_cast<zk_uint32>(pointers.size());
    saver->BeginSized(u"ZKVector", count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) saver->SkipNextName();
        SerializePointer(archive, pointers[i]);
    }
    saver->End(u"ZKVector");
}
template <class T>
void SerializePointerVector(ZKIArchive& archive, ZKUT::PODVector<T*>& pointers) {
    ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    if (!pointers.TryResizeZeroed(static_cast<zk_size_t>(count) * sizeof(T*)))
        archive.GetSerializer()->Fail(kSerializeCreateFailed);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        SerializePointer(archive, pointers[i]);
    }
    loader->End(u"ZKVector");
}

// ---- Deferred pointers ------------------------------------------------------------------------

namespace Detail {
template <class T>
void SaveDeferredSlot(ZKArchive& archive, void* slot) {
    SerializePointer(static_cast<ZKOArchive&>(archive), *static_cast<T* const*>(slot));
}
template <class T>
void LoadDeferredSlot(ZKArchive& archive, void* slot) {
    SerializePointer(static_cast<ZKIArchive&>(archive), *static_cast<T**>(slot));
}
}  // namespace Detail

// Records the pointer variable to be serialised after the root object instead of here (its
// target then lies outside the objects that point to it). The variable must outlive the run.
template <class T>
void DeferPointer(ZKOArchive& archive, T* const& pointer) {
    const DeferredPointerRecord record = {const_cast<T**>(&pointer), &Detail::SaveDeferredSlot<T>,
                                          T::GetRuntimeClass(), 0};
    archive.AddDeferredPointer(record);
}
template <class T>
void DeferPointer(ZKIArchive& archive, T*& pointer) {
    const DeferredPointerRecord record = {&pointer, &Detail::LoadDeferredSlot<T>, T::GetRuntimeClass(), 0};
    archive.AddDeferredPointer(record);
}

// Work through the deferred-pointer list after the root object, records added on the way
// included.
void SaveDeferredPointers(ZKOArchive& archive);
void LoadDeferredPointers(ZKIArchive& archive);

// ---- The run driver ---------------------------------------------------------------------------

template <class T>
void ZKSerializer::SaveRun(ZKOArchive& archive, T& object) {
    ZKArchiveSaver* saver = archive.GetSaver();
    zk_uint32 idTableSize = 0;
    if (saver->SetCountingMode(true)) {
        SaveObject(archive, object);
        SaveDeferredPointers(archive);
        saver->SetCountingMode(false);
        idTableSize = archive.GetIdCount() + 1;
        archive.ResetIds();
    }
    const ArchiveHeader header = {static_cast<zk_uint32>(archive.GetDeferredPointers().size()), idTableSize};
    saver->BeginDocument(header);
    archive.ClearDeferredPointers();
    SaveObject(archive, object);
    SaveDeferredPointers(archive);
    saver->EndDocument();
    archive.ClearDeferredPointers();
}

template <class T>
void ZKSerializer::LoadRun(ZKIArchive& archive, T& object) {
    ZKArchiveLoader* loader = archive.GetLoader();
    if (!archive.Begin()) Fail(kSerializeBeginFailed);
    const zk_wchar* name = T::GetRuntimeClass()->GetWideName();
    zk_uint32 version = 0;
    loader->BeginObject(name, version);
    object._Serialize(archive, version);
    loader->EndObject(name, version);
    LoadDeferredPointers(archive);
    if (!archive.End()) Fail(kSerializeEndFailed);
}

template <class T>
zk_int32 ZKSerializer::Serialize(T& object) {
    ZKArchive* archive = CreateArchive();
    if (archive == nullptr) return kSerializeResourceFailed;
    try {
        if (m_input == nullptr)
            SaveRun(static_cast<ZKOArchive&>(*archive), object);
        else
            LoadRun(static_cast<ZKIArchive&>(*archive), object);
        if (m_completionCallback != nullptr) m_completionCallback(T::GetRuntimeClass()->GetName(), 1);
    } catch (const ZKSZD::ZKSerializeAbort&) {
        if (m_errorCallback != nullptr && m_errorCode != 0) m_errorCallback(m_errorCode);
    } catch (...) {
        ReleaseArchive(archive);
        throw;
    }
    ReleaseArchive(archive);
    return m_errorCode;
}

}  // namespace ZKSZ
