// Stand-in for: effect framework handle
// The effect framework's handle by which game code owns a live effect: the library's handle
// (empty, or linked to one live instance, cleared when the instance dies; copies link themselves)
// plus the operations only the framework can carry out, which until it lands are kept with the
// node extension behind the instance. What the handle does to its effect does nothing while it
// is empty. Every operation is O(1). Delete when the framework's handle lands. Main thread only.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FX4CG {

class FXCGNodeExtension;

class FXCGSfxCtrl : public FFX::FXSfxCtrl {
public:
    // The status bit set while the effect emits.
    static constexpr zk_uint32 kEmittingBit = 1;

    FXCGSfxCtrl() = default;
    FXCGSfxCtrl(FFX::FXManager* manager, FFX::FXEffectInstance* instance) : FFX::FXSfxCtrl(manager, instance) {}

    // The live instance's status bit 1 is set (false while empty).
    bool IsEmitting();
    // The node extension of the live instance (what it was asked), or null.
    FXCGNodeExtension* GetRecord();

    // Effect message 76: a direction (x, y, z).
    void SetDirection(const Vector4& direction);
    // A trail through two to four points (other counts do nothing).
    void SetTrailPoints(const Vector4* points, zk_int32 count);
    void Stop(zk_int32 a, zk_int32 b);
    void FinishWithFade(zk_int32 a, zk_float32 time);
    void Detach();
    // The effect ends by itself after the delay.
    void ScheduleEnd(zk_float32 delay, zk_int32 value);
    // The effect follows the matrix (null: none).
    void SetParentMatrix(const Matrix44* matrix);
    // Stops the effect: it follows no matrix, stops emitting (status bit 1 clear) and its root
    // goes, so what it spawned plays out. The effect slot controllers and bullets use it.
    void StopEffect();
};

}  // namespace FX4CG
