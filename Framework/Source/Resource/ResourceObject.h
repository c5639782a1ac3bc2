// Resource objects: the counted, named, loadable things the game keeps by name (tables, binders,
// models, textures, mount devices...), the holder that game code keeps on one, and the record of
// the memory one occupies.
//
// Contract: main thread only; every count and flag is a plain integer. A resource object is
// created on a heap with new (heap) and destroys itself when its last reference goes, freeing its
// memory to the heap that owns its address. A load is started once per issued period: RequestLoad
// calls DoLoad only when the object is neither issued nor issuing, and Unload ends the period.
// Releasing dependencies copies the list to the calling thread's temporary heap first, so callbacks
// may add or remove dependencies meanwhile. No operation reports an error.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class LiveResourceManager;
class ResourceObject;
struct ResourceUsageRecord;

// Load states of a resource object.
enum ResourceLoadState : zk_int32 {
    kResourceLoadNone = 0,
    kResourceLoadRequested = 1,
    kResourceLoadLoaded = 2,
    kResourceLoadFailed = 3,
};

// Memory kinds GetMemorySize answers for.
enum ResourceMemoryKind : zk_int32 {
    kResourceMemoryMain = 0,
    kResourceMemoryOther = 1,
    kResourceMemoryGraphics = 2,
};

// A priority nobody asked for: where every object starts and falls back to.
constexpr zk_uint32 kResourceDefaultPriority = 0x10000;

// Told whenever a usage counter changes value: (record, old value, new value).
class ResourceUsageListener {
public:
    virtual ~ResourceUsageListener() {}
    virtual void OnMainSizeChanged(ResourceUsageRecord& record, zk_uint32 oldValue, zk_uint32 newValue) = 0;
    virtual void OnGraphicsSizeChanged(ResourceUsageRecord& record, zk_uint32 oldValue, zk_uint32 newValue) = 0;
    virtual void OnOtherSizeChanged(ResourceUsageRecord& record, zk_uint32 oldValue, zk_uint32 newValue) = 0;
};

// The memory a resource occupies, by kind, with its category. A setter that changes a value tells
// the listener (if any); setting a value it already has tells nobody.
struct ResourceUsageRecord {
    zk_uint32 mainSize = 0;      // memory kind 0
    zk_uint32 graphicsSize = 0;  // memory kind 2
    zk_uint32 otherSize = 0;     // memory kind 1
    zk_uint32 category = 0;
    ResourceUsageListener* listener = nullptr;

    void SetMainSize(zk_uint32 value);
    void SetGraphicsSize(zk_uint32 value);
    void SetOtherSize(zk_uint32 value);
    // With a listener: reports each counter going to 0, stores the category, then reports each
    // counter coming back from 0 (main, graphics, other each time).
    void SetCategory(zk_uint32 value);
    void SetListener(ResourceUsageListener* value) { listener = value; }
};

// Holds a resource for a loader. When the purge finds an idle resource held by its link and the
// manager only, it asks the link to let go; true means the link gives up its reference.
class ResourceLoaderLink {
public:
    virtual ~ResourceLoaderLink() {}
    virtual bool LetGo(ResourceObject* resource) = 0;
};

// Base of every resource. Derived classes override the hooks below and return their own runtime
// class from GetRuntimeClass (ZK_RESOURCE_RUNTIME_CLASS does it).
class ResourceObject {
public:
    ResourceObject();
    ResourceObject(const ResourceObject&) = delete;
    ResourceObject& operator=(const ResourceObject&) = delete;
    // Reset, then the dependency list's storage is freed.
    virtual ~ResourceObject();

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual void ReleaseData() {}
    virtual const zk_wchar* GetPath() const { return nullptr; }
    virtual zk_uint32 GetMainMemorySize() const { return 0; }
    virtual zk_uint32 GetMemorySize(zk_int32 kind) const { return kind == kResourceMemoryMain ? GetMainMemorySize() : 0; }
    virtual void OnUnregistered() {}
    virtual void OnRegistered(LiveResourceManager* manager) { (void)manager; }
    virtual void DoLoad() {}
    virtual void DoUnload() {}
    virtual bool CanPurge() { return true; }
    virtual void OnDependencyReleased(ResourceObject* owner, bool reloading) {
        (void)owner;
        (void)reloading;
    }
    virtual ZKKR::ZKAllocator* GetDataAllocator() { return nullptr; }
    virtual void ApplyPriority() {}
    virtual void Notify(zk_uint32 value) { (void)value; }
    // Why the last load failed, for the ledger's line ("<path> failed to load: <cause>"); null
    // when the object does not say.
    virtual const char* GetFailureCause() const { return nullptr; }

    // Frees the previous name to the string heap and keeps a copy of name (null: no name).
    void SetName(const zk_wchar* name);
    const zk_wchar* GetName() const { return m_name; }
    // The path hash of the name (ResourceName::Hash), kept with it so look-ups compare the names
    // of only those entries whose hash matches.
    zk_uint32 GetNameHash() const { return m_nameHash; }

    // Starts a load unless one is issued or being issued.
    void RequestLoad();
    // Drops one reference; the last one unloads, resets, destroys the object and frees its memory
    // to the heap that owns it. True when this call destroyed the object, or it was already
    // released (the object is then being destroyed further up the stack).
    bool Release();
    // Ends the issued period: dependencies released, DoUnload, usage updated. True when the object
    // was destroyed on the way.
    bool Unload();
    // Back to the constructed state (name and dependencies released, data released).
    void Reset();
    // Current priority back to the base priority, with ApplyPriority when that changes it.
    void RestorePriority();
    // Usage counters from GetMemorySize of kinds 0, 2 and 1.
    void UpdateUsage();

    // Each entry holds one reference. Null is ignored.
    void AddDependency(ResourceObject* resource);
    // Swaps the last entry into the found one's place and releases one reference; absent: nothing.
    void RemoveDependency(ResourceObject* resource);
    void ReleaseDependencies();
    // As ReleaseDependencies, but a user keeps the object alive meanwhile and the dependencies are
    // told the owner is reloading; the dependencies-released flag stays as it is.
    void ReleaseDependenciesForReload();

    void AddReference() { ++m_referenceCount; }
    zk_uint32 GetReferenceCount() const { return m_referenceCount; }
    zk_uint32 GetUseCount() const { return m_useCount; }
    LiveResourceManager* GetManager() const { return m_manager; }
    void SetManager(LiveResourceManager* manager) { m_manager = manager; }
    ResourceLoaderLink* GetLoaderLink() const { return m_loaderLink; }
    void SetLoaderLink(ResourceLoaderLink* link) { m_loaderLink = link; }
    // Forgets the loader link; always true.
    bool ClearLoaderLink() {
        m_loaderLink = nullptr;
        return true;
    }
    zk_uint32 GetLastReleaseTime() const { return m_lastReleaseTime; }
    void SetLastReleaseTime(zk_uint32 tickCount) { m_lastReleaseTime = tickCount; }
    zk_uint32 GetCurrentPriority() const { return m_currentPriority; }
    void SetCurrentPriority(zk_uint32 priority) { m_currentPriority = priority; }
    zk_uint32 GetBasePriority() const { return m_basePriority; }
    void SetBasePriority(zk_uint32 priority) { m_basePriority = priority; }
    ResourceLoadState GetLoadState() const { return m_loadState; }
    // For derived classes finishing a load: 2 loaded, 3 failed. The first end of a load that
    // RequestLoad issued is entered in the ledger of the manager the object was registered with.
    void SetLoadState(ResourceLoadState state);
    ResourceUsageRecord& GetUsage() { return m_usage; }
    const ResourceUsageRecord& GetUsage() const { return m_usage; }
    const ZKUT::PODVector<ResourceObject*>& GetDependencies() const { return m_dependencies; }
    bool IsIssued() const { return m_issued != 0; }
    bool IsIssuing() const { return m_issuing != 0; }
    bool IsUnloading() const { return m_unloading != 0; }
    bool IsReleased() const { return m_released != 0; }
    bool AreDependenciesReleased() const { return m_dependenciesReleased != 0; }
    // A load failed: derived classes mark it so, as the release of the dependencies does.
    void SetDependenciesReleased(bool released) { m_dependenciesReleased = released ? 1 : 0; }
    bool IsPurgeable() const { return m_purgeable != 0; }
    void SetPurgeable(bool purgeable) { m_purgeable = purgeable ? 1 : 0; }

    // The manager whose load ledger counts this object (the first it was registered with; it
    // stays after unregistration, so survivors are counted until they go), or null.
    LiveResourceManager* GetLedger() const { return m_ledger; }

private:
    friend class ResourceObjectRef;
    friend class LiveResourceManager;

    void ReleaseDependencyList(bool reloading);
    // Tells the ledger that a counted load will never end, and forgets it.
    void CancelCountedLoad();
    // One use less, stamped with the tick count, priority restored at the last use, then the
    // reference released (as a holder lets go). True when that destroyed the object.
    bool DropUse();

    zk_wchar* m_name;
    zk_uint32 m_nameHash;
    zk_uint32 m_useCount;
    zk_uint32 m_referenceCount;
    LiveResourceManager* m_manager;
    ResourceLoaderLink* m_loaderLink;
    zk_uint32 m_lastReleaseTime;
    zk_uint32 m_currentPriority;
    zk_uint32 m_basePriority;
    ResourceLoadState m_loadState;
    ResourceUsageRecord m_usage;
    ZKUT::PODVector<ResourceObject*> m_dependencies;
    zk_uint8 m_issued;
    zk_uint8 m_issuing;
    zk_uint8 m_unloading;
    zk_uint8 m_resetting;
    zk_uint8 m_released;
    zk_uint8 m_dependenciesReleased;
    zk_uint8 m_purgeable;
    // A load RequestLoad issued has not ended yet (it is in the ledger's requested count).
    zk_uint8 m_loadCounted;
    LiveResourceManager* m_ledger;
    zk_uint32 m_ledgerIndex;
};

// How many of the resources an owner asked for have loaded and passed the owner's own checks.
struct ResourceLoadCount {
    zk_int32 loaded = 0;
    zk_int32 asked = 0;
};

// Inside a class derived from ResourceObject: answers the class's own runtime class.
#define ZK_RESOURCE_RUNTIME_CLASS(T) \
    ::ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ::ZKRF::GetRuntimeClassOf<T>(); }

// The counted holder game code keeps on a resource: while it holds an object it accounts for one
// use and one reference of it, and its priority (0 never raises anything) lifts the object's
// current priority. Dropping the last use stamps the object's release time and restores its base
// priority. Empty it by assigning null; the destructor does so too.
class ResourceObjectRef {
public:
    ResourceObjectRef() : m_object(nullptr), m_priority(0) {}
    explicit ResourceObjectRef(zk_uint32 priority) : m_object(nullptr), m_priority(priority) {}
    ~ResourceObjectRef() { Assign(nullptr); }
    ResourceObjectRef(const ResourceObjectRef&) = delete;
    ResourceObjectRef& operator=(const ResourceObjectRef&) = delete;

    // Nothing when object is the one held; otherwise lets go of the old one and takes the new one
    // (requesting its load).
    void Assign(ResourceObject* object);
    // Assigning none.
    void Reset() { Assign(nullptr); }
    // For holders of files nobody else should find again: when the held object has fewer than two
    // uses it first leaves its live resource manager; then the holder is reset.
    void ReleaseUnregistered();
    ResourceObject* Get() const { return m_object; }
    zk_uint32 GetPriority() const { return m_priority; }
    // Applies to the next object assigned.
    void SetPriority(zk_uint32 priority) { m_priority = priority; }
    // Assigns the object of each holder of [first, last) to the holder at the same place from
    // destination on (each with the destination holder's own priority); the end of the
    // destination range.
    static ResourceObjectRef* AssignRange(const ResourceObjectRef* first, const ResourceObjectRef* last,
                                          ResourceObjectRef* destination);

private:
    // The holder's object is set: priority raised when the holder's is higher, one use and one
    // reference more, load requested.
    void AddUse();

    ResourceObject* m_object;
    zk_uint32 m_priority;
};
