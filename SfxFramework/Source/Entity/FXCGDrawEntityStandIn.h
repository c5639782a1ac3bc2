// Stand-in for: effect framework draw entities
// The framework's entity roots until the draw-entity hosts land: the work routine the passes call
// (Draw), the kind queries, the draw entity's base fields (the reserved word holds the draw group
// the draw pass last routed the entity to), and, in place of reading the effect instance, its
// resource and its parameter list, the few values the draw pass's routing rules read, filled by
// whoever makes the entity; and the hosts' base. Delete when the draw-entity hosts land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
struct SfxDrawPair;

namespace FX4CG {

class FXCGDrawContext;

class FXCGEntity {
public:
    virtual ~FXCGEntity() = default;
    // The entity's work for one pass: data is the 16-byte header of the block recorded with it.
    virtual void Draw(FXCGDrawContext* context, void* data, SfxDrawPair* pair) = 0;
    virtual zk_int32 GetKind() const { return 19; }
};

// What the draw pass reads of the effect resource behind a draw entity's instance.
struct FXCGEffectResourceView {
    zk_int32 effectId = 0;
    zk_uint8 flags = 0;
    // The reference position the system hands every effect; none: no distance or switch rules.
    const Vector4* referencePosition = nullptr;
};

// One entry of the draw entity's parameter list, evaluated for its instance.
struct FXCGDrawParamView {
    zk_int32 kind = 0;
    zk_float32 floatValue = 0.0f;
    zk_int32 intValue = 0;
};

class FXCGDrawEntity : public FXCGEntity {
public:
    static constexpr zk_int32 kMaxParams = 4;

    FXCGDrawEntity(void* instanceNode, ZKKR::ZKAllocator* owner) : instance(instanceNode), allocator(owner) {}
    zk_int32 GetKind() const override { return 18; }

    void* instance;
    ZKKR::ZKAllocator* allocator;
    FXCGDrawEntity* next = nullptr;
    zk_int32 currentGroup = 0;

    // None: the entity has no instance with a resource.
    const FXCGEffectResourceView* resource = nullptr;
    // The entries from the list's start index to its count.
    FXCGDrawParamView params[kMaxParams];
    zk_int32 paramCount = 0;
};

class FXCGDrawPass;

// The custom draw-entity hosts a node builds in its reserve: a chain through child links, the
// update and draw work a node hands its chain each frame, the visibility switch, the attach offer
// and whether the host was made on the heap (then its owner deletes it). The base does nothing but
// keep its links and counts.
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
