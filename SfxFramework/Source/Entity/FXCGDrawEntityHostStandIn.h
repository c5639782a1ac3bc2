// Stand-in for: effect framework draw entities
// The custom draw-entity hosts a node builds in its reserve, until the hosts land: a chain through
// child links, the update and draw work a node hands its chain each frame, the visibility switch,
// the attach offer and whether the host was made on the heap (then its owner deletes it). The
// base does nothing but keep its links and counts. Delete when the draw-entity hosts land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FX4CG {

class FXCGDrawPass;

class FXCGDrawEntityHost {
public:
    virtual ~FXCGDrawEntityHost() = default;
    virtual void Update(FXCGDrawPass* pass) {
        (void)pass;
        ++updates;
    }
    virtual void Draw(FXCGDrawPass* pass) {
        (void)pass;
        ++draws;
    }
    virtual void SetVisible(bool on) { visible = on ? 1 : 0; }
    // True when the host takes the child below it.
    virtual bool AttachChild(FXCGDrawEntityHost* host) {
        (void)host;
        return false;
    }
    // Queues the host's draw entity on the release list (none here).
    virtual void ReleaseEntity() {}
    virtual bool IsHeapAllocated() const { return false; }
    // Whether the host sits where it draws from (a chain whose leaf is not is dropped before the
    // next host is built).
    virtual bool IsAttached() const { return true; }

    FXCGDrawEntityHost* child = nullptr;
    zk_int32 updates = 0;
    zk_int32 draws = 0;
    zk_uint8 visible = 1;
};

}  // namespace FX4CG
