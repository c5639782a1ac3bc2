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

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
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

// The loading counterpart: BeginObject (which gives the stored version), the object's loading
// _Serialize with that version, EndObject. Also reads an object held by value.
template <class T>
void LoadObject(ZKIArchive& archive, T& object) {
    ZKArchiveLoader* loader = archive.GetLoader();
    const zk_wchar* name = T::GetRuntimeClass()->GetWideName();
    zk_uint32 version = 0;
    loader->BeginObject(name, version);
    object._Serialize(archive, version);
    loader->EndObject(name, version);
}

// Whether count items of at least bytesEach bytes apiece can still come from the input: false only
// when the loader knows the bytes it has left and they are fewer. Checked before allocating for a
// count read from a file.
inline bool CountFitsInput(ZKIArchive& archive, zk_uint64 count, zk_uint64 bytesEach) {
    zk_uint64 left = 0;
    if (!archive.GetLoader()->GetBytesLeft(left)) return true;
    if (bytesEach == 0) return true;
    return count <= left / bytesEach;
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

// A block for what a load makes: from the loader's object heap, or from its overflow heap when
// the object heap has no room (it is sized from the instance sizes the archive recorded, which
// may be smaller than the objects here). Null when neither gives it.
void* AllocateForLoad(ZKIArchive& archive, zk_size_t size, zk_size_t alignment);

// A block of raw bytes, element "buffer". Loading replaces the block (freed through its owning
// heap) with one of the object heap.
void SerializeBuffer(ZKOArchive& archive, const void* data, zk_uint32 size);
inline void SerializeBuffer(ZKIArchive& archive, void*& data, zk_uint32& size) { archive.LoadBuffer(data, size); }

// A vector of bytes, element "ZKVector": in one block when the backend prefers it, else byte by
// byte. A vector that cannot be resized leaves the run with 7.
void SerializeByteVector(ZKOArchive& archive, const ZKUT::PODVector<zk_uint8>& bytes);
void SerializeByteVector(ZKIArchive& archive, ZKUT::PODVector<zk_uint8>& bytes);

// ---- Pointers ---------------------------------------------------------------------------------

// The class a pointer declared as T falls back to when the class named in the archive is not
// registered or cannot be built: T::SerializeFallback when T names one (an abstract base names a
// concrete class of its own tree), else T itself.
template <class T>
struct SerializeFallbackOf {
    typedef T Type;
};
template <class T>
    requires requires { typename T::SerializeFallback; }
struct SerializeFallbackOf<T> {
    typedef typename T::SerializeFallback Type;
};

// Abandons the run: the serializer's status becomes 7 and control leaves through the recovery
// point. Never returns.
[[noreturn]] void SerializerAbort(ZKArchive& archive);

namespace Detail {
typedef void (*StorePointer)(void* slot, void* object);
template <class T>
void StorePointerOf(void* slot, void* object) {
    *static_cast<T**>(slot) = static_cast<T*>(object);
}
// Builds the fallback class F without an allocator on the heap, answered as a pointer to the
// declared class T (so the store above sees a T address); null when the heap is exhausted.
typedef void* (*MakeFallback)(ZKKR::ZKAllocator* heap);
template <class T, class F>
void* MakeFallbackOf(ZKKR::ZKAllocator* heap) {
    constexpr zk_size_t alignment = alignof(F) < 4 ? 4 : alignof(F);
    void* block = ZKKR::HeapNew(sizeof(F), alignment, heap);
    if (block == nullptr) return nullptr;
    F* made = ::new (block) F();
    return static_cast<T*>(made);
}
// How a pointer declared as one class is read: its class (accepted objects are of it or derive
// from it), the fallback made when no registered class builds an object (null for delayed
// pointers, which have none) and the fallback's class.
struct PointerTarget {
    ZKRF::ZKRuntimeClass* declaredClass;
    MakeFallback fallback;
    ZKRF::ZKRuntimeClass* fallbackClass;
    StorePointer store;
};
template <class T>
PointerTarget PointerTargetOf(bool withFallback) {
    typedef typename SerializeFallbackOf<T>::Type F;
    const PointerTarget target = {T::GetRuntimeClass(), withFallback ? &MakeFallbackOf<T, F> : nullptr,
                                  F::GetRuntimeClass(), &StorePointerOf<T>};
    return target;
}
// The load half of the pointer protocol: id 0 leaves the slot as it is; a known id stores the
// object loaded under it; a new id builds the object (by its class with the archive's allocator,
// then without arguments, each on the object heap and then on the overflow heap, then the
// fallback the same way), stores and registers it, then reads its body. An
// object of a class outside the declared class's chain, or none at all, abandons the run (7).
// A new object is stored as soon as it is made, so that on a failed run it belongs to the object
// that points to it.
void LoadPointerTarget(ZKIArchive& archive, const PointerTarget& target, void* slot);
// Loads an object met behind a pointer through its reflected "_Serialize".
void InvokeLoad(ZKIArchive& archive, ZKRF::ZKInstancePair instance, zk_uint32 version);
// The wide name written for a pointer declared as declaredClass that holds nothing (a declared
// class without a name of its own writes its fallback's).
const zk_wchar* EmptyPointerName(ZKRF::ZKRuntimeClass* declaredClass, ZKRF::ZKRuntimeClass* fallbackClass);
}  // namespace Detail

// A pointer to an object of a reflected class: the first pointer to an object saves it inside the
// pointer element (id 1, 2, ...), every later one only refers to it; null has id 0. Loading makes
// the object by its class name on the loader's object heap, or reuses the one already loaded under
// its id; id 0 leaves the pointer as it is.
template <class T>
void SerializePointer(ZKOArchive& archive, T* const& pointer) {
    ZKArchiveSaver* saver = archive.GetSaver();
    ZKRF::ZKRuntimeClass* cls = pointer != nullptr ? ClassOfObject(*pointer) : T::GetRuntimeClass();
    const zk_wchar* typeName =
        pointer != nullptr ? cls->GetWideName()
                           : Detail::EmptyPointerName(cls, SerializeFallbackOf<T>::Type::GetRuntimeClass());
    if (archive.RegisterForSave(pointer)) {
        saver->BeginPointer(typeName, archive.GetId(pointer));
        if (pointer != nullptr) {
            // The loader builds the object at its own alignment; objects holding pointers need 8
            // bytes here, more than the 4 a reservation takes by default, so the object heap is
            // sized for the padding they get. A derived class is taken to align as its base.
            // A class whose files fix its figure records that, at the format's own 4-byte step;
            // the loader takes what its objects need beyond it from its overflow heap.
            constexpr zk_uint32 alignment = alignof(T) > 4 ? static_cast<zk_uint32>(alignof(T)) : 0;
            const zk_uint32 archived = cls->GetArchivedInstanceSize();
            if (archived != 0)
                saver->ReserveObject(archived, 0);
            else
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
    Detail::LoadPointerTarget(archive, Detail::PointerTargetOf<T>(true), &pointer);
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

// A count read from the archive is only a claim: the loaders reserve at most this many elements
// (or bytes) before reading, and beyond it containers grow as elements are actually read, so a
// count the input cannot hold costs no more than the elements it does hold.
constexpr zk_uint32 kUpFrontElements = 4096;

namespace Detail {
// Room for the elements a count claims, up to kUpFrontElements; a vector that cannot get it
// abandons the run (7).
template <class T>
void ReserveClaimed(ZKArchive& archive, ZKUT::PODVector<T>& vector, zk_uint32 count) {
    if (!vector.TryReserveElements(count < kUpFrontElements ? count : kUpFrontElements)) SerializerAbort(archive);
}
// Room for one more element, growing by half when full (appends stay amortised O(1)).
template <class T>
bool RoomForOneMore(ZKUT::PODVector<T>& vector) {
    if ((vector.size() + 1) * sizeof(T) <= vector.GetCapacity()) return true;
    return vector.TryReserveElements(vector.size() + vector.size() / 2 + 1);
}
// After each element of a sized element: an element read past the end of the input means the
// count promised more than is there (8).
void CheckElementRead(ZKIArchive& archive);
}  // namespace Detail

// Loading empties the vector first (objects it points to are not its own), then appends each
// pointer as it is read; a vector that cannot grow abandons the run (7). No slot's address is
// handed out while the vector may still move: each pointer is read into a local first.
template <class T>
void SerializePointerVector(ZKIArchive& archive, ZKUT::PODVector<T*>& pointers) {
    ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    pointers.clear();
    Detail::ReserveClaimed(archive, pointers, count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        // The element joins the vector before its object is read, as a member's object is stored
        // before its body: an object made for it stays reachable from the root (and can be freed
        // by its owner) when the read fails inside it.
        if (!pointers.TryPushBack(nullptr)) SerializerAbort(archive);
        SerializePointer(archive, pointers.back());
        Detail::CheckElementRead(archive);
    }
    loader->End(u"ZKVector");
}

// Destroys an object met behind an owning pointer and frees it to the heap that owns its address.
template <class T>
void DestroyOwned(T* object) {
    if (object == nullptr) return;
    void* block = object;
    if constexpr (std::is_polymorphic_v<T>) block = dynamic_cast<void*>(object);
    ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(block));
}

// A vector that owns the objects it points to: saved as above; loading first destroys and frees
// what it holds.
template <class T>
void SerializeOwnedPointerVector(ZKOArchive& archive, const ZKUT::PODVector<T*>& pointers) {
    SerializePointerVector(archive, pointers);
}
template <class T>
void SerializeOwnedPointerVector(ZKIArchive& archive, ZKUT::PODVector<T*>& pointers) {
    for (T* object : pointers) DestroyOwned(object);
    pointers.clear();
    ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    Detail::ReserveClaimed(archive, pointers, count);
    for (zk_uint32 i = 0; i < count; ++i) {
        if (i != 0) loader->SkipNextName();
        // The vector takes the object only once it is read whole and claimed: an object whose
        // body named it again could otherwise end up owning itself. One object, one owner: a
        // second owner would free it twice.
        T* object = nullptr;
        try {
            SerializePointer(archive, object);
        } catch (...) {
            // A failed run: the half-read object (and what it already owns) goes back to its heap,
            // unless an owner took it already. Claiming it first keeps an outer reader of the same
            // object from freeing it a second time.
            if (object != nullptr && archive.ClaimOwned(object)) DestroyOwned(object);
            throw;
        }
        // Room first: once claimed, the object must reach the vector that frees it.
        if (!Detail::RoomForOneMore(pointers)) {
            if (archive.ClaimOwned(object)) DestroyOwned(object);
            SerializerAbort(archive);
        }
        if (!archive.ClaimOwned(object)) SerializerAbort(archive);
        pointers.push_back(object);
        Detail::CheckElementRead(archive);
    }
    loader->End(u"ZKVector");
}

// ---- Deferred pointers ------------------------------------------------------------------------

namespace Detail {
template <class T>
void SaveDeferredSlot(ZKArchive& archive, void* slot) {
    SerializePointer(static_cast<ZKOArchive&>(archive), *static_cast<T* const*>(slot));
}
// A delayed entry has no direct fallback: an object whose class is not registered or cannot be
// built abandons the run.
template <class T>
void LoadDeferredSlot(ZKArchive& archive, void* slot) {
    LoadPointerTarget(static_cast<ZKIArchive&>(archive), PointerTargetOf<T>(false), slot);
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
    if (!archive.Begin()) Fail(kSerializeBeginFailed);
    LoadObject(archive, object);
    LoadDeferredPointers(archive);
    if (!archive.RunEndOfReadCheck()) Fail(kSerializeCreateFailed);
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
        // A failed read still gives its root's check the objects it made and nobody took.
        if (m_input != nullptr) static_cast<ZKIArchive*>(archive)->RunEndOfReadCheck();
        if (m_errorCallback != nullptr && m_errorCode != 0) m_errorCallback(m_errorCode);
    } catch (...) {
        ReleaseArchive(archive);
        throw;
    }
    ReleaseArchive(archive);
    return m_errorCode;
}

}  // namespace ZKSZ
