/*
 * Keeps one AI's membership in the coordination of those who share a hostile character target, and
 * works out its role and sort key there. Update drives it: it drops a lost or no longer hostile
 * target, takes over the script's target, then steps the role and refreshes the key. Join and
 * Leave register and remove this object with the AI manager, and joined records which state it is
 * in. Wherever the target is replaced, Leave has to come first, while the old target is still set.
 */
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrAiTargetAttentionDetail {

constexpr zk_float32 kPi = 3.14159265358979f;

AiManager* Ais() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetAiManager() : nullptr;
}

// The shared parameter of the row id (0 without the AI manager).
zk_float32 Shared(zk_int32 rowId) {
    AiManager* ais = Ais();
    return ais != nullptr ? ais->GetCoordination().GetCachedValue(rowId) : 0.0f;
}

}  // namespace ChrAiTargetAttentionDetail

// The parameter hides the member of the same name: here it is the AI, while the other methods use
// the member for the coordination. Without a logic row the width and bucket keep their earlier
// values and the call still succeeds.
bool ChrAiTargetAttention::Initialize(ChrAi* owner) {
    if (owner == nullptr) return false;
    ai = owner;
    const zk_uint8* row = owner->GetLogicRow();
    if (row != nullptr) {
        AiManager* ais = ChrAiTargetAttentionDetail::Ais();
        baseWidth = ais != nullptr ? ais->GetCoordination().GetSharedValue(owner->GetLevel(), row[kRowWidthIndex]) : 0.0f;
        bucket = row[kRowBucket];
    }
    return true;
}

bool ChrAiTargetAttention::IsHostile(const TargetRef& ref) const {
    const CharacterCtrl* own = ai != nullptr ? ai->GetCharacter() : nullptr;
    return ref.IsRelation(own, TargetRef::kRelationCode1);
}

bool ChrAiTargetAttention::Join() {
    joined = 0;
    next = nullptr;
    bucketNext = nullptr;
    if (target.GetTarget() == nullptr || !target.IsCharacterTarget()) return false;
    activeRole = 0;
    AiManager* ais = ChrAiTargetAttentionDetail::Ais();
    if (ais != nullptr && ais->AddCoordinationMember(this)) joined = 1;
    return joined != 0;
}

// joined drops to 0 even if the manager removes nothing, so a second call returns false at once.
// The links are cleared only after the removal call has returned.
bool ChrAiTargetAttention::Leave() {
    if (joined == 0) return false;
    joined = 0;
    target.Refresh();
    AiManager* ais = ChrAiTargetAttentionDetail::Ais();
    const bool removed = ais != nullptr && ais->RemoveCoordinationMember(this);
    next = nullptr;
    bucketNext = nullptr;
    return removed;
}

void ChrAiTargetAttention::IdleStep() {
    if (joined != 0) Leave();
}

void ChrAiTargetAttention::Stop() {
    if (joined != 0) Leave();
    target.Set(nullptr);
}

void ChrAiTargetAttention::Reset() {
    target.Refresh();
    if (target.GetTarget() == nullptr || !IsHostile(target)) Leave();
    widthScale = 1.0f;
}

// Setting the wanted role to 0 makes StepRole head straight for role 0, and the cooldown then
// holds back any new rise until it has run below zero.
void ChrAiTargetAttention::OnDamaged(CharacterCtrl* attacker) {
    if (target.GetTarget() == nullptr || owner == nullptr || attacker == nullptr) return;
    role = 0;
    upCooldown = ChrAiTargetAttentionDetail::Shared(1600);
}

void ChrAiTargetAttention::Update(zk_float32 dt) {
    target.Refresh();
    if ((target.GetTarget() == nullptr || !IsHostile(target)) && joined != 0) Leave();
    const SearchOrvaneCtrl* search = ai != nullptr ? ai->searchCtrl : nullptr;
    const TargetRef* scriptTarget = search != nullptr ? &search->currentTarget : nullptr;
    // Entities are compared, not target objects, so another target object for the same entity does
    // not cause a leave and rejoin.
    if (scriptTarget != nullptr && scriptTarget->GetTarget() != nullptr &&
        (target.GetTarget() == nullptr || target.GetTarget()->GetEntity() != scriptTarget->GetTarget()->GetEntity())) {
        TargetRef candidate;
        candidate.Set(scriptTarget->GetTarget());
        // The candidate is tested before Leave, so an unsuitable script target leaves the present
        // membership alone.
        if (candidate.IsCharacterTarget() && IsHostile(candidate)) {
            Leave();
            target = candidate;
            Join();
        }
    }
    width = baseWidth * widthScale;
    StepRole(dt);
    UpdateSortKey();
}

// Here a is the role in force, b the wanted one and c the pending step. Roles move one step at a
// time, except that a wanted 0 is reached directly. From 0 to 2, the first update sets pending 1
// with delay 1500; once that has passed the role is 1, and the next update starts the step to 2
// with delay 1502.
void ChrAiTargetAttention::StepRole(zk_float32 dt) {
    using ChrAiTargetAttentionDetail::Shared;
    if (target.GetTarget() == nullptr || owner == nullptr) return;
    const zk_int32 a = activeRole;
    const zk_int32 b = static_cast<zk_int32>(role);
    // A new step is chosen only when none is pending, or when the wanted role has fallen to 0 and
    // the pending one has not.
    if (a != b && (pendingRole == a || (b == 0 && pendingRole != 0))) {
        if (a < b) {
            if (upCooldown < 0.0f) {
                pendingRole = a + 1;
                if (a == 0) stepDelay = Shared(1500);
                else if (a == 1) stepDelay = Shared(1502);
                else if (a == 2) stepDelay = Shared(1505);
            }
        } else if (b == 0) {
            pendingRole = 0;
            if (a == 1) stepDelay = Shared(1501);
            else if (a == 2) stepDelay = Shared(1504);
            else if (a == 3) stepDelay = Shared(1507);
        } else {
            pendingRole = a - 1;
            if (a == 2) stepDelay = Shared(1503);
            else if (a == 3) stepDelay = Shared(1506);
        }
    }
    // The time also runs while no step is pending and restarts only when one completes, so time
    // already spent in a role counts towards the next delay.
    stepTime += dt;
    upCooldown -= dt;
    const zk_int32 c = pendingRole;
    if (a == c) return;
    if (a == b) {
        pendingRole = activeRole = b;
        return;
    }
    // The wish now lies on the other side of the current role, so the step is dropped. With role
    // 2, pending 3 and wanted 1, pending returns to 2 and the next update picks 1.
    if ((a < c && a > b) || (a > c && a < b)) {
        pendingRole = a;
        return;
    }
    if (stepTime >= stepDelay) {
        activeRole = c;
        stepTime = 0.0f;
    }
}

void ChrAiTargetAttention::UpdateSortKey() {
    using ChrAiTargetAttentionDetail::Shared;
    const TargetCtrl* t = target.GetTarget();
    if (t == nullptr) return;
    const Vector4 own = GetPosition();
    targetDistance = t->GetDistance(own);
    Vector4 position, f;
    t->GetPosition(&position);
    t->GetDirection(&f);
    const zk_float32 dx = own.x - position.x, dz = own.z - position.z;
    // This is the angle on the ground plane between the target's facing and the line to this AI,
    // from 0 in front to pi behind, the same for left and right. If parameter 1702 were 0.5, the
    // factor would be 1 in front, 1.25 at the side and 1.5 behind.
    const zk_float32 alpha = std::atan2(std::fabs(f.z * dx - f.x * dz), f.x * dx + f.z * dz);
    angleFactor = alpha / ChrAiTargetAttentionDetail::kPi * Shared(1702) + 1.0f;
    const zk_int32 hp = ai != nullptr ? ai->GetHpPercent() : 0;
    // Lost health raises the factor: at 40 percent, with a parameter of 0.5, it is 60 * 0.01 * 0.5
    // + 1 = 1.3.
    hpFactor = static_cast<zk_float32>(100 - hp) * 0.01f * Shared(1700) + 1.0f;
    if (const ChrAiGeneratorLink* link = ai != nullptr ? ai->generatorLink.get() : nullptr) {
        const zk_float32 r = link->GetHomeRadius();
        const Vector4 home = link->GetHomePosition();
        const zk_float32 hx = own.x - home.x, hy = own.y - home.y, hz = own.z - home.z;
        const zk_float32 s = hx * hx + hy * hy + hz * hz;
        const zk_float32 k = Shared(1701);
        // The factor grows with the squared distance from home: half the radius adds a quarter of
        // k, and from the full radius on it stays at k + 1. A zero radius takes that cap directly,
        // which avoids the division.
        homeFactor = r != 0.0f ? std::min(s / (r * r) * k + 1.0f, k + 1.0f) : k + 1.0f;
    }
    sortKey = angleFactor * targetDistance * hpFactor * homeFactor;
}

bool ChrAiTargetAttention::IsAllRoundState() const { return ai != nullptr && ai->GetMapObjectCtrl().IsAllRoundState(); }

bool ChrAiTargetAttention::IsEligible() const {
    const zk_uint8* row = ai != nullptr ? ai->GetLogicRow() : nullptr;
    return row != nullptr && row[kRowEligible] != 0;
}

Vector4 ChrAiTargetAttention::GetPosition() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ai != nullptr && ai->GetCharacter() != nullptr) ai->GetCharacter()->GetPosition(&position);
    return position;
}

zk_int32 ChrAiTargetAttention::CountMembersWith(zk_int32 i, zk_uint8 value, bool includeSelf) const {
    if (owner != nullptr) return owner->CountMembersWith(i, value, includeSelf ? nullptr : this);
    // Outside a coordination this member is the only one to count, and the range test must come
    // before the array read.
    return includeSelf && InRange(i) && memberBytes[i] == value ? 1 : 0;
}

bool ChrAiTargetAttention::IsScriptTargetCoordinated() const {
    const SearchOrvaneCtrl* search = ai != nullptr ? ai->searchCtrl : nullptr;
    const TargetCtrl* scripted = search != nullptr ? search->currentTarget.GetTarget() : nullptr;
    const TargetCtrl* coordinated = owner != nullptr ? owner->target.GetTarget() : nullptr;
    return scripted != nullptr && coordinated != nullptr && scripted->GetEntity() == coordinated->GetEntity();
}

void ChrAiTargetAttention::ClaimMemberSlot(zk_int32 i) {
    if (owner != nullptr) owner->SetMemberSlot(i, this);
}

bool ChrAiTargetAttention::IsMemberSlotTakenByOther(zk_int32 i) const {
    return owner != nullptr && owner->IsMemberSlotTakenByOther(i, this);
}
