// Runtime classes: the class library's own reflection, independent of the compiler's type
// information. One runtime-class object per reflected class or primitive type holds its names, its
// base link, its constructors and its reflected methods by name. Runtime classes are built on
// first request by GetRuntimeClassOf<T>() and live until the process ends; start-up registration
// (ZKStartupRegistration.h) names them, links their bases and fills their method tables, and the
// registry (ZKRuntimeClassRegistry.h) finds them by name or type key.
#pragma once

#include <new>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Reflection/ZKTypeKey.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKRF {

class MethodOverloadSet;
class ZKMethodInvokeContext;
class ZKRuntimeConstructionContext;
class ZKSharedInstancePtr;
template <class Context>
class ZKMethodInvoker;
typedef ZKMethodInvoker<ZKMethodInvokeContext> MethodInvoker;
typedef ZKMethodInvoker<ZKRuntimeConstructionContext> ConstructorInvoker;

// The heap that holds method tables, overload sets and the registry tables: the heap manager's
// default heap, fetched once.
ZKKR::ZKAllocator* GetReflectionHeap();

// One reflected method of a class. The names are the literals given at registration, not copies.
struct ZKMethodEntry {
    MethodOverloadSet* methods;
    const char* name;
    const zk_wchar* wideName;
    zk_uint32 length;  // of the narrow name, in characters
};

// A class or primitive type as reflection sees it. The abstract operations are answered by
// ZKRuntimeClassImpl<T, Primitive>; the table operations live here.
//
// Contract: the object is built unnamed and unlinked; start-up registration writes it on one
// thread, after which any thread may read it without a lock. Method lookup scans the class's own
// few entries (ordered by name length, stopping at the first longer name), then each base's.
class ZKRuntimeClass {
public:
    virtual ~ZKRuntimeClass();
    ZKRuntimeClass(const ZKRuntimeClass&) = delete;
    ZKRuntimeClass& operator=(const ZKRuntimeClass&) = delete;

    virtual const char* GetName() const = 0;
    virtual const zk_wchar* GetWideName() const = 0;
    // The four forms of the type: T (results, constructed objects), const T (arguments by value),
    // T* (returned pointers), const T* (returned pointers to const, and every pointer argument).
    virtual ZKTypeKey GetTypeKey() const = 0;
    virtual ZKTypeKey GetConstTypeKey() const = 0;
    virtual ZKTypeKey GetPointerTypeKey() const = 0;
    virtual ZKTypeKey GetConstPointerTypeKey() const = 0;
    virtual bool IsPrimitive() const = 0;
    // Destroys and frees pair.object when this class is on the chain of pair.runtimeClass (heap
    // null: the heap that owns the address), and clears pair.object in every case. Primitive
    // types panic.
    virtual void DestroyInstance(ZKInstancePair& pair, ZKKR::ZKAllocator* heap) = 0;
    virtual zk_uint32 GetInstanceSize() const = 0;
    // The instance size a binary archive records for an object of the class (what its loader's
    // object heap is sized from), where registration fixed one apart from the instance size: the
    // files of some classes keep the 32-bit layout's figure while objects here take their own
    // size. 0 when none was registered (archives then record the instance size).
    zk_uint32 GetArchivedInstanceSize() const { return m_archivedSize; }
    void SetArchivedInstanceSize(zk_uint32 size) { m_archivedSize = size; }
    // Adds the invoker to the constructor set, created on first use with the given names.
    virtual void RegisterConstructor(const ConstructorInvoker* invoker, const char* name, const zk_wchar* wideName);
    // Adds the invoker to the overload set of that name: the class's own, or the nearest base's
    // when a base already has the name (so a base link must come first to join a base's set).
    virtual void RegisterMethod(const MethodInvoker* invoker, const char* name, const zk_wchar* wideName);

    // Naming; the texts are kept, not copied.
    void SetName(const char* name) { m_name = name; }
    void SetWideName(const zk_wchar* wideName) { m_wideName = wideName; }

    ZKRuntimeClass* GetBaseClass() const { return m_base; }
    // Links the class to its base; null unlinks. A base whose chain reaches this class panics.
    void SetBaseClass(ZKRuntimeClass* base);

    // The overload set of that name in this class or its nearest base that has it; null if none.
    MethodOverloadSet* FindMethod(const char* name) const;
    MethodOverloadSet* FindMethod(const zk_wchar* wideName) const;
    const ZKMethodEntry* BeginMethods() const { return m_methods.begin(); }
    const ZKMethodEntry* EndMethods() const { return m_methods.end(); }

    // The constructor set, created on first use under the class's current names.
    MethodOverloadSet* GetConstructorSet();
    // The set as it stands: null until the first constructor is registered.
    MethodOverloadSet* FindConstructorSet() const { return m_constructors; }

    // Builds an instance through the first matching constructor; (null, null) with none.
    ZKInstancePair CreateInstance(ZKRuntimeConstructionContext* context);
    // The same, held by a shared pointer that destroys it with the last owner.
    ZKSharedInstancePtr CreateShared(ZKRuntimeConstructionContext* context);

protected:
    ZKRuntimeClass();
    const char* GetStoredName() const { return m_name; }
    const zk_wchar* GetStoredWideName() const { return m_wideName; }
    MethodOverloadSet* AddMethodEntry(const char* name, const zk_wchar* wideName);

private:
    ZKRuntimeClass* m_base;
    MethodOverloadSet* m_constructors;
    ZKUT::PODVector<ZKMethodEntry> m_methods;
    const char* m_name;
    const zk_wchar* m_wideName;
    zk_uint32 m_archivedSize;
};

// True when other is cls itself or one of its bases. Null cls or other: false.
bool IsInChain(const ZKRuntimeClass* cls, const ZKRuntimeClass* other);

// Creates and releases the overload sets of the tables; both panic as registration does.
MethodOverloadSet* NewOverloadSet(ZKRuntimeClass* owner, const char* name, const zk_wchar* wideName,
                                  const char* failureMessage);
void DeleteOverloadSet(MethodOverloadSet* set);

namespace Detail {
[[noreturn]] void PanicPrimitiveDestruction();
void DestroyObject(void* block, ZKKR::ZKAllocator* heap);
}  // namespace Detail

// The operations that depend on the reflected type T: Primitive false for classes, true for the
// 29 primitive types. Adds no fields.
template <class T, bool Primitive>
class ZKRuntimeClassImpl : public ZKRuntimeClass {
public:
    ZKRuntimeClassImpl() = default;

    const char* GetName() const override { return GetStoredName(); }
    const zk_wchar* GetWideName() const override { return GetStoredWideName(); }
    ZKTypeKey GetTypeKey() const override { return TypeKeyOf<T>(); }
    ZKTypeKey GetConstTypeKey() const override { return TypeKeyOf<const T>(); }
    ZKTypeKey GetPointerTypeKey() const override { return TypeKeyOf<T*>(); }
    ZKTypeKey GetConstPointerTypeKey() const override { return TypeKeyOf<const T*>(); }
    bool IsPrimitive() const override { return Primitive; }
    zk_uint32 GetInstanceSize() const override {
        if constexpr (std::is_void_v<T>)
            return 0;
        else
            return static_cast<zk_uint32>(sizeof(T));
    }

    void DestroyInstance(ZKInstancePair& pair, ZKKR::ZKAllocator* heap) override {
        if constexpr (Primitive) {
            (void)pair;
            (void)heap;
            Detail::PanicPrimitiveDestruction();
        } else {
            if (pair.object != nullptr && IsInChain(pair.runtimeClass, this)) {
                if constexpr (std::is_destructible_v<T>) {
                    T* object = static_cast<T*>(pair.object);
                    void* block = object;
                    if constexpr (std::is_polymorphic_v<T>) block = dynamic_cast<void*>(object);
                    object->~T();
                    Detail::DestroyObject(block, heap);
                }
            }
            pair.object = nullptr;
        }
    }
};

// Which types are the primitive ones (their runtime classes are flagged primitive).
template <class T>
struct ZKIsPrimitiveType : std::false_type {};
#define ZKRF_PRIMITIVE(type) \
    template <>              \
    struct ZKIsPrimitiveType<type> : std::true_type {};
ZKRF_PRIMITIVE(void)
ZKRF_PRIMITIVE(zk_int8)
ZKRF_PRIMITIVE(zk_int16)
ZKRF_PRIMITIVE(zk_int32)
ZKRF_PRIMITIVE(zk_int64)
ZKRF_PRIMITIVE(zk_uint8)
ZKRF_PRIMITIVE(zk_uint16)
ZKRF_PRIMITIVE(zk_uint32)
ZKRF_PRIMITIVE(zk_uint64)
ZKRF_PRIMITIVE(char)
ZKRF_PRIMITIVE(zk_float32)
ZKRF_PRIMITIVE(zk_float64)
ZKRF_PRIMITIVE(zk_int8**)
ZKRF_PRIMITIVE(zk_int16**)
ZKRF_PRIMITIVE(zk_int32**)
ZKRF_PRIMITIVE(zk_int64**)
ZKRF_PRIMITIVE(zk_uint8**)
ZKRF_PRIMITIVE(zk_uint16**)
ZKRF_PRIMITIVE(zk_uint32**)
ZKRF_PRIMITIVE(zk_uint64**)
ZKRF_PRIMITIVE(char**)
ZKRF_PRIMITIVE(zk_float32**)
ZKRF_PRIMITIVE(zk_float64**)
ZKRF_PRIMITIVE(void**)
ZKRF_PRIMITIVE(bool)
ZKRF_PRIMITIVE(bool**)
ZKRF_PRIMITIVE(zk_wchar)
ZKRF_PRIMITIVE(zk_wchar**)
ZKRF_PRIMITIVE(FunctionType)
#undef ZKRF_PRIMITIVE

// The static storage behind T's runtime class. Get builds the object on first use; it is never
// freed, except that a primitive type's object is destroyed at exit (Destroy) as its start-up
// definition asks.
template <class T>
class ZKRuntimeClassStorage {
public:
    typedef ZKRuntimeClassImpl<T, ZKIsPrimitiveType<T>::value> Impl;

    static ZKRuntimeClass* Get() {
        ZKRuntimeClass* made = __atomic_load_n(&s_pointer, __ATOMIC_ACQUIRE);
        return made != nullptr ? made : Build();
    }
    static void Destroy() {
        ZKRuntimeClass* made = __atomic_load_n(&s_pointer, __ATOMIC_ACQUIRE);
        if (made == nullptr) return;
        __atomic_store_n(&s_pointer, static_cast<ZKRuntimeClass*>(nullptr), __ATOMIC_RELEASE);
        made->~ZKRuntimeClass();
    }

private:
    static ZKRuntimeClass* Build() {
        // Start-up registration builds every runtime class on one thread; the lock only keeps a
        // late first request from another thread from building a second object in the storage.
        ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
        if (s_pointer == nullptr) {
            Impl* made = ::new (static_cast<void*>(s_storage)) Impl();
            __atomic_store_n(&s_pointer, static_cast<ZKRuntimeClass*>(made), __ATOMIC_RELEASE);
        }
        return s_pointer;
    }

    alignas(Impl) static inline unsigned char s_storage[sizeof(Impl)];
    static inline ZKRuntimeClass* s_pointer = nullptr;
};

// T's runtime-class accessor: the one object of T's runtime class, built on first use, unnamed
// until start-up registration names it. One load and one test once built.
template <class T>
inline ZKRuntimeClass* GetRuntimeClassOf() {
    return ZKRuntimeClassStorage<std::remove_cv_t<T>>::Get();
}

}  // namespace ZKRF

// Declares T's static accessor GetRuntimeClass() inside the class body of T.
#define ZKRF_DECLARE_RUNTIME_CLASS(T) \
    static ::ZKRF::ZKRuntimeClass* GetRuntimeClass() { return ::ZKRF::GetRuntimeClassOf<T>(); }

// The narrow and the wide name of a class, method or function, as the two arguments registration
// takes, from one string literal: ZKRF::NameClass<Foo>(ZKRF_NAMES("Foo")). Both names come from
// the same characters, so they have the same length, which wide lookups rely on.
#define ZKRF_NAMES(literal) literal, u"" literal
