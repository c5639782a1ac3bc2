// The type registries: small tables filled at start-up and read by the loader and the lookups.
#include "Platform/Havok/hkTypeRegistry.h"

#include <cstring>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Platform/Havok/hkBase.h"

namespace hkTypeRegistryDetail {
// Either pointer may be null, but addType refuses a pair in which both are.
struct Entry {
    const hkTypeInfo* info;
    const hkClass* klass;
};
// Shared by both registry classes, which hold no data of their own. The one lock covers the list
// and the map.
struct Tables {
    std::mutex lock;
    std::vector<Entry> types;
    std::unordered_map<std::type_index, const hkClass*> vtables;
};
Tables& GetTables() {
    // Created on first use, so registration from another file's static initialiser works, and
    // never deleted, so lookups during program exit still find it.
    static Tables* tables = new Tables();
    return *tables;
}
const char* NameOf(const Entry& e) {
    return e.info != nullptr ? e.info->getTypeName() : (e.klass != nullptr ? e.klass->getName() : "");
}
}  // namespace hkTypeRegistryDetail

const hkClassMember* hkClass::getMemberByName(const char* name) const {
    // The class's own members come before its parent's, so a redeclared name hides the inherited
    // one.
    for (const hkClass* k = this; k != nullptr; k = k->m_parent)
        for (int32_t i = 0; i < k->m_numMembers; ++i)
            if (std::strcmp(k->m_members[i].m_name, name) == 0) return &k->m_members[i];
    return nullptr;
}

// True when other is this class or descends from it. Names are compared as well as addresses, so
// two separate records of one class match.
bool hkClass::isSuperClass(const hkClass& other) const {
    for (const hkClass* k = &other; k != nullptr; k = k->m_parent)
        if (k == this || std::strcmp(k->m_name, m_name) == 0) return true;
    return false;
}

hkBuiltinTypeRegistry& hkBuiltinTypeRegistry::getInstance() {
    static hkBuiltinTypeRegistry* registry = new hkBuiltinTypeRegistry();
    return *registry;
}

void hkBuiltinTypeRegistry::addType(const hkTypeInfo* info, const hkClass* klass) {
    using namespace hkTypeRegistryDetail;
    if (info == nullptr && klass == nullptr) return;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    Entry entry{info, klass};
    bool replaced = false;
    for (Entry& e : t.types)
        if (std::strcmp(NameOf(e), NameOf(entry)) == 0) {
            // The entry is overwritten whole: replacing a full pair with a call that passes only
            // info leaves its klass null.
            e = entry;
            replaced = true;
        }
    if (!replaced) t.types.push_back(entry);
    // The runtime-type map needs both halves, so a call with only one of them leaves it unchanged.
    if (info != nullptr && info->getVtable() != nullptr && klass != nullptr) t.vtables[std::type_index(*info->getVtable())] = klass;
}

const hkClass* hkBuiltinTypeRegistry::getClassByName(const char* name) const {
    using namespace hkTypeRegistryDetail;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const Entry& e : t.types)
        if (e.klass != nullptr && std::strcmp(e.klass->getName(), name) == 0) return e.klass;
    return nullptr;
}

// Entries holding only a class are skipped. The pointer is used after the lock is released, so
// registered records must outlive their users.
const hkTypeInfo* hkBuiltinTypeRegistry::getTypeInfoByName(const char* name) const {
    using namespace hkTypeRegistryDetail;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const Entry& e : t.types)
        if (e.info != nullptr && std::strcmp(e.info->getTypeName(), name) == 0) return e.info;
    return nullptr;
}

int32_t hkBuiltinTypeRegistry::getNumTypes() const {
    using namespace hkTypeRegistryDetail;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    return static_cast<int32_t>(t.types.size());
}

hkVtableClassRegistry& hkVtableClassRegistry::getInstance() {
    static hkVtableClassRegistry* registry = new hkVtableClassRegistry();
    return *registry;
}

void hkVtableClassRegistry::registerVtable(const std::type_info* vtable, const hkClass* klass) {
    using namespace hkTypeRegistryDetail;
    if (vtable == nullptr) return;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    // A repeated registration replaces the earlier class; a null klass makes later lookups of that
    // type answer null.
    t.vtables[std::type_index(*vtable)] = klass;
}

const hkClass* hkVtableClassRegistry::getClassFromVirtualInstance(const hkReferencedObject* object) const {
    using namespace hkTypeRegistryDetail;
    if (object == nullptr) return nullptr;
    Tables& t = GetTables();
    std::lock_guard<std::mutex> guard(t.lock);
    // typeid gives the object's most derived type and the match is exact, so an unregistered
    // subclass of a registered class finds nothing.
    auto it = t.vtables.find(std::type_index(typeid(*object)));
    return it != t.vtables.end() ? it->second : nullptr;
}
