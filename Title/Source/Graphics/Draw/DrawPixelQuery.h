// Occlusion counts of the draw system without waiting for the device.
//
// DrawPixelQuery, the pixel-query item's ring: four occlusion queries used in turn, one per frame,
// so the count read when an entry comes round again was issued four advances earlier and is
// normally ready; a count not ready yet leaves the last result as it was.
//
// GpuQueryHolder, a visibility test's query handle: one query, begun and ended around the test's
// draws and read on a later frame.
//
// Both make their queries on the draw system's device from the resource allocator, inside the
// draw system's lock. Main thread only; the queries are issued through the draw context of the
// frame being recorded.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKQuery.h"

class IDrawContext;

class DrawPixelQuery {
public:
    static constexpr zk_int32 kEntries = 4;

    struct Entry {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKQuery> query;
        zk_int32 weight;
        bool issued;
    };

    DrawPixelQuery() = default;
    // Drops the queries (last entry first).
    ~DrawPixelQuery();
    DrawPixelQuery(const DrawPixelQuery&) = delete;
    DrawPixelQuery& operator=(const DrawPixelQuery&) = delete;

    // Four occlusion queries, each entry with weight 1, result 0. True (an entry whose query could
    // not be made keeps none and is never read).
    bool CreateQueryRing();
    // Moves to the next entry; reads its count when it was issued (result = count x the entry's
    // weight, held at the 32-bit range; 0 with a lost device; unchanged while not ready); begins
    // its query with the weight.
    void Advance(IDrawContext* context, zk_int32 weight);
    // Ends the current entry's query.
    void EndCurrent(IDrawContext* context);
    // Every entry unissued, index and result 0; the queries stay.
    void Clear();
    // Drops the four queries.
    void Release();

    zk_int32 GetResult() const { return m_result; }
    zk_int32 GetIndex() const { return m_index; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index & (kEntries - 1)]; }

private:
    Entry m_entries[kEntries] = {};
    zk_int32 m_index = 0;
    zk_int32 m_result = 0;
};

class GpuQueryHolder {
public:
    // Handle states.
    static constexpr zk_int32 kStateRead = 0;
    static constexpr zk_int32 kStateEnded = 1;
    static constexpr zk_int32 kStateBegun = 2;

    // Drops the previous query and makes a new one; false (and no query) when it cannot be made.
    bool CreateHandleQuery();
    void Begin(IDrawContext* context);
    void End(IDrawContext* context);
    // True with the count when the result is there (0 with a lost device), state read; false
    // while not ready or on failure, state kept.
    bool GetResult(zk_uint32* pixels);

    ZKGR::ZKQuery* GetQuery() const { return m_query.Get(); }
    zk_int32 GetState() const { return m_state; }

private:
    ZKGR::ZKGfxRefPtr<ZKGR::ZKQuery> m_query;
    zk_int32 m_state = kStateRead;
};
