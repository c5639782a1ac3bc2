// The effect handle by which game code owns a live effect, as far as the character's damage
// effects use it: a handle is empty or linked to one live effect instance, copying links the copy
// to the same instance and destroying a handle unlinks it. Stand-in until the effect library and
// its framework land (delete this file then). Main thread only; nothing allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

// A live effect instance: how many handles are linked to it, and what was done to it through
// them (for tests). Owned by whoever made it, which must outlive the handles linked to it.
struct FXSfxInstance {
    // Status flag 1: set while the effect runs.
    static constexpr zk_uint32 kStatusRunning = 0x1;

    zk_int32 linkCount = 0;
    zk_int32 effectId = -1;
    // 0: made with CreateSfx, 1: with CreateSfxAtMatrix; the three further values given.
    zk_int32 creation = 0;
    zk_int32 creationValues[3] = {0, 0, 0};
    Matrix44 transform = Matrix44::Identity();
    Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    // The last direction handed over (effect message 76).
    Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 statusFlags = kStatusRunning;
    // Stop(a, b) and FinishWithFade(a, time) as called; -1 while not called.
    zk_int32 stopValues[2] = {-1, -1};
    zk_float32 fadeTime = -1.0f;
    // The delay ScheduleEnd was given; -1 while not called.
    zk_float32 scheduledEnd = -1.0f;
    zk_uint8 detached = 0;
    // Set while the effect follows a parent matrix (SetParentMatrix).
    zk_uint8 hasParentMatrix = 0;
    zk_uint8 rootDeleted = 0;
    zk_uint8 allDeleted = 0;
    zk_int32 positionUpdates = 0;
    // The last points of a trail (the framework's two-, three- and four-point operations).
    Vector4 trailPoints[4] = {};
    zk_int32 trailPointCount = 0;
    zk_int32 trailUpdates = 0;
};

class FXSfxCtrl {
public:
    FXSfxCtrl() = default;
    // The copy is linked to the source's instance.
    FXSfxCtrl(const FXSfxCtrl& other) { Link(other.m_instance); }
    // Unlinks from the current instance, then links to the source's.
    FXSfxCtrl& operator=(const FXSfxCtrl& other) {
        if (this != &other) Link(other.m_instance);
        return *this;
    }
    ~FXSfxCtrl() { Unlink(); }

    bool IsEmpty() const { return m_instance == nullptr; }
    FXSfxInstance* GetInstance() const { return m_instance; }
    // Links the handle to the instance (null: empty), unlinking it from the one before.
    void Link(FXSfxInstance* instance) {
        if (instance == m_instance) return;
        Unlink();
        m_instance = instance;
        if (m_instance) ++m_instance->linkCount;
    }
    void Unlink() {
        if (m_instance) --m_instance->linkCount;
        m_instance = nullptr;
    }

    // ---- What game code does to the effect through the handle (nothing while empty).
    // Places the effect: position and rotation quaternion.
    void SetPosQuat(const Vector4& position, const Vector4& rotation) {
        if (!m_instance) return;
        m_instance->transform.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
        m_instance->rotation = rotation;
        ++m_instance->positionUpdates;
    }
    void SetTransform(const Matrix44& transform) {
        if (m_instance) m_instance->transform = transform;
    }
    void SetScale(const Vector4& scale) {
        if (m_instance) m_instance->scale = scale;
    }
    // Effect message 76: a direction (x, y, z).
    void SetDirection(const Vector4& direction) {
        if (m_instance) m_instance->direction = direction;
    }
    // A trail through two to four points (other counts do nothing).
    void SetTrailPoints(const Vector4* points, zk_int32 count) {
        if (!m_instance || count < 2 || count > 4) return;
        for (zk_int32 i = 0; i < count; ++i) m_instance->trailPoints[i] = points[i];
        m_instance->trailPointCount = count;
        ++m_instance->trailUpdates;
    }
    void Stop(zk_int32 a, zk_int32 b) {
        if (!m_instance) return;
        m_instance->stopValues[0] = a;
        m_instance->stopValues[1] = b;
    }
    void FinishWithFade(zk_int32 a, zk_float32 time) {
        if (!m_instance) return;
        m_instance->stopValues[0] = a;
        m_instance->fadeTime = time;
    }
    void Detach() {
        if (m_instance) m_instance->detached = 1;
    }
    void ClearStatusFlag(zk_uint32 flag) {
        if (m_instance) m_instance->statusFlags &= ~flag;
    }
    // The effect's root goes (what it spawned plays out); the handle is empty after it.
    void DeleteRootInstance() {
        if (m_instance) m_instance->rootDeleted = 1;
        Unlink();
    }
    // Every instance of the effect goes at once; the handle is empty after it.
    void DeleteAllInstances() {
        if (m_instance) m_instance->allDeleted = 1;
        Unlink();
    }

private:
    FXSfxInstance* m_instance = nullptr;
};

}  // namespace FFX

namespace FX4CG {

// The effect framework's handle: the library's handle with the framework's operations.
class FXCGSfxCtrl : public FFX::FXSfxCtrl {
public:
    // The effect ends by itself after the delay.
    void ScheduleEnd(zk_float32 delay, zk_int32 value) {
        (void)value;
        if (GetInstance()) GetInstance()->scheduledEnd = delay;
    }
    // The effect follows the matrix (null: none).
    void SetParentMatrix(const Matrix44* matrix) {
        if (GetInstance()) GetInstance()->hasParentMatrix = matrix != nullptr ? 1 : 0;
    }
    // Stops the effect: it follows no matrix, stops emitting (status flag 1 clear) and its root
    // goes, so what it spawned plays out. The effect slot controllers and bullets use it.
    void StopEffect() {
        SetParentMatrix(nullptr);
        ClearStatusFlag(FFX::FXSfxInstance::kStatusRunning);
        DeleteRootInstance();
    }
};

}  // namespace FX4CG
