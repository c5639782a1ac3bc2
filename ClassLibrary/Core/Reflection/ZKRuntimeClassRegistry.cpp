#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistryInternal.h"

namespace ZKRF {

namespace {

constexpr zk_size_t kClassTableReserve = 512;
constexpr zk_size_t kTypeKeyTableReserve = 512;
constexpr zk_size_t kFunctionTableReserve = 64;

// The tables are built on first use and never destroyed, so lookups stay valid through the
// static destruction at exit.
template <class Entry>
ZKUT::PODVector<Entry>* BuildTable(unsigned char* storage) {
    return ::new (static_cast<void*>(storage)) ZKUT::PODVector<Entry>(GetReflectionHeap());
}


// Inserts after every entry whose length is less than or equal, so equal lengths keep
// registration order.
template <class Entry>
void InsertByLength(ZKUT::PODVector<Entry>& table, const Entry& entry, const void* item) {
    if (item == nullptr) ZK_PANIC("Programming Error. Given item is NULL.");
    Entry* place = std::upper_bound(table.begin(), table.end(), entry.length,
                                    [](zk_uint32 n, const Entry& e) { return n < e.length; });
    table.insert(place, entry);
}

// The first entry of the run of the given length whose name matches, or null.
template <class Entry>
const Entry* FindByName(const ZKUT::PODVector<Entry>& table, const char* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::strlen(name));
    const Entry* e = std::lower_bound(table.begin(), table.end(), length,
                                      [](const Entry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->name != nullptr && std::memcmp(e->name, name, length) == 0) return e;
    }
    return nullptr;
}

template <class Entry>
const Entry* FindByName(const ZKUT::PODVector<Entry>& table, const zk_wchar* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::char_traits<zk_wchar>::length(name));
    const Entry* e = std::lower_bound(table.begin(), table.end(), length,
                                      [](const Entry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->wideName == nullptr) continue;
        zk_uint32 i = 0;
        while (i < length && e->wideName[i] == name[i]) ++i;
        if (i == length) return e;
    }
    return nullptr;
}

}  // namespace

ZKUT::PODVector<ZKClassNameEntry>& GetRuntimeClassTable() {
    alignas(ZKUT::PODVector<ZKClassNameEntry>) static unsigned char storage[sizeof(ZKUT::PODVector<ZKClassNameEntry>)];
    static ZKUT::PODVector<ZKClassNameEntry>* const table = BuildTable<ZKClassNameEntry>(storage);
    return *table;
}

ZKUT::PODVector<ZKTypeKeyEntry>& GetTypeKeyTable() {
    alignas(ZKUT::PODVector<ZKTypeKeyEntry>) static unsigned char storage[sizeof(ZKUT::PODVector<ZKTypeKeyEntry>)];
    static ZKUT::PODVector<ZKTypeKeyEntry>* const table = BuildTable<ZKTypeKeyEntry>(storage);
    return *table;
}

ZKUT::PODVector<ZKFunctionEntry>& GetFunctionTable() {
    alignas(ZKUT::PODVector<ZKFunctionEntry>) static unsigned char storage[sizeof(ZKUT::PODVector<ZKFunctionEntry>)];
    static ZKUT::PODVector<ZKFunctionEntry>* const table = BuildTable<ZKFunctionEntry>(storage);
    return *table;
}

void RegisterRuntimeClass(ZKRuntimeClass* runtimeClass) {
    if (runtimeClass == nullptr) ZK_PANIC("Programming Error. Given runtime class is NULL.");
    ZKClassNameEntry entry;
    entry.runtimeClass = runtimeClass;
    entry.name = runtimeClass->GetName();
    entry.wideName = runtimeClass->GetWideName();
    // An unnamed class is entered with length 0 and is never found by name.
    entry.length = entry.name != nullptr ? static_cast<zk_uint32>(std::strlen(entry.name)) : 0;

    ZKUT::PODVector<ZKClassNameEntry>& names = GetRuntimeClassTable();
    if (names.empty()) names.reserve(kClassTableReserve);
    InsertByLength(names, entry, entry.runtimeClass);

    ZKUT::PODVector<ZKTypeKeyEntry>& keys = GetTypeKeyTable();
    if (keys.empty()) keys.reserve(kTypeKeyTableReserve);
    keys.push_back(ZKTypeKeyEntry{runtimeClass->GetTypeKey(), runtimeClass});
    keys.push_back(ZKTypeKeyEntry{runtimeClass->GetConstTypeKey(), runtimeClass});
    keys.push_back(ZKTypeKeyEntry{runtimeClass->GetPointerTypeKey(), runtimeClass});
    keys.push_back(ZKTypeKeyEntry{runtimeClass->GetConstPointerTypeKey(), runtimeClass});
    std::sort(keys.begin(), keys.end(), [](const ZKTypeKeyEntry& a, const ZKTypeKeyEntry& b) { return a.key < b.key; });
}

ZKRuntimeClass* FindRuntimeClass(ZKTypeKey key) {
    const ZKUT::PODVector<ZKTypeKeyEntry>& keys = GetTypeKeyTable();
    const ZKTypeKeyEntry* e = std::lower_bound(keys.begin(), keys.end(), key,
                                               [](const ZKTypeKeyEntry& x, ZKTypeKey k) { return x.key < k; });
    return (e != keys.end() && e->key == key) ? e->runtimeClass : nullptr;
}

ZKRuntimeClass* FindRuntimeClassByName(const char* name, zk_uint32 length) {
    const ZKClassNameEntry* e = FindByName(GetRuntimeClassTable(), name, length);
    return e != nullptr ? e->runtimeClass : nullptr;
}

ZKRuntimeClass* FindRuntimeClassByName(const zk_wchar* wideName, zk_uint32 length) {
    const ZKClassNameEntry* e = FindByName(GetRuntimeClassTable(), wideName, length);
    return e != nullptr ? e->runtimeClass : nullptr;
}

const char* GetNameOfType(ZKTypeKey key) {
    ZKRuntimeClass* cls = FindRuntimeClass(key);
    return cls != nullptr ? cls->GetName() : nullptr;
}

const zk_wchar* GetWideNameOfType(ZKTypeKey key) {
    ZKRuntimeClass* cls = FindRuntimeClass(key);
    return cls != nullptr ? cls->GetWideName() : nullptr;
}

MethodOverloadSet* FindFunction(const char* name) {
    const ZKFunctionEntry* e = FindByName(GetFunctionTable(), name, 0);
    return e != nullptr ? e->functions : nullptr;
}

MethodOverloadSet* FindFunction(const zk_wchar* wideName) {
    const ZKFunctionEntry* e = FindByName(GetFunctionTable(), wideName, 0);
    return e != nullptr ? e->functions : nullptr;
}

void RegisterFunction(const MethodInvoker* invoker, const char* name, const zk_wchar* wideName) {
    if (name == nullptr) ZK_PANIC("Logical error: Given function name is NULL.");
    MethodOverloadSet* set = FindFunction(name);
    if (set == nullptr) {
        set = NewOverloadSet(GetRuntimeClassOf<FunctionType>(), name, wideName,
                             "Out of memory: Failed to allocate memory for function.");
        ZKUT::PODVector<ZKFunctionEntry>& functions = GetFunctionTable();
        if (functions.empty()) functions.reserve(kFunctionTableReserve);
        InsertByLength(functions, ZKFunctionEntry{set, name, wideName, static_cast<zk_uint32>(std::strlen(name))}, set);
    }
    set->AddInvoker(invoker);
}

const ZKClassNameEntry* BeginRuntimeClasses() { return GetRuntimeClassTable().begin(); }
const ZKClassNameEntry* EndRuntimeClasses() { return GetRuntimeClassTable().end(); }
const ZKFunctionEntry* BeginFunctions() { return GetFunctionTable().begin(); }
const ZKFunctionEntry* EndFunctions() { return GetFunctionTable().end(); }

}  // namespace ZKRF
