// Stand-in for: effect binder loading
// The effect binders and the two resource managers as the Sfx system drives them, until binder
// loading lands: a binder records its path, load flags and references; its load, once started,
// ends at the resource manager's next update in the state the answers give (failed without
// answers, as no binder can be read yet). Effect loads and unloads by id are counted. Main thread
// only; every operation is O(1) except the manager's update (O(binders)).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

namespace FFX {
class FXObjectType;
}

// Until effect binders load, every effect id is answered with a definition of its own: one state,
// no actions, no transitions, kept until the lookup goes; definitions added by hand take
// precedence. The lookup must be reset or destroyed before the effect library shuts down. Delete
// when effect binder loading lands.
class SfxFxResourceLookupStandIn : public SfxFxResourceLookup {
public:
    SfxFxResourceLookupStandIn();
    ~SfxFxResourceLookupStandIn() override;
    // Not owned; it must outlive the managers that cache it.
    void AddDefinition(FFX::FXObjectType* definition);
    FFX::FXCreatableEffect* FindResource(zk_int32 id) override;
    // Drops the definitions it made (before the effect library shuts down: they hold its memory).
    void Reset();
    void ReleaseResource(zk_int32) override { ++releases; }

    zk_int32 lookups = 0;
    zk_int32 releases = 0;

private:
    std::map<zk_int32, FFX::FXObjectType*> m_definitions;
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_own;
};

class SfxSystem;

class SfxBinderResourceObject {
public:
    static constexpr zk_int32 kStateNone = 0;
    static constexpr zk_int32 kStateLoading = 1;
    static constexpr zk_int32 kStateFailed = 2;
    static constexpr zk_int32 kStateLoaded = 3;

    explicit SfxBinderResourceObject(const zk_wchar* path);
    const zk_wchar* GetName() const { return m_path.data(); }
    void SetLoadFlags(zk_uint32 flags) { m_loadFlags = flags; }
    zk_uint32 GetLoadFlags() const { return m_loadFlags; }
    zk_int32 GetState() const { return m_state; }
    // Binders that keep a copy of their effects load and unload them by id.
    bool KeepsCopy() const { return m_keepCopy; }
    void AddLoadReference() { ++m_references; }
    // Starts the load once; later calls do nothing.
    void RequestLoad();
    // Drops one reference, stamped with the tick count.
    void Release(zk_uint32 tickCount);
    zk_int32 GetReferences() const { return m_references; }
    // Loads the effect of the id once per id.
    void LoadEffect(zk_int32 effectId);
    void UnloadEffect(zk_int32 effectId);
    const std::vector<zk_int32>& GetLoadedEffects() const { return m_loadedEffects; }
    zk_int32 GetUnloads() const { return m_unloads; }
    // The manager's update: a started load ends as the answers say.
    void Settle();

private:
    std::vector<zk_wchar> m_path;
    zk_uint32 m_loadFlags = 0;
    zk_int32 m_state = kStateNone;
    zk_int32 m_references = 0;
    bool m_keepCopy = false;
    std::vector<zk_int32> m_loadedEffects;
    zk_int32 m_unloads = 0;
};

class SfxResourceManager {
public:
    explicit SfxResourceManager(zk_int32 bucketCount) : m_bucketCount(bucketCount) {}
    void Register(SfxBinderResourceObject* binder) { m_binders.push_back(binder); }
    // Takes the binder off the list and deletes it when no reference is left.
    void Release(SfxBinderResourceObject* binder);
    void Update();
    zk_int32 GetBucketCount() const { return m_bucketCount; }
    zk_int32 GetUpdates() const { return m_updates; }
    zk_int32 GetBinderCount() const { return static_cast<zk_int32>(m_binders.size()); }
    ~SfxResourceManager();

private:
    zk_int32 m_bucketCount;
    zk_int32 m_updates = 0;
    std::vector<SfxBinderResourceObject*> m_binders;
};

// The adapter's definitions by id come from here; until binders load, from the lookup stand-in
// (one-state definitions for every id).
class SfxFxResourceManager : public SfxFxResourceLookupStandIn {
public:
    // False when the set-up fails (never, for now).
    bool SetUp(SfxSystem* system, SfxResourceManager* resources);
    SfxResourceManager* GetResources() const { return m_resources; }

private:
    SfxSystem* m_system = nullptr;
    SfxResourceManager* m_resources = nullptr;
};

// What a test answers in the binders' place (none: every load fails and no binder keeps a copy).
class SfxBinderStandInAnswers {
public:
    virtual ~SfxBinderStandInAnswers() = default;
    // kStateLoading keeps the binder loading; kStateLoaded or kStateFailed ends its load.
    virtual zk_int32 GetFinalState(const zk_wchar* path) const = 0;
    virtual bool KeepsCopy(const zk_wchar* path) const = 0;
};
// Not owned; null: the defaults.
void SetSfxBinderStandInAnswers(const SfxBinderStandInAnswers* answers);
