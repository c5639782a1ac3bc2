/*
 * Keeps the part of a runtime class that does not depend on the reflected type: the method table
 * ordered by name length, the walk along the base links, and the making and release of overload
 * sets. Registering a method searches the whole base chain, then joins the set it finds or inserts
 * a new entry; narrow and wide lookups make the same length-first scan. No lock is taken when a
 * table changes, so registration must not overlap a lookup.
 */
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKSharedInstancePtr.h"

namespace ZKRF {

namespace {

// Equal-length candidates are compared character by character, so a shorter wide name stops the
// comparison at its terminator instead of being read past.
bool WideEqual(const zk_wchar* a, const zk_wchar* b, zk_uint32 n) {
    // An entry registered without a wide name fails here and stays reachable by its narrow name.
    if (b == nullptr) return false;
    for (zk_uint32 i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

ZKKR::ZKAllocator* GetReflectionHeap() {
    static ZKKR::ZKAllocator* const heap = ZKKR::GetDefaultHeap();
    return heap;
}

MethodOverloadSet* NewOverloadSet(ZKRuntimeClass* owner, const char* name, const zk_wchar* wideName,
                                  const char* failureMessage) {
    ZKKR::ZKAllocator* heap = GetReflectionHeap();
    void* block = ZKKR::HeapNew(sizeof(MethodOverloadSet), alignof(MethodOverloadSet), heap);
    if (block == nullptr) ZK_PANIC("%s", failureMessage);
    return ::new (block) MethodOverloadSet(owner, name, wideName);
}

void DeleteOverloadSet(MethodOverloadSet* set) {
    if (set == nullptr) return;
    // The set was built by placement new, so its destructor is run by hand before the block
    // returns to the heap that NewOverloadSet took it from.
    set->~MethodOverloadSet();
    ZKKR::HeapDelete(set, GetReflectionHeap());
}

namespace Detail {

void PanicPrimitiveDestruction() {
    ZK_PANIC("Must be a programming error. Primitive Objects cannot be created from Reflection.");
}

void DestroyObject(void* block, ZKKR::ZKAllocator* heap) {
    // The block must be the start of the allocation; DestroyInstance converts a polymorphic object
    // to its most derived address for this.
    if (heap != nullptr)
        ZKKR::HeapDelete(block, heap);
    else
        ZKKR::GetAllocatorOf(block)->Free(block);
}

}  // namespace Detail

ZKRuntimeClass::ZKRuntimeClass()
    : m_base(nullptr), m_constructors(nullptr), m_methods(GetReflectionHeap()), m_name(nullptr), m_wideName(nullptr),
      m_archivedSize(0) {}

ZKRuntimeClass::~ZKRuntimeClass() {
    // A set stands in one class's table only: joining a base's set adds no entry here, so no set
    // is deleted twice.
    for (ZKMethodEntry& entry : m_methods) DeleteOverloadSet(entry.methods);
    DeleteOverloadSet(m_constructors);
    m_constructors = nullptr;
}

bool IsInChain(const ZKRuntimeClass* cls, const ZKRuntimeClass* other) {
    if (other == nullptr) return false;
    for (const ZKRuntimeClass* node = cls; node != nullptr; node = node->GetBaseClass()) {
        if (node == other) return true;
    }
    return false;
}

void ZKRuntimeClass::SetBaseClass(ZKRuntimeClass* base) {
    // The walk starts at base itself, so a class cannot be its own base either. With B linked to
    // A, linking A to B visits B, then A, and panics; a closed loop would keep FindMethod and
    // IsInChain from ending.
    for (const ZKRuntimeClass* node = base; node != nullptr; node = node->GetBaseClass()) {
        if (node == this) ZK_PANIC("継承関係が循環しています");
    }
    m_base = base;
}

MethodOverloadSet* ZKRuntimeClass::FindMethod(const char* name) const {
    if (name == nullptr) return nullptr;
    const zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
    for (const ZKRuntimeClass* cls = this; cls != nullptr; cls = cls->m_base) {
        for (const ZKMethodEntry& entry : cls->m_methods) {
            // For a name of 5 characters and entries of lengths 3, 5, 5, 8, the 3 is skipped, both
            // 5s are compared, and the 8 ends this class's scan; the search goes on in the base.
            if (entry.length < length) continue;
            if (entry.length > length) break;
            if (std::memcmp(entry.name, name, length) == 0) return entry.methods;
        }
    }
    return nullptr;
}

MethodOverloadSet* ZKRuntimeClass::FindMethod(const zk_wchar* wideName) const {
    if (wideName == nullptr) return nullptr;
    const zk_uint32 length = static_cast<zk_uint32>(std::char_traits<zk_wchar>::length(wideName));
    for (const ZKRuntimeClass* cls = this; cls != nullptr; cls = cls->m_base) {
        for (const ZKMethodEntry& entry : cls->m_methods) {
            // The stored length is the narrow name's, so a wide name with a different number of
            // units is not found.
            if (entry.length < length) continue;
            if (entry.length > length) break;
            if (WideEqual(wideName, entry.wideName, length)) return entry.methods;
        }
    }
    return nullptr;
}

MethodOverloadSet* ZKRuntimeClass::AddMethodEntry(const char* name, const zk_wchar* wideName) {
    if (name == nullptr) ZK_PANIC("Logical error: Given method name is NULL.");
    if (m_methods.empty()) m_methods.reserve(4);
    ZKMethodEntry entry;
    entry.methods = NewOverloadSet(this, name, wideName, "Out of memory: Failed to allocate memory for method");
    entry.name = name;
    entry.wideName = wideName;
    entry.length = static_cast<zk_uint32>(std::strlen(name));
    // A new entry goes after those of equal length. Inserting can move entries, so pointers from
    // BeginMethods do not survive it, while the sets, allocated separately, stay where they are.
    ZKMethodEntry* place = std::upper_bound(m_methods.begin(), m_methods.end(), entry.length,
                                            [](zk_uint32 n, const ZKMethodEntry& e) { return n < e.length; });
    m_methods.insert(place, entry);
    return entry.methods;
}

void ZKRuntimeClass::RegisterMethod(const MethodInvoker* invoker, const char* name, const zk_wchar* wideName) {
    // A null name finds nothing and then panics in AddMethodEntry. A set made before the base was
    // linked stays separate and hides the base's set of that name.
    MethodOverloadSet* set = FindMethod(name);
    if (set == nullptr) set = AddMethodEntry(name, wideName);
    set->AddInvoker(invoker);
}

MethodOverloadSet* ZKRuntimeClass::GetConstructorSet() {
    if (m_constructors == nullptr)
        m_constructors = NewOverloadSet(this, GetName(), GetWideName(), "Out of memory: Failed to allocate memory for method");
    return m_constructors;
}

void ZKRuntimeClass::RegisterConstructor(const ConstructorInvoker* invoker, const char* name, const zk_wchar* wideName) {
    // The first registration fixes the set's names; the names given in later calls are ignored.
    if (m_constructors == nullptr)
        m_constructors = NewOverloadSet(this, name, wideName, "Out of memory: Failed to allocate memory for method");
    m_constructors->AddInvoker(invoker);
}

ZKInstancePair ZKRuntimeClass::CreateInstance(ZKRuntimeConstructionContext* context) {
    if (m_constructors == nullptr) return ZKInstancePair{nullptr, nullptr};
    return m_constructors->Construct(context);
}

}  // namespace ZKRF
