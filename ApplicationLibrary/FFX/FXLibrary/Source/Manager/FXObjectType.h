// What an effect key stands for: a creatable effect that yields the definition instances run.
// FXObjectType is the definition (filled by the effect data model, read-only while instances run
// it); FXCreatableEffectInvalid is what the manager caches for a key the adapter does not know.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace FFX {

class FXEffectInstance;
class FXEnvironmentAllocator;
class FXManager;
class FXObjectType;
class FXParam;

class FXCreatableEffect {
public:
    explicit FXCreatableEffect(zk_int32 key) : m_key(key) {}
    FXCreatableEffect(const FXCreatableEffect&) = delete;
    FXCreatableEffect& operator=(const FXCreatableEffect&) = delete;
    virtual ~FXCreatableEffect() = default;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual void ReleaseCache() {}
    // The definition instances of this entry run, or null.
    virtual FXObjectType* GetDefinition(FXManager* manager) = 0;
    zk_int32 GetKey() const { return m_key; }

protected:
    zk_int32 m_key;
};

class FXCreatableEffectInvalid : public FXCreatableEffect {
public:
    explicit FXCreatableEffectInvalid(zk_int32 key) : FXCreatableEffect(key) {}
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    FXObjectType* GetDefinition(FXManager*) override { return nullptr; }
};

class FXObjectType : public FXCreatableEffect {
public:
    static constexpr zk_uint32 kFlagFileBoolean = 1u << 0;
    static constexpr zk_uint32 kFlagEntityActions = 1u << 1;
    static constexpr zk_uint32 kFlagSpawnActions = 1u << 2;
    static constexpr zk_uint32 kFlagPrepared = 1u << 3;
    static constexpr zk_uint32 kFlagFileBoolean2 = 1u << 4;
    static constexpr zk_uint32 kFlagReading = 1u << 5;

    explicit FXObjectType(zk_int32 key) : FXCreatableEffect(key) {}
    // Frees the cached block; the lists and the state table release themselves.
    ~FXObjectType() override;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void ReleaseCache() override;
    FXObjectType* GetDefinition(FXManager*) override { return this; }

    // Works out the entity and spawn flags from the states and the parameter table, takes the
    // root parameter list from the first stored action 119 of the table, and marks the
    // definition prepared. The effect data model calls it after reading a definition.
    void Prepare();

    FXStateTable& GetStates() { return states; }
    // Element index of the parameter table, or null outside it.
    FXParam* GetParam(zk_int32 index) const { return paramTable.Get(index); }
    void EnterState(FXManager* manager, FXEffectInstance* instance, FXState* state);
    FXState* NextState(FXManager* manager, FXEffectInstance* instance, FXState* state);
    // One integer Real parameter per local value template, in the inline slots (up to 2) or in a
    // heap array from the instance allocator; false when the array cannot be allocated. The
    // allocator argument is not used.
    bool SetupInstance(FXEnvironmentAllocator* allocator, FXEffectInstance* instance);

    bool HasEntityActions() const { return (flags & kFlagEntityActions) != 0; }
    bool HasSpawnActions() const { return (flags & kFlagSpawnActions) != 0; }
    zk_int32 GetGroupIndex() const { return groupIndex; }
    // A block the data model fills, freed through heap by ReleaseCache.
    void SetCachedBlock(void* block, ZKKR::ZKAllocator* heap);
    void* GetCachedBlock() const { return cachedBlock; }
    // One of the two integer arrays the data model reads (index 0 or 1); the type takes the array
    // and frees it through the heap that owns it.
    void SetIntArray(zk_int32 index, zk_int32* items, zk_int32 count);
    const zk_int32* GetIntArray(zk_int32 index) const { return intArrays[index]; }
    zk_int32 GetIntArrayCount(zk_int32 index) const { return intArrayCounts[index]; }

    zk_int32 groupIndex = 0;
    FXParamList* rootParams = nullptr;
    zk_uint32 flags = 0;
    FXParamList localTemplates;
    FXParamList paramTable;
    FXStateTable states;

private:
    void* cachedBlock = nullptr;
    ZKKR::ZKAllocator* cachedBlockHeap = nullptr;
    zk_int32* intArrays[2] = {nullptr, nullptr};
    zk_int32 intArrayCounts[2] = {0, 0};
};

}  // namespace FFX
