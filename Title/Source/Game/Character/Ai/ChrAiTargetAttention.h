// The AI's member record in the target coordination: it follows the search controller's current
// target into that target's coordination record (and out when the target changes, goes or turns
// friendly), computes the sort key and width the coordination orders and weighs members by, and
// steps its active role towards the role the coordination assigns, one role at a time after the
// shared parameters' delays. Every step is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Ai/AiCoordination.h"

class CharacterCtrl;
class ChrAi;

class ChrAiTargetAttention : public AiCoordinationMember {
public:
    static constexpr zk_float32 kInitialWidth = 25.0f;
    // The comParam row's base-width index, bucket and eligibility bytes.
    static constexpr zk_size_t kRowWidthIndex = 48;
    static constexpr zk_size_t kRowBucket = 49;
    static constexpr zk_size_t kRowEligible = 52;

    ChrAiTargetAttention() { width = kInitialWidth; }

    // False without an AI; takes the row's base width and bucket.
    bool Initialize(ChrAi* owner);
    bool Join();
    bool Leave();
    void Update(zk_float32 dt);
    // Leaves while the AI does not think.
    void IdleStep();
    void Stop();
    void Reset();
    void OnDamaged(CharacterCtrl* attacker);
    zk_int32 GetActiveRole() const { return activeRole; }
    zk_float32 GetWidth() const { return width; }
    zk_int32 GetBucket() const { return bucket; }
    bool IsAllRoundState() const;
    bool IsEligible() const;
    Vector4 GetPosition() const;
    void SetWidthScale(zk_float32 value) { widthScale = value; }
    zk_uint8 GetMemberByte(zk_int32 i) const { return InRange(i) ? memberBytes[i] : 0; }
    void SetMemberByte(zk_int32 i, zk_uint8 value) {
        if (InRange(i)) memberBytes[i] = value;
    }
    zk_int32 CountMembersWith(zk_int32 i, zk_uint8 value, bool includeSelf) const;
    bool IsScriptTargetCoordinated() const;
    void ClaimMemberSlot(zk_int32 i);
    bool IsMemberSlotTakenByOther(zk_int32 i) const;

    zk_int32 activeRole = 0;
    zk_int32 pendingRole = 0;
    zk_float32 stepTime = 0.0f;
    zk_float32 stepDelay = 0.0f;
    zk_float32 upCooldown = 0.0f;
    zk_uint8 joined = 0;
    zk_float32 targetDistance = 0.0f;
    zk_float32 angleFactor = 1.0f;
    zk_float32 hpFactor = 1.0f;
    zk_float32 homeFactor = 1.0f;
    zk_float32 widthScale = 1.0f;
    zk_float32 baseWidth = kInitialWidth;

private:
    static bool InRange(zk_int32 i) { return i >= 0 && i < kMemberByteCount; }
    bool IsHostile(const TargetRef& ref) const;
    void StepRole(zk_float32 dt);
    void UpdateSortKey();
};
