// The registry's tables themselves, writable, and the pieces that keep them: the by-name index and
// the in-place insertion of type keys. Only the registry and tests that inspect its order use them;
// everyone else goes through the registration, lookup and iteration calls of
// ZKRuntimeClassRegistry.h, which keep the tables and the index in step.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKRF {

// Answers a name look-up as the search of the class-name table would (a bisection on the length,
// then the first equal text of that length), but from a hash of the text: the first class
// registered under each narrow name and under each wide name, keyed by the text and the narrow
// name's length. A class whose wide name is shorter than its narrow name is not found by the wide
// form (the table's search would read past that name's end).
//
// Cost: a look-up hashes and compares the text once (plus measuring it when no length is given);
// Add is amortised O(1). The index only grows, as the table does; it is fed by RegisterRuntimeClass
// alone, so the tables must not be changed behind the registry's back.
class ZKClassNameIndex {
public:
    explicit ZKClassNameIndex(ZKKR::ZKAllocator* heap);

    // Enters the entry's names unless a class was entered under the same text before.
    void Add(const ZKClassNameEntry& entry);
    // As FindRuntimeClassByName: null text gives null, a length of 0 measures the text.
    ZKRuntimeClass* Find(const char* name, zk_uint32 length) const;
    ZKRuntimeClass* Find(const zk_wchar* wideName, zk_uint32 length) const;

private:
    struct Record {
        const char* name;
        const zk_wchar* wideName;
        ZKRuntimeClass* runtimeClass;
        zk_uint32 length;
    };
    // An open-addressed table of record numbers (1-based; 0 = empty), with a part of each hash.
    struct Slot {
        zk_uint32 tag;
        zk_uint32 record;
    };
    typedef ZKUT::PODVector<Slot> SlotTable;

    static zk_uint64 Hash(const void* text, zk_size_t bytes);
    template <class Char>
    ZKRuntimeClass* Lookup(const SlotTable& slots, const Char* text, zk_uint32 length) const;
    template <class Char>
    void Enter(SlotTable& slots, zk_uint32& count, const Char* text, zk_uint32 length, zk_uint32 record);
    static void Place(SlotTable& slots, zk_uint64 hash, zk_uint32 record);
    static const char* TextOf(const Record& r, const char*) { return r.name; }
    static const zk_wchar* TextOf(const Record& r, const zk_wchar*) { return r.wideName; }

    ZKUT::PODVector<Record> m_records;  // registration order
    SlotTable m_narrow;
    SlotTable m_wide;
    zk_uint32 m_narrowCount;
    zk_uint32 m_wideCount;
};

// Direct access to the tables and the index, built on first use.
ZKUT::PODVector<ZKClassNameEntry>& GetRuntimeClassTable();
ZKUT::PODVector<ZKTypeKeyEntry>& GetTypeKeyTable();
ZKUT::PODVector<ZKFunctionEntry>& GetFunctionTable();
ZKClassNameIndex& GetClassNameIndex();

// Inserts a class's four keys into a table sorted by key so that it stays sorted: each after
// every entry whose key is less or equal, the four among themselves in the order given when keys
// are equal. One pass over the table, no sort.
void InsertTypeKeys(ZKUT::PODVector<ZKTypeKeyEntry>& table, const ZKTypeKeyEntry (&keys)[4]);

}  // namespace ZKRF
