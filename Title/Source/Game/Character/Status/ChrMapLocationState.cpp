/*
 * Keeps a character's brightness state, location counters and slots, and counted keys, and answers
 * a few small geometry and table queries. The brightness state is driven by an update with the
 * frame time, while the locations and keys change only through paired calls that enter and leave
 * or add and remove. The three records share no data with each other.
 */
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"

// ---- Brightness

void ChrBrightnessState::Update(zk_float32 frameTime) {
    // Cleared as it is taken, so one Request acts on a single update.
    const zk_uint8 request = m_request;
    m_request = 0;
    m_shadow = request;
    if (request == 0 && m_character != nullptr && m_manager != nullptr) {
        bool lit = false;
        if (m_manager->FindBrightnessComponent(m_character->GetProxyMapEntity(), &lit)) m_shadow = lit ? 0 : 1;
    }
    // A non-zero answer ends the update and restarts the clock, so the timed light test waits a
    // full interval after the last such update.
    if (m_shadow != 0) {
        m_clock = kTestInterval;
        return;
    }
    m_clock -= frameTime;
    // Between tests the last result is reused. The clock starts at 0, so the first update to get
    // here tests at once; with frames of 0.4 the next test falls on the third update after it.
    if (m_clock > 0.0f) {
        m_shadow = m_bright;
        return;
    }
    m_clock = kTestInterval;
    if (m_character != nullptr && m_manager != nullptr) {
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        m_character->GetPosition(&position);
        m_bright = m_manager->IsLitByCharacterLight(position, 1) ? 1 : 0;
    }
    m_shadow = m_bright;
}

// ---- Map locations

void ChrMapLocationState::Construct(CharacterCtrlBase* character) {
    m_character = character;
    // Set here and not in Reset, so a Reset during play keeps the override.
    m_brightOverride = kNoOverride;
    Reset();
}

void ChrMapLocationState::EnterLockOff() {
    // An enter at the limit is not counted, yet its leave still is: 12 enters and 11 leaves give
    // 0.
    if (m_lockOff < kLockOffLimit) ++m_lockOff;
}

void ChrMapLocationState::LeaveLockOff() {
    if (m_lockOff > 0) --m_lockOff;
}

void ChrMapLocationState::EnterNoEntry() {
    if (m_noEntry < kNoEntryLimit) ++m_noEntry;
}

void ChrMapLocationState::LeaveNoEntry() {
    if (m_noEntry > 0) --m_noEntry;
}

bool ChrMapLocationState::AddLogicLocation(const void* location) {
    if (location == nullptr) return false;
    for (const void*& slot : m_logic) {
        if (slot != nullptr) continue;
        // Takes the first free slot without looking for duplicates: a location added twice holds
        // two slots and needs two removals. The pointer is only compared, never followed or owned.
        slot = location;
        return true;
    }
    return false;
}

void ChrMapLocationState::RemoveLogicLocation(const void* location) {
    if (location == nullptr) return;
    for (const void*& slot : m_logic)
        if (slot == location) {
            slot = nullptr;
            return;
        }
}

bool ChrMapLocationState::HasLogicLocation(const void* location) const {
    // Free slots hold null, so a null location must be ruled out or it would match one.
    for (const void* slot : m_logic)
        if (location != nullptr && slot == location) return true;
    return false;
}

zk_int32 ChrMapLocationState::CountLogicLocations() const {
    zk_int32 count = 0;
    for (const void* slot : m_logic)
        if (slot != nullptr) ++count;
    return count;
}

void ChrMapLocationState::Reset() {
    m_lockOff = 0;
    m_noEntry = 0;
    for (const void*& slot : m_logic) slot = nullptr;
}

// ---- Keys

zk_int32 ChrKeyCountSet::Find(zk_uint8 kind, zk_int32 id) const {
    for (zk_int32 i = 0; i < m_count; ++i)
        if (m_entries[i].id == id && m_entries[i].kind == kind) return i;
    return -1;
}

bool ChrKeyCountSet::Add(zk_uint8 kind, zk_int32 id) {
    // Looked up before the capacity test, so a full set still counts up a key it holds.
    const zk_int32 at = Find(kind, id);
    if (at >= 0) {
        if (m_entries[at].count < 255) ++m_entries[at].count;
        return true;
    }
    if (m_count >= kCapacity) return false;
    m_entries[m_count++] = Entry{id, kind, 1};
    return true;
}

void ChrKeyCountSet::Remove(zk_uint8 kind, zk_int32 id) {
    const zk_int32 at = Find(kind, id);
    if (at < 0) return;
    if (--m_entries[at].count != 0) return;
    // Keeps the entries packed for Find but not in order, so an index is good only until the next
    // removal.
    m_entries[at] = m_entries[--m_count];
}

// ---- Queries

namespace ChrQueries {

// Projects the offset on each axis without normalising, so the half extents are true lengths only
// for unit axes.
bool IsPointInBox(const Vector4& point, const ChrOrientedBox& box) {
    const zk_float32 d[3] = {point.x - box.centre.x, point.y - box.centre.y, point.z - box.centre.z};
    const Vector4* axes[3] = {&box.axisX, &box.axisY, &box.axisZ};
    const zk_float32 half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_float32 along = d[0] * axes[i]->x + d[1] * axes[i]->y + d[2] * axes[i]->z;
        // Written as a negated test so that a NaN counts as outside.
        if (!(along <= half[i] && along >= -half[i])) return false;
    }
    return true;
}

zk_int32 TakePendingValue(zk_int32& held) {
    const zk_int32 value = held;
    held = 0;
    return value;
}

const zk_uint8* EntryOf16(const zk_uint8* table, zk_int32 index) {
    if (table == nullptr || index < 0 || index >= 16) return nullptr;
    return table + 8 * index;
}

}  // namespace ChrQueries
