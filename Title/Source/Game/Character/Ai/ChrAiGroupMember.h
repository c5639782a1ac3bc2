// The AI's membership in its group (the AI manager's AiGroup of its generator's group id): it
// joins on its first update, shares the group's four values and target, answers the questions
// about the other members and keeps a formation slot relative to the leader, which a sphere probe
// from the leader shortens against the world every 2 s. Member questions walk the group's list,
// so they are O(members); the rest is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Ai/AiGroup.h"

class CharacterCtrl;
class ChrAi;
class TargetCtrl;

class ChrAiGroupMember : public AiGroupMember {
public:
    // SetGroupFormation's choices besides a member index.
    static constexpr zk_int32 kWhichSelf = 30;
    static constexpr zk_int32 kWhichAll = 40;
    static constexpr zk_float32 kProbePeriod = 2.0f;
    static constexpr zk_float32 kProbeRadius = 0.2f;
    static constexpr zk_float32 kProbeRise = 0.7f;
    static constexpr zk_uint32 kProbeFilter = 31;
    static constexpr zk_float32 kTwoPi = 6.2831854820251465f;
    static constexpr zk_float32 kDegreesToRadians = 0.01745329238474369f;

    explicit ChrAiGroupMember(ChrAi* owner = nullptr) { ai = owner; groupId = 0; }

    // First call: joins; every call: the formation probe.
    void Update(zk_float32 dt);
    void Leave();
    // The group's value 0 back to 0 (telling the members), then Leave.
    void LeaveOnDeactivate();
    void SetGroupTarget(CharacterCtrl* character);
    // -1 without a group.
    zk_int32 GetSharedValue(zk_int32 index) const;
    void SetSharedValue(zk_int32 index, zk_uint8 value, bool notify);
    zk_int32 GetMemberCount() const;
    CharacterCtrl* GetLeaderCharacter() const;
    void BecomeLeader();
    TargetCtrl* GetGroupTarget() const;
    bool IsGroupTargetClass2() const;
    // Mode 0 (distance, angle), 1 (distance, random × angle), others (index × distance, angle).
    void SetFormation(zk_int32 mode, zk_float32 slotDistance, zk_float32 slotAngle);
    // which: 30 this member, 40 every member, else the member with that index.
    void SetGroupFormation(zk_int32 which, zk_int32 mode, zk_float32 slotDistance, zk_float32 angleDegrees);
    // The leader's position plus the offset (for a member with a slot), the leader's own position
    // otherwise; the origin without a group or leader.
    Vector4 GetFormationPoint() const;
    zk_float32 GetFormationDistance() const;
    zk_float32 GetFormationHeightGap() const;
    // 0 without a member of that index.
    zk_float32 GetMemberDistance(zk_int32 memberIndex) const;
    // [0, pi] from the own forward direction, horizontal.
    zk_float32 GetMemberAngle(zk_int32 memberIndex) const;
    // Signed by side and brought into [0, 2pi).
    zk_float32 GetMemberBearing(zk_int32 memberIndex) const;
    bool IsAnyMemberInRange(zk_float32 radius, bool inside) const;
    bool IsAnyMemberInAngle(zk_float32 limit, bool inside) const;
    bool IsAnyMemberInBearing(zk_float32 low, zk_float32 high, bool outside) const;

    zk_uint8 joined = 0;
    zk_uint8 formationActive = 0;
    zk_float32 formationTimer = 0.0f;
    Vector4 offset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 distance = 0.0f;
    zk_float32 angle = 0.0f;

private:
    // The group when it exists, has members and is in use; else null.
    AiGroup* LiveGroup() const;
    const AiGroupMember* Leader() const;
    const AiGroupMember* FindMember(zk_int32 memberIndex) const;
    CharacterCtrl* Character() const;
    static CharacterCtrl* CharacterOf(const AiGroupMember* member);
    void Probe(zk_float32 dt);
};
