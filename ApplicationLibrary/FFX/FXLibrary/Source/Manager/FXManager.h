// Owns every live effect of one effect system: turns effect keys into running instance trees
// (from a sorted cache of creatable effects), runs the per-frame housekeeping (the adapter's
// update, the groups' budget, delete requests from any thread, the delayed release of dead
// instances), deletes effects, shifts the world and dispatches actions to its handlers.
// Everything runs on the main thread except RequestDelete and RequestDeleteDescendants, which any
// thread may call while the adapter's update runs. Dead instances stay readable for the release
// delay; the release step touches only the queue's head.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace FFX {

class FXActionHandler;
class FXAdapter;
class FXCreatableEffect;
class FXEffectGroup;
class FXEffectInstance;
class FXObjectRoot;
class FXObjectType;
struct FXKeyValueList;
struct FXParamList;
struct FXValueList;

class FXManager {
public:
    static constexpr zk_int32 kVariableCount = 50;
    static constexpr zk_uint32 kNewInstanceReserve = 1000;
    // The constants table's unset marker: 2143289344.0, the value of a quiet NaN's bits.
    static constexpr zk_float32 kUnsetConstant = 2143289344.0f;

    FXManager();
    FXManager(const FXManager&) = delete;
    FXManager& operator=(const FXManager&) = delete;
    virtual ~FXManager();
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;

    // Panics unless the environment is started. Always true.
    bool Initialize(FXAdapter* adapter, ZKKR::ZKAllocator* allocator, zk_uint32 ignoredA, zk_uint32 ignoredB,
                    zk_int32 groupCount, zk_uint32 releaseDelay);
    // Deletes everything, drops idle cache entries and frees every queued instance. Always true.
    bool Finalize();
    void Update(zk_uint32 frameValue);
    void EndUpdate() { m_updateOpen = false; }

    // ---- Creation and the creatable-effect cache. Null on every failure, leaving nothing behind.
    FXEffectInstance* CreateInstance(zk_int32 key, FXParamList* params, const PosQuat* placement, zk_uint32 ignored,
                                     FXEffectInstance* parent, bool listed, zk_int32 rootValue, zk_int32 groupOffset,
                                     bool positionRelative, bool rotationRelative, bool attached,
                                     const FXKeyValueList* keyList, const FXValueList* valueList);
    bool LoadCreatableEffect(zk_int32 key);
    void UnloadCreatableEffect(zk_int32 key);
    void ReleaseIdleCreatableEffects();
    FXCreatableEffect* FindCreatableEffect(zk_int32 key) const;
    zk_int32 GetCreatableEffectCount() const { return static_cast<zk_int32>(m_creatables.size()); }
    // The entry at an index of the cache and its use count (tests and reports).
    FXCreatableEffect* GetCreatableEffect(zk_int32 index) const;
    zk_int32 GetUseCount(zk_int32 key) const;

    // ---- Deletion.
    void DeleteInstance(FXEffectInstance* instance);
    void DeleteDescendants(FXEffectInstance* instance);
    // Any thread: false when the instance was already requested.
    bool RequestDelete(FXEffectInstance* instance);
    void RequestDeleteDescendants(FXEffectInstance* instance);
    void DeleteAll();
    void DeleteAllOfKey(zk_int32 key);

    void AddActionHandler(FXActionHandler* handler, zk_int32 index);
    void DispatchAction(FXEffectInstance* instance, zk_uint32 actionId, FXParamList* params);
    zk_int32 SetStatusFlag(FXEffectInstance* instance, zk_uint32 bit);
    zk_int32 ClearStatusFlag(FXEffectInstance* instance, zk_uint32 bit);
    // 0 for an index of 50 or more.
    zk_uint32 GetVariable(zk_uint32 index) const;
    void SetVariable(zk_uint32 index, zk_uint32 value);
    // False (and 0.0) outside the table or for the unset marker.
    bool GetConstant(zk_uint32 index, zk_float32* out) const;
    // Fills the constants table (nothing in the library does; tests and tools may).
    void SetConstants(const zk_float32* values, zk_uint32 count);
    void ApplyWorldTransform(const Matrix34& m);
    // The instance when non-null and alive, else null.
    FXEffectInstance* IsAlive(FXEffectInstance* instance) const;

    FXAdapter* GetAdapter() const { return m_adapter; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // Null outside 0 ... group count.
    FXEffectGroup* GetGroup(zk_int32 index) const;
    zk_int32 GetGroupCount() const { return static_cast<zk_int32>(m_groups.size()); }
    const Matrix44* GetAdapterParentMatrix() const;
    zk_int32 GetInstanceCount() const { return m_instanceCount; }
    FXObjectRoot* GetFirstRoot() const { return m_firstRoot; }
    bool IsUpdateOpen() const { return m_updateOpen; }
    const PosQuat& GetDefaultPlacement() const { return m_defaultPlacement; }

    // ---- Effect roots (creation and instances).
    FXObjectRoot* AcquireEffectRoot(FXEffectInstance* parent, FXObjectType* definition, zk_int32 rootValue,
                                    const FXKeyValueList* keyList, const FXValueList* valueList);
    void AddRootReference(FXObjectRoot* root);
    void ReleaseEffectRoot(FXObjectRoot* root);
    void LinkEffectRoot(FXObjectRoot* root);
    void UnlinkEffectRoot(FXObjectRoot* root);
    bool SetRootValue(FXObjectRoot* root, zk_int32 key, zk_int32 value);

private:
    zk_int32 FindIndex(zk_int32 key) const;
    void RemoveEntryAt(zk_int32 index);
    void QueueRelease(FXEffectInstance* instance);
    void FreeInstance(FXEffectInstance* instance);
    void ProcessReleaseQueue();
    void ApplyWorldTransformTo(FXEffectInstance* instance, FXEffectInstance* parent, FXEffectInstance* top,
                               const Matrix34& m);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    FXObjectRoot* m_firstRoot = nullptr;
    FXObjectRoot* m_lastRoot = nullptr;
    FXEffectInstance* m_releaseHead = nullptr;
    FXEffectInstance* m_releaseTail = nullptr;
    zk_uint32 m_releaseDelay = 0;
    zk_uint32 m_passesSinceRelease = 0;
    std::vector<FXActionHandler*> m_handlers;
    std::vector<FXEffectInstance*> m_newInstances;
    // Head of the delete-request stack: 1 when empty, 0 before initialisation.
    std::atomic<std::uintptr_t> m_deleteRequests{0};
    PosQuat m_defaultPlacement;
    bool m_updateOpen = false;
    zk_uint32 m_variables[kVariableCount] = {};
    std::vector<zk_float32> m_constants;
    zk_int32 m_instanceCount = 0;
    FXAdapter* m_adapter = nullptr;
    std::vector<FXEffectGroup*> m_groups;
    std::vector<FXCreatableEffect*> m_creatables;
    std::vector<zk_int32> m_useCounts;
};

}  // namespace FFX
