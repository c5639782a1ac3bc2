// The animations of one network definition, shared by every character that uses it: one slot per
// animation index of the definition's file-name table, filled from the animation binders added to
// it (the character's own and borrowed ones); the first binder that fills a slot keeps it until
// every binder that fills it is removed. The runtime's look-up hook asks the container for the
// animation of an index; empty slots answer the fallback animation.
//
// Contract: main thread only, outside network updates (the hook reads slots from any thread).
// AddBinder costs one pass over the binder's items and, for newly filled slots, one pass over the
// definition's animation-source nodes of every set.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace MR {
class AnimSource;
class NetworkDef;
}  // namespace MR
class MorphemeAnimBinderData;
class MorphemeAnimData;
class MorphemeFileNameLookUpTableResourceObject;

class MorphemeAnimContainer {
public:
    struct Slot {
        MorphemeAnimData* data;
        zk_uint32 useCount;
    };

    // Holds the table (one use) and the fallback (one reference); both may be null. Slots that
    // cannot be had leave the container with none.
    MorphemeAnimContainer(ZKKR::ZKAllocator* allocator, MorphemeFileNameLookUpTableResourceObject* table,
                          MorphemeAnimData* fallback);
    // Detaches the definition, then releases the table, the slots' data and the fallback.
    virtual ~MorphemeAnimContainer();
    MorphemeAnimContainer(const MorphemeAnimContainer&) = delete;
    MorphemeAnimContainer& operator=(const MorphemeAnimContainer&) = delete;

    // Counted: a binder added again only counts one more use. The container keeps its own list
    // and counts, so one binder may serve the containers of several definitions.
    void AddBinder(MorphemeAnimBinderData* binder);
    // One use less; the last one unlinks and releases the binder and empties the slots only it
    // filled. A binder that was never added is ignored.
    void RemoveBinder(MorphemeAnimBinderData* binder);
    // Registers the container with every animation set; nothing when one is attached.
    void AttachNetworkDef(MR::NetworkDef* def);
    // Unregisters it, and points the sources it pointed back at the look-up hook.
    void DetachNetworkDef();

    // The animation of an index: the slot's, else the fallback's (LookUpAnimation, the runtime's
    // look-up hook, asks this).
    const MR::AnimSource* GetAnimation(zk_uint32 animIndex) const;

    zk_uint16 GetSlotCount() const { return m_slotCount; }
    const Slot* GetSlot(zk_uint32 index) const { return index < m_slotCount ? &m_slots[index] : nullptr; }
    MorphemeAnimData* GetFallback() const { return m_fallback; }
    MR::NetworkDef* GetNetworkDef() const { return m_networkDef; }
    zk_uint32 GetBinderCount() const { return zk_uint32(m_binders.size()); }
    // How many times the binder is held by this container (0: not at all).
    zk_uint32 GetBinderUseCount(const MorphemeAnimBinderData* binder) const;
    MorphemeFileNameLookUpTableResourceObject* GetLookUpTable() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    // Key of a file name: without folder, ASCII lower case (binder and table spell names alike
    // but for case).
    static std::string NameKey(const char* name);
    void BuildNameMap();
    // Points every set's source nodes of animIndex at the animation (null: back to the hook).
    void PointSources(zk_uint32 animIndex, const MR::AnimSource* anim, zk_uint32 size);

    ZKKR::ZKAllocator* m_allocator;
    MR::NetworkDef* m_networkDef;
    Slot* m_slots;
    zk_uint16 m_slotCount;
    ResourceObjectRef m_lookUpTable;
    struct BinderUse {
        MorphemeAnimBinderData* binder;
        zk_uint32 uses;
    };
    std::vector<BinderUse> m_binders;
    MorphemeAnimData* m_fallback;
    std::unordered_map<std::string, zk_uint32> m_nameMap;
    bool m_nameMapBuilt;
};

// The shared container of one definition, registered as "MorphemeAnimContainer_%08x".
class MorphemeAnimContainerResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MorphemeAnimContainerResourceObject)

    // Takes the container (created on allocator).
    MorphemeAnimContainerResourceObject(MorphemeAnimContainer* container, ZKKR::ZKAllocator* allocator);
    ~MorphemeAnimContainerResourceObject() override;

    // Destroys the container.
    void ReleaseData() override;
    // The data is in memory from the start: a holder's load request finds it ready.
    void DoLoad() override { SetLoadState(kResourceLoadLoaded); }
    ZKKR::ZKAllocator* GetDataAllocator() override { return m_allocator; }
    MorphemeAnimContainer* GetContainer() const { return m_container; }

private:
    MorphemeAnimContainer* m_container;
    ZKKR::ZKAllocator* m_allocator;
};
