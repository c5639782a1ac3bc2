/*
 * Counts how many holders hide a map object and remembers values by key and cut, in singly linked
 * lists of flagged records. Hold, Release and SetValue search the live records first, and a new
 * entry comes from TakeFree, which falls back to MakeRecord. Idle records stay linked, so each
 * search tests kInUse before it compares keys. Hold and Release reach the map through ShowObject
 * only when a count leaves or returns to zero. Initialize has to come first, because m_sceneNumber
 * selects the map block the objects are looked up in.
 */
#include "Title/Source/Game/Demo/DemoTimeLineController.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

// The memory arrives raw, so assigning R{} zeroes the fields. The flags start at 0, neither
// pre-created nor in use, and the caller sets them. A null allocator gives null just as a failed
// allocation does.
template <class R>
R* DemoTimeLineController::MakeRecord(R*& head) {
    R* made = static_cast<R*>(m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(R), alignof(R)) : nullptr);
    if (made == nullptr) return nullptr;
    *made = R{};
    made->next = head;
    head = made;
    return made;
}

// Pre-created records are preferred, then other idle ones, then a new one. The result is not
// marked yet and may carry old field values: the caller must fill it and set kInUse, or the next
// call returns the same record.
template <class R>
R* DemoTimeLineController::TakeFree(R*& head) {
    for (R* record = head; record != nullptr; record = record->next)
        if ((record->flags & (kPreCreated | kInUse)) == kPreCreated) return record;
    for (R* record = head; record != nullptr; record = record->next)
        if ((record->flags & kInUse) == 0) return record;
    return MakeRecord(head);
}

bool DemoTimeLineController::Initialize(zk_int32 sceneNumber) {
    Clear();
    for (zk_int32 i = 0; i < kPreHolds; ++i)
        if (HoldRecord* record = MakeRecord(m_holds)) record->flags = kPreCreated;
    for (zk_int32 i = 0; i < kPreValues; ++i)
        if (ValueRecord* record = MakeRecord(m_values)) record->flags = kPreCreated;
    PreCreateSlots();
    // Set only after Clear, which shows the previous scene's held objects again and still needs
    // the old number to find their map block.
    m_sceneNumber = sceneNumber;
    return true;
}

void DemoTimeLineController::Clear() {
    FreeSlots();
    while (ValueRecord* record = m_values) {
        m_values = record->next;
        m_allocator->Free(record);
    }
    while (HoldRecord* record = m_holds) {
        m_holds = record->next;
        // Every object still held comes back, whichever record held it: a hold left by the scene
        // (an object clip that shows an object no one hid hides it again at its end) must not
        // keep the object hidden once the cut-scene is over.
        if ((record->flags & kInUse) != 0 && record->count > 0)
            ShowObject(m_sceneNumber, record->objectNumber, record->subNumber, true);
        m_allocator->Free(record);
    }
    ResetFocus();
}

void DemoTimeLineController::Hold(zk_int32 objectNumber, zk_uint16 subNumber) {
    HoldRecord* found = nullptr;
    for (HoldRecord* record = m_holds; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0 && record->objectNumber == objectNumber && record->subNumber == subNumber) {
            found = record;
            break;
        }
    if (found == nullptr) {
        found = TakeFree(m_holds);
        if (found == nullptr) return;
        found->objectNumber = objectNumber;
        found->subNumber = subNumber;
        found->count = 0;
        found->flags = static_cast<zk_uint8>(found->flags | kInUse);
    }
    if (found->count == 0) ShowObject(m_sceneNumber, objectNumber, subNumber, false);
    // A byte count: more holders than it takes stay at its top instead of wrapping to "not held".
    if (found->count < 255) ++found->count;
}

void DemoTimeLineController::Release(zk_int32 objectNumber, zk_uint16 subNumber) {
    HoldRecord* previous = nullptr;
    for (HoldRecord* record = m_holds; record != nullptr; previous = record, record = record->next) {
        if ((record->flags & kInUse) == 0 || record->objectNumber != objectNumber || record->subNumber != subNumber ||
            record->count == 0)
            continue;
        if (--record->count > 0) return;
        ShowObject(m_sceneNumber, objectNumber, subNumber, true);
        // A pre-created record stays linked and only drops kInUse; one made later is unlinked and
        // freed.
        if (record->flags & kPreCreated) {
            record->flags = kPreCreated;
        } else {
            (previous != nullptr ? previous->next : m_holds) = record->next;
            m_allocator->Free(record);
        }
        return;
    }
}

zk_int32 DemoTimeLineController::GetHoldCount(zk_int32 objectNumber, zk_uint16 subNumber) const {
    for (const HoldRecord* record = m_holds; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0 && record->objectNumber == objectNumber && record->subNumber == subNumber)
            return record->count;
    return 0;
}

void DemoTimeLineController::SetValue(zk_int32 key, zk_float32 value, zk_int32 cut) {
    ValueRecord* last = Latest(key, cut);
    // One record per key and cut: setting again in the same cut overwrites it, while a later cut
    // gets its own record and the earlier value stays readable.
    if (last == nullptr || last->startCut != static_cast<zk_uint32>(cut)) {
        last = TakeFree(m_values);
        if (last == nullptr) return;
        last->key = key;
        last->startCut = static_cast<zk_uint32>(cut);
        last->flags = static_cast<zk_uint8>(last->flags | kInUse);
    }
    last->value = value;
}

DemoTimeLineController::ValueRecord* DemoTimeLineController::Latest(zk_int32 key, zk_int32 cut) const {
    // The value of the latest cut up to this one: records are reused out of cut order, so the
    // list's order alone does not say which cut came last.
    ValueRecord* latest = nullptr;
    // The test for cut >= 0 precedes the unsigned cast, since -1 would become a huge cut number
    // and match every record of the key.
    for (ValueRecord* record = m_values; record != nullptr; record = record->next)
        if ((record->flags & kInUse) != 0 && record->key == key && cut >= 0 &&
            record->startCut <= static_cast<zk_uint32>(cut) && (latest == nullptr || record->startCut >= latest->startCut))
            latest = record;
    return latest;
}

zk_float32 DemoTimeLineController::GetValue(zk_int32 key, zk_int32 cut) const {
    if (cut <= 0) return 0.0f;
    // Looks only at earlier cuts. With 0.5 set in cut 2 and 1.0 in cut 5, cut 5 still reads 0.5
    // and cut 6 reads 1.0.
    const ValueRecord* latest = Latest(key, cut - 1);
    return latest != nullptr ? latest->value : 0.0f;
}

bool DemoTimeLineController::ShowObject(zk_int32 sceneNumber, zk_int32 objectNumber, zk_uint16 subNumber,
                                        bool show) {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr) return false;
    const zk_int32 block = DemoManager::SceneBlockId(sceneNumber);
    ZKTX::ZKWString name;
    MapEntity* object = nullptr;
    // Number 42 with sub-number 1 tries "o0042_0001", then "o00_0042_0001". Number 120034 skips
    // the short form and gives "o12_0034_0001".
    if (objectNumber <= 9999) {
        name.format(u"o%04d_%04d", objectNumber, static_cast<zk_int32>(subNumber));
        object = map->FindMapObjectByName(block, name.c_str());
    }
    if (object == nullptr) {
        name.format(u"o%02d_%04d_%04d", objectNumber / 10000, objectNumber % 10000, static_cast<zk_int32>(subNumber));
        object = map->FindMapObjectByName(block, name.c_str());
    }
    if (object == nullptr) return false;
    map->ShowMapObject(object, show);
    return true;
}
