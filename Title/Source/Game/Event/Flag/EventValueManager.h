// The event values: 256 global 32-bit counters and 64 per loaded map, in EventValueBuffer's own
// copy (saved) or, while the player is a guest in another player's world, its guest copy. Index 0
// of the globals and slot 0 of an area are not values: reads answer 0 and writes do nothing, as do
// indices past the end, unbound maps and any access outside OnMapEnter..OnMapLeave. A change goes
// to the peers in online play (a guest's global values stay local). All operations are O(1) but
// the resets and images. Owned by the event manager. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class EventFlagManager;

// Both copies of the values; plain data.
class EventValueBuffer {
public:
    static constexpr zk_int32 kGlobalCount = 256;
    static constexpr zk_int32 kAreaCount = 64;
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_int32 kFreeSlot = -1;

    // All zero, all six slot ids free.
    EventValueBuffer();
    virtual ~EventValueBuffer();

    void ResetOwn();
    void ResetGuest();

    zk_int32 ownGlobalValues[kGlobalCount];
    zk_int32 ownAreaValues[kSlotCount][kAreaCount];
    zk_int32 ownSlotMapIds[kSlotCount];
    zk_int32 guestGlobalValues[kGlobalCount];
    zk_int32 guestAreaValues[kSlotCount][kAreaCount];
    zk_int32 guestSlotMapIds[kSlotCount];
};

// The global values of the chosen copy: indices 1 to count - 1.
class EventGlobalValueCtrl {
public:
    EventGlobalValueCtrl(zk_int32* values, zk_int32 count) : m_values(values), m_count(count) {}
    virtual ~EventGlobalValueCtrl() = default;

    bool IsValid(zk_int32 index) const { return index > 0 && index < m_count; }
    zk_int32 Get(zk_int32 index) const { return IsValid(index) ? m_values[index] : 0; }
    // Answers whether the value changed.
    bool Set(zk_int32 index, zk_int32 value);

private:
    zk_int32* m_values;
    zk_int32 m_count;
};

// The area values of the maps by map index 0-41: each bound map's 64 values (slots 1-63).
class EventAreaValueCtrl {
public:
    static constexpr zk_int32 kMapIndexCount = 42;

    EventAreaValueCtrl() = default;
    virtual ~EventAreaValueCtrl() = default;

    void Bind(zk_int32 mapIndex, zk_int32* values, zk_int32 count);
    void Unbind(zk_int32 mapIndex) { Bind(mapIndex, nullptr, 0); }
    bool IsBound(zk_int32 mapIndex) const;
    // The values bound to the map index, or null.
    const zk_int32* GetBoundValues(zk_int32 mapIndex) const { return IsBound(mapIndex) ? m_entries[mapIndex].values : nullptr; }
    bool IsValid(zk_int32 mapIndex, zk_int32 slot) const;
    zk_int32 Get(zk_int32 mapIndex, zk_int32 slot) const;
    // Answers whether the value changed.
    bool Set(zk_int32 mapIndex, zk_int32 slot, zk_int32 value);

private:
    struct Entry {
        zk_int32* values = nullptr;
        zk_int32 count = 0;
    };
    Entry m_entries[kMapIndexCount];
};

class EventValueManager {
public:
    // The value packets: area (slot byte, three unused, value) and global (index byte, fifteen
    // unused, value).
    static constexpr zk_uint8 kAreaValuePacketType = 33;
    static constexpr zk_size_t kAreaValuePacketSize = 8;
    static constexpr zk_uint8 kGlobalValuePacketType = 34;
    static constexpr zk_size_t kGlobalValuePacketSize = 20;
    // The rows of the flag list table that name the global values a new playthrough keeps.
    static constexpr zk_uint32 kKeptValueRowsLow = 10010000;
    static constexpr zk_uint32 kKeptValueRowsHigh = 10019999;

    // The value part of the event save block: the own global values at 3556, and in each of the
    // three map entries (316 bytes from 4580, map id first) the map's 64 values at +60.
    static constexpr zk_size_t kSaveGlobalValuesOffset = 3556;
    static constexpr zk_size_t kSaveMapEntriesOffset = 4580;
    static constexpr zk_size_t kSaveMapEntrySize = 316;
    static constexpr zk_size_t kSaveMapEntryValues = 60;
    static constexpr zk_int32 kSaveMapEntryCount = 3;
    static constexpr zk_size_t kSaveBytes = kSaveMapEntriesOffset + kSaveMapEntryCount * kSaveMapEntrySize;

    // The value image of a map for a joining peer: 256 global values, then the map's 64.
    static constexpr zk_size_t kAreaImageSize = 1280;

    explicit EventValueManager(ZKKR::ZKAllocator* allocator);
    virtual ~EventValueManager();
    EventValueManager(const EventValueManager&) = delete;
    EventValueManager& operator=(const EventValueManager&) = delete;

    // The buffer: all zero, slots free; not a guest.
    void Create();
    // Deletes the buffer (and the controls); not a guest.
    void Destroy();
    // Takes the guest mark; the global control over the chosen copy, an empty area control.
    // Nothing without a buffer.
    void OnMapEnter();
    // Deletes both controls, resets the guest copy, takes the guest mark again.
    void OnMapLeave();
    // Binds the map's 64 values of a slot of the chosen copy to its map index.
    void OnAreaLoaded(zk_int32 mapId);
    // Unbinds the map and frees its slot (id free, its values 0).
    void OnMapUnloaded(zk_int32 mapId);

    zk_int32 GetGlobalValue(zk_int32 index) const;
    // Stores; a change goes to the peers. Answers whether it changed.
    bool SetGlobalValue(zk_int32 index, zk_int32 value);
    // Adds saturating at the 32-bit limits; a change goes to the peers.
    bool AddGlobalValue(zk_int32 index, zk_int32 delta);
    // Stores without sending (values from peers).
    bool SetGlobalValueQuiet(zk_int32 index, zk_int32 value);
    zk_int32 GetAreaValue(zk_int32 mapIndex, zk_int32 slot) const;
    // Map index 0-41, bound, 0 < slot < 64: stores; a change goes to the peers.
    bool SetAreaValue(zk_int32 mapIndex, zk_int32 slot, zk_int32 value);
    bool SetAreaValueQuiet(zk_int32 mapIndex, zk_int32 slot, zk_int32 value);

    // Keeps only the global values the flag list names (its rows 10010000-10019999). Own slots still
    // bound keep their maps.
    void BeginNextPlaythrough(const EventFlagManager& flags);

    // The value part of the event save block (at least kSaveBytes; false otherwise, nothing
    // written). Without a buffer the parts are zero.
    bool SaveValues(zk_uint8* block, zk_size_t size, const zk_int32 (&mapIds)[kSaveMapEntryCount]) const;
    // Reads it back; unless keepAreas, the map entries whose map has a map index 0-41 fill the own
    // slots of their position. False for a short block or without a buffer.
    bool LoadValues(const zk_uint8* block, zk_size_t size, bool keepAreas);

    // The value image of the map from the own copy; false unless an own slot holds the map and its
    // map index is 0-41.
    bool GetAreaImage(zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId) const;
    // Stores a received image in the guest copy; false when no guest slot is free.
    bool ApplyAreaImage(const zk_uint8 (&image)[kAreaImageSize], zk_int32 mapId);

    EventValueBuffer* GetBuffer() const { return m_buffer; }
    EventGlobalValueCtrl* GetGlobalCtrl() const { return m_globalCtrl; }
    EventAreaValueCtrl* GetAreaCtrl() const { return m_areaCtrl; }
    bool IsGuest() const { return m_guest != 0; }

private:
    void DeleteControls();
    zk_int32 AcquireSlot(zk_int32 mapId);
    void SendGlobal(zk_int32 index, zk_int32 value) const;
    void SendArea(zk_int32 mapIndex, zk_int32 slot, zk_int32 value) const;

    ZKKR::ZKAllocator* m_allocator;
    EventValueBuffer* m_buffer = nullptr;
    EventAreaValueCtrl* m_areaCtrl = nullptr;
    EventGlobalValueCtrl* m_globalCtrl = nullptr;
    zk_uint8 m_guest = 0;
};
