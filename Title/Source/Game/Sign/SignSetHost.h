// What the sign records and their controllers ask of the sign manager that holds them: an active
// slot for a visible sign, its release and touchable switch, the interaction state of a slot, the
// end of a sign's use and the blood-message exclusion areas. The sign manager implements it; a
// null host means no sign manager (no slot is given, nothing is excluded, no use ends).
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class SignSetHost {
public:
    static constexpr zk_uint32 kNoSlot = 255;
    virtual ~SignSetHost() = default;
    // An active slot for the sign (position relative to its area, yaw in radians, display priority
    // 0-3, touchable bit); kNoSlot when none is free for it.
    virtual zk_uint32 AcquireSignSlot(zk_uint32 handle, zk_int32 areaIndex, const Vector4& position,
                                      zk_float32 yaw, zk_uint32 priority, bool touchable) = 0;
    virtual void ReleaseSignSlot(zk_uint32 slot, zk_uint32 handle) = 0;
    virtual void SetSignSlotTouchable(zk_uint32 slot, bool on) = 0;
    // For a slot held by the handle: 2 not the nearest touchable sign of its type, 3 the nearest,
    // 4 the nearest with its key guide not off; 1 when the slot holds another handle.
    virtual zk_int32 GetSignSlotInteractState(zk_uint32 slot, zk_uint32 handle) const = 0;
    // Ends the use of the sign with the reason (3: the sign's window closed or the sign went).
    virtual void EndSignUse(zk_uint32 handle, zk_int32 reason) = 0;
    // The world position lies inside one of the blood-message exclusion areas.
    virtual bool IsInMessageExclusionArea(const Vector4& position) const = 0;
};
