// A bounded set of sign records of one kind: a record array allocated once on the owner's
// allocator, a serial counter over the set's own range, a live count and a clock of whole seconds
// for the records' lifetimes. Dead records keep their slots until a creation, an adoption or a room
// request finds the set full and compacts it.
//
// Contract: main thread only; Create, Find, Adopt and the collections are O(capacity), as are
// Compact and Update (one ray per record whose floor is still unresolved).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sign/SignParam.h"

class SignWorld;
class SignSetHost;

class SignSet : public ZKUT::ZKNonCopyable {
public:
    // The own set numbers its signs in this range, the others set in the one below it.
    static constexpr zk_uint32 kOwnFirstSerial = 0x2000000;
    static constexpr zk_uint32 kOwnLastSerial = 0x3FFFFFF;
    static constexpr zk_uint32 kOthersFirstSerial = 0;
    static constexpr zk_uint32 kOthersLastSerial = 0x1FFFFFF;

    // The record type of a set, for the factory.
    enum RecordKind : zk_int32 { kBloodMessages = 0, kBloodstains = 1, kSummonSigns = 2 };

    // A set of the record kind with the own (own true) or others capacity, the set object and its
    // record array both on the allocator; null when either allocation fails.
    static SignSet* New(RecordKind kind, bool own, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                        zk_uint32 lastSerial, SignWorld* world, SignSetHost* host);
    // Destroys a set made by New and frees it to its allocator (nothing for null).
    static void Delete(SignSet* set);

    SignSet(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 firstSerial, zk_uint32 lastSerial,
            SignWorld* world, SignSetHost* host);
    ~SignSet() override {}

    virtual void Clear();
    virtual SignParam* GetAt(zk_uint32 index) = 0;
    // The used slots, dead records included until the next compaction.
    virtual zk_uint32 GetCount() const = 0;
    virtual SignParam* AllocNew() = 0;
    // Copies a record of another set of the same type into the next slot (it keeps its handle)
    // and resets the source as a new record is reset.
    virtual SignParam* AppendMoved(SignParam* record) = 0;
    virtual void Compact() = 0;

    // True when the record array exists.
    virtual bool HasStorage() const = 0;

    // Clears first when already initialised; next serial = first serial, live count 0.
    void Initialize();
    void Reset();
    // The new record (type, placement, origin, priority, lifetime in seconds, group, floor index),
    // or null when the set stays full after compaction.
    SignParam* Create(zk_uint32 type, const NetSvrSignPlacement& where, zk_uint32 origin, zk_uint32 priority,
                      zk_uint32 lifetime, zk_uint32 group, zk_uint32 floor);
    SignParam* Find(SignHandle handle);
    // True when the record is one of this set's slots.
    bool Holds(const SignParam* record);
    void Remove(SignParam* record);
    // Moves a record of `from` into this set; false when this set stays full after compaction.
    bool Adopt(SignSet* from, SignParam* record);
    // How many of n new signs fit, making room by evicting the records of shortest remaining
    // lifetime when asked (records without a lifetime are never evicted).
    zk_uint32 MakeRoom(zk_uint32 n, bool evict);
    void CollectByOrigin(zk_uint32 origin, std::vector<SignParam*>* out);
    void CollectByOriginArea(zk_uint32 origin, zk_int32 area, std::vector<SignParam*>* out);
    void CollectByOriginAreaGroup(zk_uint32 origin, zk_int32 area, zk_uint32 group, std::vector<SignParam*>* out);
    // The per-frame pass: whole seconds to the lifetimes, floors, display range, active slots.
    void Update(zk_float32 dt);

    bool IsInitialized() const { return m_initialized; }
    zk_uint32 GetCapacity() const { return m_capacity; }
    zk_uint32 GetLiveCount() const { return m_liveCount; }
    zk_uint32 GetNextSerial() const { return m_nextSerial; }
    zk_uint32 GetFirstSerial() const { return m_firstSerial; }
    zk_uint32 GetLastSerial() const { return m_lastSerial; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SignWorld* GetWorld() const { return m_world; }
    SignSetHost* GetHost() const { return m_host; }

protected:
    void AdvanceSerial(zk_uint32 used);
    // The alive record with a lifetime of shortest remaining time is released; false when none.
    bool EvictOne();
    template <typename Match>
    void CollectWhere(Match match, std::vector<SignParam*>* out);

    ZKKR::ZKAllocator* m_allocator;
    bool m_initialized = false;
    zk_uint32 m_capacity;
    zk_uint32 m_nextSerial;
    zk_uint32 m_firstSerial;
    zk_uint32 m_lastSerial;
    zk_uint32 m_liveCount = 0;
    zk_float32 m_time = 0.0f;
    SignWorld* m_world;
    SignSetHost* m_host;
};

// The set of one record type; the record array is freed with the set.
template <typename Record>
class TSignSet : public SignSet {
public:
    TSignSet(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 firstSerial, zk_uint32 lastSerial,
             SignWorld* world, SignSetHost* host);
    ~TSignSet() override;

    void Clear() override;
    SignParam* GetAt(zk_uint32 index) override { return index < m_used ? &m_records[index] : nullptr; }
    zk_uint32 GetCount() const override { return m_used; }
    SignParam* AllocNew() override;
    SignParam* AppendMoved(SignParam* record) override;
    void Compact() override;
    bool HasStorage() const override { return m_records != nullptr; }
    Record* GetRecord(zk_uint32 index) { return index < m_used ? &m_records[index] : nullptr; }

private:
    Record* m_records = nullptr;
    zk_uint32 m_used = 0;
};

using BloodMessageSet = TSignSet<BloodMessageParam>;
using BloodstainSet = TSignSet<BloodstainParam>;
using SummonSignSet = TSignSet<SummonSignParam>;

// The capacities of the three sets (own, others).
namespace SignSetCapacity {
constexpr zk_uint32 kOwnMessages = 10;
constexpr zk_uint32 kOtherMessages = 100;
constexpr zk_uint32 kOwnBloodstains = 1;
constexpr zk_uint32 kOtherBloodstains = 100;
constexpr zk_uint32 kOwnSummonSigns = 3;
constexpr zk_uint32 kOtherSummonSigns = 20;
}  // namespace SignSetCapacity
