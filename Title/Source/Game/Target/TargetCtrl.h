// Targets: everything the AI, lock-on, homing bullets and sensors can aim at is one small counted
// object, owned jointly by the thing it stands for and by the world's TargetManager. Users keep a
// TargetHandle and resolve it through the manager on every use, so a target whose owner has gone
// simply stops resolving.
//
// Threads: main thread, except the position operations, which the lock-on's worker tasks read
// while nothing registers or releases.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/GameEntity.h"

// The kind of a target (GetKind); 5 is the end key of range queries, never a target's kind.
using TargetKind = zk_uint16;
// Low 16 bits the kind, high 16 bits a serial; serial 0 never names a target, 0 is no target.
using TargetHandle = zk_uint32;

enum TargetKindValue : TargetKind {
    kTargetKindCharacter = 0,
    kTargetKindMap = 1,
    kTargetKindGeneralLocation = 2,
    kTargetKindGenerator = 3,
    kTargetKindBullet = 4,
    kTargetKindEnd = 5,
};

class TargetCtrl : public GameObject {
public:
    // Bit 0 of the flag byte: the owner has let go; the manager drops its row at the next Update.
    static constexpr zk_uint8 kFlagReleased = 0x01;

    TargetCtrl() = default;
    ~TargetCtrl() override;
    // Called on the last release, before destruction: the kinds drop what they point at.
    void Finalize() override { OnDestroy(); }
    virtual void OnDestroy() {}

    virtual bool IsValid() const { return true; }
    virtual void Tick(zk_float32 seconds) = 0;
    virtual TargetKind GetKind() const = 0;
    virtual GameEntity* GetEntity() const = 0;
    // Not released.
    virtual bool IsActive() const { return (m_flags & kFlagReleased) == 0; }
    virtual void GetPosition(Vector4* out) const = 0;
    virtual void GetTargetPoint(Vector4* out) const { GetPosition(out); }
    virtual void GetAimPoint(Vector4* out) const { GetPosition(out); }
    virtual void GetPredictedPoint(Vector4* out, zk_float32 seconds) const;
    virtual void GetDirection(Vector4* out) const = 0;
    // 3D and XZ distances from the point to GetPosition.
    virtual zk_float32 GetDistance(const Vector4& point) const;
    virtual zk_float32 GetHorizontalDistance(const Vector4& point) const;
    virtual zk_uint32 GetTeamMask() const { return 0xFFFFFFFFu; }
    virtual zk_uint8 GetTeamType() const { return 255; }
    virtual bool IsAlive() const { return true; }
    virtual zk_int32 GetHp() const { return 0; }
    virtual bool IsTypeClass2() const { return false; }
    virtual bool IsModeColumn1Set() const { return false; }
    virtual zk_int32 GetLocationComponentId() const { return -1; }
    virtual bool IsFlagClear() const { return false; }
    // Three words naming the target for the network; all zero but for characters.
    virtual void GetTargetInfo(zk_uint32 (&out)[3]) const;

    bool IsReleased() const { return (m_flags & kFlagReleased) != 0; }
    void MarkReleased() { m_flags |= kFlagReleased; }
    zk_uint8 GetFlags() const { return m_flags; }
    // Scales distances and hit points in the sensors' sorts and the AI's target choice.
    zk_float32 GetWeight() const { return m_weight; }
    void SetWeight(zk_float32 weight) { m_weight = weight; }

private:
    zk_uint8 m_flags = 0;
    zk_float32 m_weight = 1.0f;
};
