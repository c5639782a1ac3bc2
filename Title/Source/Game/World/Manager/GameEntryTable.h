// The game manager's entry table: per entry id the object the world keeps for it, of which the
// placement probe reads entry 100's probe size (the sphere's radius). The game manager builds it
// with its world systems and fills entry 100 from the title's configuration
// ("Game.EntryTable.100.ProbeSize", a size in metres, which the application answers); without that
// value the table holds no entry 100, with one line, and the probe leaves a position as it is.
// A handful of entries: Find is O(entries). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}

struct GameEntryObject {
    zk_float32 probeSize = 0.0f;
};

class GameEntryTable {
public:
    // The entry whose object sizes the placement probe.
    static constexpr zk_int32 kProbeSizeEntry = 100;

    explicit GameEntryTable(ZKKR::ZKAllocator* allocator) : m_entries(allocator) {}
    GameEntryTable(const GameEntryTable&) = delete;
    GameEntryTable& operator=(const GameEntryTable&) = delete;

    // Entry 100 from the application's configuration: held when it answers a size, else none
    // (one line). Entries set before stay unless this one replaces them.
    void Fill();
    // The object of the entry; null when the table holds none.
    const GameEntryObject* Find(zk_int32 entry) const;
    // Puts the object in the entry (replacing what it held); false, with the table as it was, when
    // the allocator cannot hold one more.
    bool Set(zk_int32 entry, const GameEntryObject& object);
    void Clear() { m_entries.Deallocate(); }
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entries.size()); }

private:
    struct Entry {
        zk_int32 id;
        GameEntryObject object;
    };
    ZKUT::PODVector<Entry> m_entries;
};

// The game manager's table; null without a game manager or before its world systems stand.
GameEntryTable* GetGameEntryTable();
