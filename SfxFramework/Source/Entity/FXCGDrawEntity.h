// The roots of the framework's entities. An entity is what the update and draw passes call back
// with the data recorded for it (its work routine, Draw); a draw entity is the drawing side of a
// node's appearance or of a draw-entity host: it knows its instance, the allocator its memory came
// from (where the release list returns it) and the parameter list of the action that made it.
// The reserved word holds the draw group the draw pass last routed the entity to; the resource
// view and the parameter views are the few values the draw pass's routing rules read, filled by
// whoever makes the entity.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
namespace FFX {
struct FXParamList;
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

    FXCGDrawEntity(void* instanceNode, ZKKR::ZKAllocator* owner, FFX::FXParamList* parameters = nullptr)
        : instance(instanceNode), allocator(owner), paramList(parameters) {}
    zk_int32 GetKind() const override { return 18; }
    // One runtime class shared by every draw entity, built on first use.
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Hooks and queries no draw entity answers differently; kept so every entity answers them.
    virtual void OnEvent(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    virtual zk_float32 GetEventValue() const { return 0.0f; }
    virtual void OnEventBegin(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    virtual void OnEventEnd(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    virtual void* GetEventTarget() const { return nullptr; }

    void* instance;
    ZKKR::ZKAllocator* allocator;
    FXCGDrawEntity* next = nullptr;
    zk_int32 currentGroup = 0;
    FFX::FXParamList* paramList;

    // None: the entity has no instance with a resource.
    const FXCGEffectResourceView* resource = nullptr;
    // The entries from the list's start index to its count.
    FXCGDrawParamView params[kMaxParams];
    zk_int32 paramCount = 0;
};

}  // namespace FX4CG
