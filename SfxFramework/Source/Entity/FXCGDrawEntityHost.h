// The main-thread side of a custom draw entity: an object beside one effect node that follows the
// node's transform and time, reads the action's parameters each frame and, when it has a draw
// entity, fills that entity's per-frame record in the draw pass. Hosts other than the sound host
// are built in the node's host reserve and never freed on their own; a host lets go of its draw
// entity only by queueing it on the release list, which destroys it one frame later. Main thread
// only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct DrawEntityReleaseList;
class SfxSystem;
namespace FFX {
class FXEffectInstance;
}

namespace FX4CG {

class FXCGDrawEntity;
class FXCGDrawPass;

class FXCGDrawEntityHost {
public:
    virtual ~FXCGDrawEntityHost() = default;
    // Once per frame while the node is updated.
    virtual void Update(FXCGDrawPass* pass) = 0;
    // When the node is drawn, before its own appearance; true when the host drew.
    virtual bool Draw(FXCGDrawPass* pass) {
        (void)pass;
        return false;
    }
    // Keeps the switch and passes it to the child host, if any.
    virtual void SetVisible(bool on);
    virtual zk_int32 GetKind() const = 0;
    // No host answers it differently.
    virtual void* GetExtra() const { return nullptr; }
    // True: the host was made on the heap, and whoever ends it frees it.
    virtual bool IsHeapAllocated() const { return false; }
    // True when the host takes host as its child; the base refuses.
    virtual bool AttachChild(FXCGDrawEntityHost* host) {
        (void)host;
        return false;
    }
    virtual FXCGDrawEntityHost* GetChild() const { return nullptr; }
    virtual FXCGDrawEntityHost* GetLeaf() { return this; }

    // Holds entity; a different entity held before is queued on the release list (never freed
    // here).
    void SetDrawEntity(FXCGDrawEntity* entity, DrawEntityReleaseList* releaseList);
    // Queues the draw entity and clears it; then releases the child's and destroys the child (freed
    // when it is heap-allocated).
    void ReleaseChildren(DrawEntityReleaseList* releaseList);
    // Ends host: the deleting destructor when it is heap-allocated, else only the destructor.
    static void Destroy(FXCGDrawEntityHost* host);

    // The node's age now minus the age the host was made at, in seconds.
    zk_float32 GetElapsed() const;

    FXCGDrawEntity* drawEntity = nullptr;
    zk_float32 startTime = 0.0f;
    FFX::FXEffectInstance* instance = nullptr;
    zk_uint8 visible = 1;
    SfxSystem* system = nullptr;

protected:
    FXCGDrawEntityHost(SfxSystem* sfx, const zk_float32* start, FFX::FXEffectInstance* node)
        : startTime(start != nullptr ? *start : 0.0f), instance(node), system(sfx) {}
};

}  // namespace FX4CG
