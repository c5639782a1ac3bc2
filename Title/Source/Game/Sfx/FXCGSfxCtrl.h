// The effect framework's handle by which game code owns a live effect. A handle is empty or
// linked to one live effect instance; copying links the copy to the same instance and destroying
// a handle unlinks it. What a handle does to its effect does nothing while it is empty. Every
// operation is O(1). Its operations are stood in for with the effect system (SfxStandIn.cpp),
// whole, until the framework's handle lands on the library's FFX::FXSfxCtrl. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {
struct FXSfxInstance;
}  // namespace FFX

namespace FX4CG {

// The effect framework's handle.
class FXCGSfxCtrl {
public:
    FXCGSfxCtrl() = default;
    // The copy is linked to the source's instance.
    FXCGSfxCtrl(const FXCGSfxCtrl& other) { Link(other.m_instance); }
    // Unlinks from the current instance, then links to the source's.
    FXCGSfxCtrl& operator=(const FXCGSfxCtrl& other) {
        if (this != &other) Link(other.m_instance);
        return *this;
    }
    ~FXCGSfxCtrl() { Unlink(); }

    bool IsEmpty() const { return m_instance == nullptr; }
    FFX::FXSfxInstance* GetInstance() const { return m_instance; }
    // Links the handle to the instance (null: empty), unlinking it from the one before.
    void Link(FFX::FXSfxInstance* instance);
    void Unlink();

    // ---- What game code does to the effect through the handle.
    // Places the effect: position and rotation quaternion.
    void SetPosQuat(const Vector4& position, const Vector4& rotation);
    void SetTransform(const Matrix44& transform);
    void SetScale(const Vector4& scale);
    // Effect message 76: a direction (x, y, z).
    void SetDirection(const Vector4& direction);
    // A trail through two to four points (other counts do nothing).
    void SetTrailPoints(const Vector4* points, zk_int32 count);
    void Stop(zk_int32 a, zk_int32 b);
    void FinishWithFade(zk_int32 a, zk_float32 time);
    void Detach();
    void ClearStatusFlag(zk_uint32 flag);
    // The effect's root goes (what it spawned plays out); the handle is empty after it.
    void DeleteRootInstance();
    // Every instance of the effect goes at once; the handle is empty after it.
    void DeleteAllInstances();

    // ---- The framework's operations.
    // The effect ends by itself after the delay.
    void ScheduleEnd(zk_float32 delay, zk_int32 value);
    // The effect follows the matrix (null: none).
    void SetParentMatrix(const Matrix44* matrix);
    // Stops the effect: it follows no matrix, stops emitting (status flag 1 clear) and its root
    // goes, so what it spawned plays out. The effect slot controllers and bullets use it.
    void StopEffect();

private:
    FFX::FXSfxInstance* m_instance = nullptr;
};

}  // namespace FX4CG
