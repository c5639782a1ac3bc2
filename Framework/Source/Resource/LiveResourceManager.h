// The live resource manager: keeps resource objects findable by name and runtime class in a fixed
// number of buckets, holds one reference on each, and frees memory a little each frame by
// unloading and destroying the objects nobody uses.
//
// Contract: main thread only, no locks. The table never rehashes: a bucket grows only as its
// vector grows. Find hashes the name once and compares names within one bucket. The incremental
// purge touches one bucket per Update (three under memory pressure, all of them in the full mode)
// and allocates nothing: its batches live on the stack. Callbacks that run during a purge may
// register or unregister other objects; the batched passes and the restart rule keep the walks
// valid.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/ResourceObject.h"

// The policy that picks the purge mode each frame: 0 normal, 1 pressed (three buckets a frame),
// 2 full (every bucket). This class always answers 0.
class ResourceMemoryWatchDog {
public:
    virtual ~ResourceMemoryWatchDog() {}
    virtual zk_int32 GetPurgeMode() { return 0; }
    virtual void Update() {}
};

// The game's policy: pressed while the map manager holds more than one area in state 5, normal
// otherwise (and when there is no game or map manager). Never full.
class AppResourceMemoryWatchDog : public ResourceMemoryWatchDog {
public:
    zk_int32 GetPurgeMode() override;
};

class LiveResourceManager {
public:
    // Purge modes the watchdog answers.
    static constexpr zk_int32 kPurgeNormal = 0;
    static constexpr zk_int32 kPurgePressed = 1;
    static constexpr zk_int32 kPurgeFull = 2;
    // Most entries one purge pass collects into each of its batches.
    static constexpr zk_uint32 kPurgeBatchSize = 16;
    // Most failed paths the ledger keeps.
    static constexpr zk_size_t kMaxFailedPaths = 1024;

    // The bucket array and every bucket live on tableAllocator. A bucket count of 0, or a table
    // the allocator cannot give, is a broken set-up and panics.
    LiveResourceManager(ZKKR::ZKAllocator* tableAllocator, zk_uint32 idleTimeNormal, zk_uint32 idleTimePressed,
                        zk_uint32 idleTimeFull, zk_uint32 bucketCount);
    LiveResourceManager(const LiveResourceManager&) = delete;
    LiveResourceManager& operator=(const LiveResourceManager&) = delete;
    // ReleaseAll, then the buckets and the table are freed.
    virtual ~LiveResourceManager();

    // Appends the resource to its name's bucket (duplicates allowed: look-ups answer the first
    // match), takes one reference, stamps its release time and tells it OnRegistered.
    void Register(ResourceObject* resource);
    // The first entry of the name's bucket whose name equals name ignoring ASCII case and whose
    // runtime class is cls or derives from it; null when none.
    ResourceObject* Find(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls) const;
    // As Find, and the entry's GetDataAllocator must answer allocator.
    ResourceObject* FindWithAllocator(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls,
                                      ZKKR::ZKAllocator* allocator) const;
    // Takes the resource out of its bucket and releases the manager's reference. True when that
    // destroyed it; false for null, for a resource not registered here, and for a survivor (which
    // then gets OnUnregistered and loses its manager).
    bool Unregister(ResourceObject* resource);

    // One frame's purge step, in the watchdog's mode.
    void Update();
    // Purges one bucket in passes of at most 16 entries per batch; see the source for the rules.
    void PurgeBucket(zk_uint32 bucketIndex, zk_uint32 minimumIdleTime);
    // Unloads every object without users, then unregisters them; objects others still reference
    // survive, unloaded and unregistered.
    void PurgeUnused();
    // Unloads every issued object without users (all of them before any is released), then
    // releases the manager's reference on every object.
    void ReleaseAll();

    zk_uint32 GetBucketCount() const { return m_bucketCount; }
    zk_uint32 GetBucketIndex(const zk_wchar* name) const;
    zk_size_t GetBucketSize(zk_uint32 bucketIndex) const { return m_buckets[bucketIndex].size(); }
    ResourceObject* GetBucketEntry(zk_uint32 bucketIndex, zk_size_t position) const {
        return m_buckets[bucketIndex][position];
    }
    zk_uint32 GetPurgeCursor() const { return m_purgeCursor; }
    zk_int32 GetReleaseDepth() const { return m_releaseDepth; }
    bool IsShuttingDown() const { return m_shuttingDown != 0; }
    ResourceMemoryWatchDog* GetWatchDog() const { return m_watchDog; }

    // The load ledger: every load that RequestLoad issued for an object registered here (also
    // after the object was unregistered), how many of those ended loaded (state 2) and how many
    // failed (state 3), with the path of each failure in order (the first kMaxFailedPaths; the
    // count goes on). A load unloaded before it ended is in neither count. Live objects: those
    // ever registered here that still exist.
    zk_uint32 GetRequestedLoadCount() const { return m_requestedLoads; }
    zk_uint32 GetLoadedCount() const { return m_loadedLoads; }
    zk_uint32 GetFailedLoadCount() const { return m_failedLoads; }
    // Loads given up before they ended (their resource unloaded or reset while loading).
    zk_uint32 GetCancelledLoadCount() const { return m_cancelledLoads; }
    const std::vector<std::string>& GetFailedPaths() const { return m_failedPaths; }
    zk_size_t GetLiveObjectCount() const { return m_ledgerObjects.size(); }
    // Where each failed load writes one line ("<path> failed to load"); null, the
    // default: nowhere.
    typedef void (*LineWriter)(const char* line);
    void SetLineWriter(LineWriter writer) { m_lineWriter = writer; }
    // Takes an object that another manager registers into this one's ledger (before it is
    // registered there): its loads count, and its failures are named, here. Nothing for an object
    // already in a ledger.
    void KeepInLedger(ResourceObject* resource) { AdoptObject(resource); }
    // A resource path as the lines show it: ASCII kept, any other character '?'.
    static std::string NarrowPath(const zk_wchar* path);

protected:
    LineWriter GetLineWriter() const { return m_lineWriter; }
    void WriteLine(const char* line) const {
        if (m_lineWriter != nullptr) m_lineWriter(line);
    }
    // Derived managers install their own policy; null goes back to the embedded one.
    void SetWatchDog(ResourceMemoryWatchDog* watchDog) { m_watchDog = watchDog != nullptr ? watchDog : &m_ownWatchDog; }

private:
    friend class ResourceObject;
    typedef ZKUT::PODVector<ResourceObject*> Bucket;

    // The ledger's side of a resource's life: first registration, issued load, end of that load,
    // destruction.
    void AdoptObject(ResourceObject* resource);
    void ForgetObject(ResourceObject* resource);
    void NoteLoadRequested() { ++m_requestedLoads; }
    void NoteLoadCancelled() { ++m_cancelledLoads; }
    void NoteLoadEnded(ResourceObject* resource, ResourceLoadState state);

    ResourceObject* FindMatch(const zk_wchar* name, const ZKRF::ZKRuntimeClass* cls, bool matchAllocator,
                              ZKKR::ZKAllocator* allocator) const;
    // Removes the entry at position by moving the bucket's last entry into its place.
    static void RemoveAt(Bucket& bucket, zk_size_t position);
    // Takes resource out of its bucket if it is there; true when it was.
    bool RemoveFromBucket(Bucket& bucket, ResourceObject* resource);
    // Releases the manager's reference of an object already out of its bucket; a survivor gets
    // OnUnregistered and loses its manager. True when the object was destroyed.
    bool ReleaseRemoved(ResourceObject* resource);
    bool ReleaseCounted(ResourceObject* resource);

    zk_uint8 m_shuttingDown;
    zk_uint32 m_bucketCount;
    ZKKR::ZKAllocator* m_tableAllocator;
    Bucket* m_buckets;
    zk_int32 m_releaseDepth;
    ResourceMemoryWatchDog m_ownWatchDog;
    ResourceMemoryWatchDog* m_watchDog;
    zk_uint32 m_purgeCursor;
    zk_uint32 m_idleTimeNormal;
    zk_uint32 m_idleTimePressed;
    zk_uint32 m_idleTimeFull;
    zk_uint32 m_requestedLoads = 0;
    zk_uint32 m_cancelledLoads = 0;
    zk_uint32 m_loadedLoads = 0;
    zk_uint32 m_failedLoads = 0;
    std::vector<std::string> m_failedPaths;
    std::vector<ResourceObject*> m_ledgerObjects;
    LineWriter m_lineWriter = nullptr;
};
