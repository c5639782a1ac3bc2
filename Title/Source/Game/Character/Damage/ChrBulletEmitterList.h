// The emitters a character started in the game's bullet emitter manager, known by their emitter
// ids: Emit turns a bullet request into an emission request (owner identity, target, homing
// range) and keeps the new id; Prune drops the ids whose emitters are over; Remove and ReleaseAll
// have the manager release them. The list never holds an emitter object.
//
// Contract: main thread only. Entries are unordered (removal moves the last entry into the gap)
// and live on the owner's allocator. Contains, Remove and Prune are O(entries); Emit prunes first.
// Without a bullet emitter manager nothing can be asked about an entry, so Prune then drops
// every entry.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class BulletEmitterManager;
class ChrAttackOwner;
struct BulletEmitRequest;
struct ChrBulletRequest;

struct ChrBulletEmitterEntry {
    zk_uint32 emitterId = 0;
    // The manager that made it (kept, not read back).
    BulletEmitterManager* manager = nullptr;
};

class ChrBulletEmitterList {
public:
    // Request counter of the status record that blocks shooting.
    static constexpr zk_int32 kShootBlockCounter = 61;

    // The entries' storage comes from the allocator (the owner's).
    explicit ChrBulletEmitterList(ZKKR::ZKAllocator* allocator);
    ~ChrBulletEmitterList();
    ChrBulletEmitterList(const ChrBulletEmitterList&) = delete;
    ChrBulletEmitterList& operator=(const ChrBulletEmitterList&) = delete;

    // The allocator must back containers (the class library panics otherwise).
    void Init(ChrAttackOwner* owner);
    // Room for n entries; false (nothing changed) when the allocator cannot give it.
    bool TryReserve(zk_uint32 n);
    bool Contains(zk_uint32 emitterId) const;
    void Remove(zk_uint32 emitterId);
    void ReleaseAll();
    void Prune();
    // ReleaseAll when the list has no owner.
    void Tidy(zk_int32 unused);
    // The new emitter's id, or 0 when none was made.
    zk_uint32 Emit(const ChrBulletRequest& request);
    // ReleaseAll, then the storage goes back to the allocator.
    void Finalize();

    // Fills the emission request from the bullet request and the owner (target and homing range
    // included); exposed for tests and the emitter's network twin.
    void FillRequest(const ChrBulletRequest& request, BulletEmitRequest* out) const;

    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_entries.size()); }
    zk_size_t GetCapacity() const { return m_entries.capacity(); }
    const ChrBulletEmitterEntry& GetEntry(zk_uint32 i) const { return m_entries[i]; }
    ChrAttackOwner* GetOwner() const { return m_owner; }

private:
    void RemoveAt(zk_uint32 index);

    ChrAttackOwner* m_owner = nullptr;
    ZKUT::PODVector<ChrBulletEmitterEntry> m_entries;
};
