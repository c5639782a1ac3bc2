// The character's small presence records: whether it stands in the dark (ChrBrightnessState,
// asked of the map at most once a second), its presence in map locations (ChrMapLocationState:
// no-entry and lock-off counters, six logic-location slots, the bright-location override), and the
// counted set of sound and effect keys animation events keep alive (ChrKeyCountSet, 32 keys).
// Plain records; every operation is O(1) except the key set's, which walk its 32 entries.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrlBase;
class MapGameBrightManager;

class ChrBrightnessState {
public:
    static constexpr zk_float32 kTestInterval = 1.0f;

    // The character and the map's brightness manager it asks (either may be null: nothing is
    // asked of a missing one).
    void Bind(CharacterCtrlBase* character, const MapGameBrightManager* manager = nullptr) {
        m_character = character;
        m_manager = manager;
    }
    // Asks for a fresh answer on the next update.
    void Request() { m_request = 1; }
    void Update(zk_float32 frameTime);
    bool IsInShadow() const { return m_shadow != 0; }
    zk_uint8 GetBright() const { return m_bright; }

private:
    CharacterCtrlBase* m_character = nullptr;
    const MapGameBrightManager* m_manager = nullptr;
    zk_uint8 m_request = 0;
    zk_uint8 m_bright = 0;
    zk_uint8 m_shadow = 0;
    zk_float32 m_clock = 0.0f;
};

class ChrMapLocationState {
public:
    static constexpr zk_uint8 kNoOverride = 255;
    static constexpr zk_uint8 kLockOffLimit = 11;
    static constexpr zk_uint8 kNoEntryLimit = 6;
    static constexpr zk_int32 kLogicSlotCount = 6;

    ChrMapLocationState() { Construct(nullptr); }
    void Construct(CharacterCtrlBase* character);
    void SetBrightOverride(zk_uint8 value) { m_brightOverride = value; }
    zk_uint8 GetBrightOverride() const { return m_brightOverride; }
    void EnterLockOff();
    // Never below 0: a leave without its enter changes nothing.
    void LeaveLockOff();
    zk_uint8 GetLockOffCount() const { return m_lockOff; }
    void EnterNoEntry();
    void LeaveNoEntry();
    bool IsInNoEntry() const { return m_noEntry != 0; }
    zk_uint8 GetNoEntryCount() const { return m_noEntry; }
    // False when all six slots are taken (nothing is recorded) or for null.
    bool AddLogicLocation(const void* location);
    void RemoveLogicLocation(const void* location);
    bool HasLogicLocation(const void* location) const;
    zk_int32 CountLogicLocations() const;
    void Reset();
    CharacterCtrlBase* GetCharacter() const { return m_character; }

private:
    CharacterCtrlBase* m_character = nullptr;
    zk_uint8 m_brightOverride = kNoOverride;
    zk_uint8 m_lockOff = 0;
    zk_uint8 m_noEntry = 0;
    const void* m_logic[kLogicSlotCount] = {};
};

class ChrKeyCountSet {
public:
    static constexpr zk_int32 kCapacity = 32;

    // Counts the key up, appending it with count 1 when new; a 33rd distinct key is refused
    // (false) and the set is unchanged. A count stops at 255.
    bool Add(zk_uint8 kind, zk_int32 id);
    // Counts the key down; at 0 it leaves and the last entry takes its place.
    void Remove(zk_uint8 kind, zk_int32 id);
    bool Contains(zk_uint8 kind, zk_int32 id) const { return Find(kind, id) >= 0; }
    zk_int32 GetCount() const { return m_count; }

private:
    struct Entry {
        zk_int32 id;
        zk_uint8 kind;
        zk_uint8 count;
    };
    zk_int32 Find(zk_uint8 kind, zk_int32 id) const;

    Entry m_entries[kCapacity] = {};
    zk_int32 m_count = 0;
};

// An oriented box: half extents, the three axes, the centre.
struct ChrOrientedBox {
    Vector4 halfExtents;
    Vector4 axisX;
    Vector4 axisY;
    Vector4 axisZ;
    Vector4 centre;
};

namespace ChrQueries {

// Whether the point lies in the box: along each axis, its offset from the centre is within the
// half extent (boundary included).
bool IsPointInBox(const Vector4& point, const ChrOrientedBox& box);
// The held word, which is cleared.
zk_int32 TakePendingValue(zk_int32& held);
// The index-th of 16 consecutive 8-byte entries; null for another index or without a table.
const zk_uint8* EntryOf16(const zk_uint8* table, zk_int32 index);

}  // namespace ChrQueries
