/*
 * Carves fixed heaps out of a parent heap once and then lends them by flipping an in-use byte, so
 * handing one out or taking it back allocates nothing. The equipment container keeps rows of such
 * heaps and finds the one to give back by comparing allocator pointers. The enemy container
 * answers the same interface from one allocator and tracks nothing. ChrHeapSet ties these to the
 * players' heaps, which are carved from its own heap; that heap must therefore exist before them
 * and outlive them.
 */
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"

#include <new>

#include "Framework/Source/Memory/AppMemoryManager.h"

namespace ChrHeapSetDetail {

// Indexed by row 0-3 like the size tables; all heaps of a row get the same name.
const char* const kPieceNames[PlayerEquipHeapContainer::kPieceRowCount] = {"Head", "Body", "Arm", "Leg"};
const char* const kCtrlNames[PlayerEquipHeapContainer::kPieceRowCount] = {"HeadCtrl", "BodyCtrl", "ArmCtrl",
                                                                          "LegCtrl"};

// First fit: the lowest free index wins, so a heap given back is reused before higher ones. Null
// means every entry is in use, or the row is empty with count 0.
ZKKR::ZKAllocator* AcquireFirstFree(PlayerEquipHeapContainer::HeapRow& row) {
    for (zk_int32 i = 0; i < row.count; ++i) {
        PlayerEquipHeapContainer::PlayerEquipHeap& entry = row.heaps[i];
        if (entry.inUse != 0) continue;
        entry.inUse = 1;
        return entry.heap.GetAllocator();
    }
    return nullptr;
}

// Only the in-use byte is cleared; the heap and whatever was allocated in it stay as they are. The
// result tells that the allocator belongs to the row, not that it was in use: giving the same one
// back twice answers true both times.
bool ReleaseMatching(PlayerEquipHeapContainer::HeapRow& row, ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return false;
    for (zk_int32 i = 0; i < row.count; ++i) {
        PlayerEquipHeapContainer::PlayerEquipHeap& entry = row.heaps[i];
        if (entry.heap.GetAllocator() != allocator) continue;
        entry.inUse = 0;
        return true;
    }
    return false;
}

// Membership only, whether or not the heap is handed out. Null is refused first, so it can never
// match an entry.
bool Holds(const PlayerEquipHeapContainer::HeapRow& row, ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return false;
    for (zk_int32 i = 0; i < row.count; ++i)
        if (row.heaps[i].heap.GetAllocator() == allocator) return true;
    return false;
}

// The flag is cleared in a statement of its own, so the short-circuit above it cannot leave an
// entry marked.
bool ClearInUse(PlayerEquipHeapContainer::HeapRow& row) {
    bool any = false;
    for (zk_int32 i = 0; i < row.count; ++i) {
        any = any || row.heaps[i].inUse != 0;
        row.heaps[i].inUse = 0;
    }
    return any;
}

}  // namespace ChrHeapSetDetail

// ---- PlayerEquipHeapContainer

constexpr zk_uint32 PlayerEquipHeapContainer::kPieceSizes[];
// Before C++17 a static constexpr array that is indexed at run time needs these definitions
// outside the class to link.
constexpr zk_uint32 PlayerEquipHeapContainer::kCtrlSizes[];

// The array comes from the parent's allocator and each heap's block from the parent itself, so
// m_parent must be set before the call. If the array cannot be had, the row returned is empty and
// every walk over it ends at once.
PlayerEquipHeapContainer::HeapRow PlayerEquipHeapContainer::MakeRow(zk_int32 count, zk_uint32 size,
                                                                    const char* name) {
    HeapRow row;
    ZKKR::ZKAllocator* allocator = m_parent->GetAllocator();
    void* block = allocator != nullptr
                      ? allocator->AllocateAligned(sizeof(PlayerEquipHeap) * count, alignof(PlayerEquipHeap))
                      : nullptr;
    if (block == nullptr) return row;
    row.heaps = static_cast<PlayerEquipHeap*>(block);
    row.count = count;
    for (zk_int32 i = 0; i < count; ++i) {
        // The block is raw memory: each entry must be constructed in place before its heap can be
        // carved.
        new (&row.heaps[i]) PlayerEquipHeap();
        row.heaps[i].heap.CreateFromParent(m_parent, size, name);
    }
    return row;
}

// Mirrors MakeRow: destructors are called by hand because of the placement new, then the array
// goes back to the parent. Resetting the row makes a second call do nothing.
void PlayerEquipHeapContainer::DestroyRow(HeapRow& row) {
    if (row.heaps == nullptr) return;
    for (zk_int32 i = 0; i < row.count; ++i) row.heaps[i].~PlayerEquipHeap();
    m_parent->GetAllocator()->Free(row.heaps);
    row = HeapRow();
}

void PlayerEquipHeapContainer::Create(HeapMemory* parent) {
    // Rows of an earlier parent go back to it before m_parent changes. With a null or dead parent
    // the container thus ends up empty.
    Destroy();
    if (parent == nullptr || !parent->IsLive()) return;
    m_parent = parent;
    // For example, the Head row is five heaps of 0x23000 (143360) bytes each.
    for (zk_int32 i = 0; i < kPieceRowCount; ++i)
        m_rows[i] = MakeRow(kRowCount, kPieceSizes[i], ChrHeapSetDetail::kPieceNames[i]);
    m_weapons = MakeRow(kWeaponCount, kWeaponSize, "Weapon");
    for (zk_int32 i = 0; i < kPieceRowCount; ++i)
        m_ctrlRows[i] = MakeRow(kCtrlCount, kCtrlSizes[i], ChrHeapSetDetail::kCtrlNames[i]);
    for (HeapRow& row : m_weaponCtrlRows) row = MakeRow(kCtrlCount, kWeaponCtrlSize, "WeaponCtrl");
}

void PlayerEquipHeapContainer::Destroy() {
    if (m_parent == nullptr) return;
    for (HeapRow& row : m_weaponCtrlRows) DestroyRow(row);
    for (HeapRow& row : m_ctrlRows) DestroyRow(row);
    DestroyRow(m_weapons);
    for (HeapRow& row : m_rows) DestroyRow(row);
    // Cleared last, since DestroyRow frees through it; null also marks the container as empty.
    m_parent = nullptr;
}

// Row 4 lies between the pieces and the weapons and has no heaps, so it gives null like an index
// out of range.
PlayerEquipHeapContainer::HeapRow* PlayerEquipHeapContainer::PieceRow(zk_int32 row) {
    if (row >= 0 && row < kPieceRowCount) return &m_rows[row];
    return row == kRowWeapon ? &m_weapons : nullptr;
}

ZKKR::ZKAllocator* PlayerEquipHeapContainer::AcquireEquipHeap(zk_int32 row) {
    HeapRow* heaps = PieceRow(row);
    return heaps != nullptr ? ChrHeapSetDetail::AcquireFirstFree(*heaps) : nullptr;
}

bool PlayerEquipHeapContainer::ReleaseEquipHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) {
    HeapRow* heaps = PieceRow(row);
    return heaps != nullptr && ChrHeapSetDetail::ReleaseMatching(*heaps, allocator);
}

ZKKR::ZKAllocator* PlayerEquipHeapContainer::AcquireCtrlHeap(zk_int32 row) {
    if (row == kRowWeapon) {
        for (HeapRow& heaps : m_weaponCtrlRows)
            if (ZKKR::ZKAllocator* allocator = ChrHeapSetDetail::AcquireFirstFree(heaps)) return allocator;
        return nullptr;
    }
    if (row < 0 || row >= kPieceRowCount) return nullptr;
    return ChrHeapSetDetail::AcquireFirstFree(m_ctrlRows[row]);
}

bool PlayerEquipHeapContainer::ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) {
    if (row == kRowWeapon) {
        // The caller need not know which of the two rows served it: both are searched for the
        // allocator.
        for (HeapRow& heaps : m_weaponCtrlRows)
            if (ChrHeapSetDetail::ReleaseMatching(heaps, allocator)) return true;
        return false;
    }
    if (row < 0 || row >= kPieceRowCount) return false;
    return ChrHeapSetDetail::ReleaseMatching(m_ctrlRows[row], allocator);
}

// Heaps of the Arm and Leg rows and all controller heaps answer false, although this container
// lends them too.
bool PlayerEquipHeapContainer::OwnsAllocator(ZKKR::ZKAllocator* allocator) const {
    return ChrHeapSetDetail::Holds(m_weapons, allocator) ||
           ChrHeapSetDetail::Holds(m_rows[kRowHead], allocator) ||
           ChrHeapSetDetail::Holds(m_rows[kRowBody], allocator);
}

bool PlayerEquipHeapContainer::ReleaseAll() {
    bool any = false;
    // ClearInUse stands left of the || on purpose: the other way round, the first row found in use
    // would keep all later rows from being cleared.
    for (HeapRow& row : m_weaponCtrlRows) any = ChrHeapSetDetail::ClearInUse(row) || any;
    any = ChrHeapSetDetail::ClearInUse(m_weapons) || any;
    for (HeapRow& row : m_ctrlRows) any = ChrHeapSetDetail::ClearInUse(row) || any;
    for (HeapRow& row : m_rows) any = ChrHeapSetDetail::ClearInUse(row) || any;
    return any;
}

bool PlayerEquipHeapContainer::IsWeaponHeap(ZKKR::ZKAllocator* allocator) const {
    return ChrHeapSetDetail::Holds(m_weapons, allocator);
}

ZKKR::ZKAllocator* PlayerEquipHeapContainer::AcquireWeaponHeap() {
    return ChrHeapSetDetail::AcquireFirstFree(m_weapons);
}

bool PlayerEquipHeapContainer::ReleaseWeaponHeap(ZKKR::ZKAllocator* allocator) {
    return ChrHeapSetDetail::ReleaseMatching(m_weapons, allocator);
}

// ---- EnemyEquipHeapContainer

ZKKR::ZKAllocator* EnemyEquipHeapContainer::AcquireEquipHeap(zk_int32 row) {
    (void)row;
    return m_allocator;
}

// Nothing is tracked per request, so a release succeeds whatever is passed.
bool EnemyEquipHeapContainer::ReleaseEquipHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) {
    (void)row;
    (void)allocator;
    return true;
}

ZKKR::ZKAllocator* EnemyEquipHeapContainer::AcquireCtrlHeap(zk_int32 row) {
    (void)row;
    return m_allocator;
}

bool EnemyEquipHeapContainer::ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) {
    (void)row;
    (void)allocator;
    return true;
}

bool EnemyEquipHeapContainer::IsWeaponHeap(ZKKR::ZKAllocator* allocator) const {
    (void)allocator;
    return m_allocator != nullptr;
}

// ---- PlayerHeapContainer

void PlayerHeapContainer::Create(ChrHeapSet& set) {
    // Keeps a second call from carving again over live heaps; SetPlayerCountMode relies on this.
    if (m_created != 0) return;
    m_control.CreateFromParent(&set.GetOwnHeap(), kControlSize, "Control");
    m_resource.CreateFromParent(&set.GetOwnHeap(), kResourceSize, "Resource");
    AppMemoryManager::RegisterHeap(&m_control);
    AppMemoryManager::RegisterHeap(&m_resource);
    m_created = 1;
}

void PlayerHeapContainer::Destroy() {
    if (m_created == 0) return;
    // Unregistered while still live, so the memory manager never lists a released heap.
    AppMemoryManager::UnregisterHeap(&m_control);
    AppMemoryManager::UnregisterHeap(&m_resource);
    m_resource.Release();
    m_control.Release();
    m_created = 0;
}

ZKKR::ZKAllocator* PlayerHeapContainer::GetControlAllocator() {
    return m_created != 0 ? m_control.GetAllocator() : nullptr;
}

ZKKR::ZKAllocator* PlayerHeapContainer::GetResourceAllocator() {
    return m_created != 0 ? m_resource.GetAllocator() : nullptr;
}

// ---- ChrHeapSet

ChrHeapSet::ChrHeapSet() : m_ownHeap(0), m_residentEquip(0), m_weaponAnim(0) {}

void ChrHeapSet::Initialize(HeapMemory* parent, ZKKR::ZKAllocator* sharedEquipment) {
    if (m_initialized || parent == nullptr) return;
    m_equipHeaps.Create(parent);
    m_sharedEquip.SetAllocator(sharedEquipment);
    m_residentEquip.CreateFromParent(parent, kResidentEquipSize, "ResidentEquip");
    m_weaponAnim.CreateFromParent(parent, kWeaponAnimSize, "WeaponAnim");
    m_ownHeap.CreateFromParent(parent, kOwnHeapSize, "ChrHeap");
    AppMemoryManager::RegisterHeap(&m_ownHeap);
    // Needs the own heap carved just before. Four containers take 4 * (0xB9000 + 0x400) = 0x2E5000
    // of its 0x2E6000 bytes, which leaves 0x1000 to spare.
    for (PlayerHeapContainer& container : m_playerHeaps) container.Create(*this);
    m_initialized = true;
    // Matches the four containers just created.
    m_mode = 1;
}

void ChrHeapSet::SetPlayerCountMode(zk_int32 mode) {
    // The containers carve from "ChrHeap": nothing to switch before it exists.
    if (!m_initialized) return;
    zk_int32 wanted = 1;
    if (mode == 1) wanted = 4;
    if (mode == 2) wanted = 3;
    // Containers that stay keep their heaps and contents. Going from mode 1 to mode 2 destroys
    // only container 3, and allocators taken from it must not be used afterwards.
    for (zk_int32 i = 0; i < kPlayerHeapCount; ++i) {
        if (i < wanted)
            m_playerHeaps[i].Create(*this);
        else
            m_playerHeaps[i].Destroy();
    }
    m_mode = mode;
}

void ChrHeapSet::Finalize() {
    // Keyed on the initialisation, not on the mode: mode 0 is also a player-count mode, and a set
    // switched to it must still give its heaps back.
    if (!m_initialized) return;
    // The players' heaps lie inside the own heap and must go before it is released.
    for (zk_int32 i = kPlayerHeapCount - 1; i >= 0; --i) m_playerHeaps[i].Destroy();
    AppMemoryManager::UnregisterHeap(&m_ownHeap);
    m_ownHeap.Release();
    m_weaponAnim.Release();
    m_residentEquip.Release();
    m_equipHeaps.Destroy();
    m_sharedEquip.SetAllocator(nullptr);
    // Lets Initialize run again and turns the destructor's own Finalize into a no-op.
    m_initialized = false;
    m_mode = 0;
}
