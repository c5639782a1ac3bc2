// How long the device spends on a stretch of recorded drawing, measured without ever waiting for
// it: four sets of queries (begin and end timestamps and an event) are used in turn, one set a
// frame, and each set's ticks are read when it comes round again four frames later. The first
// four frames after creation give no result. A device-lost handler gives the queries back on loss
// and makes them again after a reset, when the ring starts over.
//
// Begin and End run on the thread that records the frame; the query work runs in callbacks
// recorded into the draw context, on the thread that executes its commands. Reads never flush,
// so a set that is not ready yet counts 0 ticks. The callbacks reach the timer through a small
// link block (from the resource allocator, made by the first Create) that the destructor cuts:
// callbacks still recorded on a deferred context when the timer goes do nothing, and the last of
// them frees the link. A recorded list that is dropped unrun keeps its link.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

class IDrawContext;
struct DrawDeviceRecord;
namespace ZKGR {
class ZKDrawDevice;
}

class DrawTimeQuery {
public:
    static constexpr zk_int32 kEntries = 4;

    struct Entry {
        IDirect3DQuery9* begin;
        IDirect3DQuery9* end;
        IDirect3DQuery9* event;
        bool hasResults;
        zk_uint64 ticks;
        zk_float32 scale;
        bool issued;
    };

    DrawTimeQuery();
    // Releases the queries and unregisters from the device.
    ~DrawTimeQuery();
    DrawTimeQuery(const DrawTimeQuery&) = delete;
    DrawTimeQuery& operator=(const DrawTimeQuery&) = delete;

    // Makes the twelve ring queries and the frequency query (issued at once) on the device and
    // registers for device-lost notices; false (nothing kept, inactive) when any cannot be made,
    // or the callbacks' link cannot be.
    bool Create(ZKGR::ZKDrawDevice* device);
    // Releases every query; inactive.
    void Release();
    // Releases every query and stops listening to the device: nothing of the device is touched
    // afterwards, so the owner may let the device go before this object.
    void Detach();
    // Moves to the next set: a set issued before gives result = its ticks x scale / frequency;
    // records the frequency read and the set's begin timestamp. Nothing while inactive.
    void Begin(IDrawContext* context, zk_float32 scale);
    // Records the set's end timestamp and event. Nothing while inactive.
    void End(IDrawContext* context);

    zk_float32 GetLastResult() const { return m_result; }
    zk_uint64 GetFrequency() const { return m_frequency; }
    bool IsActive() const { return m_active; }
    zk_int32 GetIndex() const { return m_index; }
    const Entry& GetEntry(zk_int32 index) const { return m_entries[index & (kEntries - 1)]; }

    // Device-lost handler: loss releases the queries, a reset makes them again.
    void OnDeviceLost();
    void OnDeviceReset();

private:
    struct Link;
    using Work = void (DrawTimeQuery::*)(zk_int32 index);
    // Run where the context's commands execute; data is the slot recorded.
    static void FrequencyCallback(const DrawDeviceRecord* record, void* data);
    static void EntryBeginCallback(const DrawDeviceRecord* record, void* data);
    static void EntryEndCallback(const DrawDeviceRecord* record, void* data);
    // Runs work on the owner, when there still is one, under the link's lock.
    static void RunLinked(void* data, Work work);
    void Record(IDrawContext* context, void (*callback)(const DrawDeviceRecord*, void*), zk_int32 index);
    void ReadFrequency(zk_int32 index);
    void BeginEntry(zk_int32 index);
    void EndEntry(zk_int32 index);
    bool CreateQueries();
    void DetachLink();

    Entry m_entries[kEntries];
    zk_int32 m_index = kEntries - 1;
    IDirect3DQuery9* m_frequencyQuery = nullptr;
    zk_uint64 m_frequency = 0;
    zk_float32 m_result = 0.0f;
    bool m_active = false;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    bool m_registered = false;
    Link* m_link = nullptr;
};
