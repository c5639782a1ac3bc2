// An AI group: the AIs of one group id acting together, with four shared values and a shared
// target that lives 10 s unless set again. Groups come from the AI manager's fixed pool of 64 and
// live while they have members; members link through their own record, so nothing allocates.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Target/TargetRef.h"

class AiGroup;
class CharacterCtrl;
class ChrAi;

// What an AI's group membership gives the manager: the link in its group's member list, the
// group id it joins under, the group it is in (null for none) and its number in the group.
struct AiGroupMember {
    AiGroupMember* next = nullptr;
    ChrAi* ai = nullptr;
    AiGroup* group = nullptr;
    zk_int16 groupId = -1;
    zk_int32 index = 0;
};

class AiGroup {
public:
    static constexpr zk_int32 kSharedValueCount = 4;
    static constexpr zk_uint8 kSharedValueLimit = 64;
    static constexpr zk_float32 kTargetLifetime = 10.0f;

    // Stores the value when the index is 0..3 and the value below 64.
    void SetSharedValue(zk_int32 index, zk_uint8 value, bool notify);
    // The value, or -1 outside 0..3.
    zk_int32 GetSharedValue(zk_int32 index) const;
    zk_int32 GetMemberCount() const { return count; }
    // The member goes to the head of the list; every member is numbered again in list order.
    void MoveToFront(AiGroupMember* member);
    // The group's target becomes the character's own target (none without one) for 10 s.
    void SetTarget(CharacterCtrl* character);
    // Appends the member and numbers it after the others.
    void Append(AiGroupMember* member);
    // Unlinks the member and numbers the rest again; false when it is not in the list.
    bool Remove(AiGroupMember* member);
    // Free: no members, no target, shared values 0, id -1.
    void Reset();

    zk_uint8 inUse = 0;
    zk_int16 id = 0;
    zk_int16 count = 0;
    AiGroup* next = nullptr;
    AiGroup* previous = nullptr;
    zk_uint8 sharedValues[kSharedValueCount] = {0, 0, 0, 0};
    AiGroupMember* members = nullptr;
    TargetRef target;
    zk_float32 targetTimeOut = 0.0f;
    zk_uint8 targetIsClass2 = 0;

private:
    void Renumber();
};
