// The effect framework's handle by which game code owns a live effect: the library's handle
// (empty, or linked to one live instance or the child it follows, cleared when that dies; copies
// link themselves) plus the owning Sfx system, which carries out the operations that take time
// (fades, a delayed end) and gives the records sent to the effect their reference position. Every
// operation does nothing (or answers false) while the handle has no system or no live effect.
// O(1) each but the fades' allocation. Main thread only.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class SfxSystem;
struct PosQuat;
struct SfxUserDataRecord;

namespace FX4CG {

class FXCGSfxCtrl : public FFX::FXSfxCtrl {
public:
    // The status bit set while the effect emits.
    static constexpr zk_uint32 kEmittingBit = 1;
    // The effect message that hands the effect a direction.
    static constexpr zk_int32 kDirectionMessage = 76;

    FXCGSfxCtrl() = default;
    FXCGSfxCtrl(SfxSystem* system, FFX::FXManager* manager, FFX::FXEffectInstance* instance)
        : FFX::FXSfxCtrl(manager, instance), m_system(instance != nullptr ? system : nullptr) {}
    // A handle without system: only the library's operations act on it.
    FXCGSfxCtrl(FFX::FXManager* manager, FFX::FXEffectInstance* instance) : FFX::FXSfxCtrl(manager, instance) {}
    FXCGSfxCtrl(const FXCGSfxCtrl& other) = default;
    FXCGSfxCtrl& operator=(const FXCGSfxCtrl& other) = default;
    ~FXCGSfxCtrl() override = default;

    SfxSystem* GetSystem() const { return m_system; }
    // The live instance's status bit 1 is set (false while empty).
    bool IsEmitting();

    // The live effect root follows the placement (kept alive by the caller); none: it stops.
    void SetParentMatrix(const PosQuat* placement);
    // Sends the record to the effect; false without a manager or a live instance.
    bool SetUserData(const void* record, zk_uint32 size);
    void SetTargetPosition(const Vector4& position);
    void SetTargetPoints(const Vector4& p0, const Vector4& p1);
    void SetTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2);
    void SetTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3);
    // The four points with point count 0 and target point count = count.
    void SendTargetPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3,
                          zk_int32 count);
    // Alpha ramps from 0 to 255 over the seconds; false when no fade can be scheduled.
    bool FadeIn(zk_float32 seconds);
    // After delaySeconds the alpha falls to 0 over fadeSeconds, then the root goes; the effect is
    // asked to end from the first frame. False without a system or when no fade can be scheduled.
    bool ScheduleEnd(zk_float32 delaySeconds, zk_float32 fadeSeconds);
    // Effect message 76. The library's message carries two 32-bit words and no host reads this
    // one, so the direction itself stays with the caller; the user data record has no place for
    // it, and sending one would replace the record the effect holds. False without a system or
    // a live effect.
    bool SetDirection(const Vector4& direction);
    // Stops the effect: it follows no placement, stops emitting (status bit 1 clear) and its root
    // goes, so what it spawned plays out.
    void StopEffect();

private:
    // A record with the reference-position pointer set.
    void BeginRecord(SfxUserDataRecord* record) const;
    void SendPoints(const Vector4* points, zk_int32 count);

    SfxSystem* m_system = nullptr;
};

// A handle with nothing added, for the lists' temporary copies.
class _SfxCtrl : public FXCGSfxCtrl {
public:
    _SfxCtrl() = default;
    explicit _SfxCtrl(const FXCGSfxCtrl& other) : FXCGSfxCtrl(other) {}
};

}  // namespace FX4CG
