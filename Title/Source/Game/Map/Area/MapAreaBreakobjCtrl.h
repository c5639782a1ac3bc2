// The area's break-object table: the entries of its ".breakobj" file, looked up by two keys when a
// map object breaks (the break control asks with the object's model id and 0).
//
// File layout as read here: a 32-bit entry count at byte 8, then entries from byte 12, each key 1,
// key 2, a 32-bit value and n (all 32-bit), then n pairs of 32-bit values; the next entry follows
// 16 + 8n bytes on. Every entry is checked against the file: the scan stops at the first entry
// that does not lie wholly inside it, so a damaged count or pair count finds nothing past that.
//
// Contract: main thread only. The resource is not owned; it outlives the area's controls. Find is
// O(entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

class PXBreakobjResourceObject;

class MapAreaBreakobjCtrl : public MapAreaComponent, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_size_t kCountOffset = 8;
    static constexpr zk_size_t kEntriesOffset = 12;

    MapAreaBreakobjCtrl() = default;

    // The area's break-object resource (null: none).
    void Set(PXBreakobjResourceObject* resource) { m_resource = resource; }
    PXBreakobjResourceObject* GetResource() const { return m_resource; }

    // The first entry with both keys; none while the resource is absent, not loaded or empty.
    MapObjBreakEntry Find(zk_int32 key1, zk_int32 key2) const;

    // The same search over a file image (none for null data).
    static MapObjBreakEntry FindIn(const zk_uint8* data, zk_size_t size, zk_int32 key1, zk_int32 key2);

private:
    PXBreakobjResourceObject* m_resource = nullptr;
};

// The entry in the area's table; none without the area or its table.
MapObjBreakEntry FindAreaBreakobjEntry(const MapAreaCtrl* area, zk_int32 key1, zk_int32 key2);
