/*
 * Keeps named resources in hash buckets, holds one reference for each registration, and unloads or
 * frees what is no longer used. Register files an object, FindMatch looks it up, and each Update
 * purges some buckets at a pace chosen by the watch dog. Beside the buckets runs a ledger of
 * adopted objects, which may outlast their registration and are detached when the manager goes.
 * Unloading and releasing run callbacks that can change a bucket, so the walks either collect
 * first and act later or allow for moved entries.
 */
#include "Framework/Source/Resource/LiveResourceManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Resource/ResourceHooks.h"

// Two or more loaded areas mean pressed; none, one, or no answer to the query means normal. This
// watch dog never answers kPurgeFull.
zk_int32 AppResourceMemoryWatchDog::GetPurgeMode() {
    zk_uint32 count = 0;
    if (!ResourceHooks::QueryLoadedAreaCount(&count)) return LiveResourceManager::kPurgeNormal;
    return count > 1 ? LiveResourceManager::kPurgePressed : LiveResourceManager::kPurgeNormal;
}

LiveResourceManager::LiveResourceManager(ZKKR::ZKAllocator* tableAllocator, zk_uint32 idleTimeNormal,
                                         zk_uint32 idleTimePressed, zk_uint32 idleTimeFull, zk_uint32 bucketCount)
    : m_shuttingDown(0),
      m_bucketCount(bucketCount),
      m_tableAllocator(tableAllocator),
      m_buckets(nullptr),
      m_releaseDepth(0),
      m_watchDog(&m_ownWatchDog),
      m_purgeCursor(0),
      m_idleTimeNormal(idleTimeNormal),
      m_idleTimePressed(idleTimePressed),
      m_idleTimeFull(idleTimeFull) {
    // Nothing can be registered without buckets, so a manager without them is a broken set-up.
    if (bucketCount == 0 || tableAllocator == nullptr) ZK_PANIC("LiveResourceManager: no bucket table to build");
    // Raw memory only: the loop below constructs each bucket in place, so the destructor has to
    // destroy them one by one before freeing the table.
    void* table = ZKKR::HeapNew(sizeof(Bucket) * bucketCount, alignof(Bucket), tableAllocator);
    if (table == nullptr) ZK_PANIC("LiveResourceManager: cannot allocate %u buckets", bucketCount);
    m_buckets = static_cast<Bucket*>(table);
    for (zk_uint32 i = 0; i < bucketCount; ++i) new (&m_buckets[i]) Bucket(tableAllocator);
}

LiveResourceManager::~LiveResourceManager() {
    // Must run while the buckets still exist, since it walks them and gives back their references.
    ReleaseAll();
    for (zk_uint32 i = m_bucketCount; i > 0; --i) m_buckets[i - 1].~Bucket();
    ZKKR::HeapDelete(m_buckets, m_tableAllocator);
    m_buckets = nullptr;
    // Objects that others still hold outlive the ledger: they stop reporting to it.
    for (ResourceObject* resource : m_ledgerObjects) resource->m_ledger = nullptr;
    m_ledgerObjects.clear();
}

// An object already in a ledger keeps its place, so a second registration does not list it twice.
// The stored index lets ForgetObject find it without a search.
void LiveResourceManager::AdoptObject(ResourceObject* resource) {
    if (resource->m_ledger != nullptr) return;
    resource->m_ledger = this;
    resource->m_ledgerIndex = static_cast<zk_uint32>(m_ledgerObjects.size());
    m_ledgerObjects.push_back(resource);
}

void LiveResourceManager::ForgetObject(ResourceObject* resource) {
    const zk_uint32 index = resource->m_ledgerIndex;
    // The identity test keeps a stale index from dropping some other object. Removal moves the
    // last entry into the gap: forgetting B in A, B, C, D puts D at index 1 and leaves A, D, C.
    if (index < m_ledgerObjects.size() && m_ledgerObjects[index] == resource) {
        ResourceObject* last = m_ledgerObjects.back();
        m_ledgerObjects[index] = last;
        last->m_ledgerIndex = index;
        m_ledgerObjects.pop_back();
    }
    resource->m_ledger = nullptr;
}

std::string LiveResourceManager::NarrowPath(const zk_wchar* path) {
    std::string narrow;
    // Each unit from 0x80 up becomes one '?', and a null path gives an empty string.
    for (const zk_wchar* c = path; c != nullptr && *c != 0; ++c) narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return narrow;
}

// Every state other than loaded counts as a failure.
void LiveResourceManager::NoteLoadEnded(ResourceObject* resource, ResourceLoadState state) {
    if (state == kResourceLoadLoaded) {
        ++m_loadedLoads;
        return;
    }
    ++m_failedLoads;
    std::string narrow = NarrowPath(resource->GetPath() != nullptr ? resource->GetPath() : resource->GetName());
    const char* cause = resource->GetFailureCause();
    if (m_lineWriter != nullptr)
        m_lineWriter((narrow + " failed to load" + (cause != nullptr ? std::string(": ") + cause : "")).c_str());
    // The path list stops at kMaxFailedPaths while m_failedLoads goes on counting, so the counter
    // can exceed the list's length. The move comes last because the line above still needs the
    // text.
    if (m_failedPaths.size() < kMaxFailedPaths) m_failedPaths.push_back(std::move(narrow));
}

zk_uint32 LiveResourceManager::GetBucketIndex(const zk_wchar* name) const {
    return ResourceName::Hash(name) % m_bucketCount;
}

void LiveResourceManager::Register(ResourceObject* resource) {
    // The object's own hash must equal ResourceName::Hash of its name, or FindMatch would search
    // another bucket. Duplicates are not checked for; among equal matches FindMatch returns the
    // first in bucket order.
    m_buckets[resource->GetNameHash() % m_bucketCount].push_back(resource);
    AdoptObject(resource);
    resource->SetManager(this);
    resource->OnRegistered(this);
    // This is the bucket's own reference; whoever takes the entry out has to release it.
    resource->AddReference();
    // Starts the idle clock now, so a newly registered object gets its full idle time before a
    // purge.
    resource->SetLastReleaseTime(ZKKR::GetTickCount());
}

ResourceObject* LiveResourceManager::Find(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls) const {
    return FindMatch(name, cls, false, nullptr);
}

ResourceObject* LiveResourceManager::FindWithAllocator(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls,
                                                       ZKKR::ZKAllocator* allocator) const {
    return FindMatch(name, cls, true, allocator);
}

// The result carries no added reference, so a caller that keeps it must take its own.
ResourceObject* LiveResourceManager::FindMatch(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls,
                                               bool matchAllocator, ZKKR::ZKAllocator* allocator) const {
    const zk_uint32 hash = ResourceName::Hash(name);
    const Bucket& bucket = m_buckets[hash % m_bucketCount];
    for (ResourceObject* entry : bucket) {
        // Names equal but for ASCII case have equal hashes, so the hash only saves comparisons.
        if (entry->GetNameHash() != hash || !ResourceName::EqualNoCase(entry->GetName(), name)) continue;
        if (!ZKRF::IsInChain(entry->GetRuntimeClass(), cls)) continue;
        // A null allocator is a real value here: FindWithAllocator with null accepts only entries
        // whose allocator is null, while Find ignores allocators.
        if (matchAllocator && entry->GetDataAllocator() != allocator) continue;
        return entry;
    }
    return nullptr;
}

// Fills the gap with the last entry, so order is lost: removing position 0 from A, B, C leaves C,
// B. A walk must look at the same position again afterwards.
void LiveResourceManager::RemoveAt(Bucket& bucket, zk_size_t position) {
    bucket[position] = bucket.back();
    bucket.pop_back();
}

bool LiveResourceManager::RemoveFromBucket(Bucket& bucket, ResourceObject* resource) {
    for (zk_size_t i = 0; i < bucket.size(); ++i) {
        if (bucket[i] != resource) continue;
        RemoveAt(bucket, i);
        return true;
    }
    return false;
}

bool LiveResourceManager::ReleaseCounted(ResourceObject* resource) {
    // A depth rather than a flag, because destroying one object can release others through here
    // before the outer call returns.
    ++m_releaseDepth;
    const bool destroyed = resource->Release();
    --m_releaseDepth;
    return destroyed;
}

// The object must already be out of its bucket. After true the pointer is dead; after false
// someone else still holds the object, which is told and loses its manager.
bool LiveResourceManager::ReleaseRemoved(ResourceObject* resource) {
    if (ReleaseCounted(resource)) return true;
    resource->OnUnregistered();
    resource->SetManager(nullptr);
    return false;
}

// False covers three cases: null, not registered here, and taken out but still held elsewhere.
// Only true means the object was destroyed.
bool LiveResourceManager::Unregister(ResourceObject* resource) {
    if (resource == nullptr) return false;
    if (!RemoveFromBucket(m_buckets[resource->GetNameHash() % m_bucketCount], resource)) return false;
    if (ReleaseCounted(resource)) return true;
    if (resource->GetManager() != nullptr) resource->OnUnregistered();
    resource->SetManager(nullptr);
    return false;
}

void LiveResourceManager::Update() {
    switch (m_watchDog->GetPurgeMode()) {
    case kPurgeNormal:
        // Normal mode visits one bucket per call, so a full round takes m_bucketCount updates.
        PurgeBucket(m_purgeCursor, m_idleTimeNormal);
        m_purgeCursor = (m_purgeCursor + 1) % m_bucketCount;
        break;
    case kPurgePressed:
        // Three buckets per call, wrapping at the end: with 10 buckets and the cursor at 9,
        // buckets 9, 0 and 1 are purged and the cursor moves to 2.
        for (zk_uint32 k = 0; k < 3; ++k) PurgeBucket((m_purgeCursor + k) % m_bucketCount, m_idleTimePressed);
        m_purgeCursor = (m_purgeCursor + 3) % m_bucketCount;
        break;
    case kPurgeFull:
        // Visits the whole table, so the cursor stays where it was for the other modes.
        for (zk_uint32 i = 0; i < m_bucketCount; ++i) PurgeBucket(i, m_idleTimeFull);
        break;
    default:
        break;
    }
}

// A pass walks the bucket and only sorts candidates into three batches; the objects are unloaded,
// destroyed or handed back after the walk, so callbacks never change the bucket under the walk.
// The one removal during the walk is of the walked entry itself (the destroy batch), and the walk
// then looks at the entry moved into its place. A pass that filled a batch is followed by another
// over the same bucket with the same tick count.
void LiveResourceManager::PurgeBucket(zk_uint32 bucketIndex, zk_uint32 minimumIdleTime) {
    Bucket& bucket = m_buckets[bucketIndex];
    const zk_uint32 now = ZKKR::GetTickCount();
    for (;;) {
        ResourceObject* destroyBatch[kPurgeBatchSize];
        ResourceObject* unloadBatch[kPurgeBatchSize];
        // Objects whose loader link gave its reference back.
        ResourceObject* handBackBatch[kPurgeBatchSize];
        zk_uint32 destroyCount = 0;
        zk_uint32 unloadCount = 0;
        zk_uint32 handBackCount = 0;
        bool full = false;

        zk_size_t position = 0;
        while (position < bucket.size()) {
            ResourceObject* resource = bucket[position];
            // The unsigned difference survives a wrap of the tick count: now 0x10 and last release
            // 0xFFFFFFF0 give 0x20, or 32 ticks. The idle time must be exceeded, not just reached,
            // and CanPurge is asked only after the other tests pass.
            const bool candidate = resource->GetUseCount() == 0 && resource->IsPurgeable() &&
                                   static_cast<zk_uint32>(now - resource->GetLastReleaseTime()) > minimumIdleTime &&
                                   resource->CanPurge();
            if (!candidate) {
                ++position;
                continue;
            }
            ResourceLoaderLink* link = resource->GetLoaderLink();
            // Two references are the bucket's and the link's. Once LetGo answers true, the link's
            // reference is this pass's to release, which happens after the walk.
            if (link != nullptr && resource->GetReferenceCount() == 2 && link->LetGo(resource)) {
                resource->ClearLoaderLink();
                handBackBatch[handBackCount++] = resource;
                ++position;
            } else if (resource->GetReferenceCount() == 1) {
                // Only the bucket's reference is left. The entry leaves the bucket now, and the
                // batch carries that reference until ReleaseRemoved gives it back.
                destroyBatch[destroyCount++] = resource;
                RemoveAt(bucket, position);
            } else if (resource->IsIssued()) {
                // Others still hold this object though nobody uses it, so only its contents can
                // go.
                unloadBatch[unloadCount++] = resource;
                ++position;
            } else {
                ++position;
            }
            // An entry joins at most one batch and the counts are tested after each, so no array
            // can overflow.
            if (destroyCount == kPurgeBatchSize || unloadCount == kPurgeBatchSize || handBackCount == kPurgeBatchSize) {
                full = true;
                break;
            }
        }

        for (zk_uint32 i = 0; i < unloadCount; ++i) unloadBatch[i]->Unload();
        for (zk_uint32 i = 0; i < destroyCount; ++i) ReleaseRemoved(destroyBatch[i]);
        for (zk_uint32 i = 0; i < handBackCount; ++i) {
            ResourceObject* resource = handBackBatch[i];
            // Gives back the reference taken over from the link; true means that was the last one
            // and the pointer is dead.
            if (resource->Release()) continue;
            if (resource->GetReferenceCount() == 1) {
                // Earlier callbacks may have moved or removed the entry since the walk, so it is
                // searched for by pointer and released only if still there.
                if (RemoveFromBucket(bucket, resource)) ReleaseRemoved(resource);
            } else if (resource->IsIssued()) {
                resource->Unload();
            }
        }
        if (!full) return;
    }
}

// Ignores idle times, IsPurgeable and CanPurge; a use count of 0 is enough. All buckets are
// unloaded before any entry is taken out, so unloading objects still find the others registered.
void LiveResourceManager::PurgeUnused() {
    for (zk_uint32 b = 0; b < m_bucketCount; ++b) {
        Bucket& bucket = m_buckets[b];
        zk_size_t position = 0;
        while (position < bucket.size()) {
            const zk_size_t before = bucket.size();
            ResourceObject* resource = bucket[position];
            if (resource->GetUseCount() == 0) resource->Unload();
            // A callback destroyed or unregistered something here: the entries have moved.
            position = bucket.size() != before ? 0 : position + 1;
        }
    }
    for (zk_uint32 b = 0; b < m_bucketCount; ++b) {
        Bucket& bucket = m_buckets[b];
        zk_size_t position = 0;
        while (position < bucket.size()) {
            ResourceObject* resource = bucket[position];
            if (resource->GetUseCount() != 0) {
                ++position;
                continue;
            }
            // Removed before its release, so callbacks no longer find it. The position stays put
            // because another entry has moved into it.
            RemoveAt(bucket, position);
            ReleaseRemoved(resource);
        }
    }
}

void LiveResourceManager::ReleaseAll() {
    // Set before the first unload, so code called from here on can tell that the manager is
    // closing.
    m_shuttingDown = 1;
    // Everything is unloaded before anything is released, so objects that depend on each other
    // see their dependencies still alive while they unload.
    for (zk_uint32 b = 0; b < m_bucketCount; ++b) {
        Bucket& bucket = m_buckets[b];
        bool unloaded = true;
        // Repeats until a pass unloads nothing. If B is skipped because A uses it, A's unload may
        // bring B's use count to 0, and the next pass then unloads B.
        while (unloaded) {
            unloaded = false;
            for (zk_size_t position = 0; position < bucket.size(); ++position) {
                ResourceObject* resource = bucket[position];
                if (!resource->IsIssued() || resource->GetUseCount() != 0) continue;
                resource->Unload();
                unloaded = true;
            }
        }
    }
    for (zk_uint32 b = 0; b < m_bucketCount; ++b) {
        Bucket& bucket = m_buckets[b];
        while (!bucket.empty()) {
            // Popped before the release, so the loop advances whatever the callbacks do.
            ResourceObject* resource = bucket.back();
            bucket.pop_back();
            // The order of the tests matters, since a destroyed object must not be touched. A
            // survivor held elsewhere but unused is unloaded here, which catches objects still in
            // use during the first round.
            if (!ReleaseRemoved(resource) && resource->GetUseCount() == 0) resource->Unload();
        }
    }
}
