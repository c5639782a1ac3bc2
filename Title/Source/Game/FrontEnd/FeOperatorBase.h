// An operator owns the scenes of one phase or menu of the game; the front-end manager drives it
// through eleven operations and answers for it when it does not exist. The base does nothing,
// is never busy, has no modal scene (top layer 0) and may be released.
//
// Contract: made and destroyed by the manager on the heap of its slot (FeOperatorAllocation);
// main thread only. Cost: one virtual call per operation.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeOperatorBase {
public:
    FeOperatorBase() = default;
    FeOperatorBase(const FeOperatorBase&) = delete;
    FeOperatorBase& operator=(const FeOperatorBase&) = delete;
    virtual ~FeOperatorBase();

    // Loads the operator's layout binders.
    virtual void Load() {}
    // Creates the operator's scene objects.
    virtual void Setup() {}
    // Detaches and deletes the scenes and drops the resources.
    virtual void Unload() {}
    virtual void Update(zk_float32 dt) { (void)dt; }
    virtual bool IsBusy() const { return false; }
    // The highest layer of the operator's scenes (see FeOperatorLayers); with ignoreTopmost the
    // always-on-top layer is left out.
    virtual zk_int32 GetTopLayer(bool ignoreTopmost) const {
        (void)ignoreTopmost;
        return 0;
    }
    // False keeps the operator alive across a return to the title.
    virtual bool CanRelease() const { return true; }
    virtual void HideScenes(zk_uint32 flags) { (void)flags; }
    virtual void ShowScenes(zk_uint32 flags) { (void)flags; }
    virtual void RefreshScenes() {}

    bool IsSuspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }

private:
    bool m_suspended = false;
};

// Operators live on the front-end heaps: made with placement on an allocator, destroyed by
// running the destructor and freeing the block to the same allocator.
namespace FeOperatorAllocation {
template <class T, class... Args>
T* New(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T));
    if (block == nullptr) return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}
inline void Delete(ZKKR::ZKAllocator* allocator, FeOperatorBase* op) {
    if (op == nullptr) return;
    op->~FeOperatorBase();
    if (allocator != nullptr) allocator->Free(op);
}
}  // namespace FeOperatorAllocation
