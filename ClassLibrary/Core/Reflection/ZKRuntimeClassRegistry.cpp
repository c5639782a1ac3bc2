/*
 * Finds runtime classes by name or type key, and free functions by name. Registering a class
 * enters it in three places: a table ordered by name length for enumeration, a hash index that
 * answers name lookups, and a table ordered by type key with four keys per class. Functions have
 * one table ordered by name length, searched by bisection. Registration takes no lock and can move
 * entries, so it must not overlap lookups or a walk over the tables.
 */
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKHashBytes.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistryInternal.h"

namespace ZKRF {

namespace {

// These are starting capacities, not limits. A class takes four type keys, so 512 keys cover 128
// classes before that table has to grow.
constexpr zk_size_t kClassTableReserve = 512;
constexpr zk_size_t kTypeKeyTableReserve = 512;
constexpr zk_size_t kFunctionTableReserve = 64;
// Slots of each hash table of the name index when it is first used; kept at most half full.
constexpr zk_size_t kNameIndexFirstSlots = 64;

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
    // The item is the class or overload set the entry stands for; it is checked before the table
    // changes.
    if (item == nullptr) ZK_PANIC("Programming Error. Given item is NULL.");
    // A new entry of length 5 in a table of lengths 3, 5, 5, 8 lands at index 3, just before the
    // 8.
    Entry* place = std::upper_bound(table.begin(), table.end(), entry.length,
                                    [](zk_uint32 n, const Entry& e) { return n < e.length; });
    table.insert(place, entry);
}

// The first entry of the run of the given length whose name matches, or null. The function table
// is searched so; class names go through the index, which answers the same.
template <class Entry>
const Entry* FindByName(const ZKUT::PODVector<Entry>& table, const char* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    // Length 0 means the name is terminated and gets measured; with a length given, the name needs
    // no terminator.
    if (length == 0) length = static_cast<zk_uint32>(std::strlen(name));
    // Bisection finds the start of the run of equal lengths, and the loop compares within that run
    // only. This holds only while InsertByLength is the way entries get in.
    const Entry* e = std::lower_bound(table.begin(), table.end(), length,
                                      [](const Entry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->name != nullptr && std::memcmp(e->name, name, length) == 0) return e;
    }
    return nullptr;
}

// The wide form of the same search. The length counts wide characters but is matched against the
// stored narrow length, so both names must have the same number of units.
template <class Entry>
const Entry* FindByName(const ZKUT::PODVector<Entry>& table, const zk_wchar* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::char_traits<zk_wchar>::length(name));
    const Entry* e = std::lower_bound(table.begin(), table.end(), length,
                                      [](const Entry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->wideName == nullptr) continue;
        // Comparing one character at a time stops at the first difference, so a stored wide name
        // shorter than its narrow one is not read past its terminator.
        zk_uint32 i = 0;
        while (i < length && e->wideName[i] == name[i]) ++i;
        if (i == length) return e;
    }
    return nullptr;
}

}  // namespace

// ---- Name index ---------------------------------------------------------------------------------

ZKClassNameIndex::ZKClassNameIndex(ZKKR::ZKAllocator* heap)
    : m_records(heap), m_narrow(heap), m_wide(heap), m_narrowCount(0), m_wideCount(0) {}

// The size is in bytes, so callers multiply the character count by the character size; entering
// and looking up must hash the same span.
zk_uint64 ZKClassNameIndex::Hash(const void* text, zk_size_t bytes) { return ZKKR::HashBytes(text, bytes); }

// Linear probing from the low bits of the hash; the high 32 bits are kept as a tag. In a table of
// 64 slots, a hash ending at slot 63 wraps to slot 0 when 63 is taken. The size must be a power of
// two for the mask to work, and a free slot must exist or the loop does not end. Equal names are
// not detected here.
void ZKClassNameIndex::Place(SlotTable& slots, zk_uint64 hash, zk_uint32 record) {
    const zk_size_t mask = slots.size() - 1;
    zk_size_t i = static_cast<zk_size_t>(hash) & mask;
    while (slots[i].record != 0) i = (i + 1) & mask;
    slots[i] = Slot{static_cast<zk_uint32>(hash >> 32), record};
}

template <class Char>
void ZKClassNameIndex::Enter(SlotTable& slots, zk_uint32& count, const Char* text, zk_uint32 length,
                             zk_uint32 record) {
    if (Lookup(slots, text, length) != nullptr) return;  // the first registered keeps the name
    // Counts the name about to be added: with 64 slots the 32nd still fits (64 > 64 is false), and
    // the 33rd doubles the table to 128. The free half is what ends every probe.
    if (slots.empty() || (count + 1) * 2 > slots.size()) {
        const zk_size_t size = slots.empty() ? kNameIndexFirstSlots : slots.size() * 2;
        SlotTable grown(slots.GetAllocator());
        // Record 0 marks a free slot, so the new slots must come zeroed.
        grown.resize(size);
        for (const Slot& slot : slots) {
            if (slot.record == 0) continue;
            const Record& r = m_records[slot.record - 1];
            // The slot keeps only the upper half of the hash, while the new position depends on
            // the lower bits, so the hash is taken again from the record's name.
            Place(grown, Hash(TextOf(r, text), r.length * sizeof(Char)), slot.record);
        }
        slots.swap(grown);
    }
    Place(slots, Hash(text, length * sizeof(Char)), record);
    ++count;
}

template <class Char>
ZKRuntimeClass* ZKClassNameIndex::Lookup(const SlotTable& slots, const Char* text, zk_uint32 length) const {
    // An empty table would make the mask below wrap around and the first slot read invalid.
    if (slots.empty()) return nullptr;
    const zk_uint64 hash = Hash(text, length * sizeof(Char));
    const zk_uint32 tag = static_cast<zk_uint32>(hash >> 32);
    const zk_size_t mask = slots.size() - 1;
    // The loop has no bound of its own and ends at a match or a free slot. Clearing a single slot
    // would therefore cut off names placed further along the same probe run.
    for (zk_size_t i = static_cast<zk_size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.record == 0) return nullptr;
        // The tag rejects most other names without reading their records; equal tags still need
        // the full comparison below.
        if (slot.tag != tag) continue;
        const Record& r = m_records[slot.record - 1];
        // Length is tested first, so the byte comparison stays within both names.
        if (r.length == length && std::memcmp(TextOf(r, text), text, length * sizeof(Char)) == 0)
            return r.runtimeClass;
    }
}

void ZKClassNameIndex::Add(const ZKClassNameEntry& entry) {
    const bool narrow = entry.name != nullptr;
    // The wide name is compared over the narrow length: it must have at least as many characters.
    bool wide = entry.wideName != nullptr;
    // With a narrow name of 5 characters and a wide one of 3, the loop stops at the wide
    // terminator and only the narrow name is indexed. A longer wide name is indexed by its first 5
    // characters, so a search for all of it fails.
    for (zk_uint32 i = 0; wide && i < entry.length; ++i) wide = entry.wideName[i] != 0;
    if (!narrow && !wide) return;
    if (m_records.empty()) m_records.reserve(kClassTableReserve);
    m_records.push_back(Record{entry.name, entry.wideName, entry.runtimeClass, entry.length});
    // Taken after the append, the size is the record's one-based number, which leaves 0 to mean a
    // free slot. Both hash tables share this record.
    const zk_uint32 record = static_cast<zk_uint32>(m_records.size());
    if (narrow) Enter(m_narrow, m_narrowCount, entry.name, entry.length, record);
    if (wide) Enter(m_wide, m_wideCount, entry.wideName, entry.length, record);
}

ZKRuntimeClass* ZKClassNameIndex::Find(const char* name, zk_uint32 length) const {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::strlen(name));
    return Lookup(m_narrow, name, length);
}

ZKRuntimeClass* ZKClassNameIndex::Find(const zk_wchar* wideName, zk_uint32 length) const {
    if (wideName == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::char_traits<zk_wchar>::length(wideName));
    return Lookup(m_wide, wideName, length);
}

// ---- Type keys ----------------------------------------------------------------------------------

void InsertTypeKeys(ZKUT::PODVector<ZKTypeKeyEntry>& table, const ZKTypeKeyEntry (&keys)[4]) {
    // The four in key order, equal keys as given.
    ZKTypeKeyEntry added[4] = {keys[0], keys[1], keys[2], keys[3]};
    // Insertion sort; the strict comparison is what keeps equal keys in their given order.
    for (int i = 1; i < 4; ++i) {
        const ZKTypeKeyEntry e = added[i];
        int j = i;
        for (; j > 0 && e.key < added[j - 1].key; --j) added[j] = added[j - 1];
        added[j] = e;
    }
    // From the largest down: each goes after every old entry whose key is less or equal, and the
    // old entries above it move up by the number of new ones still to come below.
    zk_size_t old = table.size();
    // Growing may move the storage, so the data pointer is taken afterwards; old still counts the
    // earlier entries.
    table.resize(old + 4);
    ZKTypeKeyEntry* t = table.data();
    for (zk_size_t j = 4; j > 0; --j) {
        const ZKTypeKeyEntry& e = added[j - 1];
        // Example: old keys 10, 20, 30 and new keys 5, 15, 25, 35. 35 goes to index 6; 30 moves to
        // 5 and 25 to 4; 20 moves to 3 and 15 to 2; 10 moves to 1 and 5 to 0.
        const zk_size_t place = static_cast<zk_size_t>(
            std::upper_bound(t, t + old, e.key, [](ZKTypeKey k, const ZKTypeKeyEntry& x) { return k < x.key; }) - t);
        // Source and target overlap when more than j entries move, hence memmove. Each old entry
        // moves at most once per call.
        std::memmove(static_cast<void*>(t + place + j), t + place, (old - place) * sizeof(ZKTypeKeyEntry));
        t[place + j - 1] = e;
        // Everything from here up is final, and the remaining new keys are no larger, so the next
        // search covers only the entries below.
        old = place;
    }
}

// ---- Tables -------------------------------------------------------------------------------------

ZKUT::PODVector<ZKClassNameEntry>& GetRuntimeClassTable() {
    alignas(ZKUT::PODVector<ZKClassNameEntry>) static unsigned char storage[sizeof(ZKUT::PODVector<ZKClassNameEntry>)];
    // The static initialiser runs once even if threads arrive together, and the pointer has no
    // destructor to run at exit.
    static ZKUT::PODVector<ZKClassNameEntry>* const table = BuildTable<ZKClassNameEntry>(storage);
    return *table;
}

ZKUT::PODVector<ZKTypeKeyEntry>& GetTypeKeyTable() {
    alignas(ZKUT::PODVector<ZKTypeKeyEntry>) static unsigned char storage[sizeof(ZKUT::PODVector<ZKTypeKeyEntry>)];
    static ZKUT::PODVector<ZKTypeKeyEntry>* const table = BuildTable<ZKTypeKeyEntry>(storage);
    return *table;
}

ZKClassNameIndex& GetClassNameIndex() {
    alignas(ZKClassNameIndex) static unsigned char storage[sizeof(ZKClassNameIndex)];
    static ZKClassNameIndex* const index = ::new (static_cast<void*>(storage)) ZKClassNameIndex(GetReflectionHeap());
    return *index;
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
    // The names are read once, at this point: a class must be named before it is registered, and a
    // later SetName does not reach the table or the index.
    entry.name = runtimeClass->GetName();
    entry.wideName = runtimeClass->GetWideName();
    // An unnamed class is entered with length 0 and is never found by name.
    entry.length = entry.name != nullptr ? static_cast<zk_uint32>(std::strlen(entry.name)) : 0;

    ZKUT::PODVector<ZKClassNameEntry>& names = GetRuntimeClassTable();
    if (names.empty()) names.reserve(kClassTableReserve);
    // The table keeps a second class of the same name, while the index goes on answering with the
    // first.
    InsertByLength(names, entry, entry.runtimeClass);
    GetClassNameIndex().Add(entry);

    ZKUT::PODVector<ZKTypeKeyEntry>& keys = GetTypeKeyTable();
    if (keys.empty()) keys.reserve(kTypeKeyTableReserve);
    // Any of the four forms leads back to the same class: the key of const T* finds T's runtime
    // class just as the key of T does.
    const ZKTypeKeyEntry four[4] = {{runtimeClass->GetTypeKey(), runtimeClass},
                                    {runtimeClass->GetConstTypeKey(), runtimeClass},
                                    {runtimeClass->GetPointerTypeKey(), runtimeClass},
                                    {runtimeClass->GetConstPointerTypeKey(), runtimeClass}};
    InsertTypeKeys(keys, four);
}

ZKRuntimeClass* FindRuntimeClass(ZKTypeKey key) {
    const ZKUT::PODVector<ZKTypeKeyEntry>& keys = GetTypeKeyTable();
    // New keys go in after equal old ones, so for a key entered twice this returns the class
    // registered first.
    const ZKTypeKeyEntry* e = std::lower_bound(keys.begin(), keys.end(), key,
                                               [](const ZKTypeKeyEntry& x, ZKTypeKey k) { return x.key < k; });
    // The bisection can stop at the end or at a larger key, so equality is still tested.
    return (e != keys.end() && e->key == key) ? e->runtimeClass : nullptr;
}

ZKRuntimeClass* FindRuntimeClassByName(const char* name, zk_uint32 length) {
    return GetClassNameIndex().Find(name, length);
}

ZKRuntimeClass* FindRuntimeClassByName(const zk_wchar* wideName, zk_uint32 length) {
    return GetClassNameIndex().Find(wideName, length);
}

const char* GetNameOfType(ZKTypeKey key) {
    ZKRuntimeClass* cls = FindRuntimeClass(key);
    // Null means either an unknown key or a class that has no name yet.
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
    // Tested first because FindFunction also returns null for a null name, which would then reach
    // strlen.
    if (name == nullptr) ZK_PANIC("Logical error: Given function name is NULL.");
    MethodOverloadSet* set = FindFunction(name);
    if (set == nullptr) {
        // A free function has no class, so the runtime class of FunctionType stands as the owner
        // of its set.
        set = NewOverloadSet(GetRuntimeClassOf<FunctionType>(), name, wideName,
                             "Out of memory: Failed to allocate memory for function.");
        ZKUT::PODVector<ZKFunctionEntry>& functions = GetFunctionTable();
        if (functions.empty()) functions.reserve(kFunctionTableReserve);
        InsertByLength(functions, ZKFunctionEntry{set, name, wideName, static_cast<zk_uint32>(std::strlen(name))}, set);
    }
    // A repeated name adds an overload to the existing set; the wide name given with it is then
    // ignored.
    set->AddInvoker(invoker);
}

// Entries come in order of name length, and the pointers hold only until the next registration.
const ZKClassNameEntry* BeginRuntimeClasses() { return GetRuntimeClassTable().begin(); }
const ZKClassNameEntry* EndRuntimeClasses() { return GetRuntimeClassTable().end(); }
const ZKFunctionEntry* BeginFunctions() { return GetFunctionTable().begin(); }
const ZKFunctionEntry* EndFunctions() { return GetFunctionTable().end(); }

}  // namespace ZKRF
