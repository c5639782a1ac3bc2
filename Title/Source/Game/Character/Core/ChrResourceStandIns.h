// Stand-in for: character resources
// Recording stand-ins for what the character resource list drives whose own modules come later:
// the character resource loader (requests, cancels, readiness, the frame step and the items it
// hands out for a loaded resource), the shared item of a motion-set resource (counted, it takes
// and gives back the animation binder data of other characters), the character texture manager
// and the character resource allocator. Readiness and items are scripted by tests through public
// fields; every call is recorded.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class MorphemeBinderData;

// The shared item of a motion-set resource: counted (its count is its second word), it holds the
// binder data other characters attach to it.
class ChrResourceSharedItem {
public:
    virtual ~ChrResourceSharedItem() = default;
    void AddReference() { ++referenceCount; }
    // Drops one reference; never below 0 (the loader owns the item).
    void Release() {
        if (referenceCount > 0) --referenceCount;
    }
    virtual void Attach(MorphemeBinderData* data) { attached.push_back(data); }
    virtual void Detach(MorphemeBinderData* data) { detached.push_back(data); }

    zk_uint32 kind = 0;
    zk_int32 referenceCount = 0;
    std::vector<MorphemeBinderData*> attached;
    std::vector<MorphemeBinderData*> detached;
};

// The character resource loader. A resource is named by its request kind (0 model, 1 motion set,
// 2 extra motion, 3 character data) and id.
class ChrResourceLoader {
public:
    struct Request {
        ZKKR::ZKAllocator* allocator = nullptr;
        zk_int32 kind = 0;
        zk_int32 id = 0;
        zk_int32 priority = 0;
        zk_uint8 flag = 0;
    };
    struct Resource {
        zk_int32 kind = 0;
        zk_int32 id = 0;
        bool operator==(const Resource& other) const { return kind == other.kind && id == other.id; }
    };
    struct Step {
        zk_float32 time = 0.0f;
        zk_uint8 flag = 0;
    };

    virtual ~ChrResourceLoader() = default;
    virtual void RequestResource(ZKKR::ZKAllocator* allocator, zk_int32 kind, zk_int32 id, zk_int32 priority,
                                 zk_uint8 flag);
    virtual void CancelResource(zk_int32 kind, zk_int32 id);
    // Ready when every resource is scripted ready (allReady) or this one is listed.
    virtual bool IsResourceReady(zk_int32 kind, zk_int32 id) const;
    virtual void StepFrame(zk_float32 time, zk_uint8 flag) { steps.push_back(Step{time, flag}); }
    // Every request still running is dropped.
    virtual void CancelAll() { ++cancelAllCount; }
    // The items of a loaded resource (the scripted ones below, whatever the id).
    virtual zk_int32 GetBoundValue(zk_int32 modelId) const;
    virtual void* const* GetTextureList(zk_int32 modelId, zk_int32* count) const;
    virtual ChrResourceSharedItem* GetSharedItem(zk_int32 motionId) const;
    virtual MorphemeBinderData* GetBinderData(zk_int32 motionId) const;
    virtual void GetCharacterItems(zk_int32 id, void* (&items)[3]) const;

    // Scripted answers.
    bool allReady = false;
    std::vector<Resource> ready;
    zk_int32 boundValue = 0;
    std::vector<void*> textures;
    ChrResourceSharedItem* sharedItem = nullptr;
    MorphemeBinderData* binderData = nullptr;
    void* characterItems[3] = {nullptr, nullptr, nullptr};

    // What it was asked.
    std::vector<Request> requests;
    std::vector<Resource> cancels;
    std::vector<Step> steps;
    zk_int32 cancelAllCount = 0;
};

// The map's character texture manager: textures of characters registered while their entry holds
// them.
class ChrTextureManager {
public:
    virtual ~ChrTextureManager() = default;
    virtual void RegisterTexture(void* texture) { registered.push_back(texture); }
    virtual void UnregisterTexture(void* texture) { unregistered.push_back(texture); }
    std::vector<void*> registered;
    std::vector<void*> unregistered;
};

// The map manager's character texture manager (null: none; tests set one).
ChrTextureManager* GetChrTextureManager();
void SetChrTextureManager(ChrTextureManager* manager);
// The allocator character resources are requested on (null until set).
ZKKR::ZKAllocator* GetChrResourceAllocator();
void SetChrResourceAllocator(ZKKR::ZKAllocator* allocator);

// The character's TimeAct data sets 0 to 2 as its event-track actions read them, until the
// character resources land: none.
class CharacterCtrl;
class TimeActData;
TimeActData* ChrResourceTimeActData(const CharacterCtrl* character, zk_int32 index);
