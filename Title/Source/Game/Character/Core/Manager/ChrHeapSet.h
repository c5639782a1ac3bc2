// The character heaps: the game manager's "Player Heap" carved once into named sub-heaps for the
// players' character data, the equipment models (head, body, arms, legs, weapons) and their
// controllers, the resident equipment and the weapon animations. Equipment heaps are handed out
// and taken back by row through the equipment heap container; player heaps by player index
// through the player heap containers, of which the player-count mode decides how many exist.
// Every sub-heap is a regular heap under its own lock (RegularHeapMemory), so loader threads may
// allocate in heaps that the main thread acquired; acquiring and releasing (the in-use bytes)
// belong to the main thread. The memory stays carved for the life of the set; acquiring is a
// walk over one row.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace ZKKR {
class ZKAllocator;
}

// How characters' equipment finds heaps, by row: 0 Head, 1 Body, 2 Arm, 3 Leg, 5 weapons.
class ChrEquipHeapInterface {
public:
    static constexpr zk_int32 kRowHead = 0;
    static constexpr zk_int32 kRowBody = 1;
    static constexpr zk_int32 kRowArm = 2;
    static constexpr zk_int32 kRowLeg = 3;
    static constexpr zk_int32 kRowWeapon = 5;

    virtual ~ChrEquipHeapInterface() = default;
    // An allocator for a piece of the row; null when none is free.
    virtual ZKKR::ZKAllocator* AcquireEquipHeap(zk_int32 row) = 0;
    // Gives the row's heap of that allocator back; false when none of the row has it.
    virtual bool ReleaseEquipHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) = 0;
    // The same for the pieces' controllers.
    virtual ZKKR::ZKAllocator* AcquireCtrlHeap(zk_int32 row) = 0;
    virtual bool ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) = 0;
    // Whether the allocator is one whose pieces this container keeps (see each container).
    virtual bool OwnsAllocator(ZKKR::ZKAllocator* allocator) const = 0;
    // Whether every request is served by one shared allocator.
    virtual bool IsShared() const = 0;
    // Every heap back to free; true when any was in use.
    virtual bool ReleaseAll() = 0;
    virtual bool IsWeaponHeap(ZKKR::ZKAllocator* allocator) const = 0;
};

// The players' equipment heaps: four rows of five piece heaps, 25 weapon heaps, four rows of four
// controller heaps and two rows of four weapon-controller heaps, each free or in use. Rows other
// than 0-3 and 5 answer null or false.
class PlayerEquipHeapContainer : public ChrEquipHeapInterface {
public:
    static constexpr zk_int32 kPieceRowCount = 4;
    static constexpr zk_int32 kRowCount = 5;
    static constexpr zk_int32 kCtrlCount = kRowCount - 1;
    static constexpr zk_int32 kWeaponCount = 25;
    static constexpr zk_int32 kWeaponCtrlRowCount = 2;
    static constexpr zk_uint32 kWeaponSize = 20480;
    static constexpr zk_uint32 kWeaponCtrlSize = 6144;
    static constexpr zk_uint32 kPieceSizes[kPieceRowCount] = {0x3000 + 0x20000, 0x10000 + 0x42000, 0x7000,
                                                              0x3000 + 0x28000};
    static constexpr zk_uint32 kCtrlSizes[kPieceRowCount] = {0x10000, 0x1A000, 0x3800, 81920};

    // One equipment heap: its own regular heap and whether it is handed out.
    struct PlayerEquipHeap {
        PlayerEquipHeap() : heap(0) {}
        RegularHeapMemory heap;
        zk_uint8 inUse = 0;
    };
    // An array of heaps carved from one parent.
    struct HeapRow {
        PlayerEquipHeap* heaps = nullptr;
        zk_int32 count = 0;
    };

    PlayerEquipHeapContainer() = default;
    PlayerEquipHeapContainer(const PlayerEquipHeapContainer&) = delete;
    PlayerEquipHeapContainer& operator=(const PlayerEquipHeapContainer&) = delete;
    ~PlayerEquipHeapContainer() override { Destroy(); }

    // Builds every array on the parent's allocator and carves each heap from the parent; a heap
    // whose block cannot be had stays empty and hands out nothing.
    void Create(HeapMemory* parent);
    // Every heap released and every array freed.
    void Destroy();

    ZKKR::ZKAllocator* AcquireEquipHeap(zk_int32 row) override;
    bool ReleaseEquipHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) override;
    // Row 5: the first free heap of weapon-controller row 0, then row 1.
    ZKKR::ZKAllocator* AcquireCtrlHeap(zk_int32 row) override;
    bool ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) override;
    // A weapon heap, or a heap of the Head or Body row.
    bool OwnsAllocator(ZKKR::ZKAllocator* allocator) const override;
    bool IsShared() const override { return false; }
    bool ReleaseAll() override;
    bool IsWeaponHeap(ZKKR::ZKAllocator* allocator) const override;
    ZKKR::ZKAllocator* AcquireWeaponHeap();
    bool ReleaseWeaponHeap(ZKKR::ZKAllocator* allocator);

    const HeapRow& GetRow(zk_int32 row) const { return m_rows[row]; }
    const HeapRow& GetWeapons() const { return m_weapons; }
    const HeapRow& GetCtrlRow(zk_int32 row) const { return m_ctrlRows[row]; }
    const HeapRow& GetWeaponCtrlRow(zk_int32 row) const { return m_weaponCtrlRows[row]; }
    HeapMemory* GetParent() const { return m_parent; }

private:
    HeapRow MakeRow(zk_int32 count, zk_uint32 size, const char* name);
    void DestroyRow(HeapRow& row);
    // The piece row of 0-3 or the weapons for 5; null for any other row.
    HeapRow* PieceRow(zk_int32 row);

    HeapRow m_rows[kPieceRowCount];
    HeapRow m_weapons;
    HeapRow m_ctrlRows[kPieceRowCount];
    HeapRow m_weaponCtrlRows[kWeaponCtrlRowCount];
    HeapMemory* m_parent = nullptr;
};

// The enemies' equipment: every request is served by one allocator of the game's shared
// equipment resources.
class EnemyEquipHeapContainer : public ChrEquipHeapInterface {
public:
    void SetAllocator(ZKKR::ZKAllocator* allocator) { m_allocator = allocator; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    ZKKR::ZKAllocator* AcquireEquipHeap(zk_int32 row) override;
    bool ReleaseEquipHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) override;
    ZKKR::ZKAllocator* AcquireCtrlHeap(zk_int32 row) override;
    bool ReleaseCtrlHeap(zk_int32 row, ZKKR::ZKAllocator* allocator) override;
    bool OwnsAllocator(ZKKR::ZKAllocator* allocator) const override { return allocator == m_allocator; }
    bool IsShared() const override { return true; }
    bool ReleaseAll() override { return false; }
    // Whether the shared allocator is set.
    bool IsWeaponHeap(ZKKR::ZKAllocator* allocator) const override;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

class ChrHeapSet;

// What a player's character data lives on.
class ChrHeapInterface {
public:
    virtual ~ChrHeapInterface() = default;
    virtual bool IsCreated() const = 0;
    virtual ZKKR::ZKAllocator* GetControlAllocator() = 0;
    virtual ZKKR::ZKAllocator* GetResourceAllocator() = 0;
};

// One player's heaps, "Control" and "Resource", carved from the set's "ChrHeap" while created and
// registered with the application's memory manager.
class PlayerHeapContainer : public ChrHeapInterface {
public:
    static constexpr zk_uint32 kControlSize = 0xB9000;
    static constexpr zk_uint32 kResourceSize = 1024;

    PlayerHeapContainer() : m_control(0), m_resource(0) {}
    PlayerHeapContainer(const PlayerHeapContainer&) = delete;
    PlayerHeapContainer& operator=(const PlayerHeapContainer&) = delete;
    ~PlayerHeapContainer() override { Destroy(); }

    // Nothing when created; else both heaps carved from the set's own heap and registered.
    void Create(ChrHeapSet& set);
    // When created, both heaps unregistered and released.
    void Destroy();

    bool IsCreated() const override { return m_created != 0; }
    // Null while not created.
    ZKKR::ZKAllocator* GetControlAllocator() override;
    ZKKR::ZKAllocator* GetResourceAllocator() override;
    HeapMemory& GetControlHeap() { return m_control; }
    HeapMemory& GetResourceHeap() { return m_resource; }

private:
    RegularHeapMemory m_control;
    RegularHeapMemory m_resource;
    zk_uint8 m_created = 0;
};

// The set the game manager owns: its own heap "ChrHeap", the equipment containers, four player
// heap containers, "ResidentEquip" and "WeaponAnim".
class ChrHeapSet {
public:
    static constexpr zk_uint32 kOwnHeapSize = 0x2E6000;
    static constexpr zk_uint32 kResidentEquipSize = 81920;
    static constexpr zk_uint32 kWeaponAnimSize = 588800;
    static constexpr zk_int32 kPlayerHeapCount = 4;

    ChrHeapSet();
    ChrHeapSet(const ChrHeapSet&) = delete;
    ChrHeapSet& operator=(const ChrHeapSet&) = delete;
    ~ChrHeapSet() { Finalize(); }

    // In order: the equipment heaps, the shared equipment allocator (the game's shared equipment
    // resources'; null when they have none), "ResidentEquip" and "WeaponAnim", "ChrHeap"
    // (registered), the four player containers; then mode 1. Nothing when already initialised.
    void Initialize(HeapMemory* parent, ZKKR::ZKAllocator* sharedEquipment = nullptr);
    // Mode 0: player container 0 exists; 1: containers 0-3; 2: containers 0-2 (any other mode as
    // 0). Those that must exist are created, the others destroyed; the mode is kept. Nothing
    // before Initialize.
    void SetPlayerCountMode(zk_int32 mode);
    // When initialised (in any mode, 0 included): the player containers 3 down to 0, "ChrHeap", "WeaponAnim",
    // "ResidentEquip", every equipment heap and its arrays; the shared allocator cleared; mode 0.
    void Finalize();
    ZKKR::ZKAllocator* GetResidentEquipAllocator() { return m_residentEquip.GetAllocator(); }
    bool ReleaseAllEquipHeaps() { return m_equipHeaps.ReleaseAll(); }

    // 0 before Initialize; then the player-count mode.
    zk_int32 GetMode() const { return m_mode; }
    bool IsInitialized() const { return m_initialized; }
    PlayerEquipHeapContainer& GetEquipHeaps() { return m_equipHeaps; }
    EnemyEquipHeapContainer& GetSharedEquip() { return m_sharedEquip; }
    // Null for an index outside 0-3.
    PlayerHeapContainer* GetPlayerHeapContainer(zk_int32 index) {
        return index >= 0 && index < kPlayerHeapCount ? &m_playerHeaps[index] : nullptr;
    }
    HeapMemory& GetOwnHeap() { return m_ownHeap; }
    HeapMemory& GetResidentEquipHeap() { return m_residentEquip; }
    HeapMemory& GetWeaponAnimHeap() { return m_weaponAnim; }

private:
    RegularHeapMemory m_ownHeap;
    PlayerEquipHeapContainer m_equipHeaps;
    EnemyEquipHeapContainer m_sharedEquip;
    PlayerHeapContainer m_playerHeaps[kPlayerHeapCount];
    RegularHeapMemory m_residentEquip;
    RegularHeapMemory m_weaponAnim;
    zk_int32 m_mode = 0;
    bool m_initialized = false;
};
