/*
 * Stores signs of one record type in a fixed array and drives their life each frame. SignSet holds
 * the logic shared by all types and reaches the records through GetCount and GetAt, while TSignSet
 * owns the typed array and fills it from the front. Removal only marks a record dead; its entry is
 * regained when Compact closes the gaps, which moves records. Pointers therefore last only until
 * the next compaction, whereas a handle stays with its sign and can be looked up again with Find.
 */
#include "Title/Source/Game/Sign/SignSet.h"

#include <cmath>
#include <new>

#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

SignSet::SignSet(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 firstSerial, zk_uint32 lastSerial,
                 SignWorld* world, SignSetHost* host)
    : m_allocator(allocator),
      m_capacity(capacity),
      m_nextSerial(firstSerial),
      m_firstSerial(firstSerial),
      m_lastSerial(lastSerial),
      m_world(world),
      m_host(host) {}

void SignSet::Clear() {
    const zk_uint32 count = GetCount();
    for (zk_uint32 i = 0; i < count; ++i) GetAt(i)->Release(m_host);
}

void SignSet::Initialize() {
    if (m_initialized) Clear();
    m_initialized = true;
    m_nextSerial = m_firstSerial;
    m_liveCount = 0;
}

void SignSet::Reset() {
    m_nextSerial = m_firstSerial;
    m_liveCount = 0;
    m_time = 0.0f;
    Clear();
}

// Serials run in a ring: with a first of 1 and a last of 3 they go 1, 2, 3, 1.
void SignSet::AdvanceSerial(zk_uint32 used) { m_nextSerial = used == m_lastSerial ? m_firstSerial : used + 1; }

SignParam* SignSet::Create(zk_uint32 type, const NetSvrSignPlacement& where, zk_uint32 origin, zk_uint32 priority,
                           zk_uint32 lifetime, zk_uint32 group, zk_uint32 floor) {
    if (GetCount() + 1 > m_capacity) {
        Compact();
        if (GetCount() + 1 > m_capacity) return nullptr;
    }
    const zk_uint32 serial = m_nextSerial;
    SignParam* record = AllocNew();
    if (record == nullptr) return nullptr;
    record->Init(m_world, m_host, SignHandleBits::Make(origin, serial, type), where, priority, lifetime, group, floor);
    // Reached only once a record was allocated, so a failed creation uses up no serial.
    AdvanceSerial(serial);
    ++m_liveCount;
    return record;
}

SignParam* SignSet::Find(SignHandle handle) {
    if (handle == 0) return nullptr;
    const zk_uint32 count = GetCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        SignParam* record = GetAt(i);
        if (record->IsAlive() && record->handle == handle) return record;
    }
    return nullptr;
}

// Compares addresses without reading through the pointer. True means only that the entry lies in
// this set; the record may be dead or hold another sign by now.
bool SignSet::Holds(const SignParam* record) {
    const zk_uint32 count = GetCount();
    for (zk_uint32 i = 0; i < count; ++i)
        if (GetAt(i) == record) return true;
    return false;
}

void SignSet::Remove(SignParam* record) {
    // A record removed twice counts once.
    if (record == nullptr || !record->IsAlive()) return;
    record->Release(m_host);
    if (m_liveCount > 0) --m_liveCount;
}

// Both sets must hold the same record type, as AppendMoved casts without a check. The sign keeps
// its handle and its active slot, but its address changes: the pointer passed in afterwards names
// a dead entry in the old set, so the sign has to be found again by handle.
bool SignSet::Adopt(SignSet* from, SignParam* record) {
    if (from == nullptr || from == this || record == nullptr || !record->IsAlive()) return false;
    if (GetCount() + 1 > m_capacity) {
        Compact();
        if (GetCount() + 1 > m_capacity) return false;
    }
    if (AppendMoved(record) == nullptr) return false;
    AdvanceSerial(m_nextSerial);
    ++m_liveCount;
    if (from->m_liveCount > 0) --from->m_liveCount;
    return true;
}

// Gives up the sign with the least lifetime left, the first one on a tie. Lifetime 0 means
// endless, so such signs are passed over, and a set that holds no others evicts nothing.
bool SignSet::EvictOne() {
    SignParam* victim = nullptr;
    const zk_uint32 count = GetCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        SignParam* record = GetAt(i);
        if (!record->IsAlive() || record->GetLifetime() == 0) continue;
        if (victim == nullptr || record->GetLifetime() < victim->GetLifetime()) victim = record;
    }
    if (victim == nullptr) return false;
    victim->Release(m_host);
    if (m_liveCount > 0) --m_liveCount;
    return true;
}

// Answers how many of n new signs fit. With capacity 10, 8 live records and n = 5 the excess is 3:
// without eviction the answer is 2, and with a single evictable record it is 5 - (3 - 1) = 3.
// Evicted entries stay in the array until Create compacts it.
zk_uint32 SignSet::MakeRoom(zk_uint32 n, bool evict) {
    if (GetCount() + n <= m_capacity) return n;
    Compact();
    if (GetCount() + n <= m_capacity) return n;
    const zk_uint32 excess = GetCount() + n - m_capacity;
    if (excess > n) return 0;
    if (!evict) return n - excess;
    // Each eviction frees one slot: when the evictable records run out after i of them, the
    // count that fits is what was free plus the i freed.
    for (zk_uint32 i = 0; i < excess; ++i)
        if (!EvictOne()) return n - (excess - i);
    return n;
}

// Counts first so that the vector grows at most once. Matches are appended behind what the vector
// already holds, and the pointers go stale when the set is compacted, which Create, Adopt and
// MakeRoom can do.
template <typename Match>
void SignSet::CollectWhere(Match match, std::vector<SignParam*>* out) {
    if (out == nullptr) return;
    const zk_uint32 count = GetCount();
    zk_size_t matches = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const SignParam* record = GetAt(i);
        if (record->IsAlive() && match(*record)) ++matches;
    }
    out->reserve(out->size() + matches);
    for (zk_uint32 i = 0; i < count; ++i) {
        SignParam* record = GetAt(i);
        if (record->IsAlive() && match(*record)) out->push_back(record);
    }
}

void SignSet::CollectByOrigin(zk_uint32 origin, std::vector<SignParam*>* out) {
    CollectWhere([origin](const SignParam& r) { return r.GetOrigin() == origin; }, out);
}

void SignSet::CollectByOriginArea(zk_uint32 origin, zk_int32 area, std::vector<SignParam*>* out) {
    CollectWhere([origin, area](const SignParam& r) { return r.GetOrigin() == origin && r.GetAreaIndex() == area; },
                 out);
}

void SignSet::CollectByOriginAreaGroup(zk_uint32 origin, zk_int32 area, zk_uint32 group,
                                       std::vector<SignParam*>* out) {
    CollectWhere(
        [origin, area, group](const SignParam& r) {
            return r.GetOrigin() == origin && r.GetAreaIndex() == area && r.GetGroup() == group;
        },
        out);
}

void SignSet::Update(zk_float32 dt) {
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    // Returning before the clock is advanced means that lifetimes stand still while there is no
    // player position.
    if (m_world == nullptr || !m_world->GetPlayerPosition(&player)) return;
    if (std::isfinite(dt) && dt > 0.0f) m_time += dt;
    const zk_float32 whole = std::floor(m_time);
    m_time -= whole;
    // The fraction stays in m_time: three frames of 0.4 make 1.2, so one second is counted and 0.2
    // carried on. The cap of 4096 keeps the cast in range and still exceeds the longest lifetime,
    // 2047.
    const zk_uint32 seconds = whole < 4096.0f ? static_cast<zk_uint32>(whole) : 4096u;
    const zk_uint32 count = GetCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        SignParam* record = GetAt(i);
        if (!record->IsAlive()) continue;
        if (record->TickLifetime(seconds)) {
            record->Release(m_host);
            if (m_liveCount > 0) --m_liveCount;
            continue;
        }
        if (record->GetFloorIndex() == SignParam::kFloorUnresolved) record->ResolveFloor(m_world);
        // Follows ResolveFloor, as an unresolved floor is out of range, and precedes
        // ApplyVisibility, so a new sign that is too far away loses its initial in-range bit
        // before it can ask for a slot.
        record->SetShown(0, record->IsInDisplayRange(m_world, player));
        record->ApplyVisibility(m_host);
    }
}

template <typename Record>
TSignSet<Record>::TSignSet(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 firstSerial,
                           zk_uint32 lastSerial, SignWorld* world, SignSetHost* host)
    : SignSet(allocator, capacity, firstSerial, lastSerial, world, host) {
    if (allocator == nullptr || capacity == 0) return;
    void* block = allocator->AllocateAligned(sizeof(Record) * capacity, alignof(Record));
    if (block == nullptr) return;
    m_records = static_cast<Record*>(block);
    for (zk_uint32 i = 0; i < capacity; ++i) new (&m_records[i]) Record();
}

template <typename Record>
TSignSet<Record>::~TSignSet() {
    if (m_records == nullptr) return;
    // Runs over the capacity, not m_used, because the constructor built a record in every entry.
    for (zk_uint32 i = 0; i < m_capacity; ++i) m_records[i].~Record();
    m_allocator->Free(m_records);
    m_records = nullptr;
}

template <typename Record>
void TSignSet<Record>::Clear() {
    // The records must be released while they are still counted; with m_used at 0 first, their
    // active slots would stay taken.
    SignSet::Clear();
    m_used = 0;
}

template <typename Record>
SignParam* TSignSet<Record>::AllocNew() {
    if (m_records == nullptr || m_used >= m_capacity) return nullptr;
    Record* record = &m_records[m_used++];
    // Compact leaves old copies behind the used range, and these can still read as alive with a
    // slot. Without this reset, Init would take such a copy for an earlier life and free a slot
    // that the moved record is using.
    record->ResetHead();
    record->ResetBody();
    return record;
}

template <typename Record>
SignParam* TSignSet<Record>::AppendMoved(SignParam* moved) {
    if (moved == nullptr || m_records == nullptr || m_used >= m_capacity) return nullptr;
    Record* source = static_cast<Record*>(moved);
    Record* target = &m_records[m_used++];
    target->handle = source->handle;
    target->x = source->x;
    target->y = source->y;
    target->z = source->z;
    target->cellId = source->cellId;
    target->placement = source->placement;
    target->state = source->state;
    target->CopyBody(*source);
    // The source must lose its alive bit and slot number, or a later Clear of its set would free
    // the slot that now belongs to the target.
    source->ResetHead();
    source->ResetBody();
    return target;
}

// Moves live records forward and keeps their order: with entries alive, dead, alive, the third is
// copied to index 1 and m_used becomes 2. Active slots go along in the state word, so the host is
// not involved.
template <typename Record>
void TSignSet<Record>::Compact() {
    zk_uint32 kept = 0;
    for (zk_uint32 i = 0; i < m_used; ++i) {
        if (!m_records[i].IsAlive()) continue;
        if (kept != i) m_records[kept] = m_records[i];
        ++kept;
    }
    m_used = kept;
}

// The template bodies sit in this .cpp, so code elsewhere can link only against the record types
// instantiated here; a new record type needs its own line.
template class TSignSet<BloodMessageParam>;
template class TSignSet<BloodstainParam>;
template class TSignSet<SummonSignParam>;

namespace SignSetFactory {
template <typename Record>
SignSet* Make(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 firstSerial, zk_uint32 lastSerial,
              SignWorld* world, SignSetHost* host) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(TSignSet<Record>), alignof(TSignSet<Record>));
    if (block == nullptr) return nullptr;
    SignSet* set = new (block) TSignSet<Record>(allocator, capacity, firstSerial, lastSerial, world, host);
    if (!set->HasStorage()) {
        SignSet::Delete(set);
        return nullptr;
    }
    return set;
}
}  // namespace SignSetFactory

SignSet* SignSet::New(RecordKind kind, bool own, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                      zk_uint32 lastSerial, SignWorld* world, SignSetHost* host) {
    switch (kind) {
        case kBloodMessages:
            return SignSetFactory::Make<BloodMessageParam>(
                allocator, own ? SignSetCapacity::kOwnMessages : SignSetCapacity::kOtherMessages, firstSerial,
                lastSerial, world, host);
        case kBloodstains:
            return SignSetFactory::Make<BloodstainParam>(
                allocator, own ? SignSetCapacity::kOwnBloodstains : SignSetCapacity::kOtherBloodstains, firstSerial,
                lastSerial, world, host);
        case kSummonSigns:
            return SignSetFactory::Make<SummonSignParam>(
                allocator, own ? SignSetCapacity::kOwnSummonSigns : SignSetCapacity::kOtherSummonSigns, firstSerial,
                lastSerial, world, host);
    }
    return nullptr;
}

void SignSet::Delete(SignSet* set) {
    if (set == nullptr) return;
    // Read before the destructor runs, since the set's members may not be used after it.
    ZKKR::ZKAllocator* allocator = set->m_allocator;
    set->~SignSet();
    allocator->Free(set);
}
