/*
 * Registers area graphs and resolves element ids to their records. AddGraphData puts all of a
 * graph's part keys and gate ids in two hash tables or none, takes a reference and hands the graph
 * the registered profiles; RemoveGraphData takes the keys and the reference back. The tables own
 * their entries but not the records, so a graph's keys have to be out before its reference goes.
 * New and changed graphs are queued with the cost updater when there is one. Init has to run
 * first, because a table without buckets refuses every key.
 */
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostUpdater.h"

bool NvNaviGraphHashTableImpl::Create(ZKKR::ZKAllocator* allocator, zk_uint32 bucketCount) {
    // An earlier table goes first, while m_allocator is still the one its blocks came from. After
    // a failed call there are no buckets, and Insert, Remove and Find answer false or null.
    Destroy();
    if (allocator == nullptr || bucketCount == 0) return false;
    void* block = allocator->Allocate(sizeof(Entry*) * bucketCount);
    if (block == nullptr) return false;
    m_allocator = allocator;
    m_bucketCount = bucketCount;
    m_buckets = static_cast<Entry**>(block);
    for (zk_uint32 i = 0; i < bucketCount; ++i) m_buckets[i] = nullptr;
    return true;
}

void NvNaviGraphHashTableImpl::Destroy() {
    if (m_buckets == nullptr) return;
    for (zk_uint32 i = 0; i < m_bucketCount; ++i) {
        Entry* entry = m_buckets[i];
        while (entry != nullptr) {
            Entry* next = entry->next;
            m_allocator->Free(entry);
            entry = next;
        }
    }
    m_allocator->Free(m_buckets);
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_count = 0;
}

bool NvNaviGraphHashTableImpl::Insert(zk_uint32 key, void* record) {
    if (m_buckets == nullptr) return false;
    void* block = m_allocator->Allocate(sizeof(Entry));
    if (block == nullptr) return false;
    Entry*& bucket = m_buckets[BucketOf(key, m_bucketCount)];
    // The initialiser reads the old head before the assignment replaces it, so the chain stays
    // whole. Duplicate keys are not looked for here; InsertKeys calls Find first. Key 5 with 31
    // buckets goes to 685 % 31 = bucket 3.
    bucket = new (block) Entry{key, record, bucket};
    ++m_count;
    return true;
}

bool NvNaviGraphHashTableImpl::Remove(zk_uint32 key, const void* record) {
    if (m_buckets == nullptr) return false;
    // link points at the pointer that leads to the entry, either the bucket head or a next field,
    // so the first entry needs no special case when it is unlinked.
    for (Entry** link = &m_buckets[BucketOf(key, m_bucketCount)]; *link != nullptr; link = &(*link)->next) {
        if ((*link)->key != key || (*link)->record != record) continue;
        Entry* entry = *link;
        *link = entry->next;
        m_allocator->Free(entry);
        --m_count;
        return true;
    }
    return false;
}

void* NvNaviGraphHashTableImpl::Find(zk_uint32 key) const {
    if (m_buckets == nullptr) return nullptr;
    for (Entry* entry = m_buckets[BucketOf(key, m_bucketCount)]; entry != nullptr; entry = entry->next)
        if (entry->key == key) return entry->record;
    return nullptr;
}

// kNvNoGate is refused even when the data holds more gates than that number, so it keeps its
// meaning at any size.
bool NvIsGateIndex(const NvNaviGraphData& data, zk_int32 index) {
    return index >= 0 && index < data.GetGateCount() && index != kNvNoGate;
}

NvNaviGraphWorld::NvNaviGraphWorld(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_profiles(allocator) {}

NvNaviGraphWorld::~NvNaviGraphWorld() { Shutdown(); }

bool NvNaviGraphWorld::Init(NvNaviGraphCostUpdater* updater, NvNaviGraphCostEstimator* estimator, bool ownsEstimator) {
    m_updater = updater;
    m_estimator = estimator;
    m_ownsEstimator = ownsEstimator;
    m_parts.Create(m_allocator, kBucketCount);
    m_gates.Create(m_allocator, kBucketCount);
    return true;
}

// Removing graphs still needs the tables and the updater, so those go afterwards. The pointers are
// cleared so that a second call, such as the destructor's after an explicit Shutdown, finds
// nothing left to do.
void NvNaviGraphWorld::Shutdown() {
    while (m_dataCount > 0) RemoveGraphData(m_data[m_dataCount - 1]);
    m_parts.Destroy();
    m_gates.Destroy();
    if (m_ownsEstimator && m_estimator != nullptr) {
        // An owned estimator was made on the world's own allocator.
        m_estimator->~NvNaviGraphCostEstimator();
        m_allocator->Free(m_estimator);
    }
    m_estimator = nullptr;
    m_ownsEstimator = false;
    m_updater = nullptr;
}

void NvNaviGraphWorld::Step(zk_float32) {
    if (m_updater == nullptr) return;
    for (zk_int32 i = 0; i < m_dataCount; ++i)
        if (m_data[i]->IsChanged()) m_updater->QueueGraphData(m_data[i]);
}

NvNaviGraphData* NvNaviGraphWorld::GetGraphData(zk_int32 slot) const {
    return slot >= 0 && slot < m_dataCount ? m_data[slot] : nullptr;
}

bool NvNaviGraphWorld::AddGraphData(NvNaviGraphData* data) {
    if (data == nullptr) return false;
    for (zk_int32 i = 0; i < m_dataCount; ++i)
        if (m_data[i] == data) return true;
    // A ninth graph would overflow the slots: refuse it.
    if (m_dataCount >= kMaxGraphData) return false;
    // Keys and ids come from the file. A second graph of a registered area, a part key of another
    // area or a key already in a table would leave two records under one key, and removing either
    // graph would then leave the other's look-ups pointing at freed memory.
    const zk_int32 areaKey = data->GetAreaKey();
    if (areaKey != kNvNoId)
        for (zk_int32 i = 0; i < m_dataCount; ++i)
            if (m_data[i]->GetAreaKey() == areaKey) return false;
    // The keys go in before the reference is taken and the slot filled, so a refusal leaves
    // nothing else to undo.
    if (!InsertKeys(*data)) return false;
    data->AddRef();
    m_data[m_dataCount++] = data;
    if (m_updater != nullptr)
        for (zk_int32 p = 0; p < data->GetPartCount(); ++p) m_updater->QueuePart(data->GetPart(p));
    // Profiles are added before the graph is queued, so the queued graph already carries them.
    for (const auto& profile : m_profiles) data->AddProfile(profile.first);
    if (m_updater != nullptr) m_updater->QueueGraphData(data);
    return true;
}

bool NvNaviGraphWorld::InsertKeys(NvNaviGraphData& data) {
    const zk_int32 areaKey = data.GetAreaKey();
    // parts and gates count the entries that went in and so mark how far to take back. If the
    // third of three part keys is refused, parts is 2, no gate is tried and RemoveKeys gets 2 and
    // 0.
    zk_int32 parts = 0;
    for (; parts < data.GetPartCount(); ++parts) {
        NvNaviGraphParts* part = data.GetPart(parts);
        const zk_int32 key = part->GetPartKey();
        // A key that NvPartKeyOf would change is refused, since look-ups by element id search for
        // the value it returns. The area test keeps FindPart and FindGraphData in agreement about
        // the graph an id belongs to.
        const bool ofItsArea = NvPartKeyOf(key) == key && NvAreaKeyOf(key) == areaKey;
        if (!ofItsArea || m_parts.Find(static_cast<zk_uint32>(key)) != nullptr ||
            !m_parts.Insert(static_cast<zk_uint32>(key), part))
            break;
    }
    zk_int32 gates = 0;
    if (parts == data.GetPartCount())
        for (; gates < data.GetGateCount(); ++gates) {
            NvNaviGraphGate* gate = data.GetGate(gates);
            const zk_uint32 id = static_cast<zk_uint32>(gate->GetGateId());
            if (m_gates.Find(id) != nullptr || !m_gates.Insert(id, gate)) break;
        }
    if (parts == data.GetPartCount() && gates == data.GetGateCount()) return true;
    // Only the entries before the refused one went in.
    RemoveKeys(data, parts, gates);
    return false;
}

void NvNaviGraphWorld::RemoveKeys(NvNaviGraphData& data, zk_int32 parts, zk_int32 gates) {
    for (zk_int32 g = 0; g < gates; ++g) {
        NvNaviGraphGate* gate = data.GetGate(g);
        // Passing the record as well as the key means that only this graph's own entry can go.
        m_gates.Remove(static_cast<zk_uint32>(gate->GetGateId()), gate);
    }
    for (zk_int32 p = 0; p < parts; ++p) {
        NvNaviGraphParts* part = data.GetPart(p);
        m_parts.Remove(static_cast<zk_uint32>(part->GetPartKey()), part);
    }
}

void NvNaviGraphWorld::RemoveGraphData(NvNaviGraphData* data) {
    zk_int32 slot = -1;
    for (zk_int32 i = 0; i < m_dataCount; ++i)
        if (m_data[i] == data) slot = i;
    if (slot < 0) return;
    if (m_updater != nullptr)
        for (zk_int32 p = 0; p < data->GetPartCount(); ++p) m_updater->ForgetPart(data->GetPart(p));
    RemoveKeys(*data, data->GetPartCount(), data->GetGateCount());
    // The last graph fills the gap, so the used slots stay contiguous but their order changes:
    // removing A from A, B, C leaves C, B. A slot number is therefore not a lasting handle to a
    // graph.
    m_data[slot] = m_data[m_dataCount - 1];
    m_data[--m_dataCount] = nullptr;
    if (m_updater != nullptr) m_updater->ForgetGraphData(data);
    // This may be the last reference, so every step that reads the data or its parts comes before
    // it.
    data->Unref();
}

NvNaviGraphData* NvNaviGraphWorld::FindGraphData(zk_int32 id) const {
    const zk_int32 key = NvAreaKeyOf(id);
    for (zk_int32 i = 0; i < m_dataCount; ++i)
        if (m_data[i]->GetAreaKey() == key) return m_data[i];
    return nullptr;
}

NvNaviGraphParts* NvNaviGraphWorld::FindPart(zk_int32 partKey) const {
    return m_parts.Find(static_cast<zk_uint32>(partKey));
}

NvNaviGraphGate* NvNaviGraphWorld::FindGate(zk_int32 gateId) const {
    return m_gates.Find(static_cast<zk_uint32>(gateId));
}

Vector4 NvNaviGraphWorld::GetElementPosition(zk_int32 id) const {
    const Vector4 neutral{0.0f, 0.0f, 0.0f, 1.0f};
    const zk_int32 top = NvIdClass(id);
    if (top == 1) {
        const NvNaviGraphGate* gate = FindGate(id);
        if (gate == nullptr) return neutral;
        Vector4 position = gate->GetPosition();
        position.w = 0.0f;
        return position;
    }
    if (top != 0) return neutral;
    const NvNaviGraphParts* part = FindPart(NvPartKeyOf(id));
    if (part == nullptr) return neutral;
    const zk_int32 index = NvElementIndexOf(id);
    switch (NvIdKind(id)) {
        case 0:
            // An index past the last triangle falls back to triangle 0: with 12 triangles, index
            // 15 gives the centroid of triangle 0.
            return part->GetTriangleCentroid(index < part->GetTriangleCount() ? index : 0);
        case 1:
            return part->GetNodePosition(index);
        default:
            return neutral;
    }
}

Triangle3 NvNaviGraphWorld::GetTriangle(zk_int32 id) const {
    const NvNaviGraphParts* part = NvIsTriangleId(id) ? FindPart(NvPartKeyOf(id)) : nullptr;
    // Ids of another kind and ids of unregistered parts both end here; the zero edges make a
    // triangle without area.
    if (part == nullptr) {
        Triangle3 none;
        none.vertex0 = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        none.edge0 = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        none.edge1 = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return none;
    }
    return part->GetTriangle(NvElementIndexOf(id));
}

void NvNaviGraphWorld::RegisterProfile(zk_uint32 bits) {
    // Bits that map to the same key share one count. Only the first registration reaches the
    // graphs; a graph added later gets the key from m_profiles in AddGraphData.
    const zk_int32 key = NvProfileKey(bits);
    auto found = m_profiles.find(key);
    if (found != m_profiles.end()) {
        ++found->second;
        return;
    }
    m_profiles.insert(key, 1);
    for (zk_int32 i = 0; i < m_dataCount; ++i) {
        m_data[i]->AddProfile(key);
        if (m_updater != nullptr) m_updater->QueueGraphData(m_data[i]);
    }
}

void NvNaviGraphWorld::ReleaseProfile(zk_uint32 bits) {
    const zk_int32 key = NvProfileKey(bits);
    auto found = m_profiles.find(key);
    if (found == m_profiles.end()) return;
    // With two registrations the first release leaves 1 and returns; the second reaches 0, erases
    // the key and takes the profile out of every graph.
    if (--found->second > 0) return;
    m_profiles.erase(key);
    for (zk_int32 i = 0; i < m_dataCount; ++i) {
        m_data[i]->ReleaseProfile(key);
        if (m_updater != nullptr) m_updater->ForgetGraphData(m_data[i]);
    }
}

zk_int32 NvNaviGraphWorld::GetProfileRegistrations(zk_int32 key) const {
    auto found = m_profiles.find(key);
    return found != m_profiles.end() ? found->second : 0;
}
